#include "QtToolFlood.h"

#include "ComposeLayer.h"
#include "FloodFill.h"
#include "QtBrush.h"
#include "QtWidgetImage.h"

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
    // Mono and indexed pixels cannot take a colour: the fill works on the colour copy the other tools paint on.
    QtImage filled(current->convertToFormat(ComposeLayer::paintableFormat(*current)));
    // The brush colour as this format stores it, so that a format that cannot hold it exactly (16-bit colour, or a
    // translucent brush without alpha channel) still gets its whole area filled with the nearest colour it holds.
    FloodFill::fill(filled, seed, FloodFill::storedColor(filled.format(), m_brush->color()));
    // Recorded as it is: laying it over the current image would blend translucent pixels over themselves.
    canvas()->pushImage(filled);
}

void QtToolFlood::draw(QPainter *) { }
