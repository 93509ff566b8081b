#pragma once

#include <QDialog>

/// Facts about the file of a document and the image it holds.
class QtDialogProperties : public QDialog {
    Q_OBJECT
public:
    QtDialogProperties(const QString &fileName, QWidget *parent);

    /// The texts of the rows, top to bottom (the separator left out).
    QStringList rowTexts() const;
};
