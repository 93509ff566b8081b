/*
 * Drives the one shared DisplaySettings object and its Values struct from three sides. Values go
 * out to INI files in a temporary directory and are read back, to check key names, fallbacks and
 * clamping. They are passed to set() to see when changed is emitted, or altered in place through
 * stored(). Real canvases and selection tools then show whether the new values arrive, with canvas
 * pixels compared against a separately computed grid. Since the object outlives a test function,
 * cleanup() puts the defaults back, and later tests rely on starting from them.
 */
#include "DisplaySettings.h"
#include "ImageCompare.h"
#include "QtPen.h"
#include "QtToolSelectRectangle.h"
#include "QtWidgetImage.h"
#include "Reference.h"
#include "TransparencyGrid.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The shared display values: their keys in the settings file, the announcement of a change, and the canvases
// and selection tools that follow them.
class TestDisplaySettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this after each test function, once per data row and also after a failed
    // check, so one row cannot leak its values into the next.
    void cleanup();

    void defaults();
    void writtenThenReadBack();
    void missingOrInvalidKeysKeepDefaults();
    void invalidValuesAreNotWritten();
    // Qt Test finds this by the _data suffix and runs it first to build the table; the function of
    // the same name then runs once per row.
    void dimensionReadIntoGridRange_data();
    void dimensionReadIntoGridRange();
    void changedOnlyWhenSomethingDiffers_data();
    void changedOnlyWhenSomethingDiffers();
    void canvasRepaintsNewGridAtOnce();
    void directWriteShowsAtNextPaint();
    void nextSelectionTakesNewColours();

private:
    // Only builds a path. Tests pass different names, so a file left by one is not picked up by
    // another.
    QString iniFile(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

namespace {

// Each field differs from its default, so one that write() or read() skipped would come back as
// the default and fail the comparison.
DisplaySettings::Values someValues()
{
    DisplaySettings::Values values;
    values.selectColor1 = QColor(1, 2, 3);
    values.selectColor2 = QColor(4, 5, 6, 128);
    values.transparentColor1 = QColor(200, 10, 20);
    values.transparentColor2 = QColor(10, 200, 20);
    values.transparentDimension = 7;
    return values;
}

// With no opaque pixel, a canvas showing this image shows the grid alone. The fill is needed
// because a new QImage holds uninitialised pixels.
QImage transparentImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on to the widget; true would swallow the paint being counted.
        return false;
    }
};

} // namespace

// If this fails, Qt Test runs none of the test functions, so nothing tries to write into a missing
// directory.
void TestDisplaySettings::initTestCase() { QVERIFY(m_dir.isValid()); }

// The values are shared by the whole program: every test leaves the defaults behind.
void TestDisplaySettings::cleanup() { DisplaySettings::instance()->set(DisplaySettings::Values()); }

void TestDisplaySettings::defaults()
{
    const DisplaySettings::Values values = DisplaySettings::instance()->values();
    QCOMPARE(values.selectColor1, QColor(Qt::black));
    QCOMPARE(values.selectColor2, QColor(Qt::blue));
    QCOMPARE(values.transparentColor1, QColor(Qt::gray));
    QCOMPARE(values.transparentColor2, QColor(Qt::darkGray));
    QCOMPARE(values.transparentDimension, 2);
}

void TestDisplaySettings::writtenThenReadBack()
{
    const QString fileName = iniFile(QStringLiteral("written.ini"));
    {
        // The scope destroys the writer, whose destructor flushes the file, before the file is
        // opened again below.
        QSettings settings(fileName, QSettings::IniFormat);
        someValues().write(settings);
    }
    QSettings settings(fileName, QSettings::IniFormat);
    QStringList keys = settings.allKeys();
    keys.sort();
    QCOMPARE(keys,
        (QStringList {
            "SelectColor1", "SelectColor2", "TransparentColor1", "TransparentColor2", "TransparentDimension" }));
    // Raw keys are checked apart from read(): two keys swapped in both write() and read() would
    // survive the round trip unnoticed.
    QCOMPARE(settings.value(QStringLiteral("TransparentColor1")).value<QColor>(), QColor(200, 10, 20));
    QCOMPARE(settings.value(QStringLiteral("TransparentDimension")).toInt(), 7);
    const DisplaySettings::Values read = DisplaySettings::Values::read(settings);
    QVERIFY(read == someValues());
    // The translucent selection colour keeps its alpha.
    QCOMPARE(read.selectColor2.alpha(), 128);
}

