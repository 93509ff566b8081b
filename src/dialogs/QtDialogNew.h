#pragma once

#include <QDialog>

class QSpinBox;

/// Asks for the size of a new image.
class QtDialogNew : public QDialog {
    Q_OBJECT
public:
    explicit QtDialogNew(QWidget *parent);

    /// Width and height chosen in the two spin boxes.
    QSize size() const;

private:
    QSpinBox *m_width;
    QSpinBox *m_height;
};
