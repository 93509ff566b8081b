#pragma once

#include "QtToolSelect.h"
#include "SelectionMask.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QVector>

class QtBrush;

/// Magic wand: a click selects the area of colour similar to the clicked pixel's (SimilarRegion, with the brush
/// model's tolerance and connectivity), Shift + click adds such an area to the selection and Ctrl + Shift + click
/// takes one away from it. Ctrl + click inside lifts the selection into move mode, as with the other selection
/// tools; a plain press inside drags it. The selection is a mask of pixels, outlined along its edges by a
/// marching dashed line in the two selection colours; Delete, Enter, the arrow keys, Copy and Shift + drag to
/// another canvas work on exactly its pixels. New areas are taken in select mode only.
class QtToolSelectWand : public QtToolSelect {
    Q_OBJECT
public:
    /// Without a brush the wand takes the clicked colour only, 4-connected.
    QtToolSelectWand(QtWidgetImage *canvas, QtPen *pen, QtBrush *brush = nullptr);

    /// Ctrl + Shift takes an area away before the common press could lift the selection.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDragEvent(QMouseEvent *event) override;
    /// Any button: ends a move.
    void mouseReleaseEvent(QMouseEvent *event) override;
    /// The marching outline and, in move mode, the floating image cut to the mask; canvas coordinates.
    void draw(QPainter *painter) override;
    /// The whole image is the mask.
    void paste(const QImage &image) override;

    QRegion region() const override;
    /// The selected pixels where they are now, in image coordinates.
    SelectionMask mask() const;
    /// Selects `mask` (image coordinates) in place of the selection; drops a floating image.
    void setMask(const SelectionMask &mask);
    /// Takes the mask of a selection dragged from another canvas, keeping its position and the floating image.
    void placeMask(const SelectionMask &mask);

protected:
    void pressShape(QMouseEvent *event) override;
    void translateShape(const QPointF &offset) override;
    QRectF shapeBounds() const override;
    /// Fills the mask with the painter's brush, then draws its edges with the painter's pen.
    void drawShape(QPainter *painter, double sx, double sy) const override;
    QVector<QPointF> handlePositions(const QRectF &mapped) const override;
    void clearShape() override;

private:
    enum class Change { Replace, Add, Subtract };
    void select(const QPointF &at, Change change);
    void adopt(const SelectionMask &mask);
    /// Whole image pixels the mask has been moved by.
    QPoint offset() const;
    /// The floating image with what lies outside the mask cleared, made again when the image changes.
    const QImage &cutImage();
    void drawOutline(QPainter *painter, const QPointF &scale) const;

    QPointer<QtBrush> m_brush;
    SelectionMask m_mask;
    QRegion m_region;
    QVector<QLine> m_outline;
    QPointF m_shift;
    QImage m_cut;
    qint64 m_cutSource = 0;
    QTimer m_march;
    int m_phase = 0;
};
