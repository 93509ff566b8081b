// Noise reduction, blur, colour control, colour reduction and combine as the user reaches them: through a
// canvas's transform dispatcher, its dialogs and their previews, recording history states.
#include "BlurImage.h"
#include "ImageCompare.h"
#include "ImageFixtures.h"
#include "ModalWatcher.h"
#include "PixelCompare.h"
#include "PreviewSampling.h"
#include "QtDialogTransformBlur.h"
#include "QtDialogTransformColorReduction.h"
#include "QtDialogTransformCombine.h"
#include "QtDialogTransformControl.h"
#include "QtDialogTransformNoise.h"
#include "QtImageList.h"
#include "QtSliderControl.h"
#include "QtTransformControl.h"
#include "QtTransformMediator.h"
#include "QtTransformProgress.h"
#include "QtWidgetImage.h"
#include "QtWidgetImageViewer.h"
#include "ReferenceTransforms.h"
#include "TransformDialogDriver.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Id = QtTransformMediator::TransformId;
using Slider = QtDialogTransformControl::Slider;

// Answers the second image's file dialog with `fileName`, or cancels it when empty.
std::unique_ptr<ModalWatcher> answerFileDialog(const QString &fileName)
{
    // The handler keeps its own copy of the name, since it runs after this function has returned.
    // Callers hold the returned watcher in a local variable until the transform's run() is over.
    return std::make_unique<ModalWatcher>([fileName](QWidget *modal) {
        auto *files = qobject_cast<QFileDialog *>(modal);
        QVERIFY(files);
        QCOMPARE(files->nameFilters(), QStringList { "Image files (*.bmp *.png *.jpg *.jpeg)" });
        // An empty name means cancel, so a failed writeSecond() would look like a cancelled
        // dialog; tests that expect a result check the path first.
        if (fileName.isEmpty()) {
            files->reject();
            return;
        }
        files->selectFile(fileName);
        // Public as a dialog; the file dialog's override reads the selected name.
        static_cast<QDialog *>(files)->accept();
    });
}

// The offsets the control case sets: HSV on its tab, and a slider on another tab that must not count.
const double controlOffsets[12] = { -0.25, 0, 0, 0, 0, 0.3, 0, 0, 0, -0.2, 0.1, 0 };

// Slider steps are hundredths: -25, 30, -20 and 10 give the -0.25, 0.3, -0.2 and 0.1 of
// controlOffsets. The HSV tab is chosen last and stays current, which makes model 2 the one that
// counts; the red value of 100 on tab 3 must then have no effect. Callers that switch to tab 3
// afterwards get that red as 1.0.
void setControlSliders(QtDialogTransformControl *dialog)
{
    dialog->tabWidget()->setCurrentIndex(3);
    dialog->slider(Slider::RgbRed)->setValue(100);
    dialog->tabWidget()->setCurrentIndex(2);
    dialog->slider(Slider::HsvAlpha)->setValue(-25);
    dialog->slider(Slider::HsvHue)->setValue(30);
    dialog->slider(Slider::HsvSaturation)->setValue(-20);
    dialog->slider(Slider::HsvValue)->setValue(10);
}

// A second image with transparent, translucent and opaque pixels.
QImage secondImage(const QSize &size)
{
    // Every pixel with (x + 2y) % 3 different from 0 is made opaque below, so a third keeps its
    // random alpha: in row 0 the columns 0, 3, 6 and so on, in row 1 the columns 1, 4, 7.
    QImage second = ImageFixtures::randomImage(QImage::Format_ARGB32, size.width(), size.height(), 77);
    for (int y = 0; y < second.height(); ++y)
        for (int x = 0; x < second.width(); ++x)
            if ((x + 2 * y) % 3)
                second.setPixel(x, y, second.pixel(x, y) | 0xff000000u);
    return second;
}

// What a viewer of `size` shows of `image`, on a window that already shows something.
QImage viewerPicture(const QSize &size, const std::function<void(QPainter *)> &draw)
{
    // The background is a pattern of blocks 3 wide and 5 high in two opaque colours. Translucent
    // areas let it through and unpainted areas show it unchanged, so a picture that is wrong in
    // coverage or alpha differs from the expected one.
    QImage device(size, QtDialogTransformPreview::deviceFormat);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            device.setPixel(x, y, ((x / 3 + y / 5) % 2) ? 0xff9a6b30u : 0xff2040c0u);
    QPainter painter(&device);
    draw(&painter);
    return device;
}

