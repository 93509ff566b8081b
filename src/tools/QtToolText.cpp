#include "QtToolText.h"

#include "QtBrush.h"
#include "QtFont.h"
#include "QtPen.h"
#include "QtWidgetImage.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtMath>

QtToolText::QtToolText(QtWidgetImage *canvas, QtBrush *brush, QtPen *pen, QtFont *font)
    : QtTool(canvas)
    , m_brush(brush)
    , m_font(font)
    , m_pen(pen)
{
    setObjectName(QStringLiteral("QtToolText"));
}

void QtToolText::mouseMoveEvent(QMouseEvent *event)
{
    m_position = imagePosition(event);
    updatePreview();
}

void QtToolText::mousePressEvent(QMouseEvent *) { commitPreview(); }

void QtToolText::paint(QPainter *painter) { paintPreview(painter); }

QPointF QtToolText::position() const { return m_position; }

QRectF QtToolText::box(const QPaintDevice *device) const
{
    // Metrics of the device drawn on: the image's resolution, not the screen's, decides the size of the text.
    const QRect extent = QFontMetrics(*m_font, device).boundingRect(m_font->text());
    const int margin = m_font->margin();
    const qreal width = extent.width() + 2 * margin;
    const qreal height = extent.height() + 2 * margin;
    const Qt::Alignment horizontal = m_font->horizontalAlignment();
    const Qt::Alignment vertical = m_font->verticalAlignment();
    const qreal x = horizontal == Qt::AlignLeft ? 0 : horizontal == Qt::AlignHCenter ? -width / 2 : -width;
    const qreal y = vertical == Qt::AlignTop ? 0 : vertical == Qt::AlignVCenter ? -height / 2 : -height;
    return QRectF(x, y, width, height);
}

QTransform QtToolText::placement() const
{
    QTransform transform;
    transform.translate(m_position.x(), m_position.y());
    transform.rotate(-m_font->rotation());
    return transform;
}

void QtToolText::draw(QPainter *painter)
{
    const QRectF frame = box(painter->device());
    painter->setTransform(placement(), true);
    if (m_font->boundingRectangle()) {
        const qreal radius = m_brush->radius();
        fillThenOutline(painter, m_brush, m_pen, frame,
            [&frame, radius](QPainter *p) { p->drawRoundedRect(frame, radius, radius, Qt::AbsoluteSize); });
    }
    m_font->applyTo(painter);
    if (!m_font->antialiasing()) {
        // Without the hint the toolkit still smooths glyphs wherever the font allows it; only the font's own
        // strategy turns smoothing off.
        QFont aliased = painter->font();
        aliased.setStyleStrategy(QFont::StyleStrategy(aliased.styleStrategy() | QFont::NoAntialias));
        painter->setFont(aliased);
    }
    painter->drawText(QRectF(), int(m_font->alignment() | Qt::TextDontClip), m_font->text());
    m_rect = placement().mapRect(frame);
}

QRectF QtToolText::drawBounds() const
{
    const QPaintDevice *device = m_overlay.get();
    const int flags = int(m_font->alignment() | Qt::TextDontClip);
    const QFontMetricsF metrics(*m_font, device);
    const QRectF layout = metrics.boundingRect(QRectF(), flags, m_font->text());
    // Glyphs may reach beyond their line's layout (italics, accents): the ink of the first line, and half a line
    // height all round for whatever else leans out.
    const QRectF ink = metrics.boundingRect(m_font->text()).translated(layout.left(), layout.top() + metrics.ascent());
    const qreal reach = qMax<qreal>(1.0, m_pen->widthF()) + 2 + metrics.height() / 2;
    const QRectF extent = layout.united(ink).united(box(device)).adjusted(-reach, -reach, reach, reach);
    return placement().mapRect(extent);
}
