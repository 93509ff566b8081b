/*
 * Drives the pen, brush and font docks through their real widgets and checks both directions: an
 * edit in a control reaches the dock's model, and a change on the model shows in the control.
 * Small helpers hide which of the three docks is at hand, so one test body serves several kinds
 * through a row table. Controls are found by their whatsThis text, which therefore has to match
 * exactly and be unique within a dock. Tests that open a modal dialog set up a ModalWatcher before
 * the mouse press, because the dialog is handled while that press is still being processed.
 */
#include "ModalWatcher.h"
#include "QtBrush.h"
#include "QtDockWidgetBrush.h"
#include "QtDockWidgetFont.h"
#include "QtDockWidgetPen.h"
#include "QtFont.h"
#include "QtPen.h"
#include "QtPushButtonColor.h"
#include "QtPushButtonFont.h"
#include "QtPushButtonGradient.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <climits>
#include <functional>
#include <memory>

// The kind column in the row tables is a DockKind stored as an int. A test that uses it builds a
// fresh dock for each row, so no row sees the edits of another.
class TestDocks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void frame_data();
    void frame();
    void rows_data();
    void rows();
    void fixedHeightInMainWindow();
    void modelOwnedByDock();

    void combosSetToolkitValues_data();
    void combosSetToolkitValues();
    void spinBoxRanges_data();
    void spinBoxRanges();
    void opacityFollowsAlpha_data();
    void opacityFollowsAlpha();
    void checkBoxesAndText();
    void brushColorOrGradient();

    void modelColorRepaintsButtonWithoutEmitting_data();
    void modelColorRepaintsButtonWithoutEmitting();
    void colorButtonRoundTrip_data();
    void colorButtonRoundTrip();
    void fontButtonReplacesFont_data();
    void fontButtonReplacesFont();
    void gradientButtonShowsGradient();
};

namespace {

// Unscoped, so the values turn into the int that the row tables carry; the rows still write
// int(Pen) because the column type must match exactly.
enum DockKind { Pen, Brush, Font };

// Builds the dock for a kind; any value other than Pen and Brush gives the font dock. There is no
// parent, so the returned pointer is the sole owner.
std::unique_ptr<QtDockWidget> makeDock(int kind)
{
    switch (kind) {
    case Pen:
        return std::make_unique<QtDockWidgetPen>(nullptr);
    case Brush:
        return std::make_unique<QtDockWidgetBrush>(nullptr);
    default:
        return std::make_unique<QtDockWidgetFont>(nullptr);
    }
}

// Each dock class is asked for its own setter after a cast, instead of through the base type. The
// last branch assumes a font dock, so a further kind of dock needs a branch of its own before it.
void setOpacityEnabled(QtDockWidget *dock, bool enabled)
{
    if (auto *pen = qobject_cast<QtDockWidgetPen *>(dock))
        pen->setOpacityEnabled(enabled);
    else if (auto *brush = qobject_cast<QtDockWidgetBrush *>(dock))
        brush->setOpacityEnabled(enabled);
    else
        static_cast<QtDockWidgetFont *>(dock)->setOpacityEnabled(enabled);
}

// Reads the opacity from the model, not from the spin box, so a test can tell whether an edit
// really arrived there.
double modelOpacity(QtDockWidget *dock)
{
    if (auto *pen = qobject_cast<QtDockWidgetPen *>(dock))
        return pen->qtPen()->opacity();
    if (auto *brush = qobject_cast<QtDockWidgetBrush *>(dock))
        return brush->qtBrush()->opacity();
    return static_cast<QtDockWidgetFont *>(dock)->qtFont()->opacity();
}

// Writes to the model without touching the control, which lets opacityFollowsAlpha() bring the two
// out of step on purpose.
void setModelOpacity(QtDockWidget *dock, double opacity)
{
    if (auto *pen = qobject_cast<QtDockWidgetPen *>(dock))
        pen->qtPen()->setOpacity(opacity);
    else if (auto *brush = qobject_cast<QtDockWidgetBrush *>(dock))
        brush->qtBrush()->setOpacity(opacity);
    else
        static_cast<QtDockWidgetFont *>(dock)->qtFont()->setOpacity(opacity);
}

// The one control of type T carrying whatsThis.
template <typename T> T *control(QWidget *dock, const QString &whatsThis)
{
    T *found = nullptr;
    for (T *widget : dock->findChildren<T *>()) {
        if (widget->whatsThis() != whatsThis)
            continue;
        // A second match gives null rather than an arbitrary pick, so a text used twice fails the
        // caller's check. Asking for QWidget can hit this, because a caption label carries the
        // same text as its control.
        if (found)
            return nullptr;
        found = widget;
    }
    return found;
}

// Returns the first label with exactly this text, colon included, or null when there is none.
QLabel *label(QWidget *dock, const QString &text)
{
    for (QLabel *candidate : dock->findChildren<QLabel *>())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

// The defaults mean "not in a grid": with row -1 and span 0 a comparison with any expected cell
// fails.
struct Cell {
    int row = -1;
    int column = -1;
    int columnSpan = 0;
};

// Finds the widget's cell in the grid of its parent, so the widget must have a parent. A parent
// with no layout or another kind of layout gives the default cell, as does a widget the grid does
// not hold itself.
Cell cellOf(QWidget *widget)
{
    auto *grid = qobject_cast<QGridLayout *>(widget->parentWidget()->layout());
    Cell cell;
    if (!grid)
        return cell;
    const int index = grid->indexOf(widget);
    if (index < 0)
        return cell;
    // Not used afterwards; getItemPosition() just needs somewhere to write it.
    int rowSpan;
    grid->getItemPosition(index, &cell.row, &cell.column, &rowSpan, &cell.columnSpan);
    return cell;
}

// grab() renders the widget anew, so this shows what it would paint now. It also sends a paint
// event, which a PaintCounter on the same widget would count.
QColor centreOf(QWidget *widget) { return widget->grab().toImage().pixelColor(widget->rect().center()); }

// Paint events reaching a widget, to see that a change schedules a repaint.
class PaintCounter : public QObject {
public:
    // The counter sees events from this moment on. Qt drops the filter by itself when the counter
    // is destroyed.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False lets the event go on to the widget; true would swallow it and the widget would not
        // be painted.
        return false;
    }
};

} // namespace

