#pragma once

#include "QtTransform.h"

/// Red, green, blue and alpha inverted (ImageChannels::inverted).
class QtTransformInvertRGBA : public QtTransform {
    Q_OBJECT
public:
    explicit QtTransformInvertRGBA(QtWidgetImage *widgetImage);
    QString title() const override;

protected:
    QImage compute(const QImage &source, RowBandRunner *runner) override;
};
