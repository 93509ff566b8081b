#pragma once

#include <QDockWidget>
#include <functional>

class QDoubleSpinBox;
class QGridLayout;
class QGroupBox;
class QLabel;

/// Base of the pen, brush and font docks: named after its title (the saved window state finds docks by object
/// name) and allowed only in the left and right dock areas.
class QtDockWidget : public QDockWidget {
    Q_OBJECT

public:
    QtDockWidget(const QString &title, QWidget *parent);
    ~QtDockWidget() override;

    /// Brings every control up to date with the dock's model, after the model was changed behind the dock's
    /// back (restored from the settings file), without writing the model.
    void showModel();

protected:
    /// A label in column 0 and control in column 1 of row, both carrying whatsThis.
    static QLabel *addRow(QGridLayout *grid, int row, const QString &label, QWidget *control, const QString &whatsThis);
    /// A control over both columns of row.
    static void addWideRow(QGridLayout *grid, int row, QWidget *control, const QString &whatsThis);
    /// The opacity box: 0.0 to 1.0 in steps of 0.1, one decimal.
    static QDoubleSpinBox *makeOpacityBox(QWidget *parent);
    /// Label enabled, box reset to 1.0 (both ways) and enabled.
    static void resetOpacity(QLabel *label, QDoubleSpinBox *box, bool enabled);
    /// Makes box the dock's contents and fixes the dock's height to that of its contents.
    void finish(QGroupBox *box);
    /// How showModel() sets the controls; the controls' signals are blocked while it runs.
    void setModelView(const std::function<void()> &show);

private:
    std::function<void()> m_showModel;
};
