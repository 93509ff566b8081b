#pragma once

#include "QtTransform.h"

#include <QSize>

/// Nearest-neighbour scaling to exactly the given size (ImageGeometry::resized); the zoom is reset
/// afterwards. A size with a side of 0 pixels and a result beyond the budget of opening are refused.
class QtTransformResize : public QtTransform {
    Q_OBJECT
public:
    explicit QtTransformResize(QtWidgetImage *widgetImage);
    void setSize(const QSize &size);
    QSize size() const;
    QString title() const override;
    QString historyLabel(const QImage &source) const override;

protected:
    QImage compute(const QImage &source, RowBandRunner *runner) override;
    bool changesSize() const override;

private:
    QSize m_size { -1, -1 };
};