// Has to run before a font dock is made: checkBoxesAndText() expects this name as the initial text
// of its line edit.
void TestDocks::initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Dock Test")); }

// The title serves as both the window title and the object name in the test.
void TestDocks::frame_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::newRow("pen") << int(Pen) << "Pen";
    QTest::newRow("brush") << int(Brush) << "Brush";
    QTest::newRow("font") << int(Font) << "Font";
}

void TestDocks::frame()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    const auto dock = makeDock(kind);
    QCOMPARE(dock->windowTitle(), title);
    // The saved window state finds the dock by this name.
    QCOMPARE(dock->objectName(), title);
    QCOMPARE(dock->allowedAreas(), Qt::DockWidgetAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea));
    QVERIFY(!dock->isAreaAllowed(Qt::TopDockWidgetArea));
    QVERIFY(!dock->isAreaAllowed(Qt::BottomDockWidgetArea));
    // Checked with a cast first, which makes the static_cast on the next line valid.
    QVERIFY(qobject_cast<QGroupBox *>(dock->widget()));
    QVERIFY(static_cast<QGroupBox *>(dock->widget())->title().isEmpty());
    // Equal limits mean a fixed height. The next check makes sure that this height is not below
    // what the contents need.
    QCOMPARE(dock->minimumHeight(), dock->maximumHeight());
    QVERIFY(dock->minimumHeight() >= dock->widget()->minimumSizeHint().height());
}

// One row per control: its dock, its grid row, its caption if it has one, its exact class and its
// whatsThis text. These texts are also the keys by which the other tests find the controls.
void TestDocks::rows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("caption"); // the label in column 0; empty for controls over both columns
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("whatsThis");

    QTest::newRow("pen color") << int(Pen) << 0 << "Color:"
                               << "QtPushButtonColor"
                               << "Choose pen color";
    QTest::newRow("pen width") << int(Pen) << 1 << "Width:"
                               << "QSpinBox"
                               << "Choose pen width";
    QTest::newRow("pen cap") << int(Pen) << 2 << "Cap style:"
                             << "QComboBox"
                             << "Choose pen cap style";
    QTest::newRow("pen join") << int(Pen) << 3 << "Join style:"
                              << "QComboBox"
                              << "Choose pen join style";
    QTest::newRow("pen style") << int(Pen) << 4 << "Style:"
                               << "QComboBox"
                               << "Choose pen style";
    QTest::newRow("pen opacity") << int(Pen) << 5 << "Opacity:"
                                 << "QDoubleSpinBox"
                                 << "Choose the pen opacity";
    QTest::newRow("pen antialiasing") << int(Pen) << 6 << ""
                                      << "QCheckBox"
                                      << "Activate pen antialiasing hint";
    QTest::newRow("pen pick") << int(Pen) << 7 << ""
                              << "QCheckBox"
                              << "Use tool picker in pen color";

    // The caption is empty because no label shares this button's text. The button still belongs in
    // column 1 with a span of 1, since rows() treats just check boxes and line edits as wide.
    QTest::newRow("brush color") << int(Brush) << 0 << ""
                                 << "QtPushButtonColor"
                                 << "Choose the brush color";
    QTest::newRow("brush style") << int(Brush) << 1 << "Style:"
                                 << "QComboBox"
                                 << "Choose the brush style";
    QTest::newRow("brush gradient") << int(Brush) << 2 << ""
                                    << "QtPushButtonGradient"
                                    << "Generate brush gradient";
    QTest::newRow("brush opacity") << int(Brush) << 3 << "Opacity:"
                                   << "QDoubleSpinBox"
                                   << "Choose the brush opacity";
    QTest::newRow("brush radius") << int(Brush) << 4 << "Radius:"
                                  << "QSpinBox"
                                  << "Choose the brush radius for rectangle corners";
    QTest::newRow("brush antialiasing") << int(Brush) << 5 << ""
                                        << "QCheckBox"
                                        << "Activate brush antialiasing hint";
    QTest::newRow("brush pick") << int(Brush) << 6 << ""
                                << "QCheckBox"
                                << "Use tool picker in brush color";
    QTest::newRow("brush tolerance") << int(Brush) << 7 << "Tolerance:"
                                     << "QSpinBox"
                                     << "Choose how far a colour may be from the clicked one for the flood fill and "
                                        "the magic wand to take it (0 takes the clicked colour only)";
    QTest::newRow("brush 8-connected") << int(Brush) << 8 << ""
                                       << "QCheckBox"
                                       << "Let the flood fill and the magic wand spread across pixel corners, not only "
                                          "to the left, right, up and down";

    QTest::newRow("font font") << int(Font) << 0 << "Font:"
                               << "QtPushButtonFont"
                               << "Choose text font";
    QTest::newRow("font color") << int(Font) << 1 << "Color:"
                                << "QtPushButtonColor"
                                << "Choose text color";
    // The font rows go from 1 to 3 here; grid row 2 holds none of the controls listed.
    QTest::newRow("font horizontal") << int(Font) << 3 << "- Horizontal:"
                                     << "QComboBox"
                                     << "Choose text horizontal alignment";
    QTest::newRow("font vertical") << int(Font) << 4 << "- Vertical:"
                                   << "QComboBox"
                                   << "Choose text vertical alignment";
    QTest::newRow("font opacity") << int(Font) << 5 << "Opacity:"
                                  << "QDoubleSpinBox"
                                  << "Choose the text opacity";
    QTest::newRow("font bounding") << int(Font) << 6 << ""
                                   << "QCheckBox"
                                   << "Draw bounding rectangle around the text";
    QTest::newRow("font margin") << int(Font) << 7 << "Margin:"
                                 << "QSpinBox"
                                 << "Adjust bounding rectangle margin";
    QTest::newRow("font rotation") << int(Font) << 8 << "Rotation:"
                                   << "QSpinBox"
                                   << "Adjust text rotation";
    // The one control besides the check boxes that is expected to start in column 0 and span both
    // columns.
    QTest::newRow("font text") << int(Font) << 9 << ""
                               << "QLineEdit"
                               << "Write your text here";
    QTest::newRow("font antialiasing") << int(Font) << 10 << ""
                                       << "QCheckBox"
                                       << "Activate text antialiasing hint";
    QTest::newRow("font pick") << int(Font) << 11 << ""
                               << "QCheckBox"
                               << "Use tool picker in text color";
}

