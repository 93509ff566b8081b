/*
 * Shifts the colour components of an image by the stored offsets, in row bands. The model and
 * offsets are set first; compute then checks memory and model and allocates the target, and
 * process builds one ColorControl from the settings and lets each band read it. A caller with its
 * own target can use process directly.
 */
#include "QtTransformControl.h"

#include "ImageMemory.h"
#include "PixelRows.h"
#include "QtTransformControlRunnable.h"
#include "RowBandRunner.h"

QtTransformControl::QtTransformControl(QtWidgetImage *widgetImage)
    : QtTransform(widgetImage)
{
}

// Any number is stored as it is; compute tests the range before it uses the model.
void QtTransformControl::setModel(int model) { m_model = model; }

int QtTransformControl::model() const { return m_model; }

// This list and the one in offsets must name the same fields, or a value set here would not reach
// process.
void QtTransformControl::setOffsets(const ColorControl::Offsets &offsets)
{
    alpha = offsets.alpha;
    black = offsets.black;
    blue = offsets.blue;
    cyan = offsets.cyan;
    green = offsets.green;
    hue = offsets.hue;
    lightness = offsets.lightness;
    magenta = offsets.magenta;
    red = offsets.red;
    saturation = offsets.saturation;
    value = offsets.value;
    yellow = offsets.yellow;
}

// Gives a copy of the public fields, so a run works with the values they had when it started.
ColorControl::Offsets QtTransformControl::offsets() const
{
    ColorControl::Offsets offsets;
    offsets.alpha = alpha;
    offsets.black = black;
    offsets.blue = blue;
    offsets.cyan = cyan;
    offsets.green = green;
    offsets.hue = hue;
    offsets.lightness = lightness;
    offsets.magenta = magenta;
    offsets.red = red;
    offsets.saturation = saturation;
    offsets.value = value;
    offsets.yellow = yellow;
    return offsets;
}

QString QtTransformControl::title() const { return tr("Control"); }

bool QtTransformControl::process(const QImage &source, QImage *target, RowBandRunner *runner) const
{
    // The tables are built once here and shared by the bands.
    const ColorControl control(m_model, offsets());
    PixelRows::prepareTarget(target);
    return (runner ? runner : RowBandRunner::plain())
        ->run(source.height(), [&](const RowBand &band, RowBandProgress &progress) {
            // The bands share the control by pointer. It is a local of process, so the runner must
            // not return before its last band has ended.
            QtTransformControlRunnable(&control, source, band.first, band.end, target, &progress).run();
        });
}

// The range test relies on Cmyk being the lowest and Rgb the highest model number, so a model
// added outside them would be treated as none. That path converts the image without using the
// runner.
QImage QtTransformControl::compute(const QImage &source, RowBandRunner *runner)
{
    const QImage::Format format = PixelRows::resultFormat(source);
    if (!fits(source.size(), format))
        return QImage();
    // No model writes nothing: the image is recorded as it is rather than unwritten memory.
    if (m_model < ColorControl::Cmyk || m_model > ColorControl::Rgb)
        return source.convertToFormat(format);
    QImage target = ImageMemory::allocate(source.size(), format);
    // The order matters: process must not be given a null target, and a target left partly written
    // by a cancelled run is not returned.
    if (target.isNull() || !process(source, &target, runner))
        return QImage();
    return target;
}
