#pragma once

#include "QtDialogTransform.h"

#include <QImage>

class QComboBox;
class QLabel;

/// "Format": names the current image's pixel format and offers the 27 formats, named from the format
/// table, with the current one selected.
class QtDialogTransformFormat : public QtDialogTransform {
    Q_OBJECT
public:
    explicit QtDialogTransformFormat(QWidget *parent);

    /// The current image (not owned); names its format and selects it.
    void setImage(QImage *image);
    /// The selected format, or Format_Invalid when nothing valid is selected.
    QImage::Format desiredFormat() const;

    QLabel *formatLabel() const;
    QComboBox *formatComboBox() const;

private:
    QImage *m_image = nullptr;
    QLabel *m_formatLabel;
    QComboBox *m_formatComboBox;
};
