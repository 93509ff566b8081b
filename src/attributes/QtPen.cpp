/*
 * Extends a QPen with the row numbers and names a combo box needs, and with opacity and
 * antialiasing for painting. The QPen holds the styles themselves; rows are computed from it on
 * each call, so the two cannot drift apart. Values without a row of their own map to the last row.
 */
#include "QtPen.h"

#include <QPainter>

#include <iterator>

namespace {

// The order must follow Qt::PenStyle from NoPen (0) to DashDotDotLine (5), since rows are cast to
// the enum.
const char *const styleNames[] = {
    QT_TRANSLATE_NOOP("QtPen", "NoPen"),
    QT_TRANSLATE_NOOP("QtPen", "SolidLine"),
    QT_TRANSLATE_NOOP("QtPen", "DashLine"),
    QT_TRANSLATE_NOOP("QtPen", "DotLine"),
    QT_TRANSLATE_NOOP("QtPen", "DashDotLine"),
    QT_TRANSLATE_NOOP("QtPen", "DashDotDotLine"),
};

// The order must match the numbers in capStyleIndex and setCapStyleIndex; the join names below are
// tied to their pair in the same way.
const char *const capStyleNames[] = {
    QT_TRANSLATE_NOOP("QtPen", "FlatCap"),
    QT_TRANSLATE_NOOP("QtPen", "SquareCap"),
    QT_TRANSLATE_NOOP("QtPen", "RoundCap"),
};

const char *const joinStyleNames[] = {
    QT_TRANSLATE_NOOP("QtPen", "MiterJoin"),
    QT_TRANSLATE_NOOP("QtPen", "BevelJoin"),
    QT_TRANSLATE_NOOP("QtPen", "RoundJoin"),
};

// N is deduced from the table, so the bound follows its length: row 5 of the three cap names gives
// the last, "RoundCap".
template <int N> const char *rowName(const char *const (&names)[N], int index)
{
    return names[index >= 0 && index < N ? index : N - 1];
}

} // namespace

QtPen::QtPen(QObject *parent)
    : QObject(parent)
    , QPen(QColor(Qt::green))
{
    setObjectName(QStringLiteral("QtPen"));
    // Cosmetic: one image pixel wide whatever the painter's transformation.
    setCosmetic(true);
}

void QtPen::setColor(const QColor &color)
{
    QPen::setColor(color);
    emit colorChanged(color);
}

int QtPen::styleIndex() const
{
    const int value = style();
    // Qt::CustomDashLine (6) has no row and shows as row 5.
    return value >= Qt::NoPen && value <= Qt::DashDotLine ? value : styleCount() - 1;
}

void QtPen::setStyleIndex(int index)
{
    setStyle(index >= Qt::NoPen && index <= Qt::DashDotLine ? Qt::PenStyle(index) : Qt::DashDotDotLine);
}

int QtPen::capStyleIndex() const
{
    // A switch rather than a cast, because Qt's cap and join values are spaced bit flags, not 0,
    // 1, 2.
    switch (capStyle()) {
    case Qt::FlatCap:
        return 0;
    case Qt::SquareCap:
        return 1;
    default:
        return 2;
    }
}

void QtPen::setCapStyleIndex(int index)
{
    setCapStyle(index == 0 ? Qt::FlatCap : index == 1 ? Qt::SquareCap : Qt::RoundCap);
}

int QtPen::joinStyleIndex() const
{
    switch (joinStyle()) {
    case Qt::MiterJoin:
        return 0;
    case Qt::BevelJoin:
        return 1;
    default:
        return 2;
    }
}

void QtPen::setJoinStyleIndex(int index)
{
    switch (index) {
    case 0:
        setJoinStyle(Qt::MiterJoin);
        break;
    case 1:
        setJoinStyle(Qt::BevelJoin);
        break;
    case 2:
        setJoinStyle(Qt::RoundJoin);
        break;
    default:
        // Never offered by the dock; reads back as the last row.
        setJoinStyle(Qt::SvgMiterJoin);
        break;
    }
}

QString QtPen::styleName(int index) { return tr(rowName(styleNames, index)); }

QString QtPen::capStyleName(int index) { return tr(rowName(capStyleNames, index)); }

QString QtPen::joinStyleName(int index) { return tr(rowName(joinStyleNames, index)); }

int QtPen::styleCount() { return int(std::size(styleNames)); }

int QtPen::capStyleCount() { return int(std::size(capStyleNames)); }

int QtPen::joinStyleCount() { return int(std::size(joinStyleNames)); }

void QtPen::applyTo(QPainter *painter) const
{
    painter->setPen(*this);
    // QtBrush::applyTo sets the same opacity and hint, so the later call decides.
    painter->setOpacity(m_opacity);
    painter->setRenderHint(QPainter::Antialiasing, m_antialiasing);
}