void TestDocks::rows()
{
    QFETCH(int, kind);
    QFETCH(int, row);
    QFETCH(QString, caption);
    QFETCH(QString, type);
    QFETCH(QString, whatsThis);

    const auto dock = makeDock(kind);
    // Good for rows without a caption. With a caption this finds both the label and the control
    // and returns null, so the branch below searches again.
    QWidget *widget = control<QWidget>(dock.get(), whatsThis);
    if (!caption.isEmpty()) {
        // The label shares the text with its control.
        QLabel *captionLabel = label(dock.get(), caption);
        QVERIFY(captionLabel);
        QCOMPARE(captionLabel->whatsThis(), whatsThis);
        QCOMPARE(cellOf(captionLabel).row, row);
        QCOMPARE(cellOf(captionLabel).column, 0);
        // The search starts afresh and skips the label, which leaves the control as the other
        // widget with this text.
        widget = nullptr;
        for (QWidget *candidate : dock->findChildren<QWidget *>())
            if (candidate != captionLabel && candidate->whatsThis() == whatsThis)
                widget = candidate;
    }
    QVERIFY(widget);
    // The meta-object gives the actual class name, so a widget of a derived class would not match
    // its base here.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), type);
    const Cell cell = cellOf(widget);
    QCOMPARE(cell.row, row);
    // An empty caption alone is not enough: the brush's colour and gradient buttons have none
    // either and still sit in column 1.
    const bool wide = caption.isEmpty() && (type == "QCheckBox" || type == "QLineEdit");
    QCOMPARE(cell.column, wide ? 0 : 1);
    QCOMPARE(cell.columnSpan, wide ? 2 : 1);
    if (auto *spinBox = qobject_cast<QAbstractSpinBox *>(widget))
        QVERIFY(spinBox->alignment() & Qt::AlignRight);
}

// Puts all three docks into a window far taller than they need and checks that they keep the
// height they had before.
void TestDocks::fixedHeightInMainWindow()
{
    QMainWindow window;
    auto *pen = new QtDockWidgetPen(&window);
    auto *brush = new QtDockWidgetBrush(&window);
    auto *font = new QtDockWidgetFont(&window);
    window.addDockWidget(Qt::LeftDockWidgetArea, pen);
    window.addDockWidget(Qt::LeftDockWidgetArea, brush);
    window.addDockWidget(Qt::RightDockWidgetArea, font);
    window.setCentralWidget(new QWidget(&window));
    const QList<QtDockWidget *> docks { pen, brush, font };
    // Recorded before the window is shown, so that the layout cannot have stretched the docks yet.
    QList<int> fixed;
    for (QtDockWidget *dock : docks)
        fixed << dock->height();
    window.resize(900, 1100);
    window.show();
    // The heights are meaningful only after the window has been shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < docks.size(); ++i) {
        // Not stretched by the tall window, and the contents get their natural height.
        QCOMPARE(docks.at(i)->height(), fixed.at(i));
        QCOMPARE(docks.at(i)->widget()->height(), docks.at(i)->widget()->sizeHint().height());
    }
}

