// The fifteen Transform actions of the main window: each runs its transform on the active document through
// the dispatcher, dialogs included, and records one history state with the transform's result.
#include "BlurImage.h"
#include "DecodeBudget.h"
#include "ImageCompare.h"
#include "ImageFixtures.h"
#include "ImageGeometry.h"
#include "ImageMemory.h"
#include "ImageOpener.h"
#include "MainWindow.h"
#include "ModalWatcher.h"
#include "PixelCompare.h"
#include "QtApplication.h"
#include "QtDialogTransformColorReduction.h"
#include "QtDialogTransformCombine.h"
#include "QtDialogTransformControl.h"
#include "QtDialogTransformFormat.h"
#include "QtDialogTransformResize.h"
#include "QtDialogTransformTrim.h"
#include "QtImageList.h"
#include "QtMdiWindow.h"
#include "QtSliderControl.h"
#include "QtStatusBar.h"
#include "QtTransformMediator.h"
#include "QtWidgetImage.h"
#include "ReferenceTransforms.h"
#include "TransformDialogDriver.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

using Id = QtTransformMediator::TransformId;

// Has no alpha channel, which the row for adding one needs: that action is disabled for an image
// that already has alpha.
QImage opaquePhoto() { return ImageFixtures::photo(24, 16); }

// Replaces the alpha of each pixel by (x * 11 + y * 7) % 256 and keeps its colour. Pixel (0, 0)
// becomes fully transparent, (23, 0) gets 253, and (23, 1) wraps from 260 to 4, so low and high
// alpha stand next to each other. The cast to quint32 keeps the shift by 24 out of the sign bit of
// an int.
QImage translucentPhoto()
{
    QImage image = ImageFixtures::photo(24, 16, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (image.pixel(x, y) & 0x00ffffffu) | (quint32((x * 11 + y * 7) % 256) << 24));
    return image;
}

// Narrower and taller than the 24 x 16 documents, so combining has to cope with a second image
// that differs in both directions.
QImage secondPhoto() { return ImageFixtures::photo(10, 30).mirrored(true, false); }

// What each transform records for the values the dialogs are given below.
QImage expectedResult(Id id, const QImage &image, const QImage &second)
{
    // The numbers here and in answer() belong together and have to change together. Blur, combine,
    // noise and rotate are not filled in by answer(), so 5.0, 0.5, 2 and 45.0 are the values with
    // which those dialogs must open. There is no default label, so a compiler that warns about
    // enum switches can name an id that is left out.
    switch (id) {
    case Id::AlphaChannel:
        return image.convertToFormat(QImage::Format_ARGB32);
    case Id::Blur:
        return BlurImage::blur(image, 5.0);
    case Id::ColorReduction:
        return ReferenceTransforms::colorReduction(image, 2);
    case Id::Combine:
        return ReferenceTransforms::combine(image, second, 0.5);
    case Id::Control: {
        // One offset out of twelve is set. It matches the red slider at 100 on page 3 in answer(),
        // so 100 on the slider stands for 1.0 here.
        double offsets[12] = {};
        offsets[8] = 1.0; // red
        return ReferenceTransforms::control(image, 3, offsets);
    }
    case Id::Format:
        return image.convertToFormat(QImage::Format_RGB16);
    case Id::FlipHorizontal:
        return image.mirrored(true, false);
    case Id::FlipVertical:
        return image.mirrored(false, true);
    case Id::InvertRGB: {
        // invertPixels() works in place, so it is applied to a copy; the image passed in is const.
        QImage inverted = image;
        inverted.invertPixels(QImage::InvertRgb);
        return inverted;
    }
    case Id::InvertRGBA: {
        QImage inverted = image;
        inverted.invertPixels(QImage::InvertRgba);
        return inverted;
    }
    case Id::Noise:
        return ReferenceTransforms::noise(image, 2);
    case Id::Resize:
        // Half of 24 x 16 in both directions.
        return ImageGeometry::resized(image, QSize(12, 8));
    case Id::RGB2BGR:
        return image.rgbSwapped();
    case Id::Rotate:
        return ImageGeometry::rotated(image, 45.0);
    case Id::Trim:
        // Two columns go from the left edge and nothing from the other sides: 24 x 16 becomes 22 x
        // 16 and starts at the old column 2.
        return image.copy(2, 0, image.width() - 2, image.height());
    }
    // Reached only for a value outside the cases above. A null image has an invalid format, so the
    // format comparison in the test fails for it.
    return QImage();
}

}