void TestDisplaySettings::missingOrInvalidKeysKeepDefaults()
{
    const QString fileName = iniFile(QStringLiteral("partial.ini"));
    {
        QSettings settings(fileName, QSettings::IniFormat);
        // SelectColor1 and TransparentDimension stay missing, one colour is unparsable text and
        // one is an invalid QColor. The single good key shows that bad neighbours do not discard
        // it.
        settings.setValue(QStringLiteral("SelectColor2"), QColor(9, 8, 7));
        settings.setValue(QStringLiteral("TransparentColor1"), QStringLiteral("not a colour"));
        settings.setValue(QStringLiteral("TransparentColor2"), QColor());
    }
    const DisplaySettings::Values read = DisplaySettings::Values::read(QSettings(fileName, QSettings::IniFormat));
    QCOMPARE(read.selectColor1, QColor(Qt::black));
    QCOMPARE(read.selectColor2, QColor(9, 8, 7));
    QCOMPARE(read.transparentColor1, QColor(Qt::gray));
    QCOMPARE(read.transparentColor2, QColor(Qt::darkGray));
    QCOMPARE(read.transparentDimension, 2);
}

// Values set in place (the application's named members) may be anything; the file only ever gets valid ones.
void TestDisplaySettings::invalidValuesAreNotWritten()
{
    const QString fileName = iniFile(QStringLiteral("sanitised.ini"));
    DisplaySettings::Values values = someValues();
    values.selectColor1 = QColor();
    values.transparentColor2 = QColor();
    values.transparentDimension = -3;
    {
        QSettings settings(fileName, QSettings::IniFormat);
        values.write(settings);
    }
    const QSettings settings(fileName, QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("SelectColor1")).value<QColor>(), QColor(Qt::black));
    QCOMPARE(settings.value(QStringLiteral("SelectColor2")).value<QColor>(), someValues().selectColor2);
    QCOMPARE(settings.value(QStringLiteral("TransparentColor1")).value<QColor>(), someValues().transparentColor1);
    QCOMPARE(settings.value(QStringLiteral("TransparentColor2")).value<QColor>(), QColor(Qt::darkGray));
    // A negative size is clamped to the low end of the range, not replaced by the default: -3
    // becomes 0, not 2.
    QCOMPARE(settings.value(QStringLiteral("TransparentDimension")).toInt(), 0);
}

void TestDisplaySettings::dimensionReadIntoGridRange_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("read");
    QTest::newRow("in range") << QVariant(37) << 37;
    QTest::newRow("largest") << QVariant(100) << 100;
    QTest::newRow("5000 mm") << QVariant(5000) << 100;
    // Still fits an int, so the conversion succeeds and the limit of 100 has to come from
    // clamping.
    QTest::newRow("near 2^31") << QVariant(2147483000) << 100;
    QTest::newRow("negative") << QVariant(-4) << 0;
    // A failed toInt() yields 0, which is also a legal size, so expecting 2 proves that failure is
    // told apart from a stored 0.
    QTest::newRow("text keeps the default") << QVariant(QStringLiteral("wide")) << 2;
}

void TestDisplaySettings::dimensionReadIntoGridRange()
{
    QFETCH(QVariant, stored);
    QFETCH(int, read);
    const QString fileName = iniFile(QStringLiteral("dimension.ini"));
    // Rows share one file name, so the previous row's file goes first.
    QFile::remove(fileName);
    {
        QSettings settings(fileName, QSettings::IniFormat);
        settings.setValue(QStringLiteral("TransparentDimension"), stored);
    }
    QCOMPARE(DisplaySettings::Values::read(QSettings(fileName, QSettings::IniFormat)).transparentDimension, read);
}

void TestDisplaySettings::changedOnlyWhenSomethingDiffers_data()
{
    QTest::addColumn<int>("field"); // -1: nothing differs
    QTest::newRow("same values") << -1;
    QTest::newRow("select colour 1") << 0;
    QTest::newRow("select colour 2") << 1;
    QTest::newRow("grid colour 1") << 2;
    QTest::newRow("grid colour 2") << 3;
    QTest::newRow("grid dimension") << 4;
}

