/*
 * Exercises the gradient editor from its pair table up to the brush dock's button, and checks the
 * pairs, dialogs, files and painted pixels that result. Most tests build a QtBrush, put a table,
 * dialog or button on it, act as a user would and compare the resulting position-to-colour map.
 * Modal dialogs block the call that opens them, so a ModalWatcher is set up first; its handler
 * fills in and closes the dialog from inside that call. Handlers record what they saw in variables
 * of the test, which are checked once the call has returned. Files go to one temporary directory
 * shared by the tests, under a different name in each.
 */
#include "GradientFile.h"
#include "ModalWatcher.h"
#include "QtBrush.h"
#include "QtDialogBrushGradient.h"
#include "QtPushButtonColor.h"
#include "QtPushButtonGradient.h"
#include "QtTableViewBrushGradient.h"
#include "QtTableViewDialogBrushGradient.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Pairs = QMap<qreal, QColor>;

// Lets Pairs be a test data column and be fetched with QFETCH. The alias is needed here: the comma
// in QMap<qreal, QColor> would split the macro's argument in two.
Q_DECLARE_METATYPE(Pairs)

class TestGradientEditor : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this slot once before the others. A slot ending in _data supplies the rows for
    // the slot of the same name, which then runs once for each row.
    void initTestCase();

    void tableStartsFromBrush();
    void tableLayout();
    void pairsPainted();

    void addPair_data();
    void addPair();
    void editKeepsPosition();
    void doubleClickEdits();
    void startValuesWithoutPairs();
    void deletePair_data();
    void deletePair();
    void revertMirrors_data();
    void revertMirrors();

    void saveThenLoadEveryPair();
    void loadReplacesAllPairs();
    void refusedFileKeepsPairsAndSaysWhy();
    void failedSaveSaysWhy();

    void editorLayout();
    void pairDialogTitleAndSteps();
    void returnAcceptsPairDialogAfterColourPick();
    void buttonAppliesAcceptedEditor_data();
    void buttonAppliesAcceptedEditor();
    void openAndSaveThroughFileDialogs();

private:
    // Created with the test object and removed with it, so files written by one test remain until
    // the whole run ends.
    QTemporaryDir m_dir;
};

namespace {

// What the user does in the pair dialog: the values it offered, and what to enter.
struct PairAnswer {
    bool accept = true;
    // The pair dialog's box ranges from 0 to 1, so a negative number cannot be mistaken for a
    // position to enter.
    double position = -1.0; // left as offered when negative
    QColor color; // left as offered when invalid
    double offeredPosition = -1.0;
    QColor offeredColor;
    bool positionEnabled = false;
    // Stays false when no pair dialog came up, which lets a test tell "not opened" from "opened
    // and cancelled".
    bool seen = false;
};

// Answers the next pair dialog; returns a watcher that must live across the call that opens it.
std::unique_ptr<ModalWatcher> answerPairDialog(PairAnswer *answer)
{
    // The handler keeps the bare pointer, so the PairAnswer must outlive the watcher. Tests
    // declare the answer first, which makes it the later of the two to be destroyed.
    return std::make_unique<ModalWatcher>([answer](QWidget *modal) {
        auto *dialog = qobject_cast<QtTableViewDialogBrushGradient *>(modal);
        // An unexpected dialog is closed so that the blocked call can return; the test then fails
        // on its check of seen instead of hanging.
        if (!dialog) {
            modal->close();
            return;
        }
        answer->seen = true;
        auto *box = dialog->findChild<QDoubleSpinBox *>();
        // What the dialog offers has to be read before anything is entered, or the test would get
        // its own values back.
        answer->offeredPosition = dialog->position();
        answer->offeredColor = dialog->color();
        answer->positionEnabled = box->isEnabled();
        // setValue() acts on a disabled spin box as well, so it is the enabled flag recorded above
        // that tells whether a user could have typed here.
        if (answer->position >= 0.0)
            box->setValue(answer->position);
        if (answer->color.isValid())
            dialog->setColor(answer->color);
        // Values are entered before a rejection too, so a cancelled dialog has changes that must
        // not reach the table.
        answer->accept ? dialog->accept() : dialog->reject();
    });
}

// Answers the next message box with button and keeps its text.
std::unique_ptr<ModalWatcher> answerMessage(QMessageBox::StandardButton button, QString *text)
{
    // Both captures have to stay valid until the watcher is gone: button is copied, text is only
    // pointed to.
    return std::make_unique<ModalWatcher>([button, text](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            modal->close();
            return;
        }
        *text = box->text();
        // Clicking the button makes the message box report that very choice to its caller. The box
        // must offer the button, because button() returns null for one it does not have.
        box->button(button)->click();
    });
}

// Names the type as Pairs, so that both sides of a QCOMPARE agree.
Pairs tablePairs(const QtTableViewBrushGradient &table) { return table.pairs(); }

