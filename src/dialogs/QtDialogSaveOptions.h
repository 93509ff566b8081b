#pragma once

#include "SaveOptions.h"

#include <QDialog>

class QCheckBox;
class QSlider;
class QSpinBox;

/// Asks how a file of a lossy or compressed format is written, after the file is named: the quality of a JPEG or
/// WebP file (or lossless WebP), the compression level of a PNG file. It starts from the values given, and
/// changes only that format's values.
class QtDialogSaveOptions : public QDialog {
    Q_OBJECT
public:
    /// `format` must offer a choice (SaveOptions::choiceFor).
    QtDialogSaveOptions(const QByteArray &format, const SaveOptions &options, QWidget *parent);

    /// The values given, with this format's as chosen.
    SaveOptions options() const;

private:
    SaveOptions::Choice m_choice;
    SaveOptions m_options;
    QSpinBox *m_value = nullptr;
    QCheckBox *m_lossless = nullptr;
};
