/*
 * Drives the dialog that asks for a new image's size and the dialog that lists an image file's
 * properties, checking what a user would see and press. The tests find spin boxes, labels and
 * buttons as child widgets, set values or send keys, then read the outcome through size(),
 * refusal(), result() and rowTexts(). Expected property rows come from small images built here and
 * saved at an exact file length in one temporary directory. A test with a _data partner runs once
 * for each of its rows, with a new dialog each time.
 */
#include "ByteSize.h"
#include "CraftedImages.h"
#include "DecodeBudget.h"
#include "QtDialogNew.h"
#include "QtDialogProperties.h"

#include <QApplication>
#include <QBuffer>
#include <QColorSpace>
#include <QDialogButtonBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

// QtTest runs the private slots in the order they are declared and pairs a _data slot with its
// test by name alone, so the two must be renamed together or QFETCH finds no data.
class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void newOffersDefaultSize();
    void newSpinBoxes();
    void newRefusesZeroAndNegative_data();
    void newRefusesZeroAndNegative();
    void newRefusesTypedZero();
    void newButtons();
    void newTypingReplacesTheOfferedWidth();
    void newRefusesSizesBeyondTheBudget_data();
    void newRefusesSizesBeyondTheBudget();

    void propertiesOfImageFile_data();
    void propertiesOfImageFile();
    void propertiesWithoutImage_data();
    void propertiesWithoutImage();
    void propertiesCloses();

private:
    QString writePaddedPng(const QString &name, const QImage &image, int fileSize);
    static void verifyFixedFrame(QDialog *dialog);

    QTemporaryDir m_dir;
};

namespace {

// Callers take index 0 as the width and index 1 as the height; newSpinBoxes confirms that order
// through the help texts and size().
QList<QSpinBox *> spinBoxes(QDialog *dialog) { return dialog->findChildren<QSpinBox *>(); }

// The expected rows rest on these values: 30 × 20 pixels of 4 bytes are 2400 bytes, 30 / 2000 m is
// 15.0 mm and 20 / 4000 m is 5.0 mm. The two densities differ, so swapped axes would show.
QImage colourImage()
{
    QImage image(30, 20, QImage::Format_ARGB32);
    image.fill(QColor(200, 40, 10));
    image.setPixelColor(3, 4, QColor(0, 0, 255, 0));
    image.setDotsPerMeterX(2000);
    image.setDotsPerMeterY(4000);
    return image;
}

// At 3780 dots a metre, 30 pixels measure 7.94 mm and 20 pixels 5.29 mm, which the rows show as
// 7.9 and 5.3.
QImage greyImage()
{
    QImage image(30, 20, QImage::Format_Grayscale8);
    image.fill(128);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
}

} // namespace

// When this fails, QtTest runs none of the other tests, so they need not check the directory
// themselves.
void TestDialogs::initTestCase() { QVERIFY(m_dir.isValid()); }

// A PNG followed by padding: the reader stops at the end chunk, so the image still decodes while the file has
// exactly the size the size rows are checked against.
QString TestDialogs::writePaddedPng(const QString &name, const QImage &image, int fileSize)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A null string reports failure. A PNG already longer than fileSize is one, because padding
    // can only lengthen it and its count below must not be negative.
    if (!image.save(&buffer, "PNG") || bytes.size() > fileSize)
        return QString();
    bytes.append(QByteArray(fileSize - bytes.size(), '\0'));
    const QString fileName = m_dir.filePath(name);
    QFile file(fileName);
    // A short write fails too. On success the file is closed when it goes out of scope, so the
    // caller finds the full length on disk.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != fileSize)
        return QString();
    return fileName;
}

// Through a QDialog pointer, size() is the window's own size. On a QtDialogNew the same call gives
// the chosen image size, because QWidget::size() is not virtual. A failed check returns from this
// function only: the test is marked as failed, but its caller goes on.
void TestDialogs::verifyFixedFrame(QDialog *dialog)
{
    QVERIFY(dialog->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog->minimumSize(), dialog->size());
    QCOMPARE(dialog->maximumSize(), dialog->size());
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    // Cancel too shows the OK icon.
    const QImage okIcon = dialog->style()->standardIcon(QStyle::SP_DialogOkButton).pixmap(16).toImage();
    // Otherwise a style without this icon would have null images compared with each other, and the
    // loop would pass.
    QVERIFY(!okIcon.isNull());
    for (QAbstractButton *button : buttons->buttons())
        QCOMPARE(button->icon().pixmap(16).toImage(), okIcon);
}

void TestDialogs::newOffersDefaultSize()
{
    QtDialogNew dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("New"));
    QCOMPARE(dialog.size(), QSize(500, 500));
    verifyFixedFrame(&dialog);
}

