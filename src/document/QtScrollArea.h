#pragma once

#include <QScrollArea>

/// Scroll area of one document window: centres the canvas, hands the wheel to it and ignores keys.
class QtScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit QtScrollArea(QWidget *parent);

    /// Puts both scroll bars in the middle of their range and keeps them there while the range changes
    /// (layout, maximizing, resizing) until the view is moved, so it also holds for a document window that is
    /// not laid out yet.
    void centre();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyCentre();

    bool m_keepCentred = false;
    bool m_centring = false;
};
