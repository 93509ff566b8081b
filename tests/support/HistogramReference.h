#pragma once

#include <QImage>
#include <QVector>

/// The plain histogram count: one QImage::pixelColor and one call of the QColor accessor that names the
/// component per pixel, with its own table of the twelve components (an index outside them reads the
/// lightness); nothing of the product's component code.
namespace HistogramReference {

QVector<int> counts(const QImage &image, int component);

}