// Drives the real main window through its actions. A modal dialog keeps trigger() from returning,
// so a test first queues a ModalWatcher that will answer the dialog and then triggers the action;
// what the watcher noted is compared afterwards. Tests leave all clearing up to cleanup(), which
// also runs when a check has ended a test early.
class TestTransformActions : public QObject {
    Q_OBJECT

private:
    // Shared by all tests and filled by initTestCase(). It is declared before the window, so it is
    // destroyed after it.
    QTemporaryDir m_dir;
    std::unique_ptr<MainWindow> m_window;
    // Answers for the modal dialogs of one run, each answering the next modal once the one before closed.
    std::vector<std::unique_ptr<ModalWatcher>> m_watchers;
    // Class names of the modals in the order in which they opened, compared with the expected list
    // of a row.
    QStringList m_answered;
    // What a refusing dialog said, and whether it stayed open to say it.
    QString m_refusal;
    // Starts as false, so a run in which no dialog was answered fails the check for it.
    bool m_stayedOpen = false;

    QString file(const QString &name) const { return m_dir.filePath(name); }

    // Finds the action by the id in its data(), and returns nullptr when none matches. The name
    // prefix has to be tested as well: toInt() gives 0 for an action without data, so an unrelated
    // action would otherwise match an id of 0.
    QAction *transformAction(Id id) const
    {
        for (QAction *action : m_window->findChildren<QAction *>())
            if (action->objectName().startsWith(QLatin1String("actionTransform")) && action->data().toInt() == id)
                return action;
        return nullptr;
    }

    // Fills in the dialog of a run (values that make every transform change the image) and presses OK.
    void answer(QWidget *modal)
    {
        // Noted before the type is looked at, so an unexpected modal such as a message box also
        // shows up in the comparison.
        m_answered << QString::fromLatin1(modal->metaObject()->className());
        if (auto *files = qobject_cast<QFileDialog *>(modal)) {
            files->selectFile(file(QStringLiteral("second.png")));
            // QFileDialog declares accept() protected, while it is public in QDialog. The call is
            // virtual, so the cast still runs the file dialog's own version.
            static_cast<QDialog *>(files)->accept();
            // Combine opens its own dialog after the file dialog, and this watcher answers it.
            // Adding to the vector while a watcher is running is possible because the vector holds
            // pointers: it may reallocate, but the running watcher stays where it is.
            m_watchers.push_back(std::make_unique<ModalWatcher>([this](QWidget *next) { answer(next); }));
            return;
        }
        if (auto *resize = qobject_cast<QtDialogTransformResize *>(modal)) {
            // 12 x 8 keeps the 3 : 2 proportion of the document, so the two values agree with each
            // other even if one field adjusts the other.
            resize->widthPixel()->setValue(12);
            resize->heightPixel()->setValue(8);
        } else if (auto *trim = qobject_cast<QtDialogTransformTrim *>(modal))
            trim->spinBox(0)->setValue(2);
        else if (auto *format = qobject_cast<QtDialogTransformFormat *>(modal))
            format->formatComboBox()->setCurrentIndex(QImage::Format_RGB16 - 1);
        else if (auto *control = qobject_cast<QtDialogTransformControl *>(modal)) {
            // The page is part of the input: the same number 3 is passed to the reference
            // transform in expectedResult().
            control->tabWidget()->setCurrentIndex(3);
            control->slider(QtDialogTransformControl::RgbRed)->setValue(100);
        } else if (auto *reduction = qobject_cast<QtDialogTransformColorReduction *>(modal))
            reduction->factorSlider()->setValue(2);
        // Every transform dialog arrives here, including those without a branch above, which are
        // accepted with the values they opened with.
        if (auto *dialog = qobject_cast<QtDialogTransform *>(modal))
            pressOk(dialog);
    }

