/*
 * Selects areas of similar colour as a pixel mask and shows them with a marching outline. A press
 * leads to select(), which finds the area around the clicked pixel, combines it with the present
 * mask and passes the result through setMask() to adopt(). There the region and outline are
 * derived from the mask once, and a move afterwards changes only m_shift. Readers therefore go
 * through mask(), region() or offset() to get present positions, while m_mask, m_region and
 * m_outline stay where they were adopted.
 */
#include "QtToolSelectWand.h"

#include "ClearRegion.h"
#include "QtBrush.h"
#include "QtWidgetImage.h"
#include "SelectColors.h"
#include "SimilarRegion.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace {
// Dashes and gaps of the outline, in screen pixels; the dashes advance by a pixel at every tick.
constexpr int dashLength = 4;
// Milliseconds between ticks: the pattern of dash and gap, 8 pixels long, comes round again after
// 8 ticks, or 1.2 seconds.
constexpr int marchInterval = 150;

// Appends the dashes of a horizontal or vertical screen line from `from` to `to`: every other stretch of
// dashLength pixels counted from the screen's origin shifted by `phase`, so that dashes line up along an edge
// made of many lines and all of them march together.
void appendDashes(QVector<QLineF> &dashes, const QPointF &from, const QPointF &to, int phase)
{
    const bool horizontal = qFuzzyCompare(from.y(), to.y());
    const double start = horizontal ? qMin(from.x(), to.x()) : qMin(from.y(), to.y());
    const double end = horizontal ? qMax(from.x(), to.x()) : qMax(from.y(), to.y());
    // Index of the stretch that holds the start; even ones are dashes. From 2 to 11 with phase 1
    // this is 0, which ends at 3, so the dashes are 2 to 3 and 7 to 11 with a gap from 3 to 7.
    double cell = qFloor((start + phase) / dashLength);
    for (double at = start; at < end;) {
        const double next = qMin(end, (cell + 1) * dashLength - phase);
        // The test also holds left of or above the origin, where cells are negative: an odd one
        // gives -1, not 0.
        if (qint64(cell) % 2 == 0) {
            if (horizontal)
                dashes.append(QLineF(at, from.y(), next, from.y()));
            else
                dashes.append(QLineF(from.x(), at, from.x(), next));
        }
        at = next;
        ++cell;
    }
}
}

QtToolSelectWand::QtToolSelectWand(QtWidgetImage *canvas, QtPen *pen, QtBrush *brush)
    : QtToolSelect(canvas, pen)
    , m_brush(brush)
{
    setObjectName(QStringLiteral("QtToolSelectWand"));
    m_march.setInterval(marchInterval);
    connect(&m_march, &QTimer::timeout, this, [this] {
        // Wraps after one dash and one gap, where the pattern is the same as at phase 0.
        m_phase = (m_phase + 1) % (2 * dashLength);
        updateSelection();
    });
}

void QtToolSelectWand::clearShape()
{
    m_mask = SelectionMask();
    m_region = QRegion();
    m_outline.clear();
    m_shift = QPointF();
    m_cut = QImage();
    m_cutSource = 0;
    m_march.stop();
}

QPoint QtToolSelectWand::offset() const { return QPoint(qRound(m_shift.x()), qRound(m_shift.y())); }

SelectionMask QtToolSelectWand::mask() const { return m_mask.translated(offset()); }

QRegion QtToolSelectWand::region() const { return m_region.translated(offset()); }

void QtToolSelectWand::adopt(const SelectionMask &mask)
{
    m_mask = mask;
    // The mask arrives in image coordinates with earlier moves already included, so a shift kept
    // here would be applied twice.
    m_shift = QPointF();
    m_region = mask.toRegion();
    m_outline = mask.outline();
    // Makes cutImage() cut again for the new mask even when the floating image is still the same
    // one.
    m_cutSource = 0;
    shapeChanged();
    // Through setPlaced, so that the commands that need a selection follow the wand's too.
    setPlaced(!mask.isEmpty());
    if (m_placed)
        m_march.start();
    else
        m_march.stop();
    updateSelection();
}

void QtToolSelectWand::setMask(const SelectionMask &mask)
{
    m_drawing = true;
    // A floating image of other pixels would be carried by a drag or stamped.
    m_image.reset();
    adopt(mask);
}

void QtToolSelectWand::placeMask(const SelectionMask &mask) { adopt(mask); }

void QtToolSelectWand::paste(const QImage &image)
{
    QtToolSelect::paste(image);
    // Goes to adopt() directly, because setMask() would reset the floating image.
    adopt(SelectionMask::fromRect(QRect(0, 0, image.width(), image.height())));
}

// ---------------------------------------------------------------- mouse

void QtToolSelectWand::mousePressEvent(QMouseEvent *event)
{
    const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
    if ((event->modifiers() & both) == both) {
        m_last = imagePosition(event);
        if (m_selectMode)
            select(m_last, Change::Subtract);
        // In move mode the press ends here too, without changing the mask or reaching the common
        // press.
        return;
    }
    QtToolSelect::mousePressEvent(event);
}

void QtToolSelectWand::pressShape(QMouseEvent *event)
{
    // In move mode a press only grabs the floating image (the common press found whether it is inside).
    if (!m_selectMode)
        return;
    // Shift is tested first, so it adds an area even when the press is inside the selection. A
    // plain press inside leaves the mask alone for the drag to move; one outside replaces it.
    if (event->modifiers() & Qt::ShiftModifier)
        select(m_last, Change::Add);
    else if (!m_moving)
        select(m_last, Change::Replace);
}