// Each model is a child of its dock and must die with it. The QPointers turn null when their
// object is destroyed, which makes that visible after the deletes.
void TestDocks::modelOwnedByDock()
{
    auto *pen = new QtDockWidgetPen(nullptr);
    auto *brush = new QtDockWidgetBrush(nullptr);
    auto *font = new QtDockWidgetFont(nullptr);
    QPointer<QtPen> penModel = pen->qtPen();
    QPointer<QtBrush> brushModel = brush->qtBrush();
    QPointer<QtFont> fontModel = font->qtFont();
    QCOMPARE(penModel->parent(), pen);
    QCOMPARE(brushModel->parent(), brush);
    QCOMPARE(fontModel->parent(), font);
    delete pen;
    delete brush;
    delete font;
    QVERIFY(penModel.isNull());
    QVERIFY(brushModel.isNull());
    QVERIFY(fontModel.isNull());
}

// The items are listed in display order next to the toolkit values they must set. Item 1 is the
// initial one in every row, for example SquareCap or Center.
void TestDocks::combosSetToolkitValues_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("whatsThis");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QVector<int>>("values"); // toolkit value each item sets
    QTest::addColumn<int>("initial");

    QTest::newRow("cap") << int(Pen) << "Choose pen cap style" << QStringList { "FlatCap", "SquareCap", "RoundCap" }
                         << QVector<int> { Qt::FlatCap, Qt::SquareCap, Qt::RoundCap } << 1;
    QTest::newRow("join") << int(Pen) << "Choose pen join style"
                          << QStringList { "MiterJoin", "BevelJoin", "RoundJoin" }
                          << QVector<int> { Qt::MiterJoin, Qt::BevelJoin, Qt::RoundJoin } << 1;
    QTest::newRow("pen style") << int(Pen) << "Choose pen style"
                               << QStringList { "NoPen", "SolidLine", "DashLine", "DotLine", "DashDotLine",
                                      "DashDotDotLine" }
                               << QVector<int> { Qt::NoPen, Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                      Qt::DashDotDotLine }
                               << 1;
    QStringList brushItems { "NoBrush", "SolidPattern", "Dense1Pattern", "Dense2Pattern", "Dense3Pattern",
        "Dense4Pattern", "Dense5Pattern", "Dense6Pattern", "Dense7Pattern", "HorPattern", "VerPattern", "CrossPattern",
        "BDiagPattern", "FDiagPattern", "DiagCrossPattern" };
    QVector<int> brushValues;
    // Relies on these styles being consecutive, from NoBrush = 0 to DiagCrossPattern = 14, which
    // gives 15 values for the 15 names above.
    for (int style = Qt::NoBrush; style <= Qt::DiagCrossPattern; ++style)
        brushValues << style;
    QTest::newRow("brush style") << int(Brush) << "Choose the brush style" << brushItems << brushValues << 1;
    // The explicit int casts are needed for a vector of int, because braces do not allow these
    // flags to be taken over in another form than the column's type.
    const QVector<int> horizontal { int(Qt::AlignLeft), int(Qt::AlignHCenter), int(Qt::AlignRight) };
    QTest::newRow("horizontal") << int(Font) << "Choose text horizontal alignment"
                                << QStringList { "Left", "Center", "Right" } << horizontal << 1;
    const QVector<int> vertical { int(Qt::AlignTop), int(Qt::AlignVCenter), int(Qt::AlignBottom) };
    QTest::newRow("vertical") << int(Font) << "Choose text vertical alignment"
                              << QStringList { "Top", "Center", "Bottom" } << vertical << 1;
}

void TestDocks::combosSetToolkitValues()
{
    QFETCH(int, kind);
    QFETCH(QString, whatsThis);
    QFETCH(QStringList, items);
    QFETCH(QVector<int>, values);
    QFETCH(int, initial);

    const auto dock = makeDock(kind);
    auto *combo = control<QComboBox>(dock.get(), whatsThis);
    QVERIFY(combo);
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    QCOMPARE(shown, items);
    QCOMPARE(combo->currentIndex(), initial);

    // Reads from the model the attribute this combo box stands for. The pen dock has three such
    // boxes, so words in the whatsThis text tell them apart, and whatever is neither cap nor join
    // is the style.
    auto value = [&]() -> int {
        if (auto *pen = qobject_cast<QtDockWidgetPen *>(dock.get())) {
            if (whatsThis.contains("cap"))
                return pen->qtPen()->capStyle();
            if (whatsThis.contains("join"))
                return pen->qtPen()->joinStyle();
            return pen->qtPen()->style();
        }
        if (auto *brush = qobject_cast<QtDockWidgetBrush *>(dock.get()))
            return brush->qtBrush()->style();
        auto *font = static_cast<QtDockWidgetFont *>(dock.get())->qtFont();
        return whatsThis.contains("horizontal") ? int(font->horizontalAlignment()) : int(font->verticalAlignment());
    };
    // Before anything is selected, the model must already hold the value of the item shown.
    QCOMPARE(value(), values.at(initial));
    // Backwards, so that every item is a change.
    for (int i = items.size() - 1; i >= 0; --i) {
        combo->setCurrentIndex(i);
        QCOMPARE(value(), values.at(i));
    }
}