    // Fills in the dialog of a run with values whose result is too large (the resize dialog: 1000 % on the
    // "Percent" page, or 640 × 480 pixels), presses OK, notes the refusal and cancels.
    void answerTooLarge(QWidget *modal, bool percent)
    {
        // Only the combine row gets a file dialog. Its second image is a small one, 10 x 30, so it
        // is the result that goes beyond the budget and not the file that is read.
        if (auto *files = qobject_cast<QFileDialog *>(modal)) {
            files->selectFile(file(QStringLiteral("second.png")));
            static_cast<QDialog *>(files)->accept();
            m_watchers.push_back(
                std::make_unique<ModalWatcher>([this, percent](QWidget *next) { answerTooLarge(next, percent); }));
            return;
        }
        if (auto *resize = qobject_cast<QtDialogTransformResize *>(modal)) {
            // Both pages are filled in below, and the current page decides which values count. For
            // a document of 60 x 40, 1000 % gives 600 x 400.
            resize->tabWidget()->setCurrentIndex(percent ? 1 : 0);
            resize->widthPercent()->setValue(1000);
            resize->heightPercent()->setValue(1000);
            resize->widthPixel()->setValue(640);
            resize->heightPixel()->setValue(480);
        } else if (auto *format = qobject_cast<QtDialogTransformFormat *>(modal)) {
            // The list leaves out the invalid format with value 0, so an entry's index is one less
            // than its QImage::Format value.
            format->formatComboBox()->setCurrentIndex(QImage::Format_RGBA64 - 1);
        }
        auto *dialog = qobject_cast<QtDialogTransform *>(modal);
        // On failure this returns from the helper only, not from the test. m_stayedOpen then stays
        // false, so the test's own check fails as well.
        QVERIFY(dialog);
        pressOk(dialog);
        // The text and the visibility are read between OK and Cancel, because Cancel closes the
        // dialog in any case.
        m_refusal = dialog->refusal();
        m_stayedOpen = dialog->isVisible();
        // Ends the modal dialog that the refusal left open; without it trigger() would not return
        // to the test.
        pressCancel(dialog);
    }

private slots:
    void initTestCase()
    {
        // Runs once before the first test. PNG is lossless and stores alpha apart from colour, so
        // what the window loads can be compared pixel by pixel with results worked out in memory.
        QVERIFY(m_dir.isValid());
        QVERIFY(opaquePhoto().save(file(QStringLiteral("opaque.png"))));
        QVERIFY(translucentPhoto().save(file(QStringLiteral("translucent.png"))));
        QVERIFY(secondPhoto().save(file(QStringLiteral("second.png"))));
    }

    void cleanup()
    {
        // The watchers go first, since their callbacks use this object and the window's dialogs.
        m_watchers.clear();
        m_answered.clear();
        m_refusal.clear();
        m_stayedOpen = false;
        m_window.reset();
        // No event loop runs between two tests, so objects given to deleteLater() would pile up
        // unless their deletion is sent for by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Has to follow the window's destruction, because a window that was shown writes its
        // settings when it goes. Removed earlier, the file would come back and carry a small
        // OpenMaxPixels into the next test.
        QFile::remove(QtApplication::settingsFileName());
        // Takes back the limit of 16 set in failureIsReportedInTheStatusBar(), also when that test
        // stopped at a failed check.
        ImageMemory::setBudget(-1);
    }