void QtToolSelectWand::select(const QPointF &at, Change change)
{
    const QtImage *current = canvas()->currentImage();
    if (!current)
        return;
    // Floor, not truncation: a press at -0.3 must give pixel -1, outside the image, and not pixel
    // 0.
    const QPoint seed(qFloor(at.x()), qFloor(at.y()));
    // The pointer also becomes null when the brush is destroyed, and the wand then falls back to
    // exact colour and 4-connection.
    const int tolerance = m_brush ? m_brush->tolerance() : 0;
    const bool eightConnected = m_brush && m_brush->eightConnected();
    const SelectionMask found = SimilarRegion::find(*current, seed, tolerance, eightConnected);
    switch (change) {
    case Change::Replace:
        setMask(found);
        break;
    case Change::Add:
        // Combines with mask(), not m_mask: the found area is in image coordinates, so the
        // selection must be taken where it has been moved to.
        setMask(mask().united(found));
        break;
    case Change::Subtract:
        setMask(mask().subtracted(found));
        break;
    }
}

void QtToolSelectWand::mouseDragEvent(QMouseEvent *event)
{
    if (!m_placed || !m_moving)
        return;
    const QPointF position = imagePosition(event);
    translateShape(position - m_last);
    m_last = position;
    shapeChanged();
    updateSelection();
}

void QtToolSelectWand::mouseReleaseEvent(QMouseEvent *)
{
    m_moving = false;
    updateSelection();
}

// ---------------------------------------------------------------- shape

void QtToolSelectWand::translateShape(const QPointF &offset) { m_shift += offset; }

QRectF QtToolSelectWand::shapeBounds() const
{
    const QRect bounds = m_mask.bounds();
    // Uses the rounded offset so that the bounds stay on the same whole pixels as mask() and
    // region().
    return bounds.isNull() ? QRectF() : QRectF(bounds.translated(offset()));
}

QVector<QPointF> QtToolSelectWand::handlePositions(const QRectF &) const { return {}; }

void QtToolSelectWand::drawShape(QPainter *painter, double sx, double sy) const
{
    if (m_mask.isEmpty())
        return;
    const QPoint origin = m_rect.topLeft().toPoint();
    const QRegion local = region().translated(-origin);
    painter->save();
    painter->scale(sx, sy);
    // Intersecting keeps the clip the painter came with; replacing it could paint outside the
    // caller's area.
    painter->setClipRegion(local, Qt::IntersectClip);
    painter->fillRect(local.boundingRect(), painter->brush());
    painter->restore();

    const QPoint shift = offset() - origin;
    QVector<QLineF> lines;
    lines.reserve(m_outline.size());
    for (const QLine &line : m_outline) {
        const QLine moved = line.translated(shift);
        lines.append(QLineF(moved.x1() * sx, moved.y1() * sy, moved.x2() * sx, moved.y2() * sy));
    }
    // The lines are scaled by hand and drawn outside the scaled state above, so the pen's width
    // does not grow with sx and sy.
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->drawLines(lines);
    painter->restore();
}

// ---------------------------------------------------------------- preview

const QImage &QtToolSelectWand::cutImage()
{
    // Needs a floating image, which draw() checks first. A drag changes neither the key nor m_cut,
    // so moving reuses the cut.
    if (m_cutSource != m_image->cacheKey() || m_cut.isNull()) {
        m_cut = m_image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ClearRegion::clear(m_cut, region().translated(-m_rect.topLeft().toPoint()), true);
        m_cutSource = m_image->cacheKey();
    }
    return m_cut;
}

void QtToolSelectWand::draw(QPainter *painter)
{
    shapeChanged();
    const QPointF scale = canvasScale();
    if (scale.isNull() || m_mask.isEmpty())
        return;
    if (!m_selectMode && m_image) {
        const QRectF mapped(
            m_rect.x() * scale.x(), m_rect.y() * scale.y(), m_rect.width() * scale.x(), m_rect.height() * scale.y());
        painter->drawImage(mapped, cutImage());
    }
    drawOutline(painter, scale);
}

void QtToolSelectWand::drawOutline(QPainter *painter, const QPointF &scale) const
{
    // Lines outside the exposed area are skipped. This does not disturb the dashes, which are
    // counted from the canvas origin and not from the first line drawn.
    const QRectF exposed = QRectF(painter->hasClipping() ? painter->clipBoundingRect() : QRectF(canvas()->rect()))
                               .adjusted(-1, -1, 1, 1);
    const QPoint shift = offset();
    QVector<QLineF> lines;
    QVector<QLineF> dashes;
    for (const QLine &line : m_outline) {
        const QLine moved = line.translated(shift);
        const QPointF from(moved.x1() * scale.x(), moved.y1() * scale.y());
        const QPointF to(moved.x2() * scale.x(), moved.y2() * scale.y());
        // A horizontal or vertical line spans a rectangle of no height or width, which
        // intersects() would reject, so it is grown by a pixel on each side first.
        if (!exposed.intersects(QRectF(from, to).normalized().adjusted(-1, -1, 1, 1)))
            continue;
        lines.append(QLineF(from, to));
        appendDashes(dashes, from, to, m_phase);
    }
    // Gaps in the other selection colour, dashes in this mode's.
    const QColor dashColor = m_selectPen.color();
    const QColor gapColor = m_selectMode ? SelectColors::second() : SelectColors::first();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    QPen pen(gapColor, 1);
    // Keeps the line one device pixel wide under whatever transform the painter has.
    pen.setCosmetic(true);
    painter->setPen(pen);
    // The full lines go down first in the gap colour and the dashes cover parts of them, so the
    // order matters.
    painter->drawLines(lines);
    pen.setColor(dashColor);
    painter->setPen(pen);
    painter->drawLines(dashes);
    painter->restore();
}
