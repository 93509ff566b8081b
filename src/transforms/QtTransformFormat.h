#pragma once

#include "QtTransform.h"

/// Conversion to another pixel format, exactly as the toolkit converts (default flags), in bands where the
/// conversion allows (ImageChannels::converted). A result beyond the budget of opening is refused.
class QtTransformFormat : public QtTransform {
    Q_OBJECT
public:
    explicit QtTransformFormat(QtWidgetImage *widgetImage);
    void setFormat(QImage::Format format);
    QImage::Format format() const;
    QString title() const override;

protected:
    QImage compute(const QImage &source, RowBandRunner *runner) override;

private:
    QImage::Format m_format = QImage::Format_Invalid;
};
