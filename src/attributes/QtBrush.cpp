/*
 * Extends a QBrush with two stored gradients, one serving both linear kinds and one the circular
 * kind. They act as templates that hold the stops: gradientBrush copies the current one and fits
 * the copy to a shape's rectangle, so no shape's geometry is kept. applyTo picks that copy or the
 * plain brush when a shape is painted.
 */
#include "QtBrush.h"

#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <iterator>

namespace {

// The order must follow Qt::BrushStyle from NoBrush (0) to DiagCrossPattern (14), because
// setStyleIndex casts a row to the enum. The last row doubles as the catch-all.
const char *const styleNames[] = {
    QT_TRANSLATE_NOOP("QtBrush", "NoBrush"),
    QT_TRANSLATE_NOOP("QtBrush", "SolidPattern"),
    QT_TRANSLATE_NOOP("QtBrush", "Dense1Pattern"),
    QT_TRANSLATE_NOOP("QtBrush", "Dense2Pattern"),
    QT_TRANSLATE_NOOP("QtBrush", "Dense3Pattern"),
    QT_TRANSLATE_NOOP("QtBrush", "Dense4Pattern"),
    QT_TRANSLATE_NOOP("QtBrush", "Dense5Pattern"),
    QT_TRANSLATE_NOOP("QtBrush", "Dense6Pattern"),
    QT_TRANSLATE_NOOP("QtBrush", "Dense7Pattern"),
    QT_TRANSLATE_NOOP("QtBrush", "HorPattern"),
    QT_TRANSLATE_NOOP("QtBrush", "VerPattern"),
    QT_TRANSLATE_NOOP("QtBrush", "CrossPattern"),
    QT_TRANSLATE_NOOP("QtBrush", "BDiagPattern"),
    QT_TRANSLATE_NOOP("QtBrush", "FDiagPattern"),
    QT_TRANSLATE_NOOP("QtBrush", "DiagCrossPattern"),
};

constexpr int rowCount = int(std::size(styleNames));

} // namespace

QtBrush::QtBrush(QObject *parent)
    : QObject(parent)
    , QBrush(Qt::red, Qt::SolidPattern)
{
    setObjectName(QStringLiteral("QtBrush"));
    m_radialGradient.setColorAt(0.0, Qt::black);
    m_radialGradient.setColorAt(1.0, color());
}

// Emits even when the colour is unchanged, unlike setTolerance, so a slot that calls back into it
// would recurse.
void QtBrush::setColor(const QColor &color)
{
    QBrush::setColor(color);
    emit colorChanged(color);
}

void QtBrush::setTolerance(int tolerance)
{
    // Clamped before the comparison, so 150 on a brush already at 100 emits nothing.
    tolerance = qBound(0, tolerance, 100);
    if (tolerance == m_tolerance)
        return;
    m_tolerance = tolerance;
    emit toleranceChanged(tolerance);
}

void QtBrush::setEightConnected(bool eightConnected)
{
    if (eightConnected == m_eightConnected)
        return;
    m_eightConnected = eightConnected;
    emit eightConnectedChanged(eightConnected);
}

int QtBrush::styleIndex() const
{
    const int value = style();
    return value >= Qt::NoBrush && value < rowCount - 1 ? value : rowCount - 1;
}

void QtBrush::setStyleIndex(int index)
{
    // Rows outside the table must not reach the cast: 15 would be Qt::LinearGradientPattern, a
    // style that needs a QGradient.
    setStyle(index >= Qt::NoBrush && index < rowCount - 1 ? Qt::BrushStyle(index) : Qt::DiagCrossPattern);
}

QString QtBrush::styleName(int index) { return tr(styleNames[index >= 0 && index < rowCount ? index : rowCount - 1]); }

int QtBrush::styleCount() { return rowCount; }

void QtBrush::setGradient(int kind, const QMap<qreal, QColor> &stops)
{
    m_gradientKind = kind;
    QGradientStops list;
    list.reserve(stops.size());
    // The map iterates by ascending position, the order setStops requires.
    for (auto it = stops.cbegin(); it != stops.cend(); ++it)
        list.append(QGradientStop(it.key(), it.value()));
    // setStops drops the old stops first; positions outside 0..1 are refused by the toolkit.
    if (isLinear(kind))
        m_linearGradient.setStops(list);
    else
        m_radialGradient.setStops(list);
}

QGradientStops QtBrush::gradientStops() const
{
    return isLinear(m_gradientKind) ? m_linearGradient.stops() : m_radialGradient.stops();
}

QBrush QtBrush::gradientBrush(const QRectF &rect) const
{
    if (isLinear(m_gradientKind)) {
        QLinearGradient gradient(m_linearGradient);
        gradient.setStart(rect.topLeft());
        gradient.setFinalStop(m_gradientKind == Horizontal ? rect.topRight() : rect.bottomLeft());
        return QBrush(gradient);
    }
    QRadialGradient gradient(m_radialGradient);
    gradient.setCenter(rect.center());
    gradient.setFocalPoint(rect.center());
    // Half the longer side: a 200 by 100 rectangle gets radius 100, so its corners, about 112 from
    // the centre, take the last stop's colour.
    gradient.setRadius(std::max(rect.width(), rect.height()) * 0.5);
    return QBrush(gradient);
}

void QtBrush::applyTo(QPainter *painter, const QRectF &rect) const
{
    if (m_useGradient)
        painter->setBrush(gradientBrush(rect));
    else
        painter->setBrush(*this);
    painter->setOpacity(m_opacity);
    painter->setRenderHint(QPainter::Antialiasing, m_antialiasing);
}
