#pragma once

#include "QtDialogTransform.h"

class QSpinBox;

/// "Trim": the margins to cut off the left, right, top and bottom, kept between uses.
class QtDialogTransformTrim : public QtDialogTransform {
    Q_OBJECT
public:
    explicit QtDialogTransformTrim(QWidget *parent);

    int left() const;
    int right() const;
    int top() const;
    int bottom() const;
    /// The spin boxes in the order left, right, top, bottom.
    QSpinBox *spinBox(int index) const;

private:
    QSpinBox *m_boxes[4];
};
