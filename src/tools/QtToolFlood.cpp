#include "QtToolFlood.h"

#include "ComposeLayer.h"
#include "FloodFill.h"
#include "QtBrush.h"
#include "QtImageList.h"
#include "QtWidgetImage.h"

#include <vector>

QtToolFlood::QtToolFlood(QtWidgetImage *canvas, QtBrush *brush)
    : QtTool(canvas)
    , m_brush(brush)
{
    setObjectName(QStringLiteral("QtToolFlood"));
}

void QtToolFlood::mousePressEvent(QMouseEvent *event)
{
    const QtImage *current = canvas()->currentImage();
    if (!current)
        return;
    const QPointF position = imagePosition(event);
    const QPoint seed(int(position.x()), int(position.y()));
    const QImage::Format format = ComposeLayer::paintableFormat(*current);
    // The brush colour as the format stores it, so that a format that cannot hold it exactly (16-bit colour, or a
    // translucent brush without alpha channel) still gets its whole area filled with the nearest colour it holds.
    const QColor color = FloodFill::storedColor(format, m_brush->color());
    const int tolerance = m_brush->tolerance();
    const bool eightConnected = m_brush->eightConnected();
    // The exact 4-connected fill stays the one it always was; a tolerance or corners take the similar area.
    const auto fill = [&](QImage &image, const FloodFill::BeforeWrite &beforeWrite) {
        if (tolerance == 0 && !eightConnected)
            FloodFill::fill(image, seed, color, beforeWrite);
        else
            FloodFill::fillSimilar(image, seed, color, tolerance, eightConnected, beforeWrite);
    };
    if (format != current->format()) {
        // Mono and indexed pixels cannot take a colour: the fill works on the colour copy the other tools paint on.
        QtImage filled(current->convertToFormat(format));
        fill(filled, {});
        canvas()->pushImage(filled, historyLabel());
        return;
    }
    QtImage *target = recordInPlace();
    if (!target)
        return;
    // Filled in the recorded state itself: the history keeps its own copy of each tile just before the first run
    // there is written, so a small area costs a few tiles, not a second image. Nothing is laid over anything, so
    // translucent pixels outside the area keep their bits.
    const int side = QtImageList::tileSide;
    const int columns = (target->width() + side - 1) / side;
    std::vector<bool> kept(size_t(columns) * size_t((target->height() + side - 1) / side), false);
    QtWidgetImage *widget = canvas();
    fill(*target, [&](int y, int left, int right) {
        const int row = y / side;
        int first = -1;
        for (int column = left / side; column <= right / side + 1; ++column) {
            const bool wanted = column <= right / side && !kept[size_t(row) * size_t(columns) + size_t(column)];
            if (wanted && first < 0)
                first = column;
            if (!wanted && first >= 0) {
                for (int c = first; c < column; ++c)
                    kept[size_t(row) * size_t(columns) + size_t(c)] = true;
                widget->editImageInPlace(QRect(first * side, row * side, (column - first) * side, side));
                first = -1;
            }
        }
    });
    widget->update();
}

void QtToolFlood::draw(QPainter *) { }
