#pragma once

#include "DecodeBudget.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

/// Asks for the size of a new image. A size beyond `budget` (the one that opening images keeps to) cannot be
/// accepted: the dialog stays open and says why, and OK stays disabled until the size fits.
class QtDialogNew : public QDialog {
    Q_OBJECT
public:
    explicit QtDialogNew(QWidget *parent, const DecodeBudget &budget = DecodeBudget::defaults());

    /// Width and height chosen in the two spin boxes.
    QSize size() const;
    /// Why an image of the chosen size cannot be made; empty when it can.
    QString refusal() const;

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void check();

    DecodeBudget m_budget;
    QSpinBox *m_width;
    QSpinBox *m_height;
    QLabel *m_reason;
    QPushButton *m_ok;
};
