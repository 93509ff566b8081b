/*
 * Checks the texts that QtStatusBar shows for file size, cursor position, image size and zoom, and
 * the size formatting of ByteSize on its own. The data-driven tests pair an input with the exact
 * caption, so rounding, unit borders and separators are all fixed by the expected strings. A fresh
 * status bar is built in each test that needs one, so no caption carries over from one row to the
 * next.
 */
#include "ByteSize.h"
#include "QtStatusBar.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

class TestStatusBar : public QObject {
    Q_OBJECT

private slots:
    void byteSize_data();
    void byteSize();

    void initialCaptions();
    void positionAndReset();
    void imageSize_data();
    void imageSize();
    void zoomAndReset_data();
    void zoomAndReset();
    void fileSize_data();
    void fileSize();

private:
    // Handed to every status bar built here. The bars are locals of the test functions, so each is
    // gone before this widget is destroyed.
    QWidget m_owner;
};

void TestStatusBar::byteSize_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");

    // The 64-bit type carries through the products below; 1024 to the fourth power is 2^40 and
    // would overflow an int.
    const qint64 kb = 1024;
    QTest::newRow("zero") << qint64(0) << QStringLiteral("0 b");
    QTest::newRow("one") << qint64(1) << QStringLiteral("1 b");
    // Each unit starts strictly above one of it.
    QTest::newRow("1 Kb exactly") << kb << QStringLiteral("1024 b");
    // 1025 / 1024 is about 1.001, so one decimal shows 1.0 although the value is past the border.
    QTest::newRow("1 Kb + 1") << kb + 1 << QStringLiteral("1.0 Kb");
    QTest::newRow("1.5 Kb") << qint64(1536) << QStringLiteral("1.5 Kb");
    QTest::newRow("1 Mb exactly") << kb * kb << QStringLiteral("1024.0 Kb");
    QTest::newRow("1 Mb + 1") << kb * kb + 1 << QStringLiteral("1.0 Mb");
    QTest::newRow("3 Mb") << 3 * kb * kb << QStringLiteral("3.0 Mb");
    QTest::newRow("1 Gb exactly") << kb * kb * kb << QStringLiteral("1024.0 Mb");
    // Multiplied before it is halved, so the integer division loses nothing: 5 * 2^30 / 2 is
    // 2684354560 bytes, exactly 2.5 Gb.
    QTest::newRow("2.5 Gb") << 5 * kb * kb * kb / 2 << QStringLiteral("2.5 Gb");
    QTest::newRow("1 Tb exactly") << kb * kb * kb * kb << QStringLiteral("1024.0 Gb");
    QTest::newRow("3 Tb") << 3 * kb * kb * kb * kb << QStringLiteral("3.0 Tb");
    // Tb is the last unit, so the number itself grows past 1024 from here.
    QTest::newRow("4096 Tb") << 4096 * kb * kb * kb * kb << QStringLiteral("4096.0 Tb");
}

void TestStatusBar::byteSize()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(ByteSize::format(bytes), text);
}

void TestStatusBar::initialCaptions()
{
    QtStatusBar bar(&m_owner);
    QCOMPARE(bar.objectName(), QStringLiteral("QtStatusBar"));
    // Before a value is set each caption is the bare word, without a colon; the reset functions
    // have to come back to exactly this text.
    QCOMPARE(bar.fileText(), QStringLiteral("File"));
    QCOMPARE(bar.positionText(), QStringLiteral("Position"));
    QCOMPARE(bar.sizeText(), QStringLiteral("Size"));
    QCOMPARE(bar.zoomText(), QStringLiteral("Zoom"));
}

void TestStatusBar::positionAndReset()
{
    QtStatusBar bar(&m_owner);
    bar.setPosition(QPoint(50, 25));
    QCOMPARE(bar.positionText(), QStringLiteral("Position: 50, 25"));
    // The large coordinate shows that no thousands separator is put in.
    bar.setPosition(QPoint(0, 1234567));
    QCOMPARE(bar.positionText(), QStringLiteral("Position: 0, 1234567"));
    bar.resetPosition();
    QCOMPARE(bar.positionText(), QStringLiteral("Position"));
    // Only the position caption is reset.
    QCOMPARE(bar.zoomText(), QStringLiteral("Zoom"));
}

