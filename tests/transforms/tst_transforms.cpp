// The transform framework and the nine geometry, format and channel transforms as the user reaches them:
// through a canvas's transform dispatcher and its dialogs, recording history states.
#include "ImageFixtures.h"
#include "ImageMemory.h"
#include "PixelCompare.h"
#include "PixelReference.h"
#include "QtDialogTransformBlur.h"
#include "QtDialogTransformFormat.h"
#include "QtDialogTransformResize.h"
#include "QtDialogTransformRotate.h"
#include "QtDialogTransformTrim.h"
#include "QtImageList.h"
#include "QtSliderControl.h"
#include "QtTransform.h"
#include "QtTransformMediator.h"
#include "QtTransformProgress.h"
#include "QtWidgetImage.h"
#include "QtWidgetImageViewer.h"
#include "RowBandProgress.h"
#include "TransformDialogDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <functional>
#include <memory>

namespace {

using Id = QtTransformMediator::TransformId;

// Fills the image row by row from the flat list, so the list's size must be a multiple of the
// width: two pixels at width 2 give one row. The pixels are written in ARGB32, where each value is
// stored as given, and only then converted; a target without alpha drops it at that point.
QImage withPixels(QImage::Format format, const QVector<QRgb> &pixels, int width)
{
    QImage image(width, pixels.size() / width, QImage::Format_ARGB32);
    for (int i = 0; i < pixels.size(); ++i)
        image.setPixel(i % width, i / width, pixels[i]);
    return image.convertToFormat(format);
}

// A transform whose bands run until the user cancels them, reporting every pass as a row.
class EndlessTransform : public QtTransform {
public:
    using QtTransform::QtTransform;
    QString title() const override { return QStringLiteral("Endless"); }

protected:
    // The result is a plain copy that no band touches, since only the way the run ends matters
    // here. A band leaves its loop when rowDone returns false, which is how a cancel reaches it;
    // an empty band returns at once.
    QImage compute(const QImage &source, RowBandRunner *runner) override
    {
        QImage result = source.copy();
        runner->run(source.height(), [](const RowBand &band, RowBandProgress &progress) {
            // Row 0 is reported over and over, so the work never comes to an end by itself. The
            // pause of a millisecond keeps the worker from using up a processor while the test's
            // timers and paint events need time.
            while (!band.isEmpty() && progress.rowDone(0))
                QThread::msleep(1);
        });
        return result;
    }
};

// A transform whose one piece of work can be neither divided nor stopped: it takes a second, cancelled or not.
class IndivisibleTransform : public QtTransform {
public:
    using QtTransform::QtTransform;
    QString title() const override { return QStringLiteral("Indivisible"); }

protected:
    // The lambda fills result through a reference, so result can be returned only after runWhole
    // has come back with the work finished. Unlike a band, the lambda gets no progress object and
    // so has no way to learn of a cancel.
    QImage compute(const QImage &source, RowBandRunner *runner) override
    {
        QImage result;
        runner->runWhole([&result, &source] {
            QThread::msleep(1000);
            result = source.copy();
        });
        return result;
    }
};

// Counts paint events, to see that windows keep being painted while a transform runs.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// Finds the progress window from outside, as the transforms hand out no pointer to it. Hidden
// dialogs are skipped because a progress dialog can exist before its delay has passed, or after it
// was closed. Returns null if none is visible, which the tests use both to wait for the window and
// to check that it is gone.
QProgressDialog *progressWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QProgressDialog *>(widget))
            if (dialog->isVisible())
                return dialog;
    return nullptr;
}

}

