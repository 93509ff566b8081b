/*
 * Holds the one list of transforms and the small functions its rows point to. For a row with a
 * dialog, the steps are to make the dialog, prepare it, build the transform from its values and
 * release what prepare gave; a row without a dialog needs only build. Rows store plain function
 * pointers, so the templates and helpers here all have the signatures of the TransformRow fields.
 * Lookup, listing and adding share the vector inside table().
 */
#include "TransformTable.h"

#include "QtDialogTransformBlur.h"
#include "QtDialogTransformColorReduction.h"
#include "QtDialogTransformCombine.h"
#include "QtDialogTransformControl.h"
#include "QtDialogTransformFormat.h"
#include "QtDialogTransformNoise.h"
#include "QtDialogTransformResize.h"
#include "QtDialogTransformRotate.h"
#include "QtDialogTransformTrim.h"
#include "QtTransformAlphaChannel.h"
#include "QtTransformBlur.h"
#include "QtTransformColorReduction.h"
#include "QtTransformCombine.h"
#include "QtTransformControl.h"
#include "QtTransformFlipHorizontal.h"
#include "QtTransformFlipVertical.h"
#include "QtTransformFormat.h"
#include "QtTransformInvertRGB.h"
#include "QtTransformInvertRGBA.h"
#include "QtTransformNoise.h"
#include "QtTransformRGB2BGR.h"
#include "QtTransformResize.h"
#include "QtTransformRotate.h"
#include "QtTransformTrim.h"

#include <QtGlobal>

namespace {

// Each instance has the signature of the dialog field, so a row can name a dialog class without a
// function of its own. The parent given here owns the dialog in Qt's way.
template <class Dialog> QtDialogTransform *makeDialog(QWidget *parent) { return new Dialog(parent); }

// For transforms without parameters. The dialog argument is unnamed because it is not used; it is
// there to match the signature of the build field, which passes null for such rows.
template <class Transform> QtTransform *makeTransform(QtWidgetImage *canvas, QtDialogTransform *)
{
    return new Transform(canvas);
}

// The cast is not checked at run time. It holds only as long as a row's build, prepare and release
// name the same dialog class as its makeDialog, so change them together.
template <class Dialog> Dialog *as(QtDialogTransform *dialog) { return static_cast<Dialog *>(dialog); }

// Copies the size out of the dialog when called, so later edits in the dialog do not reach this
// transform. Nothing is computed yet; the other build functions work the same way.
QtTransform *buildResize(QtWidgetImage *canvas, QtDialogTransform *dialog)
{
    auto *transform = new QtTransformResize(canvas);
    transform->setSize(as<QtDialogTransformResize>(dialog)->newSize());
    return transform;
}

// Hands over only the size and no pointer to the image, so the row needs no release.
void prepareResize(QtDialogTransform *dialog, QImage *image)
{
    as<QtDialogTransformResize>(dialog)->setImageSize(image->size());
}

QtTransform *buildTrim(QtWidgetImage *canvas, QtDialogTransform *dialog)
{
    auto *trim = as<QtDialogTransformTrim>(dialog);
    auto *transform = new QtTransformTrim(canvas);
    // All four are plain ints, so a changed order would still compile and cut the wrong sides: it
    // is left, right, top, bottom.
    transform->setMargins(trim->left(), trim->right(), trim->top(), trim->bottom());
    return transform;
}

QtTransform *buildFormat(QtWidgetImage *canvas, QtDialogTransform *dialog)
{
    auto *transform = new QtTransformFormat(canvas);
    transform->setFormat(as<QtDialogTransformFormat>(dialog)->desiredFormat());
    return transform;
}

void prepareFormat(QtDialogTransform *dialog, QImage *image) { as<QtDialogTransformFormat>(dialog)->setImage(image); }

QtTransform *buildRotate(QtWidgetImage *canvas, QtDialogTransform *dialog)
{
    auto *transform = new QtTransformRotate(canvas);
    // The value matters exactly: 90, 180 and 270 make the transform move pixels unchanged, while
    // any other angle is resampled and cropped.
    transform->setAngle(as<QtDialogTransformRotate>(dialog)->angle());
    return transform;
}

QtTransform *buildNoise(QtWidgetImage *canvas, QtDialogTransform *dialog)
{
    auto *transform = new QtTransformNoise(canvas);
    // The radius comes from the noise dialog's own class; the blur has a radius too, but its
    // dialog is a different type and the casts must not be mixed.
    transform->setRadius(as<QtDialogTransformNoise>(dialog)->radius());
    return transform;
}

QtTransform *buildBlur(QtWidgetImage *canvas, QtDialogTransform *dialog)
{
    auto *transform = new QtTransformBlur(canvas);
    transform->setRadius(as<QtDialogTransformBlur>(dialog)->radius());
    return transform;
}

QtTransform *buildControl(QtWidgetImage *canvas, QtDialogTransform *dialog)
{
    // Cast once, as both the offsets and the model are read from the same dialog.
    auto *control = as<QtDialogTransformControl>(dialog);
    auto *transform = new QtTransformControl(canvas);
    transform->setOffsets(control->offsets());
    transform->setModel(control->model());
    return transform;
}

// The preview dialogs show the current state, which may leave the history once they closed.
template <class Dialog> void showImage(QtDialogTransform *dialog, QImage *image)
{
    // The dialog receives the pointer itself, so a row that uses this as prepare also names
    // forgetImage, with the same dialog class, as release.
    as<Dialog>(dialog)->setImage(image);
}

// The dialog is kept for the next use, so without this it would go on holding a pointer to an
// image that may be gone by then.
template <class Dialog> void forgetImage(QtDialogTransform *dialog) { as<Dialog>(dialog)->setImage(nullptr); }

QtTransform *buildColorReduction(QtWidgetImage *canvas, QtDialogTransform *dialog)
{
    auto *transform = new QtTransformColorReduction(canvas);
    transform->setFactor(as<QtDialogTransformColorReduction>(dialog)->factor());
    return transform;
}

QtTransform *buildCombine(QtWidgetImage *canvas, QtDialogTransform *dialog)
{
    // Both the second image and the opacity come from the dialog, so a second image has to be
    // chosen there before this is called.
    auto *combine = as<QtDialogTransformCombine>(dialog);
    auto *transform = new QtTransformCombine(canvas);
    transform->setSecondImage(combine->secondImage());
    transform->setOpacity(combine->opacity());
    return transform;
}

// Wraps the member function, because the run field holds a plain function pointer. The row of
// Combine still names a dialog and a build function besides this one.
bool runCombine(QtTransformMediator *mediator) { return mediator->combine(); }

}

