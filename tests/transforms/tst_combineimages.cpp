#include "CombineImages.h"
#include "CombineSampler.h"
#include "CraftedImages.h"
#include "ImageCompare.h"
#include "ModalWatcher.h"
#include "PixelRows.h"
#include "PreviewSampling.h"
#include "QtDialogTransformCombine.h"
#include "QtTransformMediator.h"
#include "QtWorkProgress.h"
#include "ReferenceTransforms.h"
#include "TestImages.h"
#include "TransformDialogDriver.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

Q_DECLARE_METATYPE(QImage::Format)

namespace {

// The preview's full result: a copy of the current image, 32-bit when it is mono or indexed, the second
// image painted over it.
QImage previewReference(const QImage &first, const QImage &second, double opacity)
{
    QImage start = first.format() == QImage::Format_Mono || first.format() == QImage::Format_MonoLSB
            || first.format() == QImage::Format_Indexed8
        ? first.convertToFormat(first.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32)
        : first.copy();
    ReferenceTransforms::combinePaint(first, second, opacity, &start);
    return start;
}

QString written(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return file.fileName();
}

// Answers the file dialog of Combine with `fileName`, then hands the next modal window to `next` (if any).
std::unique_ptr<ModalWatcher> pickSecondFile(
    const QString &fileName, std::vector<std::unique_ptr<ModalWatcher>> *watchers, std::function<void(QWidget *)> next)
{
    return std::make_unique<ModalWatcher>([=](QWidget *modal) {
        auto *files = qobject_cast<QFileDialog *>(modal);
        QVERIFY(files);
        files->selectFile(fileName);
        if (next)
            watchers->push_back(std::make_unique<ModalWatcher>(next, files));
        static_cast<QDialog *>(files)->accept();
    });
}

// Opens the write end of a pipe within `wait`, writes `bytes` and closes it; gives up when nobody reads.
void feedPipe(const QString &pipe, const QByteArray &bytes, std::chrono::milliseconds wait)
{
    const auto until = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < until) {
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            if (::write(fd, bytes.constData(), size_t(bytes.size())) < 0) { }
            ::close(fd);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}

class TestCombineImages : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<ModalWatcher>> m_watchers;

private slots:
    void cleanup()
    {
        m_watchers.clear();
        QtWorkProgress::setDelay(500);
    }

