#pragma once

#include <QDialog>
#include <functional>

class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QtWidgetImageViewer;

/// The frame every transform dialog shares: the context-help button, the settings (an untitled group box
/// holding a grid of labels and their widgets, or a widget of the dialog's own), OK and Cancel both with the
/// style's OK icon, and a fixed size. Preview dialogs add a "Preview" box beside the settings and keep
/// their size free.
///
/// OK can be refused: an accept check set by the dialog's user runs when OK is pressed, and a text it
/// returns is shown in the dialog, which stays open. Nothing is shown when the dialog opens again.
class QtDialogTransform : public QDialog {
    Q_OBJECT
public:
    /// Empty to let OK close the dialog; otherwise why not, shown to the user.
    using AcceptCheck = std::function<QString()>;

    QtDialogTransform(QWidget *parent, const QString &title);

    void setAcceptCheck(const AcceptCheck &check);
    /// The text shown after the last refused OK; empty when none is shown.
    QString refusal() const;
    QDialogButtonBox *buttonBox() const;

public slots:
    void accept() override;

protected:
    /// The untitled group box of the settings with its grid, placed at row 0.
    QGridLayout *settingsGrid();
    /// A label and its widget in `row` of `grid`, both with the What's This text `help`.
    QLabel *addRow(QGridLayout *grid, int row, const QString &label, QWidget *widget, const QString &help);
    /// Places a widget of the dialog's own in the settings' place (instead of the group box).
    void setSettingsWidget(QWidget *widget);
    /// The "Preview" box beside the settings, holding a viewer; makes the dialog resizable.
    QtWidgetImageViewer *addPreview();
    /// Adds the refusal text and the buttons below the settings; fixes the size unless there is a preview.
    void finish();

    void showEvent(QShowEvent *event) override;

private:
    void fixSize();

    QGridLayout *m_layout;
    QGroupBox *m_settings = nullptr;
    QLabel *m_refusal;
    QDialogButtonBox *m_buttons = nullptr;
    QtWidgetImageViewer *m_viewer = nullptr;
    AcceptCheck m_check;
};
