#pragma once

#include <QImage>
#include <QVector>

/// The plain histogram count: one QImage::pixelColor and one QColor accessor per pixel.
namespace HistogramReference {

QVector<int> counts(const QImage &image, int component);

}
