/*
 * Declares a transform without parameters: the constructor needs just the canvas widget, and
 * compute derives the result from the source.
 */
#pragma once

#include "QtTransform.h"

/// Red and blue exchanged (ImageChannels::rgbSwapped).
class QtTransformRGB2BGR : public QtTransform {
    Q_OBJECT
public:
    explicit QtTransformRGB2BGR(QtWidgetImage *widgetImage);
    QString title() const override;

protected:
    QImage compute(const QImage &source, RowBandRunner *runner) override;
};