    // A second file that cannot be combined records nothing and says why, without opening the dialog: a pipe
    // (which might never end), a file that is not an image, an image beyond the decode budget.
    void unusableSecondFileRecordsNothingAndSaysWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("mentions");
        QTest::newRow("pipe") << "pipe" << QStringList { "\"second.png\" cannot be combined", "pipe" };
        QTest::newRow("not an image") << "text" << QStringList { "\"second.png\" cannot be combined." };
        QTest::newRow("beyond the budget")
            << "bomb" << QStringList { "\"second.png\" cannot be combined.", "2000 × 2000" };
    }
    void unusableSecondFileRecordsNothingAndSaysWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, mentions);
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("second.png"));
        std::thread writer;
        if (kind == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(QFile::encodeName(fileName).constData(), 0600), 0);
            // Something comes through the pipe after a while, so that a read of it would end.
            writer = std::thread(feedPipe, fileName, QByteArray("not an image"), std::chrono::milliseconds(3000));
        } else if (kind == QLatin1String("text")) {
            QVERIFY(!written(dir, QStringLiteral("second.png"), "not an image at all").isEmpty());
        } else {
            QVERIFY(!written(dir, QStringLiteral("second.png"), CraftedImages::png(2000, 2000)).isEmpty());
        }
        const QImage image = TestImages::photo(QSize(30, 20), QImage::Format_RGB32);
        auto canvas = canvasWith(image);
        QtTransformMediator *mediator = canvas->transformMediator();
        mediator->setBudget(DecodeBudget(1000 * 1000, qint64(1) << 30));
        QSignalSpy failures(mediator, &QtTransformMediator::transformFailed);
        bool combineShown = false;
        m_watchers.push_back(pickSecondFile(fileName, &m_watchers, [&](QWidget *modal) {
            combineShown = qobject_cast<QtDialogTransformCombine *>(modal);
            static_cast<QDialog *>(modal)->reject();
        }));
        QVERIFY(!mediator->run(QtTransformMediator::Combine));
        if (writer.joinable())
            writer.join();
        QVERIFY(!combineShown);
        QCOMPARE(canvas->imageList()->count(), 1);
        QCOMPARE(current(*canvas), image);
        QCOMPARE(failures.count(), 1);
        const QString message = failures.first().first().toString();
        for (const QString &part : mentions)
            QVERIFY2(message.contains(part), qPrintable(message));
    }

    // A second image that takes long shows the progress window; its Cancel, Escape and closing it stop the
    // read at once, record nothing and say so.
    void slowSecondImageCanBeCancelled_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("closed") << "close";
    }
    void slowSecondImageCanBeCancelled()
    {
        QFETCH(QString, how);
        QVERIFY(m_dir.isValid());
        const QString fileName = m_dir.filePath(QStringLiteral("large.png"));
        if (!QFile::exists(fileName))
            QVERIFY(
                !written(m_dir, QStringLiteral("large.png"), CraftedImages::png(6000, 6000, 6000 * 24001)).isEmpty());
        QtWorkProgress::setDelay(0);
        const QImage image = TestImages::photo(QSize(30, 20), QImage::Format_RGB32);
        auto canvas = canvasWith(image);
        QtTransformMediator *mediator = canvas->transformMediator();
        QSignalSpy failures(mediator, &QtTransformMediator::transformFailed);
        QString shownTitle;
        m_watchers.push_back(pickSecondFile(fileName, &m_watchers, [&](QWidget *modal) {
            auto *progress = qobject_cast<QProgressDialog *>(modal);
            if (!progress) {
                static_cast<QDialog *>(modal)->reject();
                return;
            }
            shownTitle = progress->windowTitle() + QLatin1Char(' ') + progress->labelText();
            // Should the read go on, its dialog is closed.
            m_watchers.push_back(std::make_unique<ModalWatcher>(
                [](QWidget *next) { static_cast<QDialog *>(next)->reject(); }, progress));
            if (how == QLatin1String("escape"))
                QTest::keyClick(progress, Qt::Key_Escape);
            else if (how == QLatin1String("close"))
                progress->close();
            else
                QTest::mouseClick(progress->findChild<QAbstractButton *>(), Qt::LeftButton);
        }));
        QVERIFY(!mediator->run(QtTransformMediator::Combine));
        QCOMPARE(shownTitle, QStringLiteral("Combine Opening \"large.png\"…"));
        QCOMPARE(canvas->imageList()->count(), 1);
        QCOMPARE(failures.count(), 1);
        QVERIFY2(failures.first().first().toString().contains(QStringLiteral("cancelled")),
            qPrintable(failures.first().first().toString()));
        QVERIFY(!mediator->dialogCombine()->isVisible());
    }

    // Painting in row bands gives the pixels of one painter over the whole image, for the applied result
    // (transparent ARGB32 start) and the preview (a copy of the current image), whatever the formats, sizes
    // and band counts.
    void bandsMatchOnePainter_data()
    {
        QTest::addColumn<QImage::Format>("format");
        for (QImage::Format format : TestImages::allFormats())
            QTest::newRow(qPrintable(TestImages::formatTag(format))) << format;
    }
    void bandsMatchOnePainter()
    {
        QFETCH(QImage::Format, format);
        const QImage first = TestImages::random(QSize(37, 23), format, 1);
        const QImage seconds[] = { TestImages::random(QSize(37, 23), QImage::Format_ARGB32, 2),
            TestImages::random(QSize(20, 9), QImage::Format_RGB32, 3),
            TestImages::random(QSize(50, 40), QImage::Format_ARGB32_Premultiplied, 4),
            TestImages::random(QSize(60, 5), format, 5), QImage() };
        for (const QImage &second : seconds) {
            for (double opacity : { 0.0, 0.3, 0.5, 1.0 }) {
                QCOMPARE_IMAGE_BITS(CombineImages::combine(first, second, opacity),
                    ReferenceTransforms::combine(first, second, opacity));
                QCOMPARE_IMAGE_BITS(
                    CombineImages::preview(first, second, opacity), previewReference(first, second, opacity));
                for (int bands : { 3, 40 }) {
                    QImage target(first.size(), QImage::Format_ARGB32);
                    target.fill(Qt::transparent);
                    CombineImages::paintBands(first, second, opacity, &target, bands);
                    QCOMPARE_IMAGE_BITS(target, ReferenceTransforms::combine(first, second, opacity));
                }
            }
        }
    }

    // A preview keeps one sampler while the opacity moves and the second image, the start and the viewer
    // change: every refresh gives the shown pixels of the full result, bit for bit.
    void samplerFollowsEveryChange_data()
    {
        QTest::addColumn<QImage::Format>("format");
        for (QImage::Format format :
            { QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888,
                QImage::Format_RGB16, QImage::Format_RGBA64, QImage::Format_Indexed8, QImage::Format_Mono })
            QTest::newRow(qPrintable(TestImages::formatTag(format))) << format;
    }
    void samplerFollowsEveryChange()
    {
        QFETCH(QImage::Format, format);
        const QImage first = TestImages::random(QSize(61, 47), format, 21);
        const QImage smaller = TestImages::random(QSize(37, 29), QImage::Format_ARGB32, 22);
        const QImage larger = TestImages::random(QSize(80, 60), QImage::Format_ARGB32_Premultiplied, 23);
        const QImage wideShort = TestImages::random(QSize(90, 11), format, 24);
        const QImage unreadable;
        struct Step {
            const QImage *second;
            double opacity;
            bool transparentStart;
            QSize viewer;
        };
        const Step steps[] = {
            { &smaller, 0.3, true, QSize(40, 30) },
            { &smaller, 0.8, true, QSize(40, 30) },
            { &smaller, 0.0, true, QSize(40, 30) },
            { &smaller, 1.0, true, QSize(40, 30) },
            { &larger, 0.5, true, QSize(40, 30) },
            { &larger, 0.5, false, QSize(40, 30) },
            // A viewer larger than the image shows rows and columns more than once.
            { &larger, 0.2, false, QSize(150, 90) },
            { &wideShort, 0.6, true, QSize(150, 90) },
            { &wideShort, 0.7, true, QSize(33, 100) },
            { &unreadable, 0.4, true, QSize(33, 100) },
            { &smaller, 0.4, true, QSize(33, 100) },
        };
        CombineSampler sampler;
        QImage shown;
        for (const Step &step : steps) {
            const QImage::Format drawn = step.transparentStart ? QImage::Format_ARGB32 : PixelRows::resultFormat(first);
            const PreviewSampling sampling(first.size(), drawn, step.viewer);
            sampler.sample(first, *step.second, step.opacity, step.transparentStart, sampling, &shown);
            const QImage full = step.transparentStart ? ReferenceTransforms::combine(first, *step.second, step.opacity)
                                                      : previewReference(first, *step.second, step.opacity);
            QCOMPARE_IMAGE_BITS(shown, sampling.sample(full));
        }
    }

    // One-pixel-wide images: a band of one row would be a one-pixel source, which QPainter fills as a solid
    // colour with other rounding than an image.
    void narrowImages_data()
    {
        QTest::addColumn<QSize>("firstSize");
        QTest::addColumn<QSize>("secondSize");
        QTest::newRow("1x9 under 1x5") << QSize(1, 9) << QSize(1, 5);
        QTest::newRow("4x9 under 1x9") << QSize(4, 9) << QSize(1, 9);
        QTest::newRow("1x9 under 3x2") << QSize(1, 9) << QSize(3, 2);
    }
    void narrowImages()
    {
        QFETCH(QSize, firstSize);
        QFETCH(QSize, secondSize);
        const QImage first = TestImages::random(firstSize, QImage::Format_ARGB32, 12);
        const QImage second = TestImages::random(secondSize, QImage::Format_ARGB32, 13);
        QImage target(first.size(), QImage::Format_ARGB32);
        target.fill(Qt::transparent);
        CombineImages::paintBands(first, second, 0.3, &target, 9);
        QCOMPARE_IMAGE_BITS(target, ReferenceTransforms::combine(first, second, 0.3));
    }

    // Opacity 1 keeps the current image, 0 shows the second where it covers; a smaller second image changes
    // only its own top-left region, a larger one is cut off; white over black at 0.5 is a half grey.
    void opacityAndCoverage()
    {
        QImage black(40, 30, QImage::Format_RGB32);
        black.fill(Qt::black);
        QImage white(25, 50, QImage::Format_ARGB32);
        white.fill(Qt::white);
        const QImage kept = CombineImages::combine(black, white, 1.0);
        const QImage replaced = CombineImages::combine(black, white, 0.0);
        const QImage half = CombineImages::combine(white.copy(0, 0, 40, 30), black, 0.5);
        QCOMPARE(kept.size(), black.size());
        QCOMPARE(replaced.format(), QImage::Format_ARGB32);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                const bool covered = x < 25;
                QCOMPARE(kept.pixel(x, y), qRgb(0, 0, 0));
                QCOMPARE(replaced.pixel(x, y), covered ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
            }
        }
        // copy(0, 0, 40, 30) of a 25-wide image leaves columns 25 and on transparent.
        const QRgb grey = half.pixel(10, 10);
        QVERIFY(qRed(grey) == 127 || qRed(grey) == 128);
        QCOMPARE(qGreen(grey), qRed(grey));
        QCOMPARE(qBlue(grey), qRed(grey));
        QCOMPARE(qAlpha(grey), 255);
    }

    // An unreadable second file gives an empty image: the result is the current image in 32-bit ARGB.
    void unreadableSecondImage()
    {
        const QImage first = TestImages::random(QSize(9, 7), QImage::Format_RGB888, 8);
        const QImage unreadable(QStringLiteral("/nonexistent/second.png"));
        QVERIFY(unreadable.isNull());
        QCOMPARE_IMAGES(CombineImages::combine(first, unreadable, 0.5), first.convertToFormat(QImage::Format_ARGB32));
        QCOMPARE_IMAGES(CombineImages::preview(first, unreadable, 0.5), first);
    }
};

QTEST_MAIN(TestCombineImages)
#include "tst_combineimages.moc"