void TestDisplaySettings::changedOnlyWhenSomethingDiffers()
{
    QFETCH(int, field);
    DisplaySettings *shared = DisplaySettings::instance();
    shared->set(someValues());
    // Attached after the first set(), whose step away from the defaults is a change of its own and
    // would be counted.
    QSignalSpy spy(shared, &DisplaySettings::changed);
    DisplaySettings::Values next = someValues();
    // Each case alters a single field, so a comparison that overlooks it fails in that field's
    // row. -1 matches no case and leaves next equal to the current values.
    switch (field) {
    case 0:
        next.selectColor1 = Qt::white;
        break;
    case 1:
        next.selectColor2 = QColor(4, 5, 6); // only the alpha differs
        break;
    case 2:
        next.transparentColor1 = Qt::yellow;
        break;
    case 3:
        next.transparentColor2 = Qt::cyan;
        break;
    case 4:
        next.transparentDimension = 8;
        break;
    }
    shared->set(next);
    // No event loop runs in between, so the signal has to be emitted within set() itself.
    QCOMPARE(spy.count(), field < 0 ? 0 : 1);
    QVERIFY(shared->values() == next);
}

// The settings dialog's change reaches a canvas that is already on screen without anything else happening to
// it: it repaints by itself, with the new colours and the new cell size.
void TestDisplaySettings::canvasRepaintsNewGridAtOnce()
{
    QtWidgetImage canvas(nullptr, nullptr, nullptr);
    const QImage image = transparentImage(120, 90);
    canvas.setImage(image);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    const QImage before = canvas.grab().toImage();
    PaintCounter counter;
    canvas.installEventFilter(&counter);
    // Delivers paints still pending from show(), then the count restarts; a late one would
    // otherwise pass for the reaction to set().
    QCoreApplication::processEvents();
    counter.paints = 0;

    DisplaySettings::Values values = someValues();
    values.transparentDimension = 10;
    DisplaySettings::instance()->set(values);
    // Must come before the next grab(), which paints the widget itself and would raise the count.
    QTRY_VERIFY(counter.paints > 0);

    const QSize cell(
        TransparencyGrid::cellSize(10, canvas.logicalDpiX()), TransparencyGrid::cellSize(10, canvas.logicalDpiY()));
    // Guards the test: at this screen's resolution, 10 must give a larger cell than the default 2,
    // or a stale cell size could go unseen.
    QVERIFY(cell.width() > TransparencyGrid::cellSize(2, canvas.logicalDpiX()));
    const QImage expected = Reference::gridPerPixel(image, values.transparentColor1, values.transparentColor2, cell)
                                .convertToFormat(QImage::Format_RGB32);
    // Both sides are brought to RGB32, so the comparison is about colours and not about the format
    // grab() happens to return.
    const QImage shown = canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE_IMAGES(shown, expected);
    QVERIFY(shown != before.convertToFormat(QImage::Format_RGB32));
}

// The application object's named members write the shared values in place, unannounced: the canvas must not go
// on showing the grid it built before.
void TestDisplaySettings::directWriteShowsAtNextPaint()
{
    QtWidgetImage canvas(nullptr, nullptr, nullptr);
    const QImage image = transparentImage(40, 30);
    canvas.setImage(image);
    // The result is dropped on purpose: this paints once with the default grid, so anything the
    // canvas keeps from it is out of date after the write below.
    canvas.grab();
    DisplaySettings::instance()->stored().transparentColor2 = Qt::magenta;
    const QSize cell(
        TransparencyGrid::cellSize(2, canvas.logicalDpiX()), TransparencyGrid::cellSize(2, canvas.logicalDpiY()));
    // Gray and the size 2 are the defaults; only the second colour was written.
    const QImage expected = Reference::gridPerPixel(image, QColor(Qt::gray), QColor(Qt::magenta), cell)
                                .convertToFormat(QImage::Format_RGB32);
    QCOMPARE_IMAGES(canvas.grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
}

// A selection tool already running keeps its colours; the next one starts with the new select colour.
void TestDisplaySettings::nextSelectionTakesNewColours()
{
    QtWidgetImage canvas(nullptr, nullptr, nullptr);
    canvas.setImage(transparentImage(20, 20));
    QtPen pen;
    // Created before set(), so it has already taken the default black.
    QtToolSelectRectangle running(&canvas, &pen);
    DisplaySettings::instance()->set(someValues());
    QCOMPARE(running.selectPen().color(), QColor(Qt::black));
    QtToolSelectRectangle next(&canvas, &pen);
    QCOMPARE(next.selectPen().color(), QColor(1, 2, 3));
    // Pen and brush both start from selectColor1; selectColor2, here (4, 5, 6) with alpha 128,
    // appears in neither.
    QCOMPARE(next.selectBrush().color(), QColor(1, 2, 3));
}

QTEST_MAIN(TestDisplaySettings)
#include "tst_displaysettings.moc"
