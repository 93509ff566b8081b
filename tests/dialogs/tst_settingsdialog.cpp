/*
 * Checks that the settings dialog starts from the values in the application object, lays its
 * widgets out in a fixed grid, keeps the grid dimension within 1 to 100 and returns edits through
 * its getters alone. The application object is the shared state: init() resets it before each
 * test, and a dialog built afterwards takes its starting values from there. Widgets are reached
 * through findChild() and findChildren(), so the order in which the dialog creates its colour
 * buttons matters to several tests.
 */
#include "QtApplication.h"
#include "QtDialogSettings.h"
#include "QtPushButtonColor.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QtTest>

#include "ModalWatcher.h"

class TestSettingsDialog : public QObject {
    Q_OBJECT

private slots:
    void init();

    void startsFromApplication();
    void layout();
    void dimensionRange_data();
    void dimensionRange();
    void editedColors_data();
    void editedColors();
    void writesNothingItself();
};

namespace {

struct Row {
    int row;
    int column;
};

// The cast is unchecked, so the widget's parent must carry a QGridLayout. Row and column start at
// -1 and stay there if the widget is not in the grid, which matches none of the expected cells.
Row cellOf(QWidget *widget)
{
    auto *grid = static_cast<QGridLayout *>(widget->parentWidget()->layout());
    int row = -1, column = -1, rowSpan, columnSpan;
    grid->getItemPosition(grid->indexOf(widget), &row, &column, &rowSpan, &columnSpan);
    return { row, column };
}

// The tests index this list: 0 and 1 are the grid colours, 2 and 3 the selection colours.
QList<QtPushButtonColor *> colorButtons(QDialog *dialog) { return dialog->findChildren<QtPushButtonColor *>(); }

} // namespace

// Qt Test calls this before every test function and every data row, so a value changed by one row,
// such as the stored dimension, does not reach the next. The five values all differ, so a getter
// that reads the wrong field shows up.
void TestSettingsDialog::init()
{
    QtApplication *app = QtApplication::instance();
    app->selectColor1 = QColor(1, 2, 3);
    app->selectColor2 = QColor(4, 5, 6);
    app->transparentColor1 = QColor(7, 8, 9);
    app->transparentColor2 = QColor(10, 11, 12);
    app->transparentDimension = 13;
}

void TestSettingsDialog::startsFromApplication()
{
    QtDialogSettings dialog(nullptr);
    QCOMPARE(dialog.transparentDimension(), 13);
    QCOMPARE(dialog.transparentColor1(), QColor(7, 8, 9));
    QCOMPARE(dialog.transparentColor2(), QColor(10, 11, 12));
    QCOMPARE(dialog.selectColor1(), QColor(1, 2, 3));
    QCOMPARE(dialog.selectColor2(), QColor(4, 5, 6));
    // Created in this order: grid colours, then selection colours.
    const QList<QtPushButtonColor *> buttons = colorButtons(&dialog);
    QCOMPARE(buttons.size(), 4);
    const QList<QColor> order { QColor(7, 8, 9), QColor(10, 11, 12), QColor(1, 2, 3), QColor(4, 5, 6) };
    for (int i = 0; i < 4; ++i)
        QCOMPARE(buttons.at(i)->color(), order.at(i));
}

void TestSettingsDialog::layout()
{
    QtDialogSettings dialog(nullptr);
    QVERIFY(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    // Minimum and maximum both equal to the current size mean that the user cannot resize the
    // dialog.
    QCOMPARE(dialog.minimumSize(), dialog.size());
    QCOMPARE(dialog.maximumSize(), dialog.size());
    auto *box = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(box);
    QVERIFY(box->button(QDialogButtonBox::Ok));
    QVERIFY(box->button(QDialogButtonBox::Cancel));
    // QIcon has no equality operator, so the icons are compared as images rendered at 16 pixels.
    const QImage okIcon = dialog.style()->standardIcon(QStyle::SP_DialogOkButton).pixmap(16).toImage();
    QCOMPARE(box->button(QDialogButtonBox::Cancel)->icon().pixmap(16).toImage(), okIcon);

    struct Expected {
        QString label;
        int row;
        QString whatsThis;
    };
    // The two grid colour buttons take rows 1 and 2 below each other, which is why the next label
    // sits in row 3.
    const Expected labels[] = {
        { "Transparent grid dimension:", 0, "Dimension for the transparent background grid" },
        { "Transparent grid colors:", 1, "Colors for the transparent background grid" },
        { "Tool select colors:", 3, "Colors for the selection tools" },
    };
    QCOMPARE(dialog.findChildren<QLabel *>().size(), 3);
    for (const Expected &expected : labels) {
        QLabel *label = nullptr;
        for (QLabel *candidate : dialog.findChildren<QLabel *>())
            if (candidate->text() == expected.label)
                label = candidate;
        // This has to come before the label is used: on failure the macro leaves the test
        // function, so the null pointer is not dereferenced.
        QVERIFY2(label, qPrintable(expected.label));
        QCOMPARE(label->whatsThis(), expected.whatsThis);
        QCOMPARE(cellOf(label).row, expected.row);
        QCOMPARE(cellOf(label).column, 0);
    }
    auto *spin = dialog.findChild<QSpinBox *>();
    QCOMPARE(spin->whatsThis(), labels[0].whatsThis);
    QCOMPARE(spin->suffix(), QStringLiteral(" [mm]"));
    QVERIFY(spin->alignment() & Qt::AlignRight);
    QCOMPARE(cellOf(spin).row, 0);
    QCOMPARE(cellOf(spin).column, 1);
    const QList<QtPushButtonColor *> buttons = colorButtons(&dialog);
    const int rows[] = { 1, 2, 3, 4 };
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(cellOf(buttons.at(i)).row, rows[i]);
        QCOMPARE(cellOf(buttons.at(i)).column, 1);
        // Buttons 0 and 1 share the help text of the grid label, buttons 2 and 3 that of the
        // selection label.
        QCOMPARE(buttons.at(i)->whatsThis(), i < 2 ? labels[1].whatsThis : labels[2].whatsThis);
    }
}

