#pragma once

#include "QtTransform.h"

/// Top and bottom exchanged (QImage::mirrored(false, true)); size and zoom kept.
class QtTransformFlipVertical : public QtTransform {
    Q_OBJECT
public:
    explicit QtTransformFlipVertical(QtWidgetImage *widgetImage);
    QString title() const override;

protected:
    QImage compute(const QImage &source, RowBandRunner *runner) override;
};
