#pragma once

#include <QPrintPreviewDialog>

/// Print preview covering the main window less 5 % on every side.
class QtPrintPreviewDialog : public QPrintPreviewDialog {
    Q_OBJECT
public:
    QtPrintPreviewDialog(QPrinter *printer, QWidget *parent);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    /// The parent's geometry with each edge moved inwards by a twentieth of the width or height.
    static QRect insetGeometry(const QRect &parentGeometry);
};
