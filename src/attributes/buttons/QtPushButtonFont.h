#pragma once

#include <QFont>
#include <QPushButton>

/// A push button with the font icon; pressing it opens the font dialog at once.
class QtPushButtonFont : public QPushButton {
    Q_OBJECT

public:
    QtPushButtonFont(const QFont &font, QWidget *parent);

    /// The font chosen last (the initial one until the user accepts another). QWidget::font() stays the
    /// button's own.
    QFont chosenFont() const { return m_font; }
    /// What the dialog starts from next; emits nothing.
    void setChosenFont(const QFont &font) { m_font = font; }

signals:
    /// Only for a font the user accepted in the dialog.
    void fontChanged(QFont _fPushButton);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QFont m_font;
};
