#pragma once

#include <QDialog>

class QtHistogram;
class QtWidgetImage;

/// The histogram of a canvas's current image with the component choice, the read-out choice and Copy.
/// Run modally for one look at the image; the chart grows with the dialog.
class QtDialogHistogram : public QDialog {
    Q_OBJECT
public:
    QtDialogHistogram(QtWidgetImage *canvas, QWidget *parent = nullptr);

    QtWidgetImage *canvas() const;
    QtHistogram *histogram() const;
    /// Puts the chart, with the read-out as shown, on the clipboard.
    void copy();

private:
    QtWidgetImage *m_canvas;
    QtHistogram *m_histogram;
};