void TestSettingsDialog::dimensionRange_data()
{
    QTest::addColumn<int>("stored"); // the application's value when the dialog opens
    QTest::addColumn<int>("typed"); // -1: nothing typed
    QTest::addColumn<int>("expected");

    QTest::newRow("kept") << 13 << -1 << 13;
    QTest::newRow("ten millimetres") << 2 << 10 << 10;
    QTest::newRow("upper bound") << 2 << 100 << 100;
    // The spin box limits what it is given: 101 becomes 100 here, and 0 becomes 1 in the next row.
    QTest::newRow("above range") << 2 << 101 << 100;
    QTest::newRow("zero refused") << 2 << 0 << 1;
    // A settings file without the key gives 0; the dialog offers its lowest value instead.
    QTest::newRow("zero stored") << 0 << -1 << 1;
    QTest::newRow("huge stored") << 1000 << -1 << 100;
}

void TestSettingsDialog::dimensionRange()
{
    QFETCH(int, stored);
    QFETCH(int, typed);
    QFETCH(int, expected);

    // The stored value must be set before the dialog is built, because the dialog takes it over on
    // construction.
    QtApplication::instance()->transparentDimension = stored;
    QtDialogSettings dialog(nullptr);
    auto *spin = dialog.findChild<QSpinBox *>();
    QCOMPARE(spin->minimum(), 1);
    QCOMPARE(spin->maximum(), 100);
    // Zero counts as typed, since the "zero refused" row needs it to reach the spin box; only the
    // negative marker skips this step.
    if (typed >= 0)
        spin->setValue(typed);
    QCOMPARE(dialog.transparentDimension(), expected);
}

void TestSettingsDialog::editedColors_data()
{
    QTest::addColumn<int>("button");
    // The number is an index into colorButtons() and also into the list of getters that the test
    // compares.
    QTest::newRow("grid 1") << 0;
    QTest::newRow("grid 2") << 1;
    QTest::newRow("select 1") << 2;
    QTest::newRow("select 2") << 3;
}

// Each getter reads its own button, edited through the colour dialog.
void TestSettingsDialog::editedColors()
{
    QFETCH(int, button);
    QtDialogSettings dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QColor chosen(99, 150, 201);
    // The watcher must exist before the press, because the colour dialog is opened and answered
    // while mousePress() is still running. Any other modal window is closed, so that it cannot
    // keep the test waiting.
    ModalWatcher watcher(
        [&](QWidget *modal) {
            if (auto *colors = qobject_cast<QColorDialog *>(modal)) {
                colors->setCurrentColor(chosen);
                colors->accept();
            } else {
                modal->close();
            }
        },
        &dialog);
    QtPushButtonColor *target = colorButtons(&dialog).at(button);
    QTest::mousePress(target, Qt::LeftButton);
    // Checked between press and release: it is the press that opens the colour dialog.
    QVERIFY(watcher.seen());
    QTest::mouseRelease(target, Qt::LeftButton);
    const QList<QColor> got { dialog.transparentColor1(), dialog.transparentColor2(), dialog.selectColor1(),
        dialog.selectColor2() };
    QList<QColor> expected { QColor(7, 8, 9), QColor(10, 11, 12), QColor(1, 2, 3), QColor(4, 5, 6) };
    // Just the edited position changes, so the comparison also proves that the other three getters
    // kept their values.
    expected[button] = chosen;
    QCOMPARE(got, expected);
}

// Accepting hands the values to the caller; the application object keeps its own until the caller copies them.
void TestSettingsDialog::writesNothingItself()
{
    QtDialogSettings dialog(nullptr);
    // 50 and red differ from the 13 and QColor(7, 8, 9) set by init(), so a write to the
    // application object could not go unnoticed.
    dialog.findChild<QSpinBox *>()->setValue(50);
    colorButtons(&dialog).first()->setColor(Qt::red);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QtApplication *app = QtApplication::instance();
    QCOMPARE(app->transparentDimension, 13);
    QCOMPARE(app->transparentColor1, QColor(7, 8, 9));
    QCOMPARE(dialog.transparentDimension(), 50);
    QCOMPARE(dialog.transparentColor1(), QColor(Qt::red));
}

// QTEST_MAIN would create a plain QApplication, but init() and the tests need a QtApplication
// instance to exist.
int main(int argc, char **argv)
{
    QtApplication app(argc, argv);
    TestSettingsDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingsdialog.moc"
