/*
 * Copies pen, brush and font attributes between the models and a QSettings store, one key per
 * attribute. Each write function builds a default-constructed model and hands its values to put as
 * the reference, so the store holds departures from the defaults. Each read function parses and
 * checks an entry before it touches the model, and skips one that fails. A read therefore expects
 * a model that still has its defaults: an attribute without a key keeps whatever the model held
 * before. Writer and reader share the key constants and must agree on the form of each value.
 */
#include "AttributeSettings.h"

#include "QtBrush.h"
#include "QtFont.h"
#include "QtPen.h"

#include <QSettings>
#include <QStringList>

#include <climits>

namespace {

// These names are the stored format. After a rename, values saved under the old name are no longer
// read, and put no longer removes them.
const QString penColorKey = QStringLiteral("PenColor");
const QString penWidthKey = QStringLiteral("PenWidth");
const QString penCapStyleKey = QStringLiteral("PenCapStyle");
const QString penJoinStyleKey = QStringLiteral("PenJoinStyle");
const QString penStyleKey = QStringLiteral("PenStyle");
const QString penAntialiasingKey = QStringLiteral("PenAntialiasing");
const QString penPickKey = QStringLiteral("PenPick");
const QString brushColorKey = QStringLiteral("BrushColor");
const QString brushStyleKey = QStringLiteral("BrushStyle");
const QString brushUseGradientKey = QStringLiteral("BrushUseGradient");
const QString brushGradientKindKey = QStringLiteral("BrushGradientKind");
const QString brushLinearGradientKey = QStringLiteral("BrushLinearGradient");
const QString brushRadialGradientKey = QStringLiteral("BrushRadialGradient");
const QString brushRadiusKey = QStringLiteral("BrushRadius");
const QString brushAntialiasingKey = QStringLiteral("BrushAntialiasing");
const QString brushPickKey = QStringLiteral("BrushPick");
const QString brushToleranceKey = QStringLiteral("BrushTolerance");
const QString brushEightConnectedKey = QStringLiteral("BrushEightConnected");
const QString fontKey = QStringLiteral("Font");
const QString fontColorKey = QStringLiteral("FontColor");
const QString fontHorizontalKey = QStringLiteral("FontHorizontalAlignment");
const QString fontVerticalKey = QStringLiteral("FontVerticalAlignment");
const QString fontBoundingRectangleKey = QStringLiteral("FontBoundingRectangle");
const QString fontMarginKey = QStringLiteral("FontMargin");
const QString fontRotationKey = QStringLiteral("FontRotation");
const QString fontAntialiasingKey = QStringLiteral("FontAntialiasing");
const QString fontPickKey = QStringLiteral("FontPick");

/// Writes `value` under `key` when it differs from the fresh model's, removes the key otherwise.
template <class T> void put(QSettings &settings, const QString &key, const T &value, const T &fresh)
{
    // Removing matters when a value returns to its default: a key left from an earlier run would
    // bring the old value back at the next read.
    if (value == fresh)
        settings.remove(key);
    else
        settings.setValue(key, value);
}

// Bounds are inclusive. On failure *value is untouched, so a caller may preset it and ignore the
// result, as readBrush does for the gradient kind.
bool readInt(const QSettings &settings, const QString &key, int low, int high, int *value)
{
    bool isNumber = false;
    const int read = settings.value(key).toInt(&isNumber);
    // A missing key gives an invalid QVariant, whose toInt reports failure just as it does for
    // text that is no number. With the pen width's bounds of 1 and 1000, "12" passes while "0",
    // "1001" and "wide" are refused.
    if (!isNumber || read < low || read > high)
        return false;
    *value = read;
    return true;
}

bool readBool(const QSettings &settings, const QString &key, bool *value)
{
    // Compared as text because a stored flag may come back as a bool or as a string, and both turn
    // into "true" or "false" here. QVariant::toBool would take other non-empty text, such as
    // "maybe", for true; here that text and a missing key are refused.
    const QString text = settings.value(key).toString().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        *value = true;
    else if (text == QLatin1String("false") || text == QLatin1String("0"))
        *value = false;
    else
        return false;
    return true;
}

bool readColor(const QSettings &settings, const QString &key, QColor *value)
{
    // A colour stored by put comes back as a QColor, an entry typed by hand, such as #ff8000, as a
    // string. Anything else, a missing key included, leaves color invalid and is refused below.
    const QVariant stored = settings.value(key);
    QColor color;
    if (stored.userType() == QMetaType::QColor)
        color = stored.value<QColor>();
    else if (stored.userType() == QMetaType::QString && QColor::isValidColor(stored.toString()))
        color = QColor(stored.toString());
    if (!color.isValid())
        return false;
    *value = color;
    return true;
}

/// Gradient stops as text, one "position #aarrggbb" per stop.
QStringList stopsText(const QGradientStops &stops)
{
    QStringList text;
    // HexArgb keeps the alpha, which the default form of name() drops. Opaque red at 0.5 becomes
    // "0.5 #ffff0000".
    for (const QGradientStop &stop : stops)
        text.append(QStringLiteral("%1 %2").arg(stop.first).arg(stop.second.name(QColor::HexArgb)));
    return text;
}

/// The stops of `key`, or false when any of them is not a position from 0 to 1 and a colour.
bool readStops(const QSettings &settings, const QString &key, QMap<qreal, QColor> *stops)
{
    const QVariant stored = settings.value(key);
    // Without this test a missing key would pass for an empty list, and the caller would replace
    // the gradient's stops by none.
    if (!stored.isValid())
        return false;
    // Collected apart from *stops, so that one bad entry refuses the whole list and leaves the
    // caller's map as it was.
    QMap<qreal, QColor> read;
    for (const QString &entry : stored.toStringList()) {
        const QStringList parts = entry.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool isNumber = false;
        // An entry without exactly two parts leaves isNumber false, and the test below then stops
        // before it reaches parts.at(1), which may not exist.
        const double position = parts.size() == 2 ? parts.at(0).toDouble(&isNumber) : 0.0;
        // The range is written as a negated test so that NaN, for which both comparisons are
        // false, is refused too.
        if (!isNumber || !(position >= 0.0 && position <= 1.0) || !QColor::isValidColor(parts.at(1)))
            return false;
        // The map sorts by position, so entries may be stored in any order; of two at the same
        // position the later one wins.
        read.insert(position, QColor(parts.at(1)));
    }
    *stops = read;
    return true;
}

// Bridges two forms: a gradient hands out its stops as a list, while QtBrush::setGradient takes a
// map keyed by position.
QMap<qreal, QColor> stopMap(const QGradientStops &stops)
{
    QMap<qreal, QColor> map;
    for (const QGradientStop &stop : stops)
        map.insert(stop.first, stop.second);
    return map;
}

}

