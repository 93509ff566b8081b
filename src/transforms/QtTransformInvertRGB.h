#pragma once

#include "QtTransform.h"

/// Red, green and blue inverted, alpha kept (ImageChannels::inverted).
class QtTransformInvertRGB : public QtTransform {
    Q_OBJECT
public:
    explicit QtTransformInvertRGB(QtWidgetImage *widgetImage);
    QString title() const override;

protected:
    QImage compute(const QImage &source, RowBandRunner *runner) override;
};
