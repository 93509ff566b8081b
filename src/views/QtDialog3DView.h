#pragma once

#include "CutByHigh.h"
#include "QtImage.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSlider;
class QtWidget3DView;
class QtWidgetImage;

/// The modal 3D view dialog on the image a canvas shows: the view, its controls, the statistics line, and the
/// cuts, which go to the canvas as one undo step each, after which the view shows the document as it now is.
/// Cancelling the building of the view closes the dialog. Where OpenGL cannot draw, a message takes the view's
/// place and the statistics and cuts still work.
class QtDialog3DView : public QDialog {
    Q_OBJECT
public:
    explicit QtDialog3DView(QtWidgetImage *canvas, QWidget *parent = nullptr);

    /// The view, or null where OpenGL is missing.
    QtWidget3DView *view() const { return m_view; }
    QLabel *statisticsLabel() const { return m_statistics; }
    /// The message shown instead of the view, or null while the view draws.
    QLabel *messageLabel() const { return m_message; }

private:
    void showStatistics(double average, double maximum, double minimum);
    void showProblem(const QString &problem);
    void cut(CutByHigh::Direction direction);
    /// Shows the canvas's current image.
    void showDocument();
    void showComponent(int component);
    void copy();

    QtWidgetImage *m_canvas;
    QtWidget3DView *m_view = nullptr;
    QtImage m_image;
    QLabel *m_statistics = nullptr;
    QLabel *m_message = nullptr;
    QGridLayout *m_grid = nullptr;
    QCheckBox *m_showImage = nullptr;
    QCheckBox *m_showSurface = nullptr;
    QSlider *m_high = nullptr;
    QComboBox *m_component = nullptr;
    QPushButton *m_copy = nullptr;
};
