#pragma once

#include <QImage>

/// The blur as the toolkit itself renders it: the source, its edge pixels repeated outwards by `margin`, in a
/// graphics scene item carrying a QGraphicsBlurEffect of `radius`, rendered into an image of the source's size
/// and `format`. GUI thread only.
namespace EffectBlurReference {
QImage blur(const QImage &source, double radius, int margin, QImage::Format format);
}