// Each entry is judged on its own, so a bad one costs its own attribute and the others are still
// read.
void AttributeSettings::readPen(QtPen *pen, const QSettings &settings)
{
    QColor color;
    if (readColor(settings, penColorKey, &color))
        pen->setColor(color);
    // Shared by the reads below. It is used only after readInt succeeded, so a number from an
    // earlier key is not applied to a later attribute.
    int number = 0;
    if (readInt(settings, penWidthKey, 1, 1000, &number))
        pen->setWidth(number);
    // The upper bound is the last row: three cap styles accept 0 to 2. Unchecked, a stored 7 would
    // not be ignored, as setCapStyleIndex turns it into the round cap.
    if (readInt(settings, penCapStyleKey, 0, QtPen::capStyleCount() - 1, &number))
        pen->setCapStyleIndex(number);
    if (readInt(settings, penJoinStyleKey, 0, QtPen::joinStyleCount() - 1, &number))
        pen->setJoinStyleIndex(number);
    if (readInt(settings, penStyleKey, 0, QtPen::styleCount() - 1, &number))
        pen->setStyleIndex(number);
    bool flag = false;
    if (readBool(settings, penAntialiasingKey, &flag))
        pen->setAntialiasing(flag);
    if (readBool(settings, penPickKey, &flag))
        pen->setPick(flag);
}

void AttributeSettings::writePen(const QtPen &pen, QSettings &settings)
{
    // Taking the defaults from the class keeps them in one place. As a default value has no key,
    // changing a default in the class also changes it for users who kept the old one.
    const QtPen fresh;
    put(settings, penColorKey, pen.color(), fresh.color());
    put(settings, penWidthKey, pen.width(), fresh.width());
    put(settings, penCapStyleKey, pen.capStyleIndex(), fresh.capStyleIndex());
    put(settings, penJoinStyleKey, pen.joinStyleIndex(), fresh.joinStyleIndex());
    put(settings, penStyleKey, pen.styleIndex(), fresh.styleIndex());
    put(settings, penAntialiasingKey, pen.antialiasing(), fresh.antialiasing());
    put(settings, penPickKey, pen.pick(), fresh.pick());
}

void AttributeSettings::readBrush(QtBrush *brush, const QSettings &settings)
{
    QColor color;
    if (readColor(settings, brushColorKey, &color))
        brush->setColor(color);
    int number = 0;
    if (readInt(settings, brushStyleKey, 0, QtBrush::styleCount() - 1, &number))
        brush->setStyleIndex(number);
    // setRadius stores whatever it is given, so this is where the range is enforced.
    if (readInt(settings, brushRadiusKey, 0, 100, &number))
        brush->setRadius(number);
    bool flag = false;
    if (readBool(settings, brushUseGradientKey, &flag))
        brush->setUseGradient(flag);
    if (readBool(settings, brushAntialiasingKey, &flag))
        brush->setAntialiasing(flag);
    if (readBool(settings, brushPickKey, &flag))
        brush->setPick(flag);
    // setTolerance would clamp a stored 150 to 100; the check here refuses it instead, and the
    // tolerance stays as it was.
    if (readInt(settings, brushToleranceKey, 0, 100, &number))
        brush->setTolerance(number);
    if (readBool(settings, brushEightConnectedKey, &flag))
        brush->setEightConnected(flag);
    // Preset with the model's kind, which stays when the entry is missing or out of range. The
    // bounds rely on Circular and Vertical being the lowest and highest kinds.
    int kind = brush->gradientKind();
    readInt(settings, brushGradientKindKey, QtBrush::Circular, QtBrush::Vertical, &kind);
    // setGradient also makes its kind current, so the kind read is set last, with the stops it already has.
    QMap<qreal, QColor> stops;
    // Horizontal stands for both linear kinds, which share one gradient.
    if (readStops(settings, brushLinearGradientKey, &stops))
        brush->setGradient(QtBrush::Horizontal, stops);
    if (readStops(settings, brushRadialGradientKey, &stops))
        brush->setGradient(QtBrush::Circular, stops);
    const bool linear = kind == QtBrush::Horizontal || kind == QtBrush::Vertical;
    // Hands the gradient its own stops back, so that only the kind changes. With a stored kind of
    // 2 (Vertical), the linear stops read above are kept and Vertical becomes current; an empty
    // map would wipe them.
    brush->setGradient(kind, stopMap(linear ? brush->linearGradient().stops() : brush->radialGradient().stops()));
}

