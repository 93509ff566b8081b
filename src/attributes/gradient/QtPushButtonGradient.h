#pragma once

#include <QPushButton>

class QtBrush;

/// The brush dock's gradient button: shows the brush's gradient of its current kind inside its face and opens
/// the gradient editor when pressed; an accepted editor replaces the brush's gradient.
class QtPushButtonGradient : public QPushButton {
    Q_OBJECT

public:
    QtPushButtonGradient(QtBrush *brush, QWidget *parent);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QtBrush *m_brush;
};