// Returns the file name after a successful save and the error text otherwise. A caller can pass
// the result straight to a load; after a failed save, the load is given the error text as its file
// name.
QString writeFile(const QString &fileName, const Pairs &pairs)
{
    QString error;
    return GradientFile::save(fileName, pairs, &error) ? fileName : error;
}

} // namespace

// When this check fails QtTest skips the remaining tests, so they can build paths in m_dir without
// testing it again.
void TestGradientEditor::initTestCase() { QVERIFY(m_dir.isValid()); }

void TestGradientEditor::tableStartsFromBrush()
{
    // A brush nobody has changed holds black at 0 and red at 1; many tests below rely on these two
    // pairs as their starting point.
    QtBrush brush;
    {
        // The inner block ends this table before the brush it points to is given other gradients.
        QtTableViewBrushGradient table(&brush, nullptr);
        QCOMPARE(tablePairs(table), (Pairs { { 0.0, QColor(Qt::black) }, { 1.0, QColor(Qt::red) } }));
        QCOMPARE(table.model()->rowCount(), 2);
        QCOMPARE(table.model()->columnCount(), 2);
        QCOMPARE(table.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Position"));
        QCOMPARE(table.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Color"));
    }
    // The gradient of the current kind; an empty one reads as the toolkit's black to white.
    brush.setGradient(1, {});
    QtTableViewBrushGradient empty(&brush, nullptr);
    QCOMPARE(tablePairs(empty), (Pairs { { 0.0, QColor(Qt::black) }, { 1.0, QColor(Qt::white) } }));
    // A lone pair away from both ends must come back as it is, without pairs being added at 0 and
    // 1.
    brush.setGradient(2, { { 0.25, QColor(Qt::green) } });
    QtTableViewBrushGradient linear(&brush, nullptr);
    QCOMPARE(tablePairs(linear), (Pairs { { 0.25, QColor(Qt::green) } }));
}

void TestGradientEditor::tableLayout()
{
    QtBrush brush;
    QtTableViewBrushGradient table(&brush, nullptr);
    // With the view's own cell editing off, a double click is free to open the pair dialog.
    QCOMPARE(table.editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(table.selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(table.selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(table.verticalHeader()->isHidden());
    QVERIFY(!table.horizontalHeader()->sectionsClickable());
    QVERIFY(!table.horizontalHeader()->sectionsMovable());
    table.resize(401, 300);
    table.show();
    // The viewport's size is dependable only once the window has been laid out and shown, so the
    // wait comes before measuring.
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    // Columns share the viewport's width.
    const int half = table.viewport()->width() / 2;
    // The division rounds down: a viewport 399 pixels wide, for example, gives a first column of
    // 199.
    QCOMPARE(table.columnWidth(0), half);
    table.resize(260, 300);
    // The columns may follow the new size a little later, through events, so the comparison is
    // retried until it holds or times out.
    QTRY_COMPARE(table.columnWidth(0), table.viewport()->width() / 2);
}

// The cells are empty; the table paints each pair's colour inside its colour cell.
void TestGradientEditor::pairsPainted()
{
    QtBrush brush;
    // Three clearly different colours, so that a colour painted in the wrong row cannot pass by
    // chance.
    brush.setGradient(0, { { 0.0, QColor(10, 200, 30) }, { 0.5, QColor(250, 5, 120) }, { 1.0, QColor(0, 0, 255) } });
    QtTableViewBrushGradient table(&brush, nullptr);
    table.resize(300, 240);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    const QImage shot = table.viewport()->grab().toImage();
    int row = 0;
    // QMap iterates in ascending key order, so counting rows alongside also checks that the table
    // lists its pairs by rising position.
    for (auto it = table.pairs().cbegin(); it != table.pairs().cend(); ++it, ++row) {
        const QRect cell = table.visualRect(table.model()->index(row, 1));
        // The centre of the cell is sampled, well away from grid lines and borders.
        QCOMPARE(shot.pixelColor(cell.center()), it.value());
    }
}

void TestGradientEditor::addPair_data()
{
    QTest::addColumn<int>("selectedRow"); // -1 for none
    // A negative position leaves the box as offered, as in PairAnswer.
    QTest::addColumn<double>("position");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<double>("offeredPosition");
    QTest::addColumn<Pairs>("expected");

    const QColor green(Qt::green);
    // With no row selected the dialog is expected to offer position 0 in black; entering 0.5 and
    // green then gives a third pair between the two old ones.
    QTest::newRow("new position") << -1 << 0.5 << true << 0.0
                                  << Pairs { { 0.0, QColor(Qt::black) }, { 0.5, green }, { 1.0, QColor(Qt::red) } };
    // Row 0 is selected but 1.0 is entered, a position already taken. The map holds one colour for
    // a position, so red becomes green and the count stays at two.
    QTest::newRow("existing position replaces colour")
        << 0 << 1.0 << true << 0.0 << Pairs { { 0.0, QColor(Qt::black) }, { 1.0, green } };
    // Row 1 makes the dialog offer 1.0 and red. The position is left alone and only green is
    // entered, so the selected pair itself is recoloured.
    QTest::newRow("starts from selected pair")
        << 1 << -1.0 << true << 1.0 << Pairs { { 0.0, QColor(Qt::black) }, { 1.0, green } };
    // The handler enters 0.5 and green before it rejects, so the unchanged pairs show that a
    // cancelled dialog leaves no trace.
    QTest::newRow("cancelled") << 1 << 0.5 << false << 1.0
                               << Pairs { { 0.0, QColor(Qt::black) }, { 1.0, QColor(Qt::red) } };
}

void TestGradientEditor::addPair()
{
    QFETCH(int, selectedRow);
    QFETCH(double, position);
    QFETCH(bool, accept);
    QFETCH(double, offeredPosition);
    QFETCH(Pairs, expected);

    QtBrush brush;
    QtTableViewBrushGradient table(&brush, nullptr);
    if (selectedRow >= 0)
        table.selectRow(selectedRow);
    PairAnswer answer;
    answer.accept = accept;
    answer.position = position;
    answer.color = Qt::green;
    // Has to exist before addPair(), which returns only after its dialog has been closed.
    const auto watcher = answerPairDialog(&answer);
    table.addPair();
    QVERIFY(answer.seen);
    QVERIFY(answer.positionEnabled);
    QCOMPARE(answer.offeredPosition, offeredPosition);
    // The rows above expect an offer of either 0.0 or 1.0, so the position alone tells which of
    // the two default colours goes with it.
    QCOMPARE(answer.offeredColor, offeredPosition == 0.0 ? QColor(Qt::black) : QColor(Qt::red));
    QCOMPARE(tablePairs(table), expected);
    // The model is checked apart from the map: replacing a colour must not leave an additional row
    // behind.
    QCOMPARE(table.model()->rowCount(), expected.size());
}

// Editing changes only the colour, also of a pair whose position has more decimals than the box shows.
void TestGradientEditor::editKeepsPosition()
{
    QtBrush brush;
    QtTableViewBrushGradient table(&brush, nullptr);
    // A position of 0.333 cannot be entered in a box with two decimals, so the pairs come from a
    // file.
    const QString fileName
        = writeFile(m_dir.filePath("third.grd"), { { 0.0, QColor(Qt::black) }, { 0.333, QColor(Qt::gray) } });
    QVERIFY2(table.loadPairs(fileName), qPrintable(table.errorString()));
    table.selectRow(1);
    PairAnswer answer;
    answer.position = 0.9; // refused by the disabled box
    answer.color = Qt::cyan;
    const auto watcher = answerPairDialog(&answer);
    table.editPair();
    QVERIFY(answer.seen);
    QVERIFY(!answer.positionEnabled);
    QCOMPARE(answer.offeredColor, QColor(Qt::gray));
    // The key is still 0.333: neither the 0.9 set in the box nor the 0.33 it shows after rounding
    // has replaced it.
    QCOMPARE(tablePairs(table), (Pairs { { 0.0, QColor(Qt::black) }, { 0.333, QColor(Qt::cyan) } }));

    // Adding from the selected pair without touching the position also means that pair.
    PairAnswer add;
    // No position is given here, so the box keeps what it offers. Row 1 must still be selected
    // after the edit for this to work.
    add.color = Qt::yellow;
    const auto addWatcher = answerPairDialog(&add);
    table.addPair();
    QVERIFY(add.seen);
    // The box rounds 0.333 to two decimals.
    QCOMPARE(add.offeredPosition, 0.33);
    // An untouched 0.33 has to be taken as the selected pair's own 0.333. Inserting the box's
    // value as it stands would leave three pairs: 0, 0.33 and 0.333.
    QCOMPARE(tablePairs(table), (Pairs { { 0.0, QColor(Qt::black) }, { 0.333, QColor(Qt::yellow) } }));
}

void TestGradientEditor::doubleClickEdits()
{
    QtBrush brush;
    QtTableViewBrushGradient table(&brush, nullptr);
    table.resize(300, 200);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    PairAnswer answer;
    answer.color = Qt::darkBlue;
    const auto watcher = answerPairDialog(&answer);
    // visualRect() gives viewport coordinates, which is why the double click is sent to the
    // viewport and not to the table.
    const QPoint inSecondRow = table.visualRect(table.model()->index(1, 0)).center();
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, inSecondRow);
    QVERIFY(answer.seen);
    QVERIFY(!answer.positionEnabled);
    // Nothing was selected beforehand, so the offer of 1.0 shows that the clicked row is the one
    // being edited.
    QCOMPARE(answer.offeredPosition, 1.0);
    QCOMPARE(tablePairs(table), (Pairs { { 0.0, QColor(Qt::black) }, { 1.0, QColor(Qt::darkBlue) } }));
}

// With every pair deleted, a new pair starts at position 0 in the brush's colour; Edit has nothing to edit.
void TestGradientEditor::startValuesWithoutPairs()
{
    QtBrush brush;
    // An unusual colour, unlike black or red, so that the fallback below can only have come from
    // the brush.
    brush.setColor(QColor(1, 2, 3));
    QtTableViewBrushGradient table(&brush, nullptr);
    // Two rounds empty the default table. Row 0 is right both times, because the remaining pair
    // moves up after the first deletion.
    for (int i = 0; i < 2; ++i) {
        table.selectRow(0);
        QString text;
        // Each round brings up its own question, so each gets a new watcher.
        const auto watcher = answerMessage(QMessageBox::Yes, &text);
        table.deletePair();
        QCOMPARE(text, QStringLiteral("Delete row?"));
    }
    QVERIFY(table.pairs().isEmpty());
    QCOMPARE(table.model()->rowCount(), 0);
    QCOMPARE(table.selectedPair(), qMakePair(0.0, QColor(1, 2, 3)));

    {
        // The block ends this watcher, which should have met no dialog, before the one for
        // addPair() is set up.
        PairAnswer edit;
        const auto watcher = answerPairDialog(&edit);
        table.editPair();
        // A dialog run from editPair() would have been answered before it returned; none may be left open.
        QVERIFY(!edit.seen);
        QVERIFY(!QApplication::activeModalWidget());
    }
    // Neither position nor colour is given, so accepting must store exactly what was offered.
    PairAnswer add;
    const auto watcher = answerPairDialog(&add);
    table.addPair();
    QVERIFY(add.seen);
    QCOMPARE(add.offeredPosition, 0.0);
    QCOMPARE(add.offeredColor, QColor(1, 2, 3));
    QCOMPARE(tablePairs(table), (Pairs { { 0.0, QColor(1, 2, 3) } }));
}

void TestGradientEditor::deletePair_data()
{
    QTest::addColumn<int>("selectedRow"); // -1 for none
    // The command and the Delete key have to behave alike, so the rows cover both ways in.
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<Pairs>("expected");

    const Pairs both { { 0.0, QColor(Qt::black) }, { 1.0, QColor(Qt::red) } };
    // Yes is prepared even though no question is expected: were one asked after all, a pair could
    // vanish and the comparison would show it.
    QTest::newRow("no selection, command") << -1 << false << int(QMessageBox::Yes) << false << both;
    QTest::newRow("no selection, Delete key") << -1 << true << int(QMessageBox::Yes) << false << both;
    QTest::newRow("answered No") << 1 << false << int(QMessageBox::No) << true << both;
    QTest::newRow("answered Yes") << 1 << false << int(QMessageBox::Yes) << true
                                  << Pairs { { 0.0, QColor(Qt::black) } };
    QTest::newRow("Delete key, Yes") << 0 << true << int(QMessageBox::Yes) << true
                                     << Pairs { { 1.0, QColor(Qt::red) } };
}

void TestGradientEditor::deletePair()
{
    QFETCH(int, selectedRow);
    QFETCH(bool, byKey);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(Pairs, expected);

    QtBrush brush;
    QtTableViewBrushGradient table(&brush, nullptr);
    // A key press reaches the table as a user's would only when it is shown and has the focus, so
    // this is done ahead of the choice between key and command.
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    table.setFocus();
    // The selection is set after the focus, and cleared explicitly when none is wanted, so the
    // rows for no selection do not depend on what showing or focusing the table may have selected.
    if (selectedRow >= 0)
        table.selectRow(selectedRow);
    else
        table.clearSelection();
    QString text;
    {
        const auto watcher = answerMessage(QMessageBox::StandardButton(answer), &text);
        if (byKey)
            QTest::keyClick(&table, Qt::Key_Delete);
        else
            table.deletePair();
        // The question is asked from within deletePair() or the key press: answered by the time they return.
        QCOMPARE(watcher->seen(), asked);
        QVERIFY(!QApplication::activeModalWidget());
    }
    // Without a question the handler never ran and text is still empty, so it is compared only
    // when one was expected.
    if (asked)
        QCOMPARE(text, QStringLiteral("Delete row?"));
    QCOMPARE(tablePairs(table), expected);
    QCOMPARE(table.model()->rowCount(), expected.size());
}

void TestGradientEditor::revertMirrors_data()
{
    QTest::addColumn<Pairs>("pairs");
    QTest::addColumn<Pairs>("expected");

    // Each position p moves to 1 - p and keeps its colour, so the colours at 0 and 1 change
    // places.
    QTest::newRow("fresh circular") << Pairs { { 0.0, QColor(Qt::black) }, { 1.0, QColor(Qt::red) } }
                                    << Pairs { { 0.0, QColor(Qt::red) }, { 1.0, QColor(Qt::black) } };
    QTest::newRow("middle stays") << Pairs {
        { 0.0, QColor(Qt::black) }, { 0.5, QColor(Qt::green) }, { 1.0, QColor(Qt::red) }
    } << Pairs { { 0.0, QColor(Qt::red) }, { 0.5, QColor(Qt::green) }, { 1.0, QColor(Qt::black) } };
    // A single pair off the centre shows that positions really move: 1 - 0.25 = 0.75. Swapping
    // colours among the existing positions would change nothing here.
    QTest::newRow("quarter") << Pairs { { 0.25, QColor(Qt::blue) } } << Pairs { { 0.75, QColor(Qt::blue) } };
}

void TestGradientEditor::revertMirrors()
{
    QFETCH(Pairs, pairs);
    QFETCH(Pairs, expected);

    QtBrush brush;
    brush.setGradient(0, pairs);
    QtTableViewBrushGradient table(&brush, nullptr);
    table.revertPairs();
    QCOMPARE(tablePairs(table), expected);
    // A second revert must restore the original. The positions used (0, 0.25, 0.5 and 1) are exact
    // in binary, so 1 - (1 - p) yields the very same key; with 0.1 it would be off by a rounding
    // error.
    table.revertPairs();
    QCOMPARE(tablePairs(table), pairs);
}

void TestGradientEditor::saveThenLoadEveryPair()
{
    QtBrush brush;
    // Chosen to expose losses in the file: full and partial transparency, positions such as 0.1
    // and 0.37 that have no exact binary form, and a colour with 16-bit channels. Its green of 1
    // and blue of 2 out of 65535 would drop to 0 if stored in 8 bits.
    const Pairs pairs { { 0.0, QColor(0, 0, 0, 0) }, { 0.1, QColor(1, 2, 3) }, { 0.37, QColor(200, 100, 50, 128) },
        { 0.5, QColor(Qt::white) }, { 0.99, QColor::fromRgba64(65535, 1, 2, 3) }, { 1.0, QColor(Qt::red) } };
    brush.setGradient(1, pairs);
    QtTableViewBrushGradient source(&brush, nullptr);
    const QString fileName = m_dir.filePath(QStringLiteral("round.grd"));
    QVERIFY2(source.savePairs(fileName), qPrintable(source.errorString()));

    // The target has its own brush with the default pairs, so a match can only come from the file.
    QtBrush other;
    QtTableViewBrushGradient target(&other, nullptr);
    QVERIFY2(target.loadPairs(fileName), qPrintable(target.errorString()));
    QCOMPARE(tablePairs(target), pairs);
    QCOMPARE(target.model()->rowCount(), pairs.size());
}

void TestGradientEditor::loadReplacesAllPairs()
{
    const QString fileName = writeFile(
        m_dir.filePath(QStringLiteral("two.grd")), { { 0.25, QColor(Qt::green) }, { 0.75, QColor(Qt::blue) } });
    QtBrush brush;
    // Position 0.25 occurs here and in the file with different colours, and the others only here.
    // Merging the file into the table would leave 0, 0.5 and 1 behind.
    brush.setGradient(0,
        { { 0.0, QColor(Qt::black) }, { 0.25, QColor(Qt::red) }, { 0.5, QColor(Qt::gray) }, { 1.0, QColor(Qt::red) } });
    QtTableViewBrushGradient table(&brush, nullptr);
    // Row 3 no longer exists once the two pairs are loaded, so the load must also drop the
    // selection.
    table.selectRow(3);
    QVERIFY2(table.loadPairs(fileName), qPrintable(table.errorString()));
    QCOMPARE(tablePairs(table), (Pairs { { 0.25, QColor(Qt::green) }, { 0.75, QColor(Qt::blue) } }));
    QCOMPARE(table.model()->rowCount(), 2);
    QVERIFY(table.selectionModel()->selectedRows().isEmpty());
    // The brush itself changes only when the editor is accepted.
    QCOMPARE(brush.gradientStops().size(), 4);
}

void TestGradientEditor::refusedFileKeepsPairsAndSaysWhy()
{
    const QString fileName = m_dir.filePath(QStringLiteral("cut.grd"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A valid file is encoded first and then loses its last five bytes, so its beginning is intact
    // and the refusal has to come from the missing end.
    const QByteArray whole = GradientFile::encode({ { 0.0, QColor(Qt::green) }, { 1.0, QColor(Qt::blue) } });
    file.write(whole.left(whole.size() - 5));
    // Closing flushes the buffered bytes, so the editor reads everything that was written.
    file.close();

    QtBrush brush;
    QtDialogBrushGradient editor(&brush, nullptr);
    const Pairs before = editor.gradientPairs();
    QString text;
    // The message box is run from inside openFrom(), so its answer has to be ready before the
    // call.
    const auto watcher = answerMessage(QMessageBox::Ok, &text);
    QVERIFY(!editor.openFrom(fileName));
    QVERIFY(watcher->seen());
    QVERIFY2(text.contains(QDir::toNativeSeparators(fileName)), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("cut short")), qPrintable(text));
    // A failed load must leave the pairs alone as a whole; the green and blue at the start of the
    // file must not show up.
    QCOMPARE(editor.gradientPairs(), before);
}

void TestGradientEditor::failedSaveSaysWhy()
{
    QtBrush brush;
    QtDialogBrushGradient editor(&brush, nullptr);
    // The directories "no/folder" do not exist below the temporary directory, so the file cannot
    // be created.
    const QString fileName = m_dir.filePath(QStringLiteral("no/folder/x.grd"));
    QString text;
    const auto watcher = answerMessage(QMessageBox::Ok, &text);
    QVERIFY(!editor.saveTo(fileName));
    QVERIFY(watcher->seen());
    QVERIFY2(text.contains(QDir::toNativeSeparators(fileName)), qPrintable(text));
    // The reason follows the file name.
    QVERIFY2(text.section(QLatin1Char('\n'), 1).trimmed().size() > 0, qPrintable(text));
    QVERIFY(!QFile::exists(fileName));
}

void TestGradientEditor::editorLayout()
{
    QtBrush brush;
    // Kind 2 with one unusual pair, so that a combo box left at its first entry or a table with
    // the default pairs would be noticed.
    brush.setGradient(2, { { 0.5, QColor(Qt::blue) } });
    QtDialogBrushGradient editor(&brush, nullptr);
    QCOMPARE(editor.windowTitle(), QStringLiteral("Brush gradient"));
    QVERIFY(editor.windowFlags() & Qt::WindowContextHelpButtonHint);
    auto *table = editor.findChild<QtTableViewBrushGradient *>();
    QVERIFY(table);
    QCOMPARE(table->whatsThis(), QStringLiteral("Gradient generation table"));
    QCOMPARE(table->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(table->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    auto *kind = editor.findChild<QComboBox *>();
    QVERIFY(kind);
    QCOMPARE(kind->whatsThis(), QStringLiteral("Gradient type"));
    QCOMPARE(kind->count(), 3);
    QCOMPARE(kind->itemText(0), QStringLiteral("Circular"));
    QCOMPARE(kind->itemText(1), QStringLiteral("Horizontal"));
    QCOMPARE(kind->itemText(2), QStringLiteral("Vertical"));
    // The index in the combo box is also the number of the gradient kind, so the order of the
    // entries above must match the kinds.
    QCOMPARE(kind->currentIndex(), 2);
    QCOMPARE(editor.gradientKind(), 2);
    QCOMPARE(editor.gradientPairs(), (Pairs { { 0.5, QColor(Qt::blue) } }));

    const QStringList texts { "Add", "Edit", "Delete", "Revert", "Open", "Save" };
    const QStringList help { "Add gradient pair", "Edit selected pair", "Delete selected pair", "Revert gradient",
        "Open gradient from file", "Save gradient to file" };
    auto *box = editor.findChild<QDialogButtonBox *>();
    QVERIFY(box);
    QStringList shown;
    QStringList shownHelp;
    // findChildren() also returns the OK and Cancel buttons. Those are children of the button box
    // and are left out by their parent; the rest must come in the order listed above.
    for (QPushButton *button : editor.findChildren<QPushButton *>())
        if (button->parentWidget() != box) {
            shown << button->text();
            shownHelp << button->whatsThis();
        }
    QCOMPARE(shown, texts);
    QCOMPARE(shownHelp, help);
    // QIcon has no comparison of its own, so the icons are drawn at 16 pixels and compared as
    // images.
    const QImage okIcon = editor.style()->standardIcon(QStyle::SP_DialogOkButton).pixmap(16).toImage();
    QCOMPARE(box->button(QDialogButtonBox::Ok)->icon().pixmap(16).toImage(), okIcon);
    QCOMPARE(box->button(QDialogButtonBox::Cancel)->icon().pixmap(16).toImage(), okIcon);
    // The editor can be resized; its pair dialog cannot.
    QVERIFY(editor.minimumSize() != editor.maximumSize());
    QtTableViewDialogBrushGradient pairDialog(table);
    QCOMPARE(pairDialog.windowTitle(), QStringLiteral("Brush gradient value"));
    QVERIFY(!(pairDialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    // Equal minimum and maximum sizes are what fixes a window's size.
    QCOMPARE(pairDialog.minimumSize(), pairDialog.maximumSize());
    auto *position = pairDialog.findChild<QDoubleSpinBox *>();
    QCOMPARE(position->minimum(), 0.0);
    QCOMPARE(position->maximum(), 1.0);
    QVERIFY(position->alignment() & Qt::AlignRight);
}

// The pair dialog shows its whole title beside the application's name, and its position moves in hundredths.
void TestGradientEditor::pairDialogTitleAndSteps()
{
    // The display name belongs to the whole application. It is put back right after the dialog is
    // built, so later tests are not affected; the dialog must therefore have worked out its width
    // during construction.
    const QString displayName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quillmark"));
    QtBrush brush;
    QtTableViewBrushGradient table(&brush, nullptr);
    QtTableViewDialogBrushGradient dialog(&table);
    QGuiApplication::setApplicationDisplayName(displayName);
    // As the desktop shows it, with room for at least the system menu and the close button beside it.
    const QFontMetrics metrics(dialog.font());
    const int shownTitle = metrics.horizontalAdvance(QStringLiteral("Brush gradient value \u2014 Quillmark"));
    // Counts each of the two as a square with the height of the title bar.
    const int buttons = 2 * dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    QVERIFY2(dialog.width() >= shownTitle + buttons,
        qPrintable(QStringLiteral("%1 < %2 + %3").arg(dialog.width()).arg(shownTitle).arg(buttons)));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());

    auto *position = dialog.findChild<QDoubleSpinBox *>();
    QVERIFY(position);
    // The box's usual step of 1.0 would jump from 0 straight to 1. With hundredths, one press of
    // Up gives 0.01, and two of Down from 1.0 give 0.98.
    position->setValue(0.0);
    QTest::keyClick(position, Qt::Key_Up);
    QCOMPARE(position->value(), 0.01);
    position->setValue(1.0);
    QTest::keyClick(position, Qt::Key_Down);
    QTest::keyClick(position, Qt::Key_Down);
    QCOMPARE(position->value(), 0.98);
    QCOMPARE(position->decimals(), 2);
}

// The colour button keeps the focus after a colour is picked; Return still means OK, and the colour stays.
void TestGradientEditor::returnAcceptsPairDialogAfterColourPick()
{
    QtBrush brush;
    QtTableViewBrushGradient table(&brush, nullptr);
    QtTableViewDialogBrushGradient dialog(&table);
    dialog.show();
    dialog.activateWindow();
    // Keyboard focus belongs to the active window, so without this wait the focus checks below
    // would have nothing to go by.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *button = dialog.findChild<QtPushButtonColor *>();
    QVERIFY(button);
    const QColor chosen(30, 160, 90);
    {
        ModalWatcher watcher(
            [&](QWidget *modal) {
                auto *colours = qobject_cast<QColorDialog *>(modal);
                if (!colours) {
                    modal->close();
                    return;
                }
                // Accepting takes the colour that is current at that moment, so it is set first.
                colours->setCurrentColor(chosen);
                colours->accept();
            },
            &dialog);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(watcher.seen());
    }
    QCOMPARE(dialog.color(), chosen);
    // The desktop hands the activation back to the dialog the colour dialog came from.
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QWidget *focus = QApplication::focusWidget();
    QCOMPARE(focus, static_cast<QWidget *>(button));
    // In a QDialog, Return normally presses the push button that has the focus, which here would
    // open the colour dialog a second time. This flag records whether that happens.
    bool reopened = false;
    ModalWatcher again(
        [&](QWidget *modal) {
            reopened = true;
            modal->close();
        },
        &dialog);
    // The key goes to the widget that really has the focus, as it would from a keyboard, and not
    // to the dialog directly.
    QTest::keyClick(focus, Qt::Key_Return);
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!reopened);
    QCOMPARE(dialog.color(), chosen);
}

void TestGradientEditor::buttonAppliesAcceptedEditor_data()
{
    // Kinds by number: 0 circular, 1 horizontal, 2 vertical, as in the editor's combo box.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("accept");
    QTest::newRow("horizontal accepted") << 1 << true;
    QTest::newRow("vertical accepted") << 2 << true;
    QTest::newRow("circular accepted") << 0 << true;
    QTest::newRow("horizontal cancelled") << 1 << false;
}

// Pressing the brush dock's gradient button opens the editor; accepting moves the edited pairs to the
// gradient of the chosen kind and keeps the other gradient; cancelling changes nothing.
void TestGradientEditor::buttonAppliesAcceptedEditor()
{
    QFETCH(int, kind);
    QFETCH(bool, accept);

    QtBrush brush;
    const Pairs linear { { 0.0, QColor(Qt::blue) }, { 1.0, QColor(Qt::yellow) } };
    // The order matters: the gradient set last decides the current kind, so the brush starts out
    // circular with the linear stops kept beside it.
    brush.setGradient(1, linear);
    brush.setGradient(0, { { 0.0, QColor(Qt::black) }, { 1.0, QColor(Qt::red) } });
    QtPushButtonGradient button(&brush, nullptr);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    ModalWatcher editorWatcher([&](QWidget *modal) {
        auto *editor = qobject_cast<QtDialogBrushGradient *>(modal);
        if (!editor) {
            modal->close();
            return;
        }
        auto *table = editor->findChild<QtTableViewBrushGradient *>();
        // The pairs are edited before the kind is changed, so choosing another kind must keep the
        // edited pairs and not fetch that kind's own stops.
        table->revertPairs();
        editor->findChild<QComboBox *>()->setCurrentIndex(kind);
        accept ? editor->accept() : editor->reject();
    });
    // The press alone opens the editor, and it returns only after the handler has closed it; the
    // button must then be up although no release has been sent yet.
    QTest::mousePress(&button, Qt::LeftButton);
    QVERIFY(editorWatcher.seen());
    QVERIFY(!button.isDown());
    QTest::mouseRelease(&button, Qt::LeftButton);

    // The circular pairs black to red, after the one revert made in the handler.
    const QGradientStops mirrored { { 0.0, QColor(Qt::red) }, { 1.0, QColor(Qt::black) } };
    const QGradientStops radial { { 0.0, QColor(Qt::black) }, { 1.0, QColor(Qt::red) } };
    const QGradientStops linearStops { { 0.0, QColor(Qt::blue) }, { 1.0, QColor(Qt::yellow) } };
    if (!accept) {
        QCOMPARE(brush.gradientKind(), 0);
        QCOMPARE(brush.radialGradient().stops(), radial);
        QCOMPARE(brush.linearGradient().stops(), linearStops);
        return;
    }
    QCOMPARE(brush.gradientKind(), kind);
    QCOMPARE(brush.gradientStops(), mirrored);
    // Horizontal and vertical share the linear gradient, so kinds 1 and 2 must leave the radial
    // stops as they were, and kind 0 the linear ones.
    if (kind == 0)
        QCOMPARE(brush.linearGradient().stops(), linearStops);
    else
        QCOMPARE(brush.radialGradient().stops(), radial);

    // A filled 100 x 50 shape: horizontal runs across its width, vertical across its height, circular from
    // the centre to half the larger side.
    QImage image(100, 50, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The brush is built for the rectangle being filled, so the gradient spans that shape.
    painter.fillRect(image.rect(), brush.gradientBrush(QRectF(image.rect())));
    painter.end();
    const QColor topLeft = image.pixelColor(0, 0);
    const QColor topRight = image.pixelColor(99, 0);
    const QColor bottomLeft = image.pixelColor(0, 49);
    const QColor centre = image.pixelColor(50, 25);
    if (kind == 1) {
        // The stops run from red to black. The middle of the first pixel lies at 0.5 / 100 =
        // 0.005, for a red of about 254, and that of the last at 0.995, for about 1; the limits
        // 240 and 15 leave room for rounding.
        QVERIFY(topLeft.red() > 240 && topRight.red() < 15);
        QCOMPARE(topLeft, bottomLeft);
    } else if (kind == 2) {
        // Over 50 rows the first lies at 0.01 and the last at 0.99, which gives a red of about 252
        // and 3.
        QVERIFY(topLeft.red() > 240 && bottomLeft.red() < 15);
        QCOMPARE(topLeft, topRight);
    } else {
        // The radius is half of 100, so 50. Pixel 99 in the middle row lies about 49.5 from the
        // centre, at 0.99 of the way, and is almost black.
        QVERIFY(centre.red() > 240);
        QVERIFY(image.pixelColor(99, 25).red() < 15);
    }
}

// The Open and Save buttons run file dialogs filtered to gradient files; the file is written under exactly
// the name chosen.
void TestGradientEditor::openAndSaveThroughFileDialogs()
{
    QtBrush brush;
    QtDialogBrushGradient editor(&brush, nullptr);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QPushButton *open = nullptr;
    QPushButton *save = nullptr;
    for (QPushButton *button : editor.findChildren<QPushButton *>()) {
        // The buttons are told apart by their text, so renaming them in the editor means changing
        // this test too.
        if (button->text() == QStringLiteral("Open"))
            open = button;
        if (button->text() == QStringLiteral("Save"))
            save = button;
    }
    QVERIFY(open && save);

    // The name has no extension on purpose: if ".grd" were added on saving, the load below would
    // not find the file.
    const QString saved = m_dir.filePath(QStringLiteral("chosen-name"));
    QStringList filters;
    {
        ModalWatcher watcher([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            // The filters are copied while the dialog still exists and are compared after it has
            // closed.
            filters = dialog->nameFilters();
            dialog->selectFile(saved);
            // accept() is protected in QFileDialog but public in QDialog. The cast makes the call
            // possible, and as the function is virtual QFileDialog's own version still runs.
            static_cast<QDialog *>(dialog)->accept();
        });
        save->click();
        QVERIFY(watcher.seen());
    }
    QCOMPARE(filters, QStringList { "Gradient files (*.grd)" });
    Pairs written;
    QString error;
    // Read back through GradientFile and not through the editor, so the check does not depend on
    // the Open button tested next.
    QVERIFY2(GradientFile::load(saved, &written, &error), qPrintable(error));
    QCOMPARE(written, editor.gradientPairs());

    const QString other = writeFile(m_dir.filePath(QStringLiteral("other.grd")), { { 0.5, QColor(Qt::cyan) } });
    {
        ModalWatcher watcher([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            dialog->selectFile(other);
            static_cast<QDialog *>(dialog)->accept();
        });
        open->click();
        QVERIFY(watcher.seen());
    }
    // The single cyan pair differs from the default pairs the editor began with, so it must come
    // from the chosen file.
    QCOMPARE(editor.gradientPairs(), (Pairs { { 0.5, QColor(Qt::cyan) } }));
    // Accepting a file dialog must not close the editor along with it.
    QVERIFY(editor.isVisible());
}

// Supplies main(). The moc output is included below because the class with Q_OBJECT is declared in
// a source file and not in a header.
QTEST_MAIN(TestGradientEditor)
#include "tst_gradienteditor.moc"
