#include "DisplaySettings.h"

#include "TransparencyGrid.h"

#include <QSettings>

namespace {
const QString selectColor1Key = QStringLiteral("SelectColor1");
const QString selectColor2Key = QStringLiteral("SelectColor2");
const QString transparentColor1Key = QStringLiteral("TransparentColor1");
const QString transparentColor2Key = QStringLiteral("TransparentColor2");
const QString transparentDimensionKey = QStringLiteral("TransparentDimension");
}

DisplaySettings::Values DisplaySettings::Values::read(const QSettings &settings)
{
    Values values;
    values.selectColor1 = settings.value(selectColor1Key).value<QColor>();
    values.selectColor2 = settings.value(selectColor2Key).value<QColor>();
    values.transparentColor1 = settings.value(transparentColor1Key).value<QColor>();
    values.transparentColor2 = settings.value(transparentColor2Key).value<QColor>();
    values.transparentDimension = TransparencyGrid::clampedDimension(settings.value(transparentDimensionKey).toInt());
    return values;
}

void DisplaySettings::Values::write(QSettings &settings) const
{
    settings.setValue(selectColor1Key, selectColor1);
    settings.setValue(selectColor2Key, selectColor2);
    settings.setValue(transparentColor1Key, transparentColor1);
    settings.setValue(transparentColor2Key, transparentColor2);
    settings.setValue(transparentDimensionKey, transparentDimension);
}

bool DisplaySettings::Values::operator==(const Values &other) const
{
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
    if (values == m_values)
        return;
    m_values = values;
    emit changed();
}
