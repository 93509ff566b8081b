#pragma once

#include <QImage>

/// The image type passed between canvas, tools, transforms, history and clipboard.
/// A QImage with the table of display names of its pixel formats.
class QtImage : public QImage {
public:
    QtImage() = default;
    QtImage(int width, int height, QImage::Format format);
    QtImage(const QSize &size, QImage::Format format);
    explicit QtImage(const QString &fileName);
    QtImage(const QImage &image);
    QtImage(const QtImage &image) = default;
    QtImage &operator=(const QtImage &image) = default;
    virtual ~QtImage();

    /// Display name of a pixel format; "Invalid" outside the table.
    static QString formatName(QImage::Format format);
    static int formatCount();
    QString formatName() const;
};
