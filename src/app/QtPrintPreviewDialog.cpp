/*
 * Places the preview over its parent, inset from the edges, with size hints that follow the screen
 * resolution.
 */
#include "QtPrintPreviewDialog.h"

QtPrintPreviewDialog::QtPrintPreviewDialog(QPrinter *printer, QWidget *parent)
    : QPrintPreviewDialog(printer, parent, Qt::WindowFlags())
{
    setObjectName(QStringLiteral("QtPrintPreviewDialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (parent)
        setGeometry(insetGeometry(parent->geometry()));
}

QRect QtPrintPreviewDialog::insetGeometry(const QRect &g)
{
    // QRect::right() is left + width - 1, hence the + 1. A 1000 x 600 parent gives dx 50 and dy
    // 30, so 900 x 540 remains.
    const int dx = (g.right() - g.left() + 1) / 20;
    const int dy = (g.bottom() - g.top() + 1) / 20;
    return g.adjusted(dx, dy, -dx, -dy);
}

// Four by two inches: 384 x 192 pixels at 96 dpi, which sizeHint doubles to 768 x 384.
QSize QtPrintPreviewDialog::minimumSizeHint() const { return QSize(4 * logicalDpiX(), 2 * logicalDpiY()); }

QSize QtPrintPreviewDialog::sizeHint() const { return minimumSizeHint() * 2; }