    void eachRunsFromItsAction_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("fileName");
        // The modals expected, in order. An empty list means that the action must run without
        // asking anything.
        QTest::addColumn<QStringList>("dialogs");
        const QString opaque = QStringLiteral("opaque.png");
        const QString translucent = QStringLiteral("translucent.png");
        QTest::newRow("add alpha channel") << int(Id::AlphaChannel) << opaque << QStringList();
        QTest::newRow("blur") << int(Id::Blur) << opaque << QStringList { "QtDialogTransformBlur" };
        QTest::newRow("color reduction") << int(Id::ColorReduction) << translucent
                                         << QStringList { "QtDialogTransformColorReduction" };
        // The only row with two modals: the second image is chosen first, then the blend is
        // confirmed.
        QTest::newRow("combine") << int(Id::Combine) << translucent
                                 << QStringList { "QFileDialog", "QtDialogTransformCombine" };
        QTest::newRow("control") << int(Id::Control) << translucent << QStringList { "QtDialogTransformControl" };
        QTest::newRow("format") << int(Id::Format) << opaque << QStringList { "QtDialogTransformFormat" };
        QTest::newRow("flip horizontal") << int(Id::FlipHorizontal) << translucent << QStringList();
        QTest::newRow("flip vertical") << int(Id::FlipVertical) << translucent << QStringList();
        QTest::newRow("invert rgb") << int(Id::InvertRGB) << translucent << QStringList();
        // Needs the translucent document, as this action is enabled only while the image has an
        // alpha channel.
        QTest::newRow("invert rgba") << int(Id::InvertRGBA) << translucent << QStringList();
        QTest::newRow("noise reduction") << int(Id::Noise) << translucent << QStringList { "QtDialogTransformNoise" };
        QTest::newRow("resize") << int(Id::Resize) << opaque << QStringList { "QtDialogTransformResize" };
        QTest::newRow("rgb to bgr") << int(Id::RGB2BGR) << translucent << QStringList();
        QTest::newRow("rotate") << int(Id::Rotate) << opaque << QStringList { "QtDialogTransformRotate" };
        QTest::newRow("trim") << int(Id::Trim) << translucent << QStringList { "QtDialogTransformTrim" };
    }

    void eachRunsFromItsAction()
    {
        QFETCH(int, id);
        QFETCH(QString, fileName);
        QFETCH(QStringList, dialogs);
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->openFile(file(fileName));
        QtMdiWindow *document = m_window->activeWindow();
        QVERIFY(document);
        QtWidgetImage *canvas = document->canvas();
        // A copy of the image object, not the pointer, so it still holds the state before the
        // transform once the list has moved on.
        const QImage image = *canvas->imageList()->current();

        QAction *action = transformAction(Id(id));
        QVERIFY(action);
        QVERIFY(action->isEnabled());
        // Queued before the action is triggered, since trigger() comes back only after the last
        // dialog has closed. For rows without dialogs it stays unused until cleanup().
        m_watchers.push_back(std::make_unique<ModalWatcher>([this](QWidget *modal) { answer(modal); }));
        action->trigger();

        QCOMPARE(m_answered, dialogs);
        // The opened image and one new state: a transform that records nothing gives 1, one that
        // records twice gives 3.
        QCOMPARE(canvas->imageList()->count(), 2);
        // The second image is read back from the file that answer() selects, so both sides start
        // from the same pixels. Only the combine case uses it.
        const QImage expected = expectedResult(Id(id), image, QImage(file(QStringLiteral("second.png"))));
        QCOMPARE(canvas->imageList()->current()->format(), expected.format());
        QCOMPARE_PIXELS(*canvas->imageList()->current(), expected);
        // Alpha and format changes are followed by the actions at once.
        QCOMPARE(transformAction(Id::InvertRGBA)->isEnabled(), canvas->imageList()->current()->hasAlphaChannel());
        // The two actions exclude each other: alpha can be added only where there is none, and
        // inverting it needs one.
        QCOMPARE(transformAction(Id::AlphaChannel)->isEnabled(), !canvas->imageList()->current()->hasAlphaChannel());
    }

    // A result beyond the budget that opening keeps to (pixels or memory) is refused: the dialog says why and
    // stays open, the status bar says the same, and nothing is recorded.
    void resultsBeyondTheBudgetAreRefused_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<qint64>("maxPixels");
        QTest::addColumn<qint64>("maxBytes");
        // A part of the refusal that names the size or memory worked out, so a general error text
        // would not pass.
        QTest::addColumn<QString>("mentions");
        // Given as the limit that a row does not test, so that only the other one can cause the
        // refusal.
        const qint64 plenty = qint64(1) << 30;
        // 600 x 400 is 240000 pixels against 200000 allowed, while the document has only 2400.
        QTest::newRow("resize by 1000 %, pixels")
            << int(Id::Resize) << QSize(60, 40) << true << qint64(200000) << plenty << "600 × 400";
        // 640 x 480 at 4 bytes a pixel is 1228800 bytes against 1048576 allowed.
        QTest::newRow("resize to 640 × 480, memory")
            << int(Id::Resize) << QSize(60, 40) << false << plenty << qint64(1 << 20) << "640 × 480";
        // At 45 degrees a square of side 100 spans 200 * cos 45, about 141.4, and so needs 142.
        // 142 x 142 is 20164 pixels, above the 15000 allowed; the document's 10000 would fit.
        QTest::newRow("rotate by 45°, pixels")
            << int(Id::Rotate) << QSize(100, 100) << false << qint64(15000) << plenty << "142 × 142";
        // At 8 bytes a pixel 512 x 512 needs 2097152 bytes, which is the 2 MB in the text. The
        // limit of 3 << 19 is 1572864, between that and the 1 MB the image takes at 4 bytes a
        // pixel.
        QTest::newRow("format to 64 bits, memory")
            << int(Id::Format) << QSize(512, 512) << false << plenty << qint64(3 << 19) << "need 2 MB";
        // The document itself has 10000 pixels, twice the limit. It can still be open because the
        // limit is set only after loading.
        QTest::newRow("combine, pixels") << int(Id::Combine) << QSize(100, 100) << false << qint64(5000) << plenty
                                         << "100 × 100";
    }

    void resultsBeyondTheBudgetAreRefused()
    {
        QFETCH(int, id);
        QFETCH(QSize, size);
        QFETCH(bool, percent);
        QFETCH(qint64, maxPixels);
        QFETCH(qint64, maxBytes);
        QFETCH(QString, mentions);
        const QString name = file(QStringLiteral("budget.png"));
        const QImage image = ImageFixtures::photo(size.width(), size.height());
        QVERIFY(image.save(name));
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->openFile(name);
        QtMdiWindow *document = m_window->activeWindow();
        QVERIFY(document);
        QtWidgetImage *canvas = document->canvas();
        // Replaces the budget of this one document after it was opened, so loading is not affected
        // by the small limits.
        canvas->transformMediator()->setBudget(DecodeBudget(maxPixels, maxBytes));

        m_watchers.push_back(
            std::make_unique<ModalWatcher>([this, percent](QWidget *modal) { answerTooLarge(modal, percent); }));
        transformAction(Id(id))->trigger();
        // Checked first: it also shows that a transform dialog was reached at all, without which
        // the refusal would be an empty string.
        QVERIFY(m_stayedOpen);
        QVERIFY2(m_refusal.contains(mentions), qPrintable(m_refusal));
        QCOMPARE(m_window->statusBarWidget()->currentMessage(), m_refusal);
        QCOMPARE(canvas->imageList()->count(), 1);
        // A refused transform must not mark the document as changed either, or closing it would
        // ask to save nothing.
        QVERIFY(!canvas->imageList()->isModified());
        QCOMPARE_PIXELS(*canvas->imageList()->current(), image);
    }

    // Documents get the budget of opening from the settings file: 1000 % of an image is refused when the
    // result has more pixels than "OpenMaxPixels" allows, and said in the status bar.
    void documentsKeepToTheBudgetOfOpening()
    {
        {
            // The block ends before the window is created: the destructor of QSettings writes the
            // value to the file, and the window has to find it there.
            QSettings settings(QtApplication::settingsFileName(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("OpenMaxPixels"), 200000);
        }
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        const QString name = file(QStringLiteral("60x40.png"));
        QVERIFY(ImageFixtures::photo(60, 40).save(name));
        m_window->openFile(name);
        QtMdiWindow *document = m_window->activeWindow();
        QVERIFY(document);
        QtWidgetImage *canvas = document->canvas();
        QCOMPARE(canvas->transformMediator()->budget().maxPixels(), qint64(200000));
        // Only the pixel limit is in the file, so the memory limit has to be the one the window's
        // opener uses.
        QCOMPARE(canvas->transformMediator()->budget().maxBytes(), m_window->imageOpener()->budget().maxBytes());
        m_watchers.push_back(std::make_unique<ModalWatcher>([this](QWidget *modal) { answerTooLarge(modal, true); }));
        transformAction(Id::Resize)->trigger();
        QVERIFY2(m_refusal.contains(QStringLiteral("600 × 400")), qPrintable(m_refusal));
        // The limit of 200000 pixels as the user reads it, next to the 600 x 400 that was asked
        // for.
        QVERIFY2(m_refusal.contains(QStringLiteral("0.2 megapixels")), qPrintable(m_refusal));
        QCOMPARE(m_window->statusBarWidget()->currentMessage(), m_refusal);
        QCOMPARE(canvas->imageList()->count(), 1);
    }

    // Combine reads its second image within the budget that opening keeps (here from the settings file); what it
    // cannot read is said in the status bar and nothing is recorded.
    void combineRefusalIsReportedInTheStatusBar()
    {
        QVERIFY(ImageFixtures::photo(40, 40).save(file(QStringLiteral("large.png"))));
        {
            // The document (24 x 16) opens, the second image (40 x 40) is beyond the budget.
            QSettings settings(QtApplication::settingsFileName(), QSettings::IniFormat);
            // Lies between the two images: 24 x 16 is 384 pixels and opens, 40 x 40 is 1600 and
            // does not.
            settings.setValue(QStringLiteral("OpenMaxPixels"), 1000);
        }
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->openFile(file(QStringLiteral("opaque.png")));
        QtMdiWindow *document = m_window->activeWindow();
        QVERIFY(document);
        m_watchers.push_back(std::make_unique<ModalWatcher>([this](QWidget *modal) {
            m_answered << QString::fromLatin1(modal->metaObject()->className());
            auto *files = qobject_cast<QFileDialog *>(modal);
            // Leaves only this callback when it fails; the list of answered modals then shows
            // which window came instead.
            QVERIFY(files);
            files->selectFile(file(QStringLiteral("large.png")));
            static_cast<QDialog *>(files)->accept();
            // Should the combine dialog open after all, it is cancelled and seen.
            m_watchers.push_back(std::make_unique<ModalWatcher>(
                [this](QWidget *next) {
                    // The extra name makes the comparison with the single QFileDialog fail, and
                    // rejecting the dialog lets trigger() return, so the test fails instead of
                    // hanging.
                    m_answered << QString::fromLatin1(next->metaObject()->className());
                    static_cast<QDialog *>(next)->reject();
                },
                files));
        }));
        transformAction(Id::Combine)->trigger();
        // The file dialog is the only modal: the size is refused before the combine dialog would
        // open.
        QCOMPARE(m_answered, QStringList { "QFileDialog" });
        QCOMPARE(document->canvas()->imageList()->count(), 1);
        const QString message = m_window->statusBarWidget()->currentMessage();
        // The message names the file without its folder.
        QVERIFY2(message.startsWith(QStringLiteral("\"large.png\" cannot be combined.")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("40 × 40")), qPrintable(message));
    }

    void failureIsReportedInTheStatusBar()
    {
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->openFile(file(QStringLiteral("opaque.png")));
        QtMdiWindow *document = m_window->activeWindow();
        QVERIFY(document);
        // No memory for any result.
        ImageMemory::setBudget(16);
        // Inverting has no dialog that could show the reason. Its result would need 24 x 16 x 4 =
        // 1536 bytes, far above the 16 allowed.
        transformAction(Id::InvertRGB)->trigger();
        QCOMPARE(document->canvas()->imageList()->count(), 1);
        // No watcher is queued in this test, so the box must not block: trigger() has returned and
        // the box is still there, found by its object name among the window's children.
        auto *box = m_window->findChild<QMessageBox *>(QStringLiteral("transformFailure"));
        QVERIFY(box);
        QVERIFY(!box->text().isEmpty());
        QCOMPARE(m_window->statusBarWidget()->currentMessage(), box->text());
        box->close();
    }
};

// Written out instead of using a QTEST macro because the window needs a QtApplication, and because
// the dialog attribute has to be set before that is constructed.
int main(int argc, char **argv)
{
    // The toolkit's own dialogs, so that the tests can fill them in.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QtApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // The user's configuration folder is a test one.
    QStandardPaths::setTestModeEnabled(true);
    // cleanup() destroys the only window after each test, which must not make the application quit
    // before the next one.
    app.setQuitOnLastWindowClosed(false);
    // Declared after the application, so it is destroyed first, together with any window it still
    // holds.
    TestTransformActions test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_transformactions.moc"