// The vector is a local static, built at the first call and kept until the program ends, so it
// does not depend on the order in which other statics are set up. The fields of a row go by
// position; the trailing prepare, release and run may be left out and are then null, but a row
// that needs only run has to write nullptr for the two before it. QT_TRANSLATE_NOOP only marks a
// text for translation and leaves it as it is.
QVector<TransformRow> &TransformTable::table()
{
    using M = QtTransformMediator;
    using N = TransformRow::Needs;
    // Rotate (but by whole quarter turns), the inversions and the per-pixel transforms change mono and indexed
    // images to 32 bits; combine always records 32-bit ARGB.
    static QVector<TransformRow> all {
        { M::Resize, "transformresize.png", QT_TRANSLATE_NOOP("TransformTable", "Resize"),
            QT_TRANSLATE_NOOP("TransformTable", "Resize and rescale the image"), N::AnyImage, false,
            &makeDialog<QtDialogTransformResize>, &buildResize, &prepareResize },
        { M::Trim, "transformtrim.png", QT_TRANSLATE_NOOP("TransformTable", "Trim"),
            QT_TRANSLATE_NOOP("TransformTable", "Trim the image from top, bottom, left or right"), N::AnyImage, false,
            &makeDialog<QtDialogTransformTrim>, &buildTrim },
        { M::Format, "transformformat.png", QT_TRANSLATE_NOOP("TransformTable", "Format"),
            QT_TRANSLATE_NOOP("TransformTable", "Change the image format"), N::AnyImage, true,
            &makeDialog<QtDialogTransformFormat>, &buildFormat, &prepareFormat },
        { M::AlphaChannel, "transformalphachannel.png", QT_TRANSLATE_NOOP("TransformTable", "Add alpha channel"),
            QT_TRANSLATE_NOOP("TransformTable", "Add alpha channel to the image to include opacity and transparency"),
            N::WithoutAlpha, true, nullptr, &makeTransform<QtTransformAlphaChannel> },
        { M::InvertRGB, "transforminvertrgb.png", QT_TRANSLATE_NOOP("TransformTable", "Invert RGB"),
            QT_TRANSLATE_NOOP("TransformTable", "Invert red, green and blue channels of the image"), N::AnyImage, true,
            nullptr, &makeTransform<QtTransformInvertRGB> },
        { M::InvertRGBA, "transforminvertrgba.png", QT_TRANSLATE_NOOP("TransformTable", "Invert RGBA"),
            QT_TRANSLATE_NOOP("TransformTable", "Invert red, green, blue and alpha channels of the image"),
            N::WithAlpha, true, nullptr, &makeTransform<QtTransformInvertRGBA> },
        { M::RGB2BGR, "transformrgbtobgr.png", QT_TRANSLATE_NOOP("TransformTable", "RGB to BGR"),
            QT_TRANSLATE_NOOP("TransformTable", "Swap red and blue channels of the image"), N::ChannelFormat, false,
            nullptr, &makeTransform<QtTransformRGB2BGR> },
        { M::FlipHorizontal, "transformfliph.png", QT_TRANSLATE_NOOP("TransformTable", "Flip horizontal"),
            QT_TRANSLATE_NOOP("TransformTable", "Flip the image horizontally"), N::AnyImage, false, nullptr,
            &makeTransform<QtTransformFlipHorizontal> },
        { M::FlipVertical, "transformflipv.png", QT_TRANSLATE_NOOP("TransformTable", "Flip vertical"),
            QT_TRANSLATE_NOOP("TransformTable", "Flip the image vertically"), N::AnyImage, false, nullptr,
            &makeTransform<QtTransformFlipVertical> },
        { M::Rotate, "transformrotate.png", QT_TRANSLATE_NOOP("TransformTable", "Rotate"),
            QT_TRANSLATE_NOOP("TransformTable", "Rotate the image"), N::AnyImage, true,
            &makeDialog<QtDialogTransformRotate>, &buildRotate },
        { M::Noise, "transformnoise.png", QT_TRANSLATE_NOOP("TransformTable", "Noise reduction"),
            QT_TRANSLATE_NOOP("TransformTable",
                "Applies noise reduction to the image by setting each pixel with the median of the pixels around"),
            N::AnyImage, true, &makeDialog<QtDialogTransformNoise>, &buildNoise },
        { M::Blur, "transformblur.png", QT_TRANSLATE_NOOP("TransformTable", "Blur"),
            QT_TRANSLATE_NOOP("TransformTable", "Blurs the image"), N::AnyImage, true,
            &makeDialog<QtDialogTransformBlur>, &buildBlur },
        { M::Control, "transformcontrol.png", QT_TRANSLATE_NOOP("TransformTable", "Control"),
            QT_TRANSLATE_NOOP("TransformTable", "Control for image values"), N::AnyImage, true,
            &makeDialog<QtDialogTransformControl>, &buildControl, &showImage<QtDialogTransformControl>,
            &forgetImage<QtDialogTransformControl> },
        { M::ColorReduction, "transformcolorreduction.png", QT_TRANSLATE_NOOP("TransformTable", "Color reduction"),
            QT_TRANSLATE_NOOP("TransformTable", "Reduce the depth color of the image"), N::AnyImage, true,
            &makeDialog<QtDialogTransformColorReduction>, &buildColorReduction,
            &showImage<QtDialogTransformColorReduction>, &forgetImage<QtDialogTransformColorReduction> },
        { M::Combine, "transformcombine.png", QT_TRANSLATE_NOOP("TransformTable", "Combine"),
            QT_TRANSLATE_NOOP("TransformTable", "Combine images"), N::AnyImage, true,
            &makeDialog<QtDialogTransformCombine>, &buildCombine, nullptr, nullptr, &runCombine },
    };
    return all;
}

// Refers to the live vector and not to a copy, so rows added later show up in it too.
const QVector<TransformRow> &TransformTable::rows() { return table(); }

// Searches from the front. The pointer leads into the vector's storage and is good only until the
// next addRow, which may move the rows.
const TransformRow *TransformTable::row(int id)
{
    for (const TransformRow &row : table()) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

bool TransformTable::addRow(const TransformRow &row)
{
    // The qualified name is needed because the parameter row hides the function of that name.
    // Refusing a known id keeps ids unique, so the search in row has one possible match.
    if (TransformTable::row(row.id))
        return false;
    // Appending may reallocate, which invalidates pointers from row and iterators over rows; add
    // rows before anyone holds on to one.
    table().append(row);
    return true;
}
