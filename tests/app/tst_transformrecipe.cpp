// A transform that is not part of the editor, added as the README's recipe says (one row, its own dialog and
// transform classes): it appears in the Transform menu, its dialog is asked for and made by the dispatcher,
// and its OK records one state that undo takes back.
#include "ActionTable.h"
#include "ImageCompare.h"
#include "ImageFixtures.h"
#include "MainWindow.h"
#include "ModalWatcher.h"
#include "QtApplication.h"
#include "QtDialogTransform.h"
#include "QtImageList.h"
#include "QtMdiWindow.h"
#include "QtTransform.h"
#include "QtTransformMediator.h"
#include "QtWidgetImage.h"
#include "TransformDialogDriver.h"
#include "TransformTable.h"

#include <QAction>
#include <QGridLayout>
#include <QMenu>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// The columns move left by `columns`, those that leave on the left coming back on the right.
class ShiftDialog : public QtDialogTransform {
    Q_OBJECT
public:
    explicit ShiftDialog(QWidget *parent)
        : QtDialogTransform(parent, QStringLiteral("Shift columns"))
        , m_columns(new QSpinBox(this))
    {
        // Starting at 0 keeps the remainder taken in compute() from going negative. The upper end
        // may exceed the image width, since compute() wraps it.
        m_columns->setRange(0, 1000);
        m_columns->setValue(1);
        addRow(settingsGrid(), 0, QStringLiteral("Columns:"), m_columns, QStringLiteral("How far to shift"));
        finish();
    }

    // Read by the row's second function to build the transform, and used by the test to type a
    // value in.
    QSpinBox *columns() const { return m_columns; }

private:
    QSpinBox *m_columns;
};

// Takes the column count as a plain number at construction, so computing never reads the dialog.
class ShiftTransform : public QtTransform {
    Q_OBJECT
public:
    ShiftTransform(QtWidgetImage *canvas, int columns)
        : QtTransform(canvas)
        , m_columns(columns)
    {
    }
    QString title() const override { return QStringLiteral("Shift columns"); }

protected:
    QImage compute(const QImage &source, RowBandRunner *) override
    {
        // A null image is the answer when the size or format is refused, before anything is
        // allocated.
        if (!fits(source.size(), source.format()))
            return QImage();
        // Whole bytes per pixel: the row asks for channel formats only.
        QImage result(source.size(), source.format());
        const int bytes = source.depth() / 8;
        // A full turn changes nothing, so only the remainder counts: 17 columns on a 12 pixel wide
        // image shift by 5.
        const int shift = m_columns % source.width();
        // Bytes of a row that only slide left. With 12 pixels of 4 bytes and a shift of 5, that is
        // 7 * 4 = 28, leaving 20 bytes to wrap round.
        const size_t kept = size_t(source.width() - shift) * size_t(bytes);
        for (int y = 0; y < source.height(); ++y) {
            const uchar *from = source.constScanLine(y);
            uchar *to = result.scanLine(y);
            // Pixels 5 to 11 land on 0 to 6, then pixels 0 to 4 fill 7 to 11. Source and result
            // are separate images, so the copies cannot overlap.
            memcpy(to, from + size_t(shift) * size_t(bytes), kept);
            memcpy(to + kept, from, size_t(shift) * size_t(bytes));
        }
        return result;
    }

private:
    int m_columns;
};

const auto shiftId = QtTransformMediator::TransformId(100);

// The cast in the second function relies on the dialog coming from the first one, so the two must
// name the same class.
const TransformRow shiftRow { shiftId, "transformfliph.png", "Shift columns", "Shift the columns of the image",
    TransformRow::Needs::ChannelFormat, false,
    [](QWidget *parent) -> QtDialogTransform * { return new ShiftDialog(parent); },
    [](QtWidgetImage *canvas, QtDialogTransform *dialog) -> QtTransform * {
        return new ShiftTransform(canvas, static_cast<ShiftDialog *>(dialog)->columns()->value());
    } };

}

class TestTransformRecipe : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Done once, before the test creates its window, so that the menu it looks at can hold the
        // row.
        QVERIFY(TransformTable::addRow(shiftRow));
        QCOMPARE(TransformTable::row(shiftId)->text, shiftRow.text);
    }

    void cleanup() { QFile::remove(QtApplication::settingsFileName()); }

    void addedRowRunsFromTheMenuAsOneStep()
    {
        // With 12 columns, a shift of 5 to the left differs from one to the right, so a wrong
        // direction shows up.
        const QImage image = ImageFixtures::photo(12, 7, QImage::Format_ARGB32);
        const QString fileName = m_dir.filePath(QStringLiteral("photo.png"));
        QVERIFY(image.save(fileName));
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.openFile(fileName);
        QVERIFY(window.activeWindow());
        QtWidgetImage *canvas = window.activeWindow()->canvas();
        // Read back from the canvas, so the later comparisons start from what loading the file
        // produced.
        const QImage opened = *canvas->imageList()->current();

        // Last in the menu, after the editor's own rows, with its text and icon.
        QAction *action = window.subMenu(SubMenuId::Transform)->actions().constLast();
        QCOMPARE(action->data().toInt(), int(shiftId));
        QCOMPARE(action->text(), QStringLiteral("Shift columns"));
        QVERIFY(!action->icon().isNull());
        QVERIFY(action->isEnabled());

        QtTransformMediator *mediator = canvas->transformMediator();
        QPointer<ShiftDialog> shown;
        // Set up before the trigger, because the dialog has to be answered while trigger() is
        // still running.
        ModalWatcher watcher([&shown](QWidget *modal) {
            shown = qobject_cast<ShiftDialog *>(modal);
            if (!shown)
                return;
            // Differs from the initial 1, which proves that the dialog's value reaches the
            // transform.
            shown->columns()->setValue(5);
            pressOk(shown);
        });
        action->trigger();
        QVERIFY(watcher.seen());
        // The pointer clears itself if the dialog is deleted, so this also checks that it outlives
        // its OK.
        QVERIFY(shown);
        QCOMPARE(mediator->dialog<ShiftDialog>(shiftId), shown.data());

        QCOMPARE(canvas->imageList()->count(), 2);
        QImage expected = opened;
        // Worked out pixel by pixel, independently of the byte copies: x = 0 takes column 5, and x
        // = 7 takes (7 + 5) % 12 = 0.
        for (int y = 0; y < opened.height(); ++y)
            for (int x = 0; x < opened.width(); ++x)
                expected.setPixel(x, y, opened.pixel((x + 5) % opened.width(), y));
        QCOMPARE_IMAGE_BITS(*canvas->imageList()->current(), expected);
        window.action(ActionId::Undo)->trigger();
        QCOMPARE(canvas->imageList()->index(), 0);
        QCOMPARE_IMAGE_BITS(*canvas->imageList()->current(), opened);
    }
};

QTEST_MAIN(TestTransformRecipe)
#include "tst_transformrecipe.moc"
