#pragma once

#include "QtDialogTransform.h"

#include <QSize>

class QCheckBox;
class QSpinBox;
class QTabWidget;

/// "Resize": the new size in pixels or in percent of the current size, on two pages; on each page a
/// "Maintain aspect ratio" box couples width and height. Only the page shown when OK is pressed counts.
class QtDialogTransformResize : public QtDialogTransform {
    Q_OBJECT
public:
    explicit QtDialogTransformResize(QWidget *parent);

    /// The current image's size: the pixel page shows it and the percent page 100 %, whatever was entered.
    void setImageSize(const QSize &size);
    /// The size of the current page; percentages truncate. Sides beyond the largest int come back as the
    /// largest int (and are then refused for their memory).
    QSize newSize() const;

    QTabWidget *tabWidget() const;
    QSpinBox *widthPixel() const;
    QSpinBox *heightPixel() const;
    QSpinBox *widthPercent() const;
    QSpinBox *heightPercent() const;
    QCheckBox *aspectPixel() const;
    QCheckBox *aspectPercent() const;

private:
    void couplePixel(bool on);
    void couplePercent(bool on);

    QSize m_imageSize { -1, -1 };
    QTabWidget *m_tabWidget;
    QSpinBox *m_widthPixel;
    QSpinBox *m_heightPixel;
    QSpinBox *m_widthPercent;
    QSpinBox *m_heightPercent;
    QCheckBox *m_aspectPixel;
    QCheckBox *m_aspectPercent;
};
