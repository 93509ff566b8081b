#pragma once

#include "DisplaySettings.h"

#include <QColor>
#include <QDialog>

class QSpinBox;
class QtPushButtonColor;

/// Edits the five shared display settings: the transparency grid's cell size and two colours, and the two
/// selection colours. It starts from the current values and writes nothing itself; the caller hands values()
/// to DisplaySettings::set() when the dialog is accepted.
class QtDialogSettings : public QDialog {
    Q_OBJECT

public:
    explicit QtDialogSettings(QWidget *parent);

    QColor selectColor1() const;
    QColor selectColor2() const;
    QColor transparentColor1() const;
    QColor transparentColor2() const;
    /// Side of a grid cell in millimetres, 1 to 100.
    int transparentDimension() const;
    /// The five edited values as one.
    DisplaySettings::Values values() const;

private:
    QSpinBox *m_dimension;
    QtPushButtonColor *m_transparentColor1;
    QtPushButtonColor *m_transparentColor2;
    QtPushButtonColor *m_selectColor1;
    QtPushButtonColor *m_selectColor2;
};
