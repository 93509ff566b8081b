#include "PixelComponent.h"

QStringList PixelComponent::names()
{
    return { QStringLiteral("Alpha"), QStringLiteral("Black"), QStringLiteral("Blue"), QStringLiteral("Cyan"),
        QStringLiteral("Green"), QStringLiteral("Hue"), QStringLiteral("Lightness"), QStringLiteral("Magenta"),
        QStringLiteral("Red"), QStringLiteral("Saturation"), QStringLiteral("Value"), QStringLiteral("Yellow") };
}

Qt::GlobalColor PixelComponent::barColor(int component)
{
    switch (component) {
    case Blue:
        return Qt::blue;
    case Cyan:
        return Qt::cyan;
    case Green:
        return Qt::green;
    case Magenta:
        return Qt::magenta;
    case Red:
        return Qt::red;
    case Yellow:
        return Qt::yellow;
    default:
        return Qt::darkGray;
    }
}

int PixelComponent::binCount(int component) { return component == Hue ? 360 : 256; }

int PixelComponent::binOf(const QColor &color, int component)
{
    switch (component) {
    case Alpha:
        return color.alpha();
    case Black:
        return color.black();
    case Blue:
        return color.blue();
    case Cyan:
        return color.cyan();
    case Green:
        return color.green();
    case Hue:
        return qMax(0, color.hue());
    case Magenta:
        return color.magenta();
    case Red:
        return color.red();
    case Saturation:
        return color.saturation();
    case Value:
        return color.value();
    case Yellow:
        return color.yellow();
    case Lightness:
    default:
        return color.lightness();
    }
}

double PixelComponent::valueOf(const QColor &color, int component)
{
    switch (component) {
    case Alpha:
        return color.alphaF();
    case Black:
        return color.blackF();
    case Blue:
        return color.blueF();
    case Cyan:
        return color.cyanF();
    case Green:
        return color.greenF();
    case Hue:
        return qMax(0.0, color.hueF());
    case Magenta:
        return color.magentaF();
    case Red:
        return color.redF();
    case Saturation:
        return color.saturationF();
    case Value:
        return color.valueF();
    case Yellow:
        return color.yellowF();
    case Lightness:
    default:
        return color.lightnessF();
    }
}