// Finds the progress window among the top-level widgets, since the tests hold no pointer to it.
// Hidden dialogs are passed over, so null means that none is on screen, even if an object still
// exists.
QProgressDialog *progressWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QProgressDialog *>(widget))
            if (dialog->isVisible())
                return dialog;
    return nullptr;
}

}

// Most tests put an image on a canvas, register handlers that will answer the dialogs, and then
// start a transform through the canvas's mediator. That call blocks until the dialogs are closed,
// so handlers must be in place before it. The outcome is read from the image list: one state after
// a cancelled or failed run, two after an applied one. Expected pixels come from
// ReferenceTransforms, for blur from BlurImage itself. The dialog and preview tests build the
// dialogs directly and need no canvas.
class TestPixelTransforms : public QObject {
    Q_OBJECT

private:
    // Holds the files offered as the combine's second image; the folder is deleted together with
    // the test object.
    QTemporaryDir m_folder;

    // Returns the full path, or an empty string when the image could not be saved.
    QString writeSecond(const QImage &image, const QString &name)
    {
        const QString path = m_folder.filePath(name);
        if (!image.save(path))
            return QString();
        return path;
    }

    // Sets the dialog of `id` to the values of the table cases and presses OK; the combine's file dialog is
    // answered with `secondFile`.
    void prepareDialogs(QtTransformMediator *mediator, double opacity = 0.3)
    {
        // Handlers are registered for all five dialogs, whichever transform the test is about to
        // run. They run after this function has returned, so they capture the mediator pointer and
        // the opacity by value; the canvas that owns the mediator must outlive them.
        whenShown(mediator->dialogNoise(), [mediator] {
            mediator->dialogNoise()->radiusBox()->setValue(3);
            pressOk(mediator->dialogNoise());
        });
        whenShown(mediator->dialogBlur(), [mediator] {
            mediator->dialogBlur()->radiusBox()->setValue(1.0);
            pressOk(mediator->dialogBlur());
        });
        whenShown(mediator->dialogControl(), [mediator] {
            setControlSliders(mediator->dialogControl());
            pressOk(mediator->dialogControl());
        });
        whenShown(mediator->dialogColorReduction(), [mediator] {
            mediator->dialogColorReduction()->factorSlider()->setValue(7);
            pressOk(mediator->dialogColorReduction());
        });
        whenShown(mediator->dialogCombine(), [mediator, opacity] {
            mediator->dialogCombine()->opacitySpinBox()->setValue(opacity);
            pressOk(mediator->dialogCombine());
        });
    }

private slots:
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    // Runs after every test and data row, failed ones too, and so puts back the delay that
    // cancellingMidRunRecordsNothing sets to 0; otherwise later tests would open progress windows
    // at once.
    void cleanup() { QtTransformProgress::setDelay(1000); }

    // ------------------------------------------------------------------ through the dispatcher

    void runsThroughItsDialog_data()
    {
        // Ids and formats travel as int, so these enums need no metatype declaration; the test
        // casts them back.
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("size");
        const char *const names[] = { "noise", "blur", "control", "reduction", "combine" };
        const Id ids[] = { Id::Noise, Id::Blur, Id::Control, Id::ColorReduction, Id::Combine };
        for (int i = 0; i < 5; ++i) {
            // Each transform gets four formats here and two narrow shapes below, which makes 30
            // rows. The formats cover plain 32-bit, premultiplied, indexed and 16 bits per
            // channel.
            for (QImage::Format format : { QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied,
                     QImage::Format_Indexed8, QImage::Format_RGBA64 })
                QTest::newRow(QByteArray(names[i]) + "-" + ImageFixtures::formatTag(format))
                    << int(ids[i]) << int(format) << QSize(23, 17);
            // Fewer rows than processors, and a single column.
            QTest::newRow(QByteArray(names[i]) + "-one row")
                << int(ids[i]) << int(QImage::Format_ARGB32) << QSize(9, 1);
            QTest::newRow(QByteArray(names[i]) + "-one column")
                << int(ids[i]) << int(QImage::Format_ARGB32) << QSize(1, 9);
        }
    }

