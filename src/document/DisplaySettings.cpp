/*
 * Holds the selection colours and the transparency grid's colours and cell dimension, and moves
 * them between the settings and one shared object. read() and valid() replace unusable colours by
 * the defaults and clamp the dimension, and write() stores only what valid() returns. set()
 * announces a change through changed(), but only when a value differs.
 */
#include "DisplaySettings.h"

#include "TransparencyGrid.h"

#include <QSettings>

namespace {
// These strings are set up when the program starts, so read() and write() must not run from
// another file's static initialisers.
const QString selectColor1Key = QStringLiteral("SelectColor1");
const QString selectColor2Key = QStringLiteral("SelectColor2");
const QString transparentColor1Key = QStringLiteral("TransparentColor1");
const QString transparentColor2Key = QStringLiteral("TransparentColor2");
const QString transparentDimensionKey = QStringLiteral("TransparentDimension");
}

namespace {
// The colour stored under `key`, or `fallback` when there is none or it names no colour.
QColor readColour(const QSettings &settings, const QString &key, const QColor &fallback)
{
    const QColor stored = settings.value(key).value<QColor>();
    return stored.isValid() ? stored : fallback;
}
}

DisplaySettings::Values DisplaySettings::Values::read(const QSettings &settings)
{
    const Values defaults;
    Values values;
    values.selectColor1 = readColour(settings, selectColor1Key, defaults.selectColor1);
    values.selectColor2 = readColour(settings, selectColor2Key, defaults.selectColor2);
    values.transparentColor1 = readColour(settings, transparentColor1Key, defaults.transparentColor1);
    values.transparentColor2 = readColour(settings, transparentColor2Key, defaults.transparentColor2);
    bool isNumber = false;
    const int dimension = settings.value(transparentDimensionKey).toInt(&isNumber);
    // A missing or non-numeric entry gives the default, while a number out of range is pulled to
    // the nearest allowed one instead.
    values.transparentDimension
        = isNumber ? TransparencyGrid::clampedDimension(dimension) : defaults.transparentDimension;
    return values;
}

DisplaySettings::Values DisplaySettings::Values::valid() const
{
    const Values defaults;
    Values values = *this;
    // Pointers to members let one loop treat the four colours alike; a new colour must be added
    // here as well as in read(), write() and the comparison.
    for (auto member :
        { &Values::selectColor1, &Values::selectColor2, &Values::transparentColor1, &Values::transparentColor2 }) {
        if (!(values.*member).isValid())
            values.*member = defaults.*member;
    }
    values.transparentDimension = TransparencyGrid::clampedDimension(transparentDimension);
    return values;
}

void DisplaySettings::Values::write(QSettings &settings) const
{
    // What is written is read back as it is: an invalid value written would come back as a default anyway.
    const Values values = valid();
    settings.setValue(selectColor1Key, values.selectColor1);
    settings.setValue(selectColor2Key, values.selectColor2);
    settings.setValue(transparentColor1Key, values.transparentColor1);
    settings.setValue(transparentColor2Key, values.transparentColor2);
    settings.setValue(transparentDimensionKey, values.transparentDimension);
}

bool DisplaySettings::Values::operator==(const Values &other) const
{
    // QColor compares how a colour is specified too, so the same shade held as HSV and as RGB
    // counts as a difference.
    return selectColor1 == other.selectColor1 && selectColor2 == other.selectColor2
        && transparentColor1 == other.transparentColor1 && transparentColor2 == other.transparentColor2
        && transparentDimension == other.transparentDimension;
}

DisplaySettings *DisplaySettings::instance()
{
    // Lives until the program ends; it has no parent and holds only plain values.
    static DisplaySettings shared;
    return &shared;
}

void DisplaySettings::set(const Values &values)
{
    // Without this test, setting the same values again would make every listener update for
    // nothing.
    if (values == m_values)
        return;
    // Stored before the signal, so a slot that reads the shared values back already sees the new
    // ones.
    m_values = values;
    emit changed();
}