void TestDialogs::newSpinBoxes()
{
    QtDialogNew dialog(nullptr);
    const QList<QSpinBox *> boxes = spinBoxes(&dialog);
    QCOMPARE(boxes.size(), 2);
    const QStringList help { QStringLiteral("Width for the new image"), QStringLiteral("Height for the new image") };
    const QStringList captions { QStringLiteral("Width:"), QStringLiteral("Height:") };
    for (int i = 0; i < 2; ++i) {
        QSpinBox *box = boxes.at(i);
        QCOMPARE(box->minimum(), 1);
        // The range ends at the largest int, so the boxes do not enforce the budget: too large a
        // size can be entered and is then turned down through refusal().
        QCOMPARE(box->maximum(), 2147483647);
        QCOMPARE(box->suffix(), QStringLiteral(" [px]"));
        QCOMPARE(box->value(), 500);
        QVERIFY(box->alignment() & Qt::AlignRight);
        QCOMPARE(box->whatsThis(), help.at(i));
        QLabel *caption = nullptr;
        for (QLabel *label : dialog.findChildren<QLabel *>())
            if (label->text() == captions.at(i))
                caption = label;
        QVERIFY(caption);
        QCOMPARE(caption->whatsThis(), help.at(i));
    }
    // Width is the first box, height the second.
    boxes.at(0)->setValue(640);
    boxes.at(1)->setValue(2147483647);
    QCOMPARE(dialog.size(), QSize(640, 2147483647));
}

void TestDialogs::newRefusesZeroAndNegative_data()
{
    QTest::addColumn<int>("requested");
    QTest::newRow("zero") << 0;
    QTest::newRow("minus one") << -1;
    QTest::newRow("most negative") << int(-2147483647 - 1);
}

void TestDialogs::newRefusesZeroAndNegative()
{
    QFETCH(int, requested);
    QtDialogNew dialog(nullptr);
    // setValue() clamps to the box's range, so 0, -1 and the most negative int each end as the
    // minimum, 1.
    for (QSpinBox *box : spinBoxes(&dialog))
        box->setValue(requested);
    QCOMPARE(dialog.size(), QSize(1, 1));
}

