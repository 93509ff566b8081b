/*
 * Runs the gradient editor from within the mouse press and, once it is accepted, stores kind and
 * pairs in the brush, from which paintEvent() then draws the new gradient.
 */
#include "QtPushButtonGradient.h"

#include "QtBrush.h"
#include "QtDialogBrushGradient.h"
#include "QtPushButtonColor.h"

#include <QPainter>
#include <QPointer>

QtPushButtonGradient::QtPushButtonGradient(QtBrush *brush, QWidget *parent)
    : QPushButton(parent)
    , m_brush(brush)
{
    setObjectName(QStringLiteral("QtPushButtonGradient"));
}

void QtPushButtonGradient::mousePressEvent(QMouseEvent *event)
{
    QPushButton::mousePressEvent(event);
    QPointer<QtPushButtonGradient> self(this);
    QtDialogBrushGradient dialog(m_brush, this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (!self)
        return;
    // The editor takes the mouse release, so the button would stay drawn as pressed; this is
    // needed after Cancel too.
    setDown(false);
    if (!accepted)
        return;
    m_brush->setGradient(dialog.gradientKind(), dialog.gradientPairs());
    update();
}

void QtPushButtonGradient::paintEvent(QPaintEvent *event)
{
    // The button's face comes first, or it would cover the gradient.
    QPushButton::paintEvent(event);
    const QRect inner = QtPushButtonColor::innerRect(this);
    QPainter painter(this);
    painter.fillRect(inner, m_brush->gradientBrush(QRectF(inner)));
}