    void runsThroughItsDialog()
    {
        QFETCH(int, id);
        QFETCH(int, format);
        QFETCH(QSize, size);
        // The seed depends on transform and format, so rows differ in content while each one
        // repeats exactly from run to run.
        const QImage image = ImageFixtures::randomImage(
            QImage::Format(format), size.width(), size.height(), quint32(id * 31 + format));
        // For 23×17 this gives 14×19, narrower than the image but taller, so one combine has both
        // an uncovered strip and an overhang. For 1×9 it gives 3×11, larger both ways.
        const QImage second = secondImage(QSize(size.width() / 2 + 3, size.height() + 2));
        const QString secondFile = writeSecond(second, QStringLiteral("second.png"));
        // Without this check an empty path would make the file dialog cancel, and the failure
        // would show up far from its cause.
        QVERIFY(!secondFile.isEmpty());
        auto canvas = canvasWith(image);
        QtTransformMediator *mediator = canvas->transformMediator();
        prepareDialogs(mediator);
        std::unique_ptr<ModalWatcher> files;
        if (id == Id::Combine)
            files = answerFileDialog(secondFile);

        QVERIFY(mediator->run(Id(id)));
        // The loaded image and the recorded result.
        QCOMPARE(canvas->imageList()->count(), 2);

        QImage expected;
        switch (id) {
        case Id::Noise:
            expected = ReferenceTransforms::noise(image, 3);
            break;
        case Id::Blur:
            // The dialog's lowest value blurs with the floor 1.01.
            expected = BlurImage::blur(image, 1.01);
            break;
        case Id::Control:
            // Model 2 is the HSV tab that setControlSliders leaves current.
            expected = ReferenceTransforms::control(image, 2, controlOffsets);
            break;
        case Id::ColorReduction:
            expected = ReferenceTransforms::colorReduction(image, 7);
            break;
        default:
            // The reference reads the saved file back instead of using the image in memory, so
            // both sides start from the same decoded pixels and format.
            expected = ReferenceTransforms::combine(image, QImage(secondFile), 0.3);
            break;
        }
        QCOMPARE(current(*canvas).format(), expected.format());
        QCOMPARE_PIXELS(current(*canvas), expected);

        // One undo must bring back the original format and bits, also where the result has another
        // format than the image, as with an indexed source.
        canvas->undo();
        QCOMPARE(current(*canvas).format(), image.format());
        QCOMPARE_IMAGE_BITS(current(*canvas), image);
    }

    void blurFloorAndNoiseRange()
    {
        auto canvas = canvasWith(ImageFixtures::photo(8, 8));
        QtDialogTransformBlur *blur = canvas->transformMediator()->dialogBlur();
        QCOMPARE(blur->radius(), 5.0);
        // Two limits work in turn: the spin box raises 0.0 to its minimum 1.0, and radius() then
        // reports 1.01 for it. A value above the floor, such as 1.2, comes through unchanged.
        blur->radiusBox()->setValue(0.0);
        QCOMPARE(blur->radiusBox()->value(), 1.0);
        QCOMPARE(blur->radius(), 1.01);
        blur->radiusBox()->setValue(1.2);
        QCOMPARE(blur->radius(), 1.2);
        QtDialogTransformNoise *noise = canvas->transformMediator()->dialogNoise();
        QCOMPARE(noise->radius(), 2);
        QCOMPARE(noise->radiusBox()->minimum(), 1);
        QCOMPARE(noise->radiusBox()->maximum(), 100);
    }