// Typed text takes another way than setValue(): the box settles on a value at Return. Ctrl+A comes
// first so that the keys replace the offered 500 instead of adding digits to it.
void TestDialogs::newRefusesTypedZero()
{
    QtDialogNew dialog(nullptr);
    QSpinBox *width = spinBoxes(&dialog).at(0);
    QTest::keyClick(width, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(width, QStringLiteral("0"));
    QTest::keyClick(width, Qt::Key_Return);
    // 0 is below the minimum, and the box goes back to the value it had, not to 1.
    QCOMPARE(width->value(), 500);
    QTest::keyClick(width, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(width, QStringLiteral("-7"));
    QTest::keyClick(width, Qt::Key_Return);
    QVERIFY2(width->value() >= 1, qPrintable(QString::number(width->value())));
}

void TestDialogs::newButtons()
{
    QtDialogNew dialog(nullptr);
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    dialog.show();
    buttons->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());

    // Accepting has hidden the dialog, so it is shown again; the same object must now turn its
    // result from Accepted to Rejected.
    dialog.show();
    buttons->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

// The width's text is selected when the dialog opens: typing a number gives that number.
void TestDialogs::newTypingReplacesTheOfferedWidth()
{
    QtDialogNew dialog(nullptr);
    dialog.show();
    dialog.activateWindow();
    // Focus exists only in the active window, and activation arrives some time after the request,
    // so both are waited for before a key is sent.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTRY_VERIFY(QApplication::focusWidget());
    QWidget *focus = QApplication::focusWidget();
    QCOMPARE(focus, static_cast<QWidget *>(spinBoxes(&dialog).at(0)));
    QTest::keyClicks(focus, QStringLiteral("800"));
    QCOMPARE(dialog.size(), QSize(800, 500));
    // Tab to the height: the same.
    QTest::keyClick(focus, Qt::Key_Tab);
    // Tab has moved the focus, so the widget is asked for again: the variable focus still points
    // to the width box.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("600"));
    QCOMPARE(dialog.size(), QSize(800, 600));
}

void TestDialogs::newRefusesSizesBeyondTheBudget_data()
{
    // Row values must have exactly the column's type, hence the qint64 casts. A maxPixels of 1 and
    // a maxBytes of 0 are markers which the test replaces with the hard pixel limit and 4 MB.
    QTest::addColumn<qint64>("maxPixels");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("reason"); // empty: accepted
    const qint64 megabyte = qint64(1) << 20;
    QTest::newRow("within") << qint64(1000000) << 64 * megabyte << QSize(1000, 1000) << QString();
    QTest::newRow("pixels at the limit") << qint64(1000000) << 64 * megabyte << QSize(2000, 500) << QString();
    // One more row of pixels makes 1,001,000. At 4 bytes each they stay far below 64 MB, so the
    // pixel limit alone refuses them.
    QTest::newRow("one pixel too many")
        << qint64(1000000) << 64 * megabyte << QSize(1000, 1001)
        << QStringLiteral("1000 × 1001 pixels are too many: an image may have up to 1.0 megapixels.");
    QTest::newRow("height typed past the limit")
        << qint64(1000000) << 64 * megabyte << QSize(800, 500500)
        << QStringLiteral("800 × 500500 pixels are too many: an image may have up to 1.0 megapixels.");
    // Four bytes a pixel: 4 MB hold 1024 × 1024.
    QTest::newRow("memory at the limit") << qint64(1) << qint64(0) << QSize(1024, 1024) << QString();
    // 1024 × 1025 × 4 is 4,198,400 bytes, just over the 4,194,304 allowed. The text rounds the
    // need up to 5 MB, so it does not read as equal to the limit.
    QTest::newRow("memory beyond")
        << qint64(1) << qint64(0) << QSize(1024, 1025)
        << QStringLiteral("1024 × 1025 pixels would need 5 MB of memory: an image may take up to 4 MB.");
}

// A size beyond what opening would accept is refused in the dialog itself: it stays open, says why, and OK
// cannot be pressed until the size fits.
void TestDialogs::newRefusesSizesBeyondTheBudget()
{
    QFETCH(qint64, maxPixels);
    QFETCH(qint64, maxBytes);
    QFETCH(QSize, size);
    QFETCH(QString, reason);
    // Rows with a pixel limit of 1 test memory alone: the pixels are not what is limited there.
    const DecodeBudget budget(
        maxPixels == 1 ? DecodeBudget::hardMaxPixels : maxPixels, maxBytes == 0 ? (qint64(4) << 20) : maxBytes);
    QtDialogNew dialog(nullptr, budget);
    dialog.show();
    // A child's isVisible() is true only while its window is shown, so the label checks need the
    // dialog on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    spinBoxes(&dialog).at(0)->setValue(size.width());
    spinBoxes(&dialog).at(1)->setValue(size.height());
    QCOMPARE(dialog.size(), size);
    QCOMPARE(dialog.refusal(), reason);
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("reason"));
    QVERIFY(label);
    QCOMPARE(label->isVisible(), !reason.isEmpty());
    if (!reason.isEmpty())
        QCOMPARE(label->text(), reason);
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QCOMPARE(ok->isEnabled(), reason.isEmpty());

    // Enter, or a caller, asking to accept.
    QTest::keyClick(spinBoxes(&dialog).at(1), Qt::Key_Return);
    // Calling accept() directly goes past the disabled OK button, so the dialog itself has to
    // refuse. In an accepted row Return may already have closed it, and accepting twice leaves the
    // same result.
    dialog.accept();
    QCOMPARE(dialog.isVisible(), !reason.isEmpty());
    QCOMPARE(dialog.result(), reason.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    // Showing the reason can change the height the layout needs; the window must still be fixed at
    // its current size.
    verifyFixedFrame(&dialog);

    if (!reason.isEmpty()) {
        // Brought back within the budget, the reason goes and the size can be taken.
        spinBoxes(&dialog).at(1)->setValue(1);
        // At height 1 the refused rows come to 1000, 800 and 1024 pixels, within both limits.
        QVERIFY(!label->isVisible());
        QVERIFY(ok->isEnabled());
        ok->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
}

// The file sizes cover both units: 1536 bytes become 1.5 Kb, while exactly 1024 stays in bytes.
// Rows are compared as whole lists, so their order counts.
void TestDialogs::propertiesOfImageFile_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("fileSize");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("ARGB32, 1536 bytes") << colourImage() << 1536
                                        << QStringList { QStringLiteral("File size: 1.5 Kb (1536 b)"),
                                               QStringLiteral("Format: ARGB32"), QStringLiteral("Depth: 32 bits"),
                                               QStringLiteral("Memory size: 2.3 Kb (2400 b)"),
                                               QStringLiteral("Size: 30, 20 [px]"),
                                               QStringLiteral("Screen size: 15.0, 5.0 [mm]"),
                                               QStringLiteral("Alpha channel: Yes"), QStringLiteral("Grey scale: No"),
                                               QStringLiteral("Null: No") };
    // A file with a colour profile names it; files without one show the rows above.
    QImage wide = colourImage();
    // This only tags the image and leaves its pixels alone. The embedded profile lengthens the
    // PNG, so fileSize must leave room for it or writePaddedPng fails.
    wide.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    QTest::newRow("ARGB32 in Display P3")
        << wide << 4096
        << QStringList { QStringLiteral("File size: 4.0 Kb (4096 b)"), QStringLiteral("Format: ARGB32"),
               QStringLiteral("Depth: 32 bits"), QStringLiteral("Memory size: 2.3 Kb (2400 b)"),
               QStringLiteral("Size: 30, 20 [px]"), QStringLiteral("Screen size: 15.0, 5.0 [mm]"),
               QStringLiteral("Alpha channel: Yes"), QStringLiteral("Grey scale: No"),
               QStringLiteral("Colour profile: Display P3"), QStringLiteral("Null: No") };
    // Grey rows are padded to whole 32-bit words in memory: 32 x 20 bytes.
    QTest::newRow("Grayscale8, 1024 bytes")
        << greyImage() << 1024
        << QStringList { QStringLiteral("File size: 1024 b (1024 b)"), QStringLiteral("Format: Grayscale8"),
               QStringLiteral("Depth: 8 bits"), QStringLiteral("Memory size: 640 b (640 b)"),
               QStringLiteral("Size: 30, 20 [px]"), QStringLiteral("Screen size: 7.9, 5.3 [mm]"),
               QStringLiteral("Alpha channel: No"), QStringLiteral("Grey scale: Yes"), QStringLiteral("Null: No") };
}

void TestDialogs::propertiesOfImageFile()
{
    QFETCH(QImage, image);
    QFETCH(int, fileSize);
    QFETCH(QStringList, rows);

    const QString fileName = writePaddedPng(QStringLiteral("%1.png").arg(fileSize), image, fileSize);
    QVERIFY(!fileName.isEmpty());
    QCOMPARE(QFileInfo(fileName).size(), qint64(fileSize));

    QtDialogProperties dialog(fileName, nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Properties"));
    // The full path is known only at run time, so this row is added here and not in the data.
    rows.prepend(QStringLiteral("Filename: ") + fileName);
    QCOMPARE(dialog.rowTexts(), rows);
    verifyFixedFrame(&dialog);
}

void TestDialogs::propertiesWithoutImage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("sizeRow");

    // The empty contents differ: a null QByteArray() leaves the file unwritten, while
    // QByteArray("") is empty but not null and creates a file of zero bytes.
    QTest::newRow("never saved") << QString() << QByteArray() << QStringLiteral("File size: 0 b (0 b)");
    QTest::newRow("missing") << QStringLiteral("missing.png") << QByteArray() << QStringLiteral("File size: 0 b (0 b)");
    QTest::newRow("empty file") << QStringLiteral("empty.png") << QByteArray("")
                                << QStringLiteral("File size: 0 b (0 b)");
    QTest::newRow("undecodable") << QStringLiteral("garbage.png") << QByteArray(100, 'g')
                                 << QStringLiteral("File size: 100 b (100 b)");
    // A few hundred bytes claiming 60000 x 60000 pixels: refused before anything is allocated for them.
    const QByteArray bomb = CraftedImages::jpeg(60000, 60000);
    // At 4 bytes a pixel the claimed image would take 14.4 GB. The expected size row is worked out
    // from the actual bytes, so it follows whatever length jpeg() produces.
    QTest::newRow("decompression bomb")
        << QStringLiteral("bomb.jpg") << bomb
        << QStringLiteral("File size: %1 (%2 b)").arg(ByteSize::format(bomb.size())).arg(bomb.size());
}

void TestDialogs::propertiesWithoutImage()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, sizeRow);

    QString fileName;
    if (!name.isEmpty()) {
        fileName = m_dir.filePath(name);
        if (!content.isNull()) {
            // The file object lives only in this block, so the bytes are flushed and the file is
            // closed before the dialog reads it.
            QFile file(fileName);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), qint64(content.size()));
        }
    }

    QtDialogProperties dialog(fileName, nullptr);
    const QStringList expected { QStringLiteral("Filename: ") + fileName, sizeRow, QStringLiteral("Format: Invalid"),
        QStringLiteral("Depth: 0 bits"), QStringLiteral("Memory size: 0 b (0 b)"), QStringLiteral("Size: 0, 0 [px]"),
        QStringLiteral("Screen size: 0.0, 0.0 [mm]"), QStringLiteral("Alpha channel: No"),
        QStringLiteral("Grey scale: No"), QStringLiteral("Null: Yes") };
    QCOMPARE(dialog.rowTexts(), expected);
    verifyFixedFrame(&dialog);
}

void TestDialogs::propertiesCloses()
{
    QtDialogProperties dialog(QString(), nullptr);
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    // The conversion to StandardButtons gives QCOMPARE two arguments of one type; Ok alone is a
    // plain enum value.
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    buttons->button(QDialogButtonBox::Ok)->click();
    QVERIFY(!dialog.isVisible());
}

// QTEST_MAIN creates the QApplication that widgets need, then runs the slots. The moc file is
// included here because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
