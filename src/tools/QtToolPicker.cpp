#include "QtToolPicker.h"

#include "QtBrush.h"
#include "QtFont.h"
#include "QtPen.h"
#include "QtWidgetImage.h"

QtToolPicker::QtToolPicker(QtWidgetImage *canvas, QtBrush *brush, QtPen *pen, QtFont *font)
    : QtTool(canvas)
    , m_brush(brush)
    , m_font(font)
    , m_pen(pen)
{
    setObjectName(QStringLiteral("QtToolPicker"));
}

void QtToolPicker::mousePressEvent(QMouseEvent *event)
{
    const QtImage *image = canvas()->currentImage();
    if (!image)
        return;
    const QPointF position = imagePosition(event);
    const QPoint pixel(int(position.x()), int(position.y()));
    // At the canvas's far edge the mapped position can lie one past the last pixel: there is no colour to read,
    // and an invalid one would reach the models.
    if (!image->rect().contains(pixel))
        return;
    const QColor color = image->pixelColor(pixel);
    if (m_brush->pick())
        m_brush->setColor(color);
    if (m_font->pick())
        m_font->setColor(color);
    if (m_pen->pick())
        m_pen->setColor(color);
}

void QtToolPicker::draw(QPainter *) { }