void AttributeSettings::writeBrush(const QtBrush &brush, QSettings &settings)
{
    const QtBrush fresh;
    put(settings, brushColorKey, brush.color(), fresh.color());
    put(settings, brushStyleKey, brush.styleIndex(), fresh.styleIndex());
    put(settings, brushUseGradientKey, brush.useGradient(), fresh.useGradient());
    put(settings, brushGradientKindKey, brush.gradientKind(), fresh.gradientKind());
    // Compared in the text form that readStops parses. A linear gradient that was given no stops
    // reports Qt's black to white on both sides and so counts as unchanged.
    put(settings, brushLinearGradientKey, stopsText(brush.linearGradient().stops()),
        stopsText(fresh.linearGradient().stops()));
    put(settings, brushRadialGradientKey, stopsText(brush.radialGradient().stops()),
        stopsText(fresh.radialGradient().stops()));
    put(settings, brushRadiusKey, brush.radius(), fresh.radius());
    put(settings, brushAntialiasingKey, brush.antialiasing(), fresh.antialiasing());
    put(settings, brushPickKey, brush.pick(), fresh.pick());
    put(settings, brushToleranceKey, brush.tolerance(), fresh.tolerance());
    put(settings, brushEightConnectedKey, brush.eightConnected(), fresh.eightConnected());
}

void AttributeSettings::readFont(QtFont *font, const QSettings &settings)
{
    const QVariant description = settings.value(fontKey);
    QFont read;
    // The description is parsed into a separate QFont, so a refused one leaves the model alone.
    // The type is checked because a description whose commas are not quoted comes back as a string
    // list. The assignment replaces the QFont part; text, colour and alignment stay.
    if (description.userType() == QMetaType::QString && read.fromString(description.toString()))
        *font = read;
    QColor color;
    if (readColor(settings, fontColorKey, &color))
        font->setColor(color);
    int number = 0;
    // The setters for the alignment rows check nothing, and an index past 2 would align right or
    // bottom, so such entries are dropped here.
    if (readInt(settings, fontHorizontalKey, 0, 2, &number))
        font->setHorizontalIndex(number);
    if (readInt(settings, fontVerticalKey, 0, 2, &number))
        font->setVerticalIndex(number);
    if (readInt(settings, fontMarginKey, 0, INT_MAX, &number))
        font->setMargin(number);
    // Whole degrees from 0 up, as the dock offers them.
    if (readInt(settings, fontRotationKey, 0, INT_MAX, &number))
        font->setRotation(double(number));
    bool flag = false;
    if (readBool(settings, fontBoundingRectangleKey, &flag))
        font->setBoundingRectangle(flag);
    if (readBool(settings, fontAntialiasingKey, &flag))
        font->setAntialiasing(flag);
    if (readBool(settings, fontPickKey, &flag))
        font->setPick(flag);
}

void AttributeSettings::writeFont(const QtFont &font, QSettings &settings)
{
    // Its font is the application's default at this moment, so a user who kept that default
    // follows it when it changes.
    const QtFont fresh;
    put(settings, fontKey, font.toString(), fresh.toString());
    put(settings, fontColorKey, font.color(), fresh.color());
    put(settings, fontHorizontalKey, font.horizontalIndex(), fresh.horizontalIndex());
    put(settings, fontVerticalKey, font.verticalIndex(), fresh.verticalIndex());
    put(settings, fontBoundingRectangleKey, font.boundingRectangle(), fresh.boundingRectangle());
    put(settings, fontMarginKey, font.margin(), fresh.margin());
    // Rounded because readFont takes whole degrees: 44.6 is stored as 45, while 0.3 rounds to the
    // fresh value 0 and leaves no key.
    put(settings, fontRotationKey, qRound(font.rotation()), qRound(fresh.rotation()));
    put(settings, fontAntialiasingKey, font.antialiasing(), fresh.antialiasing());
    put(settings, fontPickKey, font.pick(), fresh.pick());
}