// Gives the range, unit and start value of each integer box. Margin and rotation have no practical
// upper limit, just the largest int.
void TestDocks::spinBoxRanges_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("whatsThis");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("initial");

    QTest::newRow("pen width") << int(Pen) << "Choose pen width" << 1 << 1000 << " [px]" << 1;
    QTest::newRow("brush radius") << int(Brush) << "Choose the brush radius for rectangle corners" << 0 << 100
                                  << " [px]" << 0;
    QTest::newRow("brush tolerance") << int(Brush)
                                     << "Choose how far a colour may be from the clicked one for the flood fill and "
                                        "the magic wand to take it (0 takes the clicked colour only)"
                                     << 0 << 100 << " [%]" << 0;
    QTest::newRow("font margin") << int(Font) << "Adjust bounding rectangle margin" << 0 << INT_MAX << " [px]" << 0;
    QTest::newRow("font rotation") << int(Font) << "Adjust text rotation" << 0 << INT_MAX << QString::fromUtf8(" [°]")
                                   << 0;
}

// The boxes clamp to their ranges, and what they show is what the model holds.
void TestDocks::spinBoxRanges()
{
    QFETCH(int, kind);
    QFETCH(QString, whatsThis);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QString, suffix);
    QFETCH(int, initial);

    const auto dock = makeDock(kind);
    auto *box = control<QSpinBox>(dock.get(), whatsThis);
    QVERIFY(box);
    QCOMPARE(box->minimum(), minimum);
    QCOMPARE(box->maximum(), maximum);
    QCOMPARE(box->suffix(), suffix);
    QCOMPARE(box->value(), initial);
    // Returns double because the font's rotation is a real number while the others are whole. A
    // double holds INT_MAX exactly, so the comparison with the maximum is sound.
    auto modelValue = [&]() -> double {
        if (auto *pen = qobject_cast<QtDockWidgetPen *>(dock.get()))
            return pen->qtPen()->width();
        if (auto *brush = qobject_cast<QtDockWidgetBrush *>(dock.get()))
            return whatsThis.contains("how far") ? brush->qtBrush()->tolerance() : brush->qtBrush()->radius();
        auto *font = static_cast<QtDockWidgetFont *>(dock.get())->qtFont();
        return whatsThis.contains("rotation") ? font->rotation() : font->margin();
    };
    // The order makes each step a real change. For the pen width it goes 1000, then 8, then 0,
    // which the box clamps to 1, and the model must follow each time.
    box->setValue(maximum);
    QCOMPARE(modelValue(), double(maximum));
    box->setValue(minimum + 7);
    QCOMPARE(modelValue(), double(minimum + 7));
    box->setValue(minimum - 1);
    QCOMPARE(box->value(), minimum);
    QCOMPARE(modelValue(), double(minimum));
}

// These rows also serve modelColorRepaintsButtonWithoutEmitting(), so a change here affects that
// test as well.
void TestDocks::opacityFollowsAlpha_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("whatsThis");
    QTest::newRow("pen") << int(Pen) << "Choose the pen opacity";
    QTest::newRow("brush") << int(Brush) << "Choose the brush opacity";
    QTest::newRow("font") << int(Font) << "Choose the text opacity";
}

// Editable only for images with alpha, and reset to 1.0 on every switch, whichever way.
void TestDocks::opacityFollowsAlpha()
{
    QFETCH(int, kind);
    QFETCH(QString, whatsThis);

    const auto dock = makeDock(kind);
    auto *box = control<QDoubleSpinBox>(dock.get(), whatsThis);
    QLabel *caption = label(dock.get(), QStringLiteral("Opacity:"));
    QVERIFY(box);
    QVERIFY(caption);
    QCOMPARE(box->minimum(), 0.0);
    QCOMPARE(box->maximum(), 1.0);
    QCOMPARE(box->decimals(), 1);
    QCOMPARE(box->singleStep(), 0.1);
    // A new dock starts with opacity locked at 1.0, caption greyed out along with the box, until
    // setOpacityEnabled() allows it.
    QVERIFY(!box->isEnabled());
    QVERIFY(!caption->isEnabled());
    QCOMPARE(box->value(), 1.0);

    setOpacityEnabled(dock.get(), true);
    QVERIFY(box->isEnabled());
    QVERIFY(caption->isEnabled());
    box->setValue(0.3);
    QCOMPARE(modelOpacity(dock.get()), 0.3);

    // Switching off must bring back 1.0 in the box and in the model, or an opacity of 0.3 would
    // stay in force with no way to edit it.
    setOpacityEnabled(dock.get(), false);
    QVERIFY(!box->isEnabled());
    QVERIFY(!caption->isEnabled());
    QCOMPARE(box->value(), 1.0);
    QCOMPARE(modelOpacity(dock.get()), 1.0);

    // The box already shows 1.0, so it has nothing to emit: the model is reset all the same.
    setModelOpacity(dock.get(), 0.4);
    setOpacityEnabled(dock.get(), true);
    QCOMPARE(box->value(), 1.0);
    QCOMPARE(modelOpacity(dock.get()), 1.0);
    // Now the box itself is off the default. Enabling it a second time is no change of state, yet
    // it must still go back from 0.6 to 1.0.
    box->setValue(0.6);
    setOpacityEnabled(dock.get(), true);
    QCOMPARE(box->value(), 1.0);
    QCOMPARE(modelOpacity(dock.get()), 1.0);
}