    // Cancelling a transform's own dialog is held for every transform by tst_transformconformance.
    void cancellingRecordsNothing_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("cancelFileDialog");
        QTest::newRow("combine file dialog") << int(Id::Combine) << true;
    }

    void cancellingRecordsNothing()
    {
        QFETCH(int, id);
        QFETCH(bool, cancelFileDialog);
        auto canvas = canvasWith(ImageFixtures::photo(30, 20));
        QtTransformMediator *mediator = canvas->transformMediator();
        bool dialogShown = false;
        for (QtDialogTransform *dialog :
            std::initializer_list<QtDialogTransform *> { mediator->dialogNoise(), mediator->dialogBlur(),
                mediator->dialogControl(), mediator->dialogColorReduction(), mediator->dialogCombine() })
            whenShown(dialog, [dialog, &dialogShown] {
                // Any transform dialog that opens is noted and closed at once, so the run cannot
                // hang on one that should not have appeared.
                dialogShown = true;
                dialog->reject();
            });
        std::unique_ptr<ModalWatcher> files;
        if (id == Id::Combine)
            files = answerFileDialog(
                cancelFileDialog ? QString() : writeSecond(ImageFixtures::photo(5, 5), QStringLiteral("small.png")));
        QVERIFY(!mediator->run(Id(id)));
        // Cancelling the file dialog must end the run before the combine's own dialog opens.
        QCOMPARE(dialogShown, !cancelFileDialog);
        QCOMPARE(canvas->imageList()->count(), 1);
        QVERIFY(!canvas->imageList()->isModified());
        // The mediator must not hold on to a transform once its run is over.
        QVERIFY(!mediator->currentTransform());
    }

    void cancellingMidRunRecordsNothing_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("noise") << int(Id::Noise);
        QTest::newRow("control") << int(Id::Control);
        QTest::newRow("reduction") << int(Id::ColorReduction);
        QTest::newRow("combine") << int(Id::Combine);
    }

    void cancellingMidRunRecordsNothing()
    {
        QFETCH(int, id);
        // Without a delay the progress window appears as soon as the run reports progress;
        // cleanup() restores the usual value.
        QtTransformProgress::setDelay(0);
        // Large enough that every run is still going when the progress window is answered; combine paints with
        // the toolkit's painter, which is optimised in every build of ours, so it takes a larger image.
        const QSize size
            = id == Id::Noise ? QSize(600, 400) : (id == Id::Combine ? QSize(6000, 4000) : QSize(3000, 2000));
        const QImage image = ImageFixtures::photo(size.width(), size.height());
        auto canvas = canvasWith(image);
        QtTransformMediator *mediator = canvas->transformMediator();
        const QString secondFile = id == Id::Combine
            ? writeSecond(ImageFixtures::photo(3000, 2000, QImage::Format_ARGB32), QStringLiteral("large.png"))
            : QString();
        std::unique_ptr<ModalWatcher> files;
        if (id == Id::Combine)
            files = answerFileDialog(secondFile);
        QtDialogTransform *dialog = nullptr;
        switch (id) {
        case Id::Noise:
            dialog = mediator->dialogNoise();
            // The top of the radius range makes the noise run long enough to be cancelled even on
            // the smaller image it gets.
            mediator->dialogNoise()->radiusBox()->setValue(100);
            break;
        case Id::Control:
            dialog = mediator->dialogControl();
            break;
        case Id::ColorReduction:
            dialog = mediator->dialogColorReduction();
            break;
        default:
            dialog = mediator->dialogCombine();
            break;
        }
        bool cancelled = false;
        QString shownAfterCancel;
        QTimer poll;
        poll.setInterval(0);
        // This handler takes two steps over many ticks. While a progress window is visible it
        // cancels it; once that window is gone and the dialog holds a refusal, it stores the text,
        // closes the dialog and stops. The flag keeps a refusal from counting before a cancel took
        // place.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QProgressDialog *progress = progressWindow()) {
                progress->cancel();
                cancelled = true;
            } else if (cancelled && !dialog->refusal().isEmpty()) {
                // The dialog stays open and says why nothing happened.
                shownAfterCancel = dialog->refusal();
                // Cancelling the progress leaves the dialog open, so run() would never return
                // without this reject.
                dialog->reject();
                poll.stop();
            }
        });
        // The timer must start before OK is pressed, because the transform runs inside that press
        // and the timer's ticks are then the only way to reach the progress window. Capturing by
        // reference is fine here: the locals live until run() has returned.
        whenShown(dialog, [&] {
            poll.start();
            pressOk(dialog);
        });
        // The run counts as not done, since its dialog was finally rejected after the cancelled
        // attempt.
        QVERIFY(!mediator->run(Id(id)));
        QVERIFY(cancelled);
        QVERIFY(!shownAfterCancel.isEmpty());
        QCOMPARE(canvas->imageList()->count(), 1);
        QVERIFY(!canvas->imageList()->isModified());
        QVERIFY(!progressWindow());
    }

    // ------------------------------------------------------------------ combine's second image

    void combineSecondImages_data()
    {
        QTest::addColumn<QSize>("secondSize");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<double>("opacity");
        // Sizes are chosen against the 20×12 image of the test: 7×5 leaves most of it uncovered,
        // 40×30 covers it entirely. The opacities 0.0 and 1.0 are the ends where one of the two
        // images must show alone.
        QTest::newRow("smaller, 0.5") << QSize(7, 5) << true << 0.5;
        QTest::newRow("larger, 0.0") << QSize(40, 30) << true << 0.0;
        QTest::newRow("larger, 1.0") << QSize(40, 30) << true << 1.0;
        QTest::newRow("unreadable") << QSize(7, 5) << false << 0.5;
    }

    void combineSecondImages()
    {
        QFETCH(QSize, secondSize);
        QFETCH(bool, readable);
        QFETCH(double, opacity);
        // White, its lower half translucent, under a black second image.
        QImage image(20, 12, QImage::Format_ARGB32);
        image.fill(Qt::white);
        // Rows 6 to 11 get alpha 100, so the comparison with the reference also covers blending
        // over a translucent image.
        for (int y = 6; y < 12; ++y)
            for (int x = 0; x < 20; ++x)
                image.setPixel(x, y, qRgba(255, 255, 255, 100));
        QImage black(secondSize, QImage::Format_RGB32);
        black.fill(Qt::black);
        // The data tag is part of the name, so no row reads a file left behind by another.
        QString file = m_folder.filePath(QStringLiteral("second-%1.png").arg(QTest::currentDataTag()));
        if (readable) {
            QVERIFY(black.save(file));
        } else {
            // The file object ends with this block, which flushes and closes the file before the
            // dialog reads it.
            QFile garbage(file);
            QVERIFY(garbage.open(QIODevice::WriteOnly));
            garbage.write("not an image");
        }
        auto canvas = canvasWith(image);
        QtTransformMediator *mediator = canvas->transformMediator();
        bool previewShown = false;
        whenShown(mediator->dialogCombine(), [&] {
            mediator->dialogCombine()->opacitySpinBox()->setValue(opacity);
            // Read while the dialog is open, just before OK, as the flag also tells whether the
            // dialog came up at all.
            previewShown = !mediator->dialogCombine()->imagePreview().isNull();
            pressOk(mediator->dialogCombine());
        });
        const auto files = answerFileDialog(file);
        if (!readable) {
            // Nothing to combine with: the dialog does not open and nothing is recorded.
            QSignalSpy failures(mediator, &QtTransformMediator::transformFailed);
            // The failure is announced by exactly one signal, and the spy has to exist before the
            // run to count it.
            QVERIFY(!mediator->run(Id::Combine));
            QVERIFY(!previewShown);
            QCOMPARE(failures.count(), 1);
            QCOMPARE(canvas->imageList()->count(), 1);
            QCOMPARE_IMAGE_BITS(current(*canvas), image);
            return;
        }
        QVERIFY(mediator->run(Id::Combine));
        QVERIFY(previewShown);
        QCOMPARE(canvas->imageList()->count(), 2);
        const QImage &result = current(*canvas);
        QCOMPARE(result.format(), QImage::Format_ARGB32);
        QCOMPARE(result.size(), image.size());
        QCOMPARE_PIXELS(result, ReferenceTransforms::combine(image, black, opacity));
        // Opaque white under black covered at 0.5 is grey of half intensity; beyond the second image the current
        // image stays.
        const QRgb covered = result.pixel(2, 2);
        // Column 19 lies outside the 7 wide second image but inside the 40 wide one, while (2, 2)
        // is covered by both.
        const QRgb outside = result.pixel(19, 0);
        // Opacity is the share of the current image: at 1.0 its white stays even under the second
        // image, and at 0.0 the covered pixel is pure black.
        if (opacity == 1.0 || secondSize.width() < 19)
            QCOMPARE(outside, qRgb(255, 255, 255));
        if (opacity == 0.5) {
            // Half of 255 is 127.5, so either rounding is accepted.
            QVERIFY2(qRed(covered) >= 127 && qRed(covered) <= 128, qPrintable(QString::number(covered, 16)));
            QCOMPARE(qAlpha(covered), 255);
        }
        if (opacity == 0.0)
            QCOMPARE(covered, qRgb(0, 0, 0));
        // The transform keeps no pointer to the image that was read for the run.
        QVERIFY(!mediator->dialogCombine()->secondImage());
    }

    // ------------------------------------------------------------------ control dialog

    void slidersFeedTheirModelOnly_data()
    {
        QTest::addColumn<int>("tab");
        // alpha, black, blue, cyan, green, hue, lightness, magenta, red, saturation, value, yellow
        QTest::addColumn<QVector<double>>("expected");
        // Each row lists only the offsets of its own tab. All the others must be 0, although the
        // sliders of every tab have been moved.
        QTest::newRow("Cmyk") << 0 << QVector<double> { 0, 0.02, 0, 0.01, 0, 0, 0, 0.03, 0, 0, 0, 0.04 };
        QTest::newRow("Hsl") << 1 << QVector<double> { 0.05, 0, 0, 0, 0, 0.06, 0.07, 0, 0, 0.08, 0, 0 };
        QTest::newRow("Hsv") << 2 << QVector<double> { -0.09, 0, 0, 0, 0, -0.1, 0, 0, 0, -0.11, -0.12, 0 };
        QTest::newRow("Rgb") << 3 << QVector<double> { 0.13, 0, 0.14, 0, 0.15, 0, 0, 0, 0.16, 0, 0, 0 };
    }

    void slidersFeedTheirModelOnly()
    {
        QFETCH(int, tab);
        QFETCH(QVector<double>, expected);
        QtDialogTransformControl dialog(nullptr);
        const QStringList titles { "Cmyk", "Hsl", "Hsv", "Rgb" };
        for (int i = 0; i < 4; ++i)
            QCOMPARE(dialog.tabWidget()->tabText(i), titles[i]);
        // No two sliders share a value, not even with the sign dropped, so a slider wired to the
        // wrong offset gives a wrong number. The Hsv row, for example, expects the -9 to -12 of
        // this list as -0.09 to -0.12.
        const int values[] = { 2, 1, 3, 4, 5, 6, 7, 8, -9, -10, -11, -12, 13, 14, 15, 16 };
        for (int s = 0; s < Slider::SliderCount; ++s)
            dialog.slider(Slider(s))->setValue(values[s]);
        dialog.tabWidget()->setCurrentIndex(tab);
        QCOMPARE(dialog.model(), tab);
        const ColorControl::Offsets o = dialog.offsets();
        const QVector<double> actual { o.alpha, o.black, o.blue, o.cyan, o.green, o.hue, o.lightness, o.magenta, o.red,
            o.saturation, o.value, o.yellow };
        // Hundredths have no exact binary form, hence a tolerance instead of equality.
        for (int i = 0; i < 12; ++i)
            QVERIFY2(qAbs(actual[i] - expected[i]) < 1e-12, qPrintable(QString::number(i)));
    }

    void alphaSlidersFollowTheImage()
    {
        QtDialogTransformControl dialog(nullptr);
        const QImage opaque = ImageFixtures::photo(10, 10);
        const QImage translucent = ImageFixtures::photo(10, 10, QImage::Format_ARGB32);
        // Set before there is an image, so that the value exists when the opaque image greys the
        // slider.
        dialog.slider(Slider::RgbAlpha)->setValue(-40);
        dialog.setImage(&opaque);
        for (Slider s : { Slider::HslAlpha, Slider::HsvAlpha, Slider::RgbAlpha })
            QVERIFY(!dialog.slider(s)->isEnabled());
        QVERIFY(dialog.slider(Slider::RgbRed)->isEnabled());
        // A greyed slider keeps its value, and it is still read.
        dialog.tabWidget()->setCurrentIndex(3);
        QCOMPARE(dialog.offsets().alpha, -0.4);
        dialog.setImage(&translucent);
        for (Slider s : { Slider::HslAlpha, Slider::HsvAlpha, Slider::RgbAlpha })
            QVERIFY(dialog.slider(s)->isEnabled());
        // The images were declared after the dialog and are destroyed before it, so the dialog has
        // to let go of them first.
        dialog.setImage(nullptr);
    }

    void doubleClickResetsAndRefreshes()
    {
        QtDialogTransformControl dialog(nullptr);
        const QImage image = ImageFixtures::photo(40, 30);
        // The preview depends on the viewer's size, so the size is fixed before the image is set.
        dialog.viewer()->resize(40, 30);
        dialog.setImage(&image);
        // A copy is needed, as the dialog's own preview image changes with the next slider step.
        const QImage untouched = dialog.imagePreview().copy();
        dialog.tabWidget()->setCurrentIndex(3);
        QtSliderControl *red = dialog.slider(Slider::RgbRed);
        red->resize(200, 30);
        red->setValue(100);
        QVERIFY(dialog.imagePreview() != untouched);
        // The double click alone has to reset the value and refresh the preview; nothing else asks
        // for a refresh before the comparison. The point lies halfway down the 200×30 slider.
        QTest::mouseDClick(red, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
        QCOMPARE(red->value(), 0);
        QCOMPARE_PIXELS(dialog.imagePreview(), untouched);
        dialog.setImage(nullptr);
    }

    // ------------------------------------------------------------------ previews

    void previewShowsWhatTheResultShows_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("imageSize");
        QTest::addColumn<QSize>("viewerSize");
        const char *const names[] = { "control", "reduction", "combine" };
        const Id ids[] = { Id::Control, Id::ColorReduction, Id::Combine };
        for (int i = 0; i < 3; ++i)
            for (QImage::Format format : { QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied,
                     QImage::Format_Indexed8, QImage::Format_RGBA64 }) {
                // The tag suffix describes the viewer against the image: 157×97 shows 301×203
                // reduced, while 150×120 has room to spare around 31×47. Blur and noise have no
                // rows here.
                const QByteArray tag = QByteArray(names[i]) + "-" + ImageFixtures::formatTag(format);
                QTest::newRow(tag + "-smaller") << int(ids[i]) << int(format) << QSize(301, 203) << QSize(157, 97);
                QTest::newRow(tag + "-larger") << int(ids[i]) << int(format) << QSize(31, 47) << QSize(150, 120);
            }
    }

    // Holds the preview to the full result: the dialog works on a reduced image, yet what the
    // viewer paints must equal the transformed full-size image drawn into the same area by
    // PreviewSampling::drawFitted.
    void previewShowsWhatTheResultShows()
    {
        QFETCH(int, id);
        QFETCH(int, format);
        QFETCH(QSize, imageSize);
        QFETCH(QSize, viewerSize);
        const QImage image = ImageFixtures::randomImage(
            QImage::Format(format), imageSize.width(), imageSize.height(), quint32(format + id));
        // Two thirds of the size, 201×135 for 301×203, so the edge of the second image falls
        // inside the preview and its position is compared too.
        const QImage second = secondImage(imageSize * 2 / 3);
        QtDialogTransformControl control(nullptr);
        QtDialogTransformColorReduction reduction(nullptr);
        QtDialogTransformCombine combine(nullptr);
        QtDialogTransformPreview *dialog = nullptr;
        QImage full;
        if (id == Id::Control) {
            dialog = &control;
            // The viewer gets its size before the image, while the sliders move afterwards, so the
            // preview must follow the later changes as well.
            control.viewer()->resize(viewerSize);
            control.setImage(&image);
            setControlSliders(&control);
            full = ReferenceTransforms::control(image, 2, controlOffsets);
        } else if (id == Id::ColorReduction) {
            dialog = &reduction;
            reduction.viewer()->resize(viewerSize);
            reduction.setImage(&image);
            reduction.factorSlider()->setValue(5);
            full = ReferenceTransforms::colorReduction(image, 5);
        } else {
            dialog = &combine;
            combine.viewer()->resize(viewerSize);
            combine.setImage(&image);
            combine.setSecondImage(&second);
            combine.opacitySpinBox()->setValue(0.3);
            full = ReferenceTransforms::combine(image, second, 0.3);
        }
        // The preview is a viewer full, not the image's size.
        QVERIFY(dialog->imagePreview().width() <= viewerSize.width());
        QVERIFY(dialog->imagePreview().height() <= viewerSize.height());
        // Compares addresses: the viewer shows the dialog's own preview image, not a copy that
        // could fall behind.
        QCOMPARE(dialog->viewer()->image(), &dialog->imagePreview());
        // What a viewer of that size paints of it (one outside the dialog, whose layout would resize it).
        QtWidgetImageViewer alone(nullptr);
        alone.resize(viewerSize);
        alone.setImage(&dialog->imagePreview());
        // Rendering with no flags leaves out the window background, so the pattern from
        // viewerPicture stays visible wherever the viewer paints nothing.
        const QImage shown = viewerPicture(
            viewerSize, [&alone](QPainter *painter) { alone.render(painter, QPoint(), QRegion(), {}); });
        const QImage expected = viewerPicture(
            viewerSize, [&](QPainter *painter) { PreviewSampling::drawFitted(painter, viewerSize, full); });
        QCOMPARE_IMAGES(shown, expected);
        control.setImage(nullptr);
        reduction.setImage(nullptr);
        combine.setImage(nullptr);
        combine.setSecondImage(nullptr);
    }

    // The control's preview keeps the shown pixels in the model between slider steps: a new image, another
    // viewer size and another tab each give the preview of the full result again.
    void controlPreviewFollowsImageViewerAndTab()
    {
        const QImage photo = ImageFixtures::randomImage(QImage::Format_ARGB32, 301, 203, 41);
        const QImage other = ImageFixtures::randomImage(QImage::Format_RGB32, 150, 211, 42);
        QtDialogTransformControl control(nullptr);
        control.viewer()->resize(157, 97);
        control.setImage(&photo);
        setControlSliders(&control);
        // A failing comparison in here only leaves the lambda. That is why the test asks
        // currentTestFailed() after a call before it goes on.
        auto check = [&control](const QImage &image, int model, const double offsets[12]) {
            const QSize viewerSize = control.viewer()->size();
            QtWidgetImageViewer alone(nullptr);
            alone.resize(viewerSize);
            alone.setImage(&control.imagePreview());
            const QImage full = ReferenceTransforms::control(image, model, offsets);
            QCOMPARE_IMAGES(viewerPicture(viewerSize,
                                [&alone](QPainter *painter) { alone.render(painter, QPoint(), QRegion(), {}); }),
                viewerPicture(
                    viewerSize, [&](QPainter *painter) { PreviewSampling::drawFitted(painter, viewerSize, full); }));
        };
        // A hidden viewer gets its resize event when shown; the refresh is asked for here.
        control.viewer()->resize(120, 150);
        control.refreshPreview();
        check(photo, 2, controlOffsets);
        if (QTest::currentTestFailed())
            return;
        // No refresh is requested here: setting the image must by itself replace the pixels kept
        // from the previous one, while the slider values stay.
        control.setImage(&other);
        check(other, 2, controlOffsets);
        if (QTest::currentTestFailed())
            return;
        // Switching tabs makes the red of 100 count, which setControlSliders had put on tab 3, and
        // drops the HSV offsets. Red is index 8 of the offsets, hence the 1.0 there.
        control.tabWidget()->setCurrentIndex(3);
        const double red[12] = { 0, 0, 0, 0, 0, 0, 0, 0, 1.0, 0, 0, 0 };
        check(other, 3, red);
        control.setImage(nullptr);
    }

    void previewFollowsTheViewersSize()
    {
        auto canvas = canvasWith(ImageFixtures::photo(300, 200));
        QtDialogTransformColorReduction *dialog = canvas->transformMediator()->dialogColorReduction();
        QSize small, large;
        whenShown(dialog, [&] {
            small = dialog->imagePreview().size();
            dialog->resize(dialog->size() + QSize(300, 200));
            // The layout passes the new size on through events, so this waits for the viewer to
            // grow before the preview is measured.
            QTRY_VERIFY(dialog->viewer()->width() > small.width() + 100);
            large = dialog->imagePreview().size();
            dialog->reject();
        });
        // The handler rejects the dialog, so the transform reports that nothing was done; only the
        // two recorded sizes matter.
        QVERIFY(!canvas->transformMediator()->colorReduction());
        QVERIFY(!small.isEmpty());
        // The preview must have exactly the size at which the viewer would fit the 300×200 image.
        QCOMPARE(large, QtWidgetImageViewer::targetRect(QSize(300, 200), dialog->viewer()->size()).size());
    }

    // ------------------------------------------------------------------ transform objects

    void controlWithoutModelKeepsTheImage()
    {
        const QImage image = ImageFixtures::randomImage(QImage::Format_ARGB32, 9, 4, 5);
        auto canvas = canvasWith(image);
        QtTransformControl transform(canvas.get());
        // The dialog's tabs give the models 0 to 3, so 7 matches none of them. The red offset of
        // 1.0 is set to show that it has no effect then. The transform still counts as applied and
        // records a second state, with the same bits as the first.
        transform.setModel(7);
        transform.red = 1.0;
        transform.apply();
        QCOMPARE(transform.status(), QtTransform::Applied);
        QCOMPARE(canvas->imageList()->count(), 2);
        QCOMPARE_IMAGE_BITS(current(*canvas), image);
    }
};

// These tests open real widgets and dialogs, so they need a full QApplication.
QTEST_MAIN(TestPixelTransforms)
#include "tst_pixeltransforms.moc"
