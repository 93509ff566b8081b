#pragma once

#include "QtTransform.h"

/// Left and right exchanged (QImage::mirrored(true, false)); size and zoom kept.
class QtTransformFlipHorizontal : public QtTransform {
    Q_OBJECT
public:
    explicit QtTransformFlipHorizontal(QtWidgetImage *widgetImage);
    QString title() const override;

protected:
    QImage compute(const QImage &source, RowBandRunner *runner) override;
};