void TestDocks::checkBoxesAndText()
{
    QtDockWidgetPen pen(nullptr);
    QtDockWidgetBrush brush(nullptr);
    QtDockWidgetFont font(nullptr);
    // Ties one check box to the model flag it controls. The readers capture the docks above by
    // reference, so the docks must outlive this table.
    struct Flag {
        QWidget *dock;
        const char *whatsThis;
        std::function<bool()> read;
        bool initial;
    };
    const Flag flags[] = {
        { &pen, "Activate pen antialiasing hint", [&] { return pen.qtPen()->antialiasing(); }, false },
        { &pen, "Use tool picker in pen color", [&] { return pen.qtPen()->pick(); }, true },
        { &brush, "Activate brush antialiasing hint", [&] { return brush.qtBrush()->antialiasing(); }, false },
        { &brush, "Use tool picker in brush color", [&] { return brush.qtBrush()->pick(); }, false },
        { &brush,
            "Let the flood fill and the magic wand spread across pixel corners, not only to the left, right, up and "
            "down",
            [&] { return brush.qtBrush()->eightConnected(); }, false },
        { &font, "Draw bounding rectangle around the text", [&] { return font.qtFont()->boundingRectangle(); }, false },
        { &font, "Activate text antialiasing hint", [&] { return font.qtFont()->antialiasing(); }, false },
        { &font, "Use tool picker in text color", [&] { return font.qtFont()->pick(); }, false },
    };
    // Two clicks per box: the first must flip the flag, the second must bring it back, so a box
    // that can only set its flag fails.
    for (const Flag &flag : flags) {
        auto *box = control<QCheckBox>(flag.dock, QString::fromLatin1(flag.whatsThis));
        // Prints the whatsThis text on failure, since all flags share this one loop and the line
        // alone would not tell which box is missing.
        QVERIFY2(box, flag.whatsThis);
        QCOMPARE(box->isChecked(), flag.initial);
        QCOMPARE(flag.read(), flag.initial);
        box->click();
        QCOMPARE(flag.read(), !flag.initial);
        box->click();
        QCOMPARE(flag.read(), flag.initial);
    }

    // Set on the model by anyone else, tolerance and connectivity show in the brush dock.
    auto *tolerance = control<QSpinBox>(&brush,
        QStringLiteral("Choose how far a colour may be from the clicked one for the flood fill and the magic wand to "
                       "take it (0 takes the clicked colour only)"));
    auto *eightConnected = control<QCheckBox>(&brush,
        QStringLiteral("Let the flood fill and the magic wand spread across pixel corners, not only to the left, "
                       "right, up and down"));
    QVERIFY(tolerance && eightConnected);
    // Both values differ from the defaults of 0 and off, so the two checks below can pass only if
    // the controls follow the model.
    brush.qtBrush()->setTolerance(42);
    brush.qtBrush()->setEightConnected(true);
    QCOMPARE(tolerance->value(), 42);
    QVERIFY(eightConnected->isChecked());

    auto *text = control<QLineEdit>(&font, QStringLiteral("Write your text here"));
    QVERIFY(text);
    QCOMPARE(text->text(), QStringLiteral("Dock Test"));
    // Typed at the end of the initial text, so the model must hold that text with the new
    // character appended.
    QTest::keyClicks(text, QStringLiteral("!"));
    QCOMPARE(font.qtFont()->text(), QStringLiteral("Dock Test!"));
    // clear() emits textChanged but not textEdited, so the model has to follow changes made by
    // code as well as typing.
    text->clear();
    QCOMPARE(font.qtFont()->text(), QString());
}

// The two radio buttons decide whether the brush paints with its colour or its gradient; exactly
// one of them is to be checked after every click.
void TestDocks::brushColorOrGradient()
{
    QtDockWidgetBrush dock(nullptr);
    QtBrush *brush = dock.qtBrush();
    auto *useColor = control<QRadioButton>(&dock, QStringLiteral("Use brush color"));
    auto *useGradient = control<QRadioButton>(&dock, QStringLiteral("Use brush gradient"));
    QVERIFY(useColor);
    QVERIFY(useGradient);
    QCOMPARE(useColor->text(), QStringLiteral("Color:"));
    QCOMPARE(useGradient->text(), QStringLiteral("Gradient"));
    QVERIFY(useColor->isChecked());
    QVERIFY(!useGradient->isChecked());

    useGradient->click();
    QVERIFY(brush->useGradient());
    QVERIFY(!useColor->isChecked());
    // A second click on the checked button must leave gradient mode on: the click selects and does
    // not toggle.
    useGradient->click();
    QVERIFY(brush->useGradient());
    useColor->click();
    QVERIFY(!brush->useGradient());
    QVERIFY(!useGradient->isChecked());
    // Clicking the checked colour radio keeps colour mode.
    brush->setUseGradient(true);
    // The model was put into gradient mode directly just before. Whatever the radio buttons showed
    // then, this click must end with colour mode in both places.
    useColor->click();
    QVERIFY(useColor->isChecked());
    QVERIFY(!brush->useGradient());
}