void TestStatusBar::imageSize_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QString>("text");

    // 100 x 50 x 4 bytes is 20000, and 20000 / 1024 is 19.53, shown as 19.5. The pixels are left
    // uninitialised, as only the dimensions and the byte count matter.
    QTest::newRow("100x50 ARGB32") << QImage(100, 50, QImage::Format_ARGB32)
                                   << QStringLiteral("Size: 100, 50 (19.5 Kb)");
    // 16 x 16 x 4 bytes is exactly 1024, still counted in bytes.
    QTest::newRow("16x16 RGB32") << QImage(16, 16, QImage::Format_RGB32) << QStringLiteral("Size: 16, 16 (1024 b)");
    // A null image has no size and no bytes, and must give zeros rather than the bare caption.
    QTest::newRow("null") << QImage() << QStringLiteral("Size: 0, 0 (0 b)");
}

void TestStatusBar::imageSize()
{
    QFETCH(QImage, image);
    QFETCH(QString, text);
    QtStatusBar bar(&m_owner);
    bar.setImageSize(image);
    QCOMPARE(bar.sizeText(), text);
}

void TestStatusBar::zoomAndReset_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QString>("text");

    QTest::newRow("1") << 1.0 << QStringLiteral("Zoom: 1.00");
    QTest::newRow("one zoom in") << 1.1 << QStringLiteral("Zoom: 1.10");
    // The product is not exactly 0.81 in binary, so this also depends on rounding to two decimals.
    QTest::newRow("two zooms out") << 0.9 * 0.9 << QStringLiteral("Zoom: 0.81");
    QTest::newRow("rounded") << 1.2345 << QStringLiteral("Zoom: 1.23");
}

void TestStatusBar::zoomAndReset()
{
    QFETCH(double, zoom);
    QFETCH(QString, text);
    QtStatusBar bar(&m_owner);
    bar.setZoom(zoom);
    QCOMPARE(bar.zoomText(), text);
    bar.resetZoom();
    QCOMPARE(bar.zoomText(), QStringLiteral("Zoom"));
}

void TestStatusBar::fileSize_data()
{
    QTest::addColumn<QString>("name");
    // bytes: a file of that many bytes in a temporary folder; -1 the name as it stands, -2 a folder, -3 missing.
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("untitled") << QStringLiteral("Unknown 1") << -1 << QStringLiteral("File size: 0 b");
    QTest::newRow("empty name") << QString() << -1 << QStringLiteral("File size: 0 b");
    QTest::newRow("missing") << QStringLiteral("missing.png") << -3 << QStringLiteral("File size: 0 b");
    QTest::newRow("empty file") << QStringLiteral("empty.png") << 0 << QStringLiteral("File size: 0 b");
    QTest::newRow("1536 bytes") << QStringLiteral("a.png") << 1536 << QStringLiteral("File size: 1.5 Kb");
    QTest::newRow("folder") << QStringLiteral("folder") << -2 << QStringLiteral("File size: 0 b");
}

void TestStatusBar::fileSize()
{
    QFETCH(QString, name);
    QFETCH(int, bytes);
    QFETCH(QString, text);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // For -1 the name is passed on untouched, as for an untitled document whose name is not a
    // path. The other rows get a path inside the temporary folder.
    const QString fileName = bytes == -1 ? name : dir.filePath(name);
    // A size of 0 comes in here too and creates an empty file, while -3 matches neither branch, so
    // the path stays missing. The file is closed at the end of the block, so all its bytes are on
    // the disk before the status bar asks for the size.
    if (bytes >= 0) {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(QByteArray(bytes, 'x')), qint64(bytes));
    } else if (bytes == -2) {
        // A folder has a size of its own on many file systems; the caption must still say 0 b.
        QVERIFY(QDir(dir.path()).mkdir(name));
    }

    QtStatusBar bar(&m_owner);
    bar.setFileSize(fileName);
    QCOMPARE(bar.fileText(), text);
}

// Creates the application before the test object, which is required because m_owner is a widget.
QTEST_MAIN(TestStatusBar)
#include "tst_statusbar.moc"
