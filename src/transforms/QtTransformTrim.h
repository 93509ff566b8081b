#pragma once

#include "QtTransform.h"

/// Cuts margins off the four sides; the zoom is reset afterwards. Margins that leave no pixel are refused.
class QtTransformTrim : public QtTransform {
    Q_OBJECT
public:
    explicit QtTransformTrim(QtWidgetImage *widgetImage);
    void setMargins(int left, int right, int top, int bottom);
    QString title() const override;

protected:
    QImage compute(const QImage &source, RowBandRunner *runner) override;
    bool changesSize() const override;

private:
    int m_left = 0;
    int m_right = 0;
    int m_top = 0;
    int m_bottom = 0;
};