// Borrows the three dock kinds. The whatsThis column comes along with them and is not fetched by
// this test.
void TestDocks::modelColorRepaintsButtonWithoutEmitting_data() { opacityFollowsAlpha_data(); }

// A colour set on the model elsewhere (the picker) shows in the dock's button; the button does not send it back.
void TestDocks::modelColorRepaintsButtonWithoutEmitting()
{
    QFETCH(int, kind);
    const auto dock = makeDock(kind);
    dock->resize(dock->sizeHint());
    dock->show();
    QVERIFY(QTest::qWaitForWindowExposed(dock.get()));
    auto *button = dock->findChild<QtPushButtonColor *>();
    QVERIFY(button);
    // Both spies are in place before the colour changes, so an echo sent at once by the button
    // would be counted.
    QSignalSpy buttonSpy(button, &QtPushButtonColor::colorChanged);
    const QColor picked(18, 171, 52);

    // Held by pointer because the model, and so the signal to watch, depends on the kind of dock
    // found below.
    std::unique_ptr<QSignalSpy> modelSpy;
    if (auto *pen = qobject_cast<QtDockWidgetPen *>(dock.get())) {
        modelSpy = std::make_unique<QSignalSpy>(pen->qtPen(), &QtPen::colorChanged);
        pen->qtPen()->setColor(picked);
    } else if (auto *brush = qobject_cast<QtDockWidgetBrush *>(dock.get())) {
        modelSpy = std::make_unique<QSignalSpy>(brush->qtBrush(), &QtBrush::colorChanged);
        brush->qtBrush()->setColor(picked);
    } else {
        auto *font = static_cast<QtDockWidgetFont *>(dock.get())->qtFont();
        modelSpy = std::make_unique<QSignalSpy>(font, &QtFont::colorChanged);
        font->setColor(picked);
    }
    // Counted from here, with no event handled since the colour was set: every paint counted shows it.
    PaintCounter paints(button);
    // The button must know the colour already, before any event has been handled; only the repaint
    // has to wait for the event loop.
    QCOMPARE(button->color(), picked);
    // Runs the event loop until a paint arrives or the wait times out. It has to come before
    // centreOf(), whose grab() causes a paint event of its own.
    QTRY_VERIFY(paints.count > 0);
    QCOMPARE(centreOf(button), picked);
    // An emission here would mean that the button sends the colour back to the model it came from.
    // The single model signal below confirms that nothing went round.
    QCOMPARE(buttonSpy.count(), 0);
    QCOMPARE(modelSpy->count(), 1);
}

// Accepting is tried for every dock, cancelling for the pen dock alone.
void TestDocks::colorButtonRoundTrip_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("accept");
    QTest::newRow("pen accepted") << int(Pen) << true;
    QTest::newRow("brush accepted") << int(Brush) << true;
    QTest::newRow("font accepted") << int(Font) << true;
    QTest::newRow("pen cancelled") << int(Pen) << false;
}

// Pressing the colour button opens the colour dialog at once; an accepted colour reaches the model once and
// comes back to the button without a loop. A cancelled dialog changes nothing.
void TestDocks::colorButtonRoundTrip()
{
    QFETCH(int, kind);
    QFETCH(bool, accept);
    const auto dock = makeDock(kind);
    dock->show();
    QVERIFY(QTest::qWaitForWindowExposed(dock.get()));
    auto *button = dock->findChild<QtPushButtonColor *>();
    QVERIFY(button);
    const QColor before = button->color();
    // Reads the colour from whichever model the dock holds, to compare it with the button before
    // and after the dialog.
    auto modelColor = [&]() -> QColor {
        if (auto *pen = qobject_cast<QtDockWidgetPen *>(dock.get()))
            return pen->qtPen()->color();
        if (auto *brush = qobject_cast<QtDockWidgetBrush *>(dock.get()))
            return brush->qtBrush()->color();
        return static_cast<QtDockWidgetFont *>(dock.get())->qtFont()->color();
    };
    QCOMPARE(modelColor(), before);
    QSignalSpy buttonSpy(button, &QtPushButtonColor::colorChanged);
    const QColor chosen(200, 100, 50);
    QColor offered;
    ModalWatcher watcher([&](QWidget *modal) {
        auto *dialog = qobject_cast<QColorDialog *>(modal);
        // Any other modal window is closed at once, because the press below could not return while
        // it is open. The missing dialog then shows up in the checks that follow.
        if (!dialog) {
            modal->close();
            return;
        }
        // Noted before the new colour is set, to prove that the dialog opened with the colour the
        // button had.
        offered = dialog->currentColor();
        dialog->setCurrentColor(chosen);
        accept ? dialog->accept() : dialog->reject();
    });
    // Returns only once the dialog has been accepted or rejected by the callback above, as the
    // dialog opens on the press and not on the release.
    QTest::mousePress(button, Qt::LeftButton);
    QVERIFY(watcher.seen());
    // The button must be up again by itself, because no release event has been sent to it yet.
    QVERIFY(!button->isDown());
    QTest::mouseRelease(button, Qt::LeftButton);
    QCOMPARE(offered, before);
    const QColor expected = accept ? chosen : before;
    QCOMPARE(button->color(), expected);
    QCOMPARE(modelColor(), expected);
    // One emission when accepted and none when cancelled. A second one would mean that the model's
    // answer made the button emit again.
    QCOMPARE(buttonSpy.count(), accept ? 1 : 0);
    QCOMPARE(centreOf(button), expected);
}

