#pragma once

#include <QColor>
#include <QPushButton>

/// A push button that shows a colour inside its face and lets the user choose another one: pressing it opens the
/// colour dialog at once.
class QtPushButtonColor : public QPushButton {
    Q_OBJECT

public:
    QtPushButtonColor(const QColor &color, QWidget *parent);

    QColor color() const { return m_color; }
    /// Shows color; emits nothing, so a model can hand its colour back to the button that set it.
    void setColor(const QColor &color);

    /// The face margin the colour (or gradient) leaves free: round(dpi / 20) + 1 on each side.
    static QRect innerRect(const QWidget *button);

signals:
    /// Only for a colour the user accepted in the dialog.
    void colorChanged(QColor _cPushButton);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};
