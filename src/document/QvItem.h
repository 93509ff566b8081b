#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>

class QPainter;

/// A small item drawn at a position, with a hit test against the box it was last drawn in.
class QvItem : public QObject {
    Q_OBJECT
public:
    explicit QvItem(QObject *parent = nullptr);

    virtual void draw(QPainter *painter) = 0;
    /// Tests `point` against the box last drawn, remembers the result as the hovered state and returns it.
    virtual bool contains(const QPointF &point);

    void setPosition(const QPointF &position);
    QPointF position() const;
    QRectF box() const;
    bool isHovered() const;

protected:
    bool m_hovered = false;
    QPointF m_position;
    QRectF m_box;
};