void TestDocks::fontButtonReplacesFont_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("cancelled") << false;
}

// Follows the same path as the colour button, but with the font dialog. The colour and text are
// set first so that their survival can be checked at the end.
void TestDocks::fontButtonReplacesFont()
{
    QFETCH(bool, accept);
    QtDockWidgetFont dock(nullptr);
    dock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dock));
    QtFont *font = dock.qtFont();
    font->setColor(Qt::magenta);
    font->setText(QStringLiteral("kept"));
    auto *button = dock.findChild<QtPushButtonFont *>();
    QVERIFY(button);
    QVERIFY(!button->icon().isNull());
    QVERIFY(button->text().isEmpty());
    // Copies just the QFont part of the model, so it stays as it was when the model's font is
    // replaced.
    const QFont before = *font;
    QFont chosen = before;
    // Nine points larger than before, so the accepted font cannot be mistaken for the old one.
    chosen.setPointSize(before.pointSize() + 9);
    QSignalSpy spy(button, &QtPushButtonFont::fontChanged);
    ModalWatcher watcher([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFontDialog *>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        dialog->setCurrentFont(chosen);
        accept ? dialog->accept() : dialog->reject();
    });
    QTest::mousePress(button, Qt::LeftButton);
    QVERIFY(watcher.seen());
    QTest::mouseRelease(button, Qt::LeftButton);
    // Must stand before spy.at(0) is read: if nothing was emitted, this check ends the test
    // instead of an access to an empty list.
    QCOMPARE(spy.count(), accept ? 1 : 0);
    // The expected font is the one announced by the button, not the one asked for; of the request
    // itself just the point size is checked, below.
    const QFont expected = accept ? spy.at(0).at(0).value<QFont>() : before;
    QCOMPARE(static_cast<const QFont &>(*font), expected);
    if (accept)
        QCOMPARE(font->pointSize(), chosen.pointSize());
    // Only the font part was replaced.
    QCOMPARE(font->color(), QColor(Qt::magenta));
    QCOMPARE(font->text(), QStringLiteral("kept"));
}

// The gradient button paints the brush's gradient of its current kind, used or not.
void TestDocks::gradientButtonShowsGradient()
{
    QtDockWidgetBrush dock(nullptr);
    dock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dock));
    auto *button = dock.findChild<QtPushButtonGradient *>();
    QVERIFY(button);
    // Kind 1 runs from left to right, so blue must appear at the left edge and yellow at the right
    // one. The dock is still in colour mode, which must not matter to the button.
    dock.qtBrush()->setGradient(1, { { 0.0, QColor(Qt::blue) }, { 1.0, QColor(Qt::yellow) } });
    button->update();
    const QImage face = button->grab().toImage();
    // The colour button's helper is used for the gradient button too, so both are expected to have
    // the same frame around their painted area.
    const QRect inner = QtPushButtonColor::innerRect(button);
    // The exact margin of 6 pixels is checked at 96 dots per inch alone; at other densities the
    // test relies on the rectangle returned.
    if (button->logicalDpiX() == 96 && button->logicalDpiY() == 96)
        QCOMPARE(inner.topLeft(), QPoint(6, 6));
    const QColor left = face.pixelColor(inner.left(), inner.center().y());
    const QColor right = face.pixelColor(inner.right(), inner.center().y());
    // Blue is (0, 0, 255) and yellow is (255, 255, 0), so red and blue swap places between the two
    // ends. The limits of 240 and 15 leave room because an edge pixel lies slightly inside the
    // gradient.
    QVERIFY2(left.blue() > 240 && left.red() < 15, qPrintable(left.name()));
    QVERIFY2(right.red() > 240 && right.blue() < 15, qPrintable(right.name()));
    // Outside the inner rectangle the face is the button's own.
    QVERIFY(face.pixelColor(inner.left() - 2, inner.center().y()) != left);
}

// Creates the application and runs the slots. The moc include below must stay in this file, since
// the Q_OBJECT class is declared here and not in a header.
QTEST_MAIN(TestDocks)
#include "tst_docks.moc"