// Each private slot is a test that Qt Test calls by itself, and a slot ending in _data supplies
// the rows for the slot of the same name without that ending. The tests build their own canvas or
// dialog, so they can run alone and in any order.
class TestTransforms : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, even a failed one. The budget
    // and the delay are static settings, so a budget of 1024 bytes or a delay of 0 left by one
    // test would otherwise change the next.
    void cleanup()
    {
        ImageMemory::setBudget(-1);
        QtTransformProgress::setDelay(1000);
    }

    // ------------------------------------------------------------------ resize

    void resizeByPercentTruncates()
    {
        QtDialogTransformResize dialog(nullptr);
        dialog.setImageSize(QSize(101, 51));
        dialog.tabWidget()->setCurrentIndex(1);
        dialog.widthPercent()->setValue(50);
        dialog.heightPercent()->setValue(50);
        // Both sides have a fraction to lose: 101 × 50 % = 50.5 gives 50 and 51 × 50 % = 25.5
        // gives 25. Rounding up would give 51 × 26.
        QCOMPARE(dialog.newSize(), QSize(50, 25));
    }

    void aspectCouplingOnThePixelPage()
    {
        QtDialogTransformResize dialog(nullptr);
        dialog.setImageSize(QSize(400, 300));
        // A click toggles the box, so this relies on the coupling being off in a new dialog; the
        // second click further down turns it off again.
        dialog.aspectPixel()->click();
        dialog.widthPixel()->setValue(200);
        // The ratio comes from the image size, 400 × 300: 200 × 300 / 400 = 150.
        QCOMPARE(dialog.heightPixel()->value(), 150);
        dialog.heightPixel()->setValue(100);
        // The coupling works in the other direction too: 100 × 400 / 300 = 133.3, cut to 133. The
        // derived width must not drive the height in turn, as 133 × 300 / 400 = 99.75 could turn
        // the 100 just entered into 99.
        QCOMPARE(dialog.widthPixel()->value(), 133);
        // Cleared: the sides move independently again.
        dialog.aspectPixel()->click();
        dialog.widthPixel()->setValue(300);
        QCOMPARE(dialog.heightPixel()->value(), 100);
        // The percent page couples its own boxes only.
        dialog.aspectPercent()->click();
        dialog.widthPercent()->setValue(40);
        // Equal percentages keep the image's ratio, so the coupled box simply takes the same
        // number, whatever the pixel page holds.
        QCOMPARE(dialog.heightPercent()->value(), 40);
        QCOMPARE(dialog.heightPixel()->value(), 100);
    }

    void onlyTheCurrentPageCounts()
    {
        QtDialogTransformResize dialog(nullptr);
        dialog.setImageSize(QSize(200, 100));
        dialog.widthPixel()->setValue(17);
        dialog.heightPixel()->setValue(19);
        dialog.widthPercent()->setValue(150);
        dialog.tabWidget()->setCurrentIndex(1);
        // Page 1 is the percent page: 200 × 150 % = 300, and the untouched height stays at 100 %.
        // The 17 × 19 entered on the pixel page is ignored but not lost, as switching back shows.
        QCOMPARE(dialog.newSize(), QSize(300, 100));
        dialog.tabWidget()->setCurrentIndex(0);
        QCOMPARE(dialog.newSize(), QSize(17, 19));
    }

    void resizeThroughTheDialogAndItsReopening()
    {
        auto canvas = canvasWith(ImageFixtures::photo(101, 51));
        QtTransformMediator *mediator = canvas->transformMediator();
        QtDialogTransformResize *dialog = mediator->dialogResize();
        // The steps are handed over before the run starts, because run returns only once the
        // dialog has been closed. Set up afterwards, they would never get their turn.
        whenShown(dialog, [dialog] {
            dialog->tabWidget()->setCurrentIndex(1);
            dialog->widthPercent()->setValue(50);
            dialog->heightPercent()->setValue(200);
            pressOk(dialog);
        });
        QVERIFY(mediator->run(Id::Resize));
        // 101 × 50 % = 50.5 is cut to 50, and 51 × 200 % = 102.
        QCOMPARE(current(*canvas).size(), QSize(50, 102));
        // The fast transformation picks the nearest source pixel and blends nothing, so the
        // expected pixels can be compared exactly.
        QCOMPARE_PIXELS(current(*canvas),
            ImageFixtures::photo(101, 51).scaled(50, 102, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        // Reopened: the current size and 100 %, whatever was entered last time.
        whenShown(dialog, [dialog] {
            QCOMPARE(dialog->widthPixel()->value(), 50);
            QCOMPARE(dialog->heightPixel()->value(), 102);
            QCOMPARE(dialog->widthPercent()->value(), 100);
            QCOMPARE(dialog->heightPercent()->value(), 100);
            pressCancel(dialog);
        });
        // A cancelled dialog makes run return false and adds no state: the count stays at two, the
        // original and the first resize.
        QVERIFY(!mediator->run(Id::Resize));
        QCOMPARE(canvas->imageList()->count(), 2);
    }

    // ------------------------------------------------------------------ trim

    void trimCutsTheMarginsAndKeepsThemForNextTime()
    {
        const QImage image = ImageFixtures::randomImage(QImage::Format_ARGB32, 200, 100, 5);
        auto canvas = canvasWith(image);
        QtDialogTransformTrim *dialog = canvas->transformMediator()->dialogTrim();
        whenShown(dialog, [dialog] {
            // The boxes are numbered left, right, top, bottom and get 10, 20, 30 and 40. Four
            // different values reveal any mix-up between the sides.
            for (int i = 0; i < 4; ++i)
                dialog->spinBox(i)->setValue(10 * (i + 1));
            pressOk(dialog);
        });
        QVERIFY(canvas->transformMediator()->trim());
        // 200 − 10 − 20 = 170 columns and 100 − 30 − 40 = 30 rows remain, and the new top left
        // pixel is the old one at (10, 30).
        QCOMPARE(current(*canvas).size(), QSize(170, 30));
        QCOMPARE(current(*canvas).pixel(0, 0), image.pixel(10, 30));
        QCOMPARE_PIXELS(current(*canvas), image.copy(10, 30, 170, 30));
        // The image is now only 30 rows high, so 30 + 40 would no longer fit, yet the margins must
        // be offered as they were entered. Reopening does not adapt them to the new size.
        whenShown(dialog, [dialog] {
            QCOMPARE(dialog->left(), 10);
            QCOMPARE(dialog->right(), 20);
            QCOMPARE(dialog->top(), 30);
            QCOMPARE(dialog->bottom(), 40);
            pressCancel(dialog);
        });
        QVERIFY(!canvas->transformMediator()->trim());
    }

    // ------------------------------------------------------------------ refusals

    void refusedValuesKeepTheDialogOpenAndRecordNothing_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QImage>("image");
        // An invalid size, as QSize() gives, means that the row enters no pixel size. For a resize
        // it selects the percent page instead. A budget of −1 is used by the rows that are not
        // about memory.
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<QString>("mentions");
        // Without a single visible pixel, the rotation has nothing left after cropping the
        // transparent background.
        QImage transparent(30, 20, QImage::Format_ARGB32);
        transparent.fill(Qt::transparent);
        const QImage photo = ImageFixtures::photo(20, 10);
        // The test enters margins of 12 and 8, which together take exactly the 20 columns of the
        // photo. The limit case must be refused too, as no column would be left.
        QTest::newRow("trim takes the width") << int(Id::Trim) << photo << QSize() << qint64(-1) << "width";
        // The width is set to 50 %, and half of one pixel is cut to 0, while the height stays at
        // 100 % and so at 1.
        QTest::newRow("percent truncates to 0")
            << int(Id::Resize) << ImageFixtures::photo(1, 1) << QSize() << qint64(-1) << "0 × 1";
        QTest::newRow("rotation leaves nothing")
            << int(Id::Rotate) << transparent << QSize() << qint64(-1) << "Nothing";
        // A million pixels need at least 2,000,000 bytes from two bytes a pixel upwards, against a
        // budget of 1,048,576.
        QTest::newRow("resize beyond memory")
            << int(Id::Resize) << photo << QSize(1000, 1000) << qint64(1 << 20) << "memory";
        // No budget is set here, so the refusal has to come from the size itself. 2147483647 is
        // the largest 32-bit int, and computing the bytes for such sides in that type would
        // overflow.
        QTest::newRow("resize beyond what an image holds")
            << int(Id::Resize) << photo << QSize(2147483647, 2147483647) << qint64(-1) << "cannot be made";
        // The source alone has 120,000 pixels, more than the budget has bytes, so the refusal does
        // not depend on how large the turned image gets.
        QTest::newRow("rotation beyond memory")
            << int(Id::Rotate) << ImageFixtures::photo(400, 300) << QSize() << qint64(100000) << "memory";
        // Three copies of the image fit; not with the edges the blur repeats around it (radius 50).
        QTest::newRow("blur beyond memory") << int(Id::Blur) << photo << QSize() << qint64(1 << 20) << "memory";
    }

    void refusedValuesKeepTheDialogOpenAndRecordNothing()
    {
        QFETCH(int, id);
        QFETCH(QImage, image);
        QFETCH(QSize, pixels);
        QFETCH(qint64, budget);
        QFETCH(QString, mentions);
        auto canvas = canvasWith(image);
        // Set only after the canvas has its image, so that the budget bears on the transform and
        // not on the preparation.
        ImageMemory::setBudget(budget);
        QtTransformMediator *mediator = canvas->transformMediator();
        QtDialogTransform *dialog = nullptr;
        // Stays empty for the rotation, which is accepted at its initial angle. Calling an empty
        // std::function throws, hence the check before the call below.
        std::function<void()> enter;
        if (id == Id::Trim) {
            dialog = mediator->dialogTrim();
            enter = [mediator] {
                mediator->dialogTrim()->spinBox(0)->setValue(12);
                mediator->dialogTrim()->spinBox(1)->setValue(8);
            };
        } else if (id == Id::Rotate) {
            dialog = mediator->dialogRotate();
        } else if (id == Id::Blur) {
            dialog = mediator->dialogBlur();
            enter = [mediator] { mediator->dialogBlur()->radiusBox()->setValue(50.0); };
        } else if (pixels.isValid()) {
            dialog = mediator->dialogResize();
            enter = [mediator, pixels] {
                mediator->dialogResize()->widthPixel()->setValue(pixels.width());
                mediator->dialogResize()->heightPixel()->setValue(pixels.height());
            };
        } else {
            dialog = mediator->dialogResize();
            enter = [mediator] {
                mediator->dialogResize()->tabWidget()->setCurrentIndex(1);
                mediator->dialogResize()->widthPercent()->setValue(50);
            };
        }
        QString refusal;
        bool stillOpen = false;
        // The order matters: pressOk makes the attempt and is back when it has failed, so the
        // reason and the visibility can be read at once. The cancel at the end is needed to close
        // the dialog, since run would otherwise not return.
        whenShown(dialog, [&] {
            if (enter)
                enter();
            pressOk(dialog);
            refusal = dialog->refusal();
            stillOpen = dialog->isVisible();
            pressCancel(dialog);
        });
        // False because of the cancel, not directly because of the refusal: a refused value leaves
        // the user in the dialog to correct it.
        QVERIFY(!mediator->run(Id(id)));
        QVERIFY(stillOpen);
        QVERIFY2(refusal.contains(mentions), qPrintable(refusal));
        QCOMPARE(canvas->imageList()->count(), 1);
        QCOMPARE(current(*canvas), image);
        // Opened again, the dialog no longer shows the old reason.
        whenShown(dialog, [&] {
            refusal = dialog->refusal();
            pressCancel(dialog);
        });
        // The result does not matter here, as the dialog is only opened to overwrite refusal with
        // what it shows now. The earlier text is still in the variable, so the last check would
        // fail if the dialog never opened.
        mediator->run(Id(id));
        QVERIFY(refusal.isEmpty());
    }

    void transformWithoutDialogReportsWhatItCannotDo()
    {
        const QImage image = ImageFixtures::photo(64, 64);
        auto canvas = canvasWith(image);
        // The spy has to exist before the run, as it records only the signals sent after its
        // construction.
        QSignalSpy failures(canvas->transformMediator(), &QtTransformMediator::transformFailed);
        // The image has 64 × 64 = 4096 pixels, so 1024 bytes are too few even at one byte a pixel.
        ImageMemory::setBudget(1024);
        QVERIFY(!canvas->transformMediator()->run(Id::FlipHorizontal));
        QCOMPARE(failures.count(), 1);
        QVERIFY(failures.first().first().toString().contains(QStringLiteral("memory")));
        // A flip has no dialog in which to show a reason, so it appears in a message box found by
        // its object name below the canvas. Since run has already returned, the box does not block
        // its caller.
        auto *box = canvas->findChild<QMessageBox *>(QStringLiteral("transformFailure"));
        QVERIFY(box);
        QCOMPARE(box->text(), failures.first().first().toString());
        box->close();
        QCOMPARE(canvas->imageList()->count(), 1);
        QCOMPARE(current(*canvas), image);
    }

    // ------------------------------------------------------------------ rotate, flips and the zoom

    void sizeChangesResetTheZoomAndFlipsKeepIt_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("resets");
        QTest::newRow("resize") << int(Id::Resize) << true;
        QTest::newRow("trim") << int(Id::Trim) << true;
        QTest::newRow("rotate") << int(Id::Rotate) << true;
        QTest::newRow("flip horizontal") << int(Id::FlipHorizontal) << false;
        QTest::newRow("flip vertical") << int(Id::FlipVertical) << false;
    }

    void sizeChangesResetTheZoomAndFlipsKeepIt()
    {
        QFETCH(int, id);
        QFETCH(bool, resets);
        auto canvas = canvasWith(ImageFixtures::photo(40, 30));
        canvas->zoomBy(2.0);
        QtTransformMediator *mediator = canvas->transformMediator();
        // The dialogs of all three size-changing transforms get their OK prepared, although a row
        // opens one at most and the flips open none. This keeps the test body the same for each
        // row.
        for (QtDialogTransform *dialog : std::initializer_list<QtDialogTransform *> {
                 mediator->dialogResize(), mediator->dialogTrim(), mediator->dialogRotate() })
            whenShown(dialog, [dialog] { pressOk(dialog); });
        QVERIFY(mediator->run(Id(id)));
        QCOMPARE(canvas->imageList()->count(), 2);
        // The resize is accepted with the values it opens on, so the image stays 40 × 30 and the
        // zoom is reset nevertheless. It is the kind of transform that decides, not whether the
        // size really differs.
        QCOMPARE(canvas->zoom(), resets ? 1.0 : 2.0);
        if (!resets)
            QCOMPARE(current(*canvas).size(), QSize(40, 30));
        // The widget has to follow both the image and the zoom: a flipped image at zoom 2 needs 80
        // × 60.
        QCOMPARE(canvas->size(), current(*canvas).size() * canvas->zoom());
    }

    void rotateThroughTheDialog()
    {
        // Columns 0 to 10 are red and 11 to 20 blue. Two different halves show the direction of
        // the turn, which a plain image would hide.
        QImage image(21, 11, QImage::Format_RGB32);
        image.fill(qRgb(200, 0, 0));
        for (int y = 0; y < 11; ++y)
            for (int x = 11; x < 21; ++x)
                image.setPixel(x, y, qRgb(0, 0, 200));
        auto canvas = canvasWith(image);
        QtDialogTransformRotate *dialog = canvas->transformMediator()->dialogRotate();
        whenShown(dialog, [dialog] {
            QCOMPARE(dialog->angle(), 45.0);
            dialog->angleBox()->setValue(90.0);
            pressOk(dialog);
        });
        QVERIFY(canvas->transformMediator()->rotate());
        const QtImage &turned = current(*canvas);
        QCOMPARE(turned.size(), QSize(11, 21));
        // Counter-clockwise: the right end is now at the top.
        QCOMPARE(turned.pixel(5, 1), qRgb(0, 0, 200));
        QCOMPARE(turned.pixel(5, 19), qRgb(200, 0, 0));
    }

    // ------------------------------------------------------------------ format and channels

    void quarterTurnPresetsAreLossless_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<int>("preset");
        QTest::addColumn<int>("quarters");
        // Black border rows on an opaque image and transparent ones with alpha are the background the painted
        // rotation crops; half-transparent colours change when painted; indexed images went to 32 bits.
        QImage bordered = ImageFixtures::photo(31, 17);
        for (int x = 0; x < bordered.width(); ++x)
            bordered.setPixel(x, 0, qRgb(0, 0, 0));
        QImage translucent = ImageFixtures::randomImage(QImage::Format_ARGB32, 23, 14, 5);
        for (int x = 0; x < translucent.width(); ++x)
            translucent.setPixel(x, translucent.height() - 1, 0);
        const QImage indexed = ImageFixtures::photo(19, 12).convertToFormat(QImage::Format_Indexed8);
        // With 16 bits a channel, a detour through a 32-bit image would lose the lower bits and
        // show up in the bit comparison.
        const QImage wide = ImageFixtures::randomImage(QImage::Format_RGBA64, 9, 6, 3);
        const struct {
            const char *name;
            QImage image;
        } images[] = { { "black border", bordered }, { "translucent", translucent }, { "indexed", indexed },
            { "64-bit", wide } };
        // Quarters are counted counter-clockwise, as the dialog's angle is, so one clockwise
        // quarter equals three of them, or 270 degrees. The order must match that of the preset
        // buttons, because the index is used to pick the button.
        const struct {
            const char *name;
            int quarters;
        } presets[] = { { "clockwise", 3 }, { "counter-clockwise", 1 }, { "half turn", 2 } };
        for (const auto &image : images)
            for (int i = 0; i < 3; ++i)
                QTest::addRow("%s, %s", image.name, presets[i].name) << image.image << i << presets[i].quarters;
    }

    // The presets put their angle into the box; exact quarter turns move every pixel's bits unchanged, in the
    // image's own format and size, as one undo step that undo takes back bit for bit.
    void quarterTurnPresetsAreLossless()
    {
        QFETCH(QImage, image);
        QFETCH(int, preset);
        QFETCH(int, quarters);
        auto canvas = canvasWith(image);
        QtDialogTransformRotate *dialog = canvas->transformMediator()->dialogRotate();
        whenShown(dialog, [dialog, preset] {
            QCOMPARE(dialog->presetButtons().size(), 3);
            dialog->presetButtons().at(preset)->click();
            pressOk(dialog);
        });
        QVERIFY(canvas->transformMediator()->rotate());
        QCOMPARE(dialog->angle(), 90.0 * quarters);
        QCOMPARE(canvas->imageList()->count(), 2);
        // The expected image comes from a separate reference, and the stored bits are compared
        // instead of colours. Two images can show equal colours and still differ in format or in
        // their colour indexes.
        QCOMPARE_IMAGE_BITS(QImage(current(*canvas)), PixelReference::quarterTurned(image, quarters));
        canvas->undo();
        QCOMPARE_IMAGE_BITS(QImage(current(*canvas)), image);
    }

    void formatDialogOpensOnTheCurrentFormat_data()
    {
        QTest::addColumn<int>("format");
        // Starts after Format_Invalid, which is 0 and describes no image. The values run without
        // gaps from 1 to 27, which is why the combo box must have 27 entries.
        for (int f = QImage::Format_Mono; f <= QImage::Format_RGBA64_Premultiplied; ++f)
            QTest::newRow(QtImage::formatName(QImage::Format(f)).toLatin1()) << f;
    }

    void formatDialogOpensOnTheCurrentFormat()
    {
        QFETCH(int, format);
        const QImage image = ImageFixtures::randomImage(QImage::Format(format), 9, 5, quint32(format));
        auto canvas = canvasWith(image);
        QtDialogTransformFormat *dialog = canvas->transformMediator()->dialogFormat();
        QCOMPARE(dialog->formatComboBox()->count(), 27);
        // Picks the following format and wraps at the end: 1 leads to 2, 26 to 27, and 27 % 27 + 1
        // leads back to 1. The target thus differs from the current format in each row.
        const QImage::Format target = QImage::Format(format % 27 + 1);
        whenShown(dialog, [&] {
            QCOMPARE(dialog->formatLabel()->text(), QtImage::formatName(QImage::Format(format)));
            // The list leaves out the invalid format, so an entry's index is the format's value
            // minus one.
            QCOMPARE(dialog->formatComboBox()->currentIndex(), format - 1);
            QCOMPARE(dialog->formatComboBox()->currentText(), QtImage::formatName(QImage::Format(format)));
            dialog->formatComboBox()->setCurrentIndex(int(target) - 1);
            pressOk(dialog);
        });
        QVERIFY(canvas->transformMediator()->run(Id::Format));
        QCOMPARE(current(*canvas).format(), target);
        QCOMPARE_PIXELS(current(*canvas), image.convertToFormat(target));
        // Accepted unchanged: a new, identical state.
        whenShown(dialog, [dialog] { pressOk(dialog); });
        QVERIFY(canvas->transformMediator()->run(Id::Format));
        // Three states: the original, the converted image and its repetition. Even a conversion
        // that changes nothing is recorded, and the last state must equal the one at index 1.
        QCOMPARE(canvas->imageList()->count(), 3);
        QCOMPARE(current(*canvas), *canvas->imageList()->at(1));
    }

    void rgb555IsChosenByItsName()
    {
        QtDialogTransformFormat dialog(nullptr);
        // If the list had no such name, findText would return −1, which clears the selection, and
        // the comparison below would fail.
        dialog.formatComboBox()->setCurrentIndex(dialog.formatComboBox()->findText(QStringLiteral("Format_RGB555")));
        QCOMPARE(dialog.desiredFormat(), QImage::Format_RGB555);
    }

    void channelTransforms_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QImage>("expected");
        // The first pixel is fully transparent but still has a colour. ARGB32 keeps it, as its
        // colours are not multiplied by alpha, and so an inversion can bring it out.
        const QImage argb = withPixels(QImage::Format_ARGB32, { qRgba(10, 20, 30, 0), qRgba(255, 0, 0, 128) }, 2);
        const QImage rgb = withPixels(QImage::Format_RGB32, { qRgb(255, 0, 0), qRgb(1, 2, 3) }, 2);
        QTest::newRow("alpha on ARGB32 records the same") << int(Id::AlphaChannel) << argb << argb;
        QTest::newRow("alpha on RGB32") << int(Id::AlphaChannel) << rgb
                                        << withPixels(QImage::Format_ARGB32, { qRgb(255, 0, 0), qRgb(1, 2, 3) }, 2);
        // Each channel becomes 255 minus its value: 10, 20, 30 with alpha 0 turn into 245, 235,
        // 225 with alpha 255, and alpha 128 turns into 127.
        QTest::newRow("invert RGBA: transparent becomes opaque")
            << int(Id::InvertRGBA) << argb
            << withPixels(QImage::Format_ARGB32, { qRgba(245, 235, 225, 255), qRgba(0, 255, 255, 127) }, 2);
        QTest::newRow("invert RGB keeps alpha")
            << int(Id::InvertRGB) << argb
            << withPixels(QImage::Format_ARGB32, { qRgba(245, 235, 225, 0), qRgba(0, 255, 255, 128) }, 2);
        QTest::newRow("red becomes blue")
            << int(Id::RGB2BGR) << rgb << withPixels(QImage::Format_RGB32, { qRgb(0, 0, 255), qRgb(3, 2, 1) }, 2);
        QTest::newRow("flip horizontal") << int(Id::FlipHorizontal) << rgb
                                         << withPixels(QImage::Format_RGB32, { qRgb(1, 2, 3), qRgb(255, 0, 0) }, 2);
    }

    void channelTransforms()
    {
        QFETCH(int, id);
        QFETCH(QImage, image);
        QFETCH(QImage, expected);
        auto canvas = canvasWith(image);
        QVERIFY(canvas->transformMediator()->run(Id(id)));
        QCOMPARE(canvas->imageList()->count(), 2);
        // The new state is not only added but also made the current one, otherwise the comparison
        // below would see the original.
        QCOMPARE(canvas->imageList()->index(), 1);
        QCOMPARE_PIXELS(current(*canvas), expected);
    }

    void invertRgbTwiceRestores()
    {
        const QImage image = ImageFixtures::randomImage(QImage::Format_ARGB32, 33, 7, 3);
        auto canvas = canvasWith(image);
        QVERIFY(canvas->transformMediator()->run(Id::InvertRGB));
        // Without this check, a transform that does nothing would pass the test. Applied twice,
        // 255 − (255 − v) gives v again, so no value is lost on the way.
        QVERIFY(current(*canvas) != image);
        QVERIFY(canvas->transformMediator()->run(Id::InvertRGB));
        QCOMPARE(current(*canvas), image);
    }

    void indexedImagesKeepTheirColours()
    {
        QImage gif(3, 2, QImage::Format_Indexed8);
        gif.setColorTable({ qRgb(255, 0, 0), qRgb(0, 128, 255) });
        // On an indexed image setPixel takes an index into the colour table, not a colour. The six
        // pixels alternate between the two entries.
        for (int i = 0; i < 6; ++i)
            gif.setPixel(i % 3, i / 3, uint(i % 2));
        auto canvas = canvasWith(gif);
        QVERIFY(canvas->transformMediator()->run(Id::InvertRGB));
        QCOMPARE(current(*canvas).format(), QImage::Format_Indexed8);
        // The exclusive or with 0x00ffffff flips the three colour bytes and leaves alpha alone,
        // the same as 255 minus each value. Reading with pixel looks the colour up in the table,
        // so the check holds whether the table or the indexes were changed.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(current(*canvas).pixel(i % 3, i / 3), gif.pixel(i % 3, i / 3) ^ 0x00ffffffu);
    }

    // ------------------------------------------------------------------ undo

    void undoRestoresExactPixelsAndFormat_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("format");
        const Id ids[] = { Id::Resize, Id::Trim, Id::Format, Id::AlphaChannel, Id::InvertRGB, Id::InvertRGBA,
            Id::RGB2BGR, Id::FlipHorizontal, Id::FlipVertical, Id::Rotate };
        // Ten transforms times four formats give 40 rows. The formats cover 32 bits without alpha
        // and with premultiplied alpha, a colour table, and 16 bits a channel, where a careless
        // undo would show a loss.
        for (Id id : ids)
            for (QImage::Format format : { QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied,
                     QImage::Format_Indexed8, QImage::Format_RGBA64 })
                QTest::newRow(QByteArray::number(int(id)) + "-" + ImageFixtures::formatTag(format))
                    << int(id) << int(format);
    }

    void undoRestoresExactPixelsAndFormat()
    {
        QFETCH(int, id);
        QFETCH(int, format);
        const QImage image = ImageFixtures::randomImage(QImage::Format(format), 23, 17, quint32(id));
        auto canvas = canvasWith(image);
        QtTransformMediator *mediator = canvas->transformMediator();
        // The four dialogs are prepared for whichever id the row runs, with values that change the
        // image: width 31 instead of 23, three rows off the top, and a format that is not among
        // the tested ones.
        whenShown(mediator->dialogResize(), [mediator] {
            mediator->dialogResize()->widthPixel()->setValue(31);
            pressOk(mediator->dialogResize());
        });
        whenShown(mediator->dialogTrim(), [mediator] {
            mediator->dialogTrim()->spinBox(2)->setValue(3);
            pressOk(mediator->dialogTrim());
        });
        whenShown(mediator->dialogRotate(), [mediator] { pressOk(mediator->dialogRotate()); });
        whenShown(mediator->dialogFormat(), [mediator] {
            mediator->dialogFormat()->formatComboBox()->setCurrentIndex(QImage::Format_RGB16 - 1);
            pressOk(mediator->dialogFormat());
        });
        QVERIFY(mediator->run(Id(id)));
        QCOMPARE(canvas->imageList()->count(), 2);
        canvas->undo();
        QCOMPARE(current(*canvas).format(), image.format());
        QCOMPARE(current(*canvas), image);
        // Undo has to give the widget its old size back as well as the image, since a resize, trim
        // or rotation had changed it.
        QCOMPARE(canvas->size(), image.size());
        canvas->redo();
        QCOMPARE(canvas->imageList()->index(), 1);
    }

    // ------------------------------------------------------------------ dispatcher

    void documentsKeepTheirOwnDialogValues()
    {
        auto first = canvasWith(ImageFixtures::photo(50, 50));
        auto second = canvasWith(ImageFixtures::photo(50, 50));
        // Each canvas has its own dispatcher with its own dialogs, which is what keeps the values
        // entered for one document out of the other.
        QVERIFY(first->transformMediator()->dialogTrim() != second->transformMediator()->dialogTrim());
        QtDialogTransformRotate *dialog = first->transformMediator()->dialogRotate();
        whenShown(dialog, [dialog] {
            dialog->angleBox()->setValue(12.5);
            pressOk(dialog);
        });
        QVERIFY(first->transformMediator()->rotate());
        QtDialogTransformRotate *other = second->transformMediator()->dialogRotate();
        double offered = 0.0;
        whenShown(other, [&] {
            offered = other->angle();
            pressCancel(other);
        });
        QVERIFY(!second->transformMediator()->rotate());
        // The second document still offers the initial 45 degrees, while the first keeps the 12.5
        // entered there.
        QCOMPARE(offered, 45.0);
        QCOMPARE(dialog->angle(), 12.5);
    }

    // ------------------------------------------------------------------ long runs

    void longRunsShowProgressKeepPaintingAndCancel()
    {
        QtTransformProgress::setDelay(50);
        auto canvas = canvasWith(ImageFixtures::photo(16, 16));
        PaintCounter window;
        window.resize(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Taken after the window was exposed, so that the paint events of its first appearance do
        // not count.
        const int paintsBefore = window.paints;
        QTimer repaint;
        QObject::connect(&repaint, &QTimer::timeout, &window, [&window] { window.update(); });
        repaint.start(10);
        // Both flags start with the value that fails the test. If the progress window never
        // appears, the poll changes neither of them and the checks report it.
        bool closedDuringRun = true;
        bool sawProgress = false;
        QTimer poll;
        // This runs while apply has not yet returned, which works only because a transform keeps
        // handling events during its run. The cancel given here is the only thing that ends the
        // endless bands.
        QObject::connect(&poll, &QTimer::timeout, &window, [&] {
            if (QProgressDialog *dialog = progressWindow()) {
                sawProgress = true;
                // Input to other windows is held off: this close is refused.
                closedDuringRun = window.close();
                dialog->cancel();
                poll.stop();
            }
        });
        poll.start(20);
        EndlessTransform transform(canvas.get());
        transform.apply();
        QVERIFY(sawProgress);
        QVERIFY(!closedDuringRun);
        QVERIFY(window.isVisible());
        // A single paint event could still stem from before the run or from the progress window's
        // appearance, so more than one new event is asked for.
        QVERIFY(window.paints > paintsBefore + 1);
        QCOMPARE(transform.status(), QtTransform::Cancelled);
        QCOMPARE(canvas->imageList()->count(), 1);
        QVERIFY(!progressWindow());
    }

    // Escape is the progress window's Cancel: pressed at the progress window, or at a window that the progress
    // window holds off (where the keyboard may have stayed), it stops the run and nothing is recorded. Work
    // that cannot be divided shows a busy bar.
    void escapeCancelsTheRun_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("atProgressWindow");
        // Tells whether the bar is expected to be busy: the resize runs as one piece without
        // countable steps, while rotation and format conversion report their rows.
        QTest::addColumn<bool>("busy");
        QTest::newRow("resize, at the progress window") << int(Id::Resize) << true << true;
        QTest::newRow("rotate, at the progress window") << int(Id::Rotate) << true << false;
        QTest::newRow("format, at the progress window") << int(Id::Format) << true << false;
        QTest::newRow("resize, at the document") << int(Id::Resize) << false << true;
        QTest::newRow("rotate, at the document") << int(Id::Rotate) << false << false;
    }

    void escapeCancelsTheRun()
    {
        QFETCH(int, id);
        QFETCH(bool, atProgressWindow);
        QFETCH(bool, busy);
        QtTransformProgress::setDelay(0);
        // Six million pixels, or 54 million after a resize to 300 %, keep the run going long
        // enough for the poll to find the window and press the key.
        const QImage image = ImageFixtures::photo(3000, 2000);
        auto canvas = canvasWith(image);
        canvas->show();
        QVERIFY(QTest::qWaitForWindowExposed(canvas.get()));
        QtTransformMediator *mediator = canvas->transformMediator();
        QtDialogTransform *dialog = nullptr;
        std::function<void()> enter;
        switch (id) {
        case Id::Resize:
            dialog = mediator->dialogResize();
            enter = [mediator] {
                mediator->dialogResize()->tabWidget()->setCurrentIndex(1);
                mediator->dialogResize()->widthPercent()->setValue(300);
                mediator->dialogResize()->heightPercent()->setValue(300);
            };
            break;
        case Id::Rotate:
            dialog = mediator->dialogRotate();
            // An angle that is no quarter turn, as those only move pixels and take another way
            // than the painted rotation.
            enter = [mediator] { mediator->dialogRotate()->angleBox()->setValue(30.0); };
            break;
        default:
            dialog = mediator->dialogFormat();
            enter = [mediator] {
                mediator->dialogFormat()->formatComboBox()->setCurrentIndex(QImage::Format_RGBA64_Premultiplied - 1);
            };
            break;
        }
        bool pressed = false;
        bool sawBusy = false;
        QString shownAfterwards;
        QTimer poll;
        poll.setInterval(0);
        // Works in two steps. While the progress window is visible, it notes the kind of bar and
        // presses Escape once. When the window has gone and the dialog shows its reason, it keeps
        // the text and closes the dialog, which lets run return. Between the two it waits, as the
        // window may vanish before the reason appears.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QProgressDialog *progress = progressWindow();
            if (progress && !pressed) {
                // A QProgressDialog whose minimum and maximum are both 0 shows a busy bar. This is
                // read before the key is pressed, because cancelling may change the window.
                sawBusy = progress->maximum() == 0;
                pressed = true;
                QTest::keyClick(atProgressWindow ? static_cast<QWidget *>(progress) : canvas.get(), Qt::Key_Escape);
            } else if (!progress && pressed && !dialog->refusal().isEmpty()) {
                shownAfterwards = dialog->refusal();
                dialog->reject();
                poll.stop();
            }
        });
        whenShown(dialog, [&] {
            enter();
            // The poll has to be running before OK is pressed, since pressOk comes back only when
            // the attempt is over, and by then there is no progress window left to cancel.
            poll.start();
            pressOk(dialog);
        });
        QVERIFY(!mediator->run(Id(id)));
        QVERIFY(pressed);
        QCOMPARE(sawBusy, busy);
        QVERIFY2(shownAfterwards.startsWith(QStringLiteral("Cancelled")), qPrintable(shownAfterwards));
        QCOMPARE(canvas->imageList()->count(), 1);
        // A cancelled run must not make the document count as changed either, or the user would be
        // asked to save an image that is the same.
        QVERIFY(!canvas->imageList()->isModified());
        QCOMPARE(current(*canvas), image);
        QVERIFY(!progressWindow());
    }

    // Work that cannot be stopped shows a busy bar; cancelled, it runs on to its end, and meanwhile the progress
    // window stays, without its Cancel, to say that it is being cancelled. Nothing is recorded.
    void cancellingIndivisibleWorkSaysSo()
    {
        QtTransformProgress::setDelay(0);
        auto canvas = canvasWith(ImageFixtures::photo(16, 16));
        bool busy = false;
        bool pressed = false;
        QString labelAfterwards;
        // Starts as true, the failing value, so the test notices if the second step of the poll is
        // never reached.
        bool cancelAfterwards = true;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QProgressDialog *progress = progressWindow();
            if (!progress)
                return;
            if (!pressed) {
                busy = progress->maximum() == 0;
                pressed = true;
                QTest::keyClick(progress, Qt::Key_Escape);
            } else if (labelAfterwards.isEmpty()) {
                labelAfterwards = progress->labelText();
                cancelAfterwards = progress->findChild<QPushButton *>() != nullptr;
                // Escape again changes nothing.
                QTest::keyClick(progress, Qt::Key_Escape);
            }
        });
        poll.start();
        IndivisibleTransform transform(canvas.get());
        transform.apply();
        QVERIFY(busy);
        QVERIFY(pressed);
        QVERIFY2(labelAfterwards.startsWith(QStringLiteral("Cancelling")), qPrintable(labelAfterwards));
        QVERIFY(!cancelAfterwards);
        // The work did finish and filled its result, but the cancel takes precedence: the status
        // says so, and the finished image is thrown away.
        QCOMPARE(transform.status(), QtTransform::Cancelled);
        QCOMPARE(canvas->imageList()->count(), 1);
        QVERIFY(!progressWindow());
    }

    // ------------------------------------------------------------------ viewer and slider

    void viewerFitsAndCentres_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("widget");
        QTest::addColumn<QRect>("target");
        // The width limits here: at scale 0.5 the image becomes 100 × 50, and (300 − 50) / 2 = 125
        // rows remain above it. In the next row the height limits in the same way.
        QTest::newRow("wide in tall") << QSize(200, 100) << QSize(100, 300) << QRect(0, 125, 100, 50);
        QTest::newRow("tall in wide") << QSize(100, 200) << QSize(300, 100) << QRect(125, 0, 50, 100);
        // The image is also enlarged, here by two, and fills the widget without a margin.
        QTest::newRow("same ratio") << QSize(40, 20) << QSize(80, 40) << QRect(0, 0, 80, 40);
        // A side of 0 has no ratio to keep, so the result is an empty rectangle and not a division
        // by zero.
        QTest::newRow("no pixels") << QSize(0, 5) << QSize(80, 40) << QRect();
        // The product of 2,000,000,000 and 1000 does not fit into 32 bits, so the scaling needs a
        // wider type. The right answer is plain: 1000 × 500, with 250 rows above.
        QTest::newRow("huge") << QSize(2000000000, 1000000000) << QSize(1000, 1000) << QRect(0, 250, 1000, 500);
    }

    void viewerFitsAndCentres()
    {
        QFETCH(QSize, image);
        QFETCH(QSize, widget);
        QFETCH(QRect, target);
        QCOMPARE(QtWidgetImageViewer::targetRect(image, widget), target);
    }

    void viewerPaintsOnlyTheFittedImage()
    {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::red);
        QWidget parent;
        // Makes the parent paint its blue window colour, which then shows wherever the viewer
        // leaves its own area unpainted.
        parent.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::blue);
        parent.setPalette(palette);
        QtWidgetImageViewer viewer(&parent);
        viewer.setGeometry(0, 0, 100, 300);
        viewer.setImage(&image);
        // Grabbing the parent renders it together with the viewer without showing a window. The
        // image should cover rows 125 to 174 over the full width, so the checks below take the
        // outermost red pixels and the blue ones directly beyond them.
        const QImage shot = parent.grab(QRect(0, 0, 100, 300)).toImage();
        QCOMPARE(shot.pixel(50, 150), qRgb(255, 0, 0));
        QCOMPARE(shot.pixel(0, 125), qRgb(255, 0, 0));
        QCOMPARE(shot.pixel(99, 174), qRgb(255, 0, 0));
        QCOMPARE(shot.pixel(0, 124), qRgb(0, 0, 255));
        QCOMPARE(shot.pixel(99, 175), qRgb(0, 0, 255));
        // Null takes the image away, and the parent's colour shows again where the centre was red.
        viewer.setImage(nullptr);
        QCOMPARE(parent.grab(QRect(0, 0, 100, 300)).toImage().pixel(50, 150), qRgb(0, 0, 255));
        // Logical dots per inch in both directions make the smallest size one inch square on the
        // screen in use, and the preferred size two inches.
        QCOMPARE(viewer.minimumSizeHint(), QSize(viewer.logicalDpiX(), viewer.logicalDpiY()));
        QCOMPARE(viewer.sizeHint(), 2 * viewer.minimumSizeHint());
    }

    void doubleClickResetsTheSlider()
    {
        QtSliderControl slider(nullptr);
        QCOMPARE(slider.minimum(), -100);
        QCOMPARE(slider.maximum(), 100);
        QCOMPARE(slider.value(), 0);
        slider.resize(200, 30);
        slider.setValue(73);
        // Created after setValue, so the change to 73 is not recorded and the signals come from
        // the double click alone.
        QSignalSpy changes(&slider, &QSlider::valueChanged);
        // The click lies near the right end, far from the middle, so a slider that merely moved
        // towards the mouse would not end at 0. A double click also contains ordinary presses that
        // may move the value first, which is why only the last signal is checked, not their
        // number.
        QTest::mouseDClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(190, 15));
        QCOMPARE(slider.value(), 0);
        QVERIFY(!changes.isEmpty());
        QCOMPARE(changes.last().first().toInt(), 0);
    }
};

// Provides main with a QApplication, which the widgets need, and runs the slots of the class. The
// moc file included below holds the class's meta-object code, which is needed here because the
// class is declared in a source file and not in a header.
QTEST_MAIN(TestTransforms)
#include "tst_transforms.moc"
