/*
 * Paints the current colour over a push button's face and changes it through a modal colour dialog
 * opened on press. The dialog starts from m_color and paintEvent() fills with it, so setting a new
 * value is followed by update() to get it repainted.
 */
#include "QtPushButtonColor.h"

#include <QColorDialog>
#include <QPainter>
#include <QPointer>

QtPushButtonColor::QtPushButtonColor(const QColor &color, QWidget *parent)
    : QPushButton(parent)
    , m_color(color)
{
    setObjectName(QStringLiteral("QtPushButtonColor"));
}

void QtPushButtonColor::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QRect QtPushButtonColor::innerRect(const QWidget *button)
{
    // At 96 dpi this is round(4.8) + 1 = 6, so 6 pixels stay free on the left and on the right.
    const int ix = qRound(button->logicalDpiX() / 20.0) + 1;
    const int iy = qRound(button->logicalDpiY() / 20.0) + 1;
    return QRect(QPoint(ix, iy), QPoint(button->width() - 1 - ix, button->height() - 1 - iy));
}

void QtPushButtonColor::mousePressEvent(QMouseEvent *event)
{
    QPushButton::mousePressEvent(event);
    QPointer<QtPushButtonColor> self(this);
    QColorDialog dialog(m_color, this);
    dialog.adjustSize();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (!self)
        return;
    // The release went to the dialog; without this the button would stay drawn pressed.
    setDown(false);
    if (!accepted)
        return;
    m_color = dialog.currentColor();
    update();
    // m_color is set first, so a slot that calls color() already gets the accepted colour.
    emit colorChanged(m_color);
}

void QtPushButtonColor::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(innerRect(this), m_color);
}
