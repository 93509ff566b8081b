#pragma once

#include <QScrollArea>

/// Scroll area of one document window: centres the canvas, hands the wheel to it and ignores keys.
class QtScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit QtScrollArea(QWidget *parent);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
