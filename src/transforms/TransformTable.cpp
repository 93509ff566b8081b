#include "TransformTable.h"

#include <QtGlobal>

const QVector<TransformRow> &TransformTable::rows()
{
    using M = QtTransformMediator;
    using N = TransformRow::Needs;
    static const QVector<TransformRow> table {
        { M::Resize, "transformresize.png", QT_TRANSLATE_NOOP("TransformTable", "Resize"),
            QT_TRANSLATE_NOOP("TransformTable", "Resize and rescale the image"), N::AnyImage },
        { M::Trim, "transformtrim.png", QT_TRANSLATE_NOOP("TransformTable", "Trim"),
            QT_TRANSLATE_NOOP("TransformTable", "Trim the image from top, bottom, left or right"), N::AnyImage },
        { M::Format, "transformformat.png", QT_TRANSLATE_NOOP("TransformTable", "Format"),
            QT_TRANSLATE_NOOP("TransformTable", "Change the image format"), N::AnyImage },
        { M::AlphaChannel, "transformalphachannel.png", QT_TRANSLATE_NOOP("TransformTable", "Add alpha channel"),
            QT_TRANSLATE_NOOP("TransformTable", "Add alpha channel to the image to include opacity and transparency"),
            N::WithoutAlpha },
        { M::InvertRGB, "transforminvertrgb.png", QT_TRANSLATE_NOOP("TransformTable", "Invert RGB"),
            QT_TRANSLATE_NOOP("TransformTable", "Invert red, green and blue channels of the image"), N::AnyImage },
        { M::InvertRGBA, "transforminvertrgba.png", QT_TRANSLATE_NOOP("TransformTable", "Invert RGBA"),
            QT_TRANSLATE_NOOP("TransformTable", "Invert red, green, blue and alpha channels of the image"),
            N::WithAlpha },
        { M::RGB2BGR, "transformrgbtobgr.png", QT_TRANSLATE_NOOP("TransformTable", "RGB to BGR"),
            QT_TRANSLATE_NOOP("TransformTable", "Swap red and blue channels of the image"), N::ChannelFormat },
        { M::FlipHorizontal, "transformfliph.png", QT_TRANSLATE_NOOP("TransformTable", "Flip horizontal"),
            QT_TRANSLATE_NOOP("TransformTable", "Flip the image horizontally"), N::AnyImage },
        { M::FlipVertical, "transformflipv.png", QT_TRANSLATE_NOOP("TransformTable", "Flip vertical"),
            QT_TRANSLATE_NOOP("TransformTable", "Flip the image vertically"), N::AnyImage },
        { M::Rotate, "transformrotate.png", QT_TRANSLATE_NOOP("TransformTable", "Rotate"),
            QT_TRANSLATE_NOOP("TransformTable", "Rotate the image"), N::AnyImage },
        { M::Noise, "transformnoise.png", QT_TRANSLATE_NOOP("TransformTable", "Noise reduction"),
            QT_TRANSLATE_NOOP("TransformTable",
                "Applies noise reduction to the image by setting each pixel with the median of the pixels around"),
            N::AnyImage },
        { M::Blur, "transformblur.png", QT_TRANSLATE_NOOP("TransformTable", "Blur"),
            QT_TRANSLATE_NOOP("TransformTable", "Blurs the image"), N::AnyImage },
        { M::Control, "transformcontrol.png", QT_TRANSLATE_NOOP("TransformTable", "Control"),
            QT_TRANSLATE_NOOP("TransformTable", "Control for image values"), N::AnyImage },
        { M::ColorReduction, "transformcolorreduction.png", QT_TRANSLATE_NOOP("TransformTable", "Color reduction"),
            QT_TRANSLATE_NOOP("TransformTable", "Reduce the depth color of the image"), N::AnyImage },
        { M::Combine, "transformcombine.png", QT_TRANSLATE_NOOP("TransformTable", "Combine"),
            QT_TRANSLATE_NOOP("TransformTable", "Combine images"), N::AnyImage },
    };
    return table;
}
