/*
 * Opens a modal font dialog on press, starting from the stored font; an accepted choice is stored
 * and then announced, while a cancelled one leaves the stored font as it was and emits nothing.
 */
#include "QtPushButtonFont.h"

#include <QFontDialog>
#include <QIcon>
#include <QPointer>

QtPushButtonFont::QtPushButtonFont(const QFont &font, QWidget *parent)
    : QPushButton(parent)
    , m_font(font)
{
    setObjectName(QStringLiteral("QtPushButtonFont"));
    setIcon(QIcon(QStringLiteral(":/icon/font.png")));
}

void QtPushButtonFont::mousePressEvent(QMouseEvent *event)
{
    QPushButton::mousePressEvent(event);
    QPointer<QtPushButtonFont> self(this);
    QFontDialog dialog(m_font, this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (!self)
        return;
    setDown(false);
    if (!accepted)
        return;
    m_font = dialog.currentFont();
    emit fontChanged(m_font);
}
