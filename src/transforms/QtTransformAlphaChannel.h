#pragma once

#include "QtTransform.h"

/// The image in the 32-bit ARGB format (not premultiplied); an image already in it records an identical state.
class QtTransformAlphaChannel : public QtTransform {
    Q_OBJECT
public:
    explicit QtTransformAlphaChannel(QtWidgetImage *widgetImage);
    QString title() const override;

protected:
    QImage compute(const QImage &source, RowBandRunner *runner) override;
};
