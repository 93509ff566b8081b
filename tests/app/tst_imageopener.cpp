#include "CraftedImages.h"
#include "DecodeBudget.h"
#include "ImageCompare.h"
#include "ImageDecoder.h"
#include "ImageOpener.h"
#include "TestImages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QMimeData>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

QString written(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return file.fileName();
}

const DecodeBudget budget(qint64(1) << 30, qint64(1) << 30);

}

class TestImageOpener : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Files open one after the other in the order asked; one beyond the budget says which one and why in one
    // message, one that does not decode hands back why, and the line goes on.
    void opensInOrderAndSaysWhyNot()
    {
        const QImage first = TestImages::photo(QSize(31, 17), QImage::Format_ARGB32);
        const QImage second = TestImages::photo(QSize(8, 40), QImage::Format_RGB32);
        QVERIFY(first.save(m_dir.filePath(QStringLiteral("first.png"))));
        QVERIFY(second.save(m_dir.filePath(QStringLiteral("second.bmp"))));
        const QString bomb = written(m_dir, QStringLiteral("bomb.jpg"), CraftedImages::jpeg(60000, 60000));
        const QString text = written(m_dir, QStringLiteral("notes.png"), "not an image at all");
        QWidget window;
        ImageOpener opener(budget, &window);
        QSignalSpy opened(&opener, &ImageOpener::opened);
        QSignalSpy refused(&opener, &ImageOpener::refused);
        QSignalSpy unreadable(&opener, &ImageOpener::unreadable);
        QSignalSpy idle(&opener, &ImageOpener::idle);
        for (const QString &name :
            { m_dir.filePath(QStringLiteral("first.png")), bomb, text, m_dir.filePath(QStringLiteral("second.bmp")) })
            opener.openFile(name);
        QVERIFY(opener.isBusy());
        QVERIFY(opener.isPending(text));
        QVERIFY(idle.wait(20000));
        QCOMPARE(idle.count(), 1);
        QVERIFY(!opener.isBusy());
        QVERIFY(!opener.isPending(text));

        QCOMPARE(opened.count(), 2);
        const auto result = [&opened](int i) { return opened.at(i).first().value<DecodeResult>(); };
        QCOMPARE(result(0).fileName, m_dir.filePath(QStringLiteral("first.png")));
        QCOMPARE_IMAGES(result(0).image, first);
        QCOMPARE(result(1).fileName, m_dir.filePath(QStringLiteral("second.bmp")));
        QCOMPARE_IMAGES(result(1).image.convertToFormat(QImage::Format_RGB32), second);

        QCOMPARE(refused.count(), 1);
        const QString bombMessage = refused.at(0).first().toString();
        QVERIFY2(bombMessage.startsWith(QStringLiteral("\"bomb.jpg\" cannot be opened.")), qPrintable(bombMessage));
        QVERIFY2(bombMessage.contains(QStringLiteral("60000 × 60000")), qPrintable(bombMessage));
        QCOMPARE(unreadable.count(), 1);
        const DecodeResult notImage = unreadable.first().first().value<DecodeResult>();
        QCOMPARE(notImage.fileName, text);
        QVERIFY(notImage.image.isNull());
        QVERIFY(!notImage.reason.isEmpty());
    }

    // Bytes from a drop or the clipboard take the same line and the same budget.
    void bytesAreBoundedToo()
    {
        QWidget window;
        ImageOpener opener(budget, &window);
        QSignalSpy opened(&opener, &ImageOpener::opened);
        QSignalSpy refused(&opener, &ImageOpener::refused);
        QSignalSpy idle(&opener, &ImageOpener::idle);
        opener.openData(CraftedImages::png(70000, 70000, 4096), "png", QStringLiteral("The pasted image"));
        opener.openData("no image here", "png", QStringLiteral("The dropped image"));
        const QImage image = TestImages::photo(QSize(12, 9), QImage::Format_ARGB32);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "png"));
        opener.openData(png, "png", QStringLiteral("The pasted image"));
        QVERIFY(idle.wait(20000));
        QCOMPARE(refused.count(), 2);
        QVERIFY(refused.at(0).first().toString().startsWith(QStringLiteral("The pasted image cannot be opened.")));
        QVERIFY(refused.at(1).first().toString().startsWith(QStringLiteral("The dropped image cannot be opened.")));
        QCOMPARE(opened.count(), 1);
        const DecodeResult result = opened.first().first().value<DecodeResult>();
        QVERIFY(result.fileName.isEmpty());
        QCOMPARE_IMAGES(result.image, image);
    }

    // A quick open shows no progress. A file whose bytes stop coming after its header (a pipe nobody writes
    // to) shows it once the delay has passed and not before, and its Cancel (or Escape) ends the open at
    // once, with everything waiting, although the reader is stuck in a read.
    void progressShowsLateAndCancels_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel clicked") << false;
        QTest::newRow("Escape pressed") << true;
    }

    void progressShowsLateAndCancels()
    {
        QFETCH(bool, escape);
        const QString quick = m_dir.filePath(QStringLiteral("quick.png"));
        QVERIFY(TestImages::photo(QSize(20, 20), QImage::Format_ARGB32).save(quick));
        QWidget window;
        window.show();
        ImageOpener opener(budget, &window);
        QSignalSpy opened(&opener, &ImageOpener::opened);
        QSignalSpy idle(&opener, &ImageOpener::idle);
        opener.openFile(quick);
        QVERIFY(idle.wait(20000));
        // Lets the delay pass on purpose: the progress of an open already done must not show late.
        QTest::qWait(ImageOpener::progressDelay + 100);
        QVERIFY(!opener.progressDialog() || !opener.progressDialog()->isVisible());

        const QString pipe = m_dir.filePath(QStringLiteral("slow.png"));
        QFile::remove(pipe);
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QElapsedTimer clock;
        clock.start();
        opener.openFile(pipe);
        opener.openFile(quick);
        // Meets the decoder opening the other end.
        QFile writer(pipe);
        QVERIFY(writer.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        // Signature, header and the start of the pixel data.
        const QByteArray head = CraftedImages::png(2000, 2000, 2000 * 8001).left(8 + 25 + 8 + 16);
        QCOMPARE(writer.write(head), qint64(head.size()));
        // Never before its delay: whenever the window is seen, the delay has passed (slow builds may take
        // that long to get here).
        while (clock.elapsed() < ImageOpener::progressDelay - 100) {
            const bool visible = opener.progressDialog() && opener.progressDialog()->isVisible();
            QVERIFY(!visible || clock.elapsed() >= ImageOpener::progressDelay);
            // Watching, on purpose, through the time in which nothing may show.
            QTest::qWait(10);
        }
        QTRY_VERIFY_WITH_TIMEOUT(opener.progressDialog() && opener.progressDialog()->isVisible(), 5000);
        QVERIFY(clock.elapsed() >= ImageOpener::progressDelay);
        QVERIFY(opener.isBusy());
        QVERIFY(opener.progressDialog()->labelText().contains(QStringLiteral("slow.png")));
        auto *cancel = opener.progressDialog()->findChild<QAbstractButton *>();
        QVERIFY(cancel);
        clock.restart();
        if (escape)
            QTest::keyClick(opener.progressDialog(), Qt::Key_Escape);
        else
            QTest::mouseClick(cancel, Qt::LeftButton);
        QCOMPARE(idle.count(), 2);
        QVERIFY(clock.elapsed() < 1000);
        QVERIFY(!opener.isBusy());
        QVERIFY(!opener.progressDialog()->isVisible());
        // The decoder's thread, still in its read, ends; nothing arrives from it.
        writer.close();
        QTRY_COMPARE_WITH_TIMEOUT(ImageDecoder::threadsRunning(), 0, 10000);
        // A result it left would come with the decoder's next polls.
        QTest::qWait(100);
        QCOMPARE(opened.count(), 1);
    }

    // What a drop or the clipboard offers is taken as its encoded bytes, never decoded on the way in.
    void encodedImageOfOffers_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QByteArray>("expectedHint");
        QTest::addColumn<QByteArray>("expectedBytes");
        QTest::newRow("PNG preferred") << QStringList { "image/bmp", "image/png", "text/plain" } << QByteArray("png")
                                       << QByteArray("bytes of image/png");
        QTest::newRow("any image type") << QStringList { "text/html", "image/x-portable-pixmap" }
                                        << QByteArray("portable-pixmap")
                                        << QByteArray("bytes of image/x-portable-pixmap");
        QTest::newRow("no image") << QStringList { "text/plain" } << QByteArray() << QByteArray();
    }
    void encodedImageOfOffers()
    {
        QFETCH(QStringList, types);
        QFETCH(QByteArray, expectedHint);
        QFETCH(QByteArray, expectedBytes);
        QMimeData offer;
        for (const QString &type : types)
            offer.setData(type, "bytes of " + type.toLatin1());
        QByteArray hint;
        QCOMPARE(ImageOpener::encodedImage(offer, &hint), expectedBytes);
        QCOMPARE(hint, expectedHint);

        // An image handed over inside the process is already decoded: no bytes to take.
        QMimeData inProcess;
        inProcess.setImageData(TestImages::photo(QSize(4, 4), QImage::Format_ARGB32));
        QVERIFY(ImageOpener::encodedImage(inProcess, &hint).isEmpty());
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestImageOpener)
#include "tst_imageopener.moc"
