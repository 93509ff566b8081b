/*
 * Keeps the text tool's attributes beside a QFont, holding alignment as row indices that become Qt
 * flags when asked for, and applyTo hands font, colour and opacity to a painter.
 */
#include "QtFont.h"

#include <QGuiApplication>
#include <QPainter>

// The first text is the display name as it stands at construction; one set later does not reach
// it.
QtFont::QtFont(QObject *parent)
    : QObject(parent)
    , QFont()
    , m_text(QGuiApplication::applicationDisplayName())
{
    setObjectName(QStringLiteral("QtFont"));
}

void QtFont::setColor(const QColor &color)
{
    m_color = color;
    emit colorChanged(color);
}

Qt::Alignment QtFont::horizontalAlignment() const
{
    switch (m_horizontalIndex) {
    case 0:
        return Qt::AlignLeft;
    case 1:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignRight;
    }
}

Qt::Alignment QtFont::verticalAlignment() const
{
    switch (m_verticalIndex) {
    case 0:
        return Qt::AlignTop;
    case 1:
        return Qt::AlignVCenter;
    default:
        return Qt::AlignBottom;
    }
}

void QtFont::applyTo(QPainter *painter) const
{
    painter->setFont(*this);
    painter->setOpacity(m_opacity);
    painter->setPen(m_color);
    painter->setRenderHint(QPainter::TextAntialiasing, m_antialiasing);
}
