// What every row of the transform table promises, walked over the table so that a new row is held to it
// without a test of its own: its dialog opens, OK records exactly one state that undo takes back to the
// same bits, and Cancel or a refusal records nothing.
#include "ImageCompare.h"
#include "ImageFixtures.h"
#include "ImageMemory.h"
#include "QtDialogTransform.h"
#include "QtImageList.h"
#include "QtTransformMediator.h"
#include "QtWidgetImage.h"
#include "TransformDialogDriver.h"
#include "TransformTable.h"

#include <QApplication>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QImage::Format formats[] = { QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32, QImage::Format_Indexed8,
    QImage::Format_Grayscale8, QImage::Format_RGB888 };

// Whether the menu offers the transform for an image of `format`, as the main window's rules judge it.
bool offered(TransformRow::Needs needs, QImage::Format format)
{
    const bool alpha = QImage(1, 1, format).hasAlphaChannel();
    switch (needs) {
    case TransformRow::Needs::AnyImage:
        return true;
    case TransformRow::Needs::WithoutAlpha:
        return !alpha;
    case TransformRow::Needs::WithAlpha:
        return alpha;
    case TransformRow::Needs::ChannelFormat:
        return format != QImage::Format_Mono && format != QImage::Format_MonoLSB && format != QImage::Format_Indexed8;
    }
    return false;
}

// Answers the modal windows of one run from inside their event loops: a file dialog with `secondFile`, each
// transform dialog with OK or Cancel, and a dialog that refused its OK and stayed open with Cancel.
class RunAnswers : public QObject {
public:
    RunAnswers(bool ok, const QString &secondFile)
        : m_ok(ok)
        , m_secondFile(secondFile)
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &RunAnswers::poll);
        m_timer.start();
    }

    QList<QtDialogTransform *> shown;
    QStringList refusals;

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto *files = qobject_cast<QFileDialog *>(modal)) {
            files->selectFile(m_secondFile);
            static_cast<QDialog *>(files)->accept();
            return;
        }
        auto *dialog = qobject_cast<QtDialogTransform *>(modal);
        if (!dialog)
            return;
        if (!shown.contains(dialog)) {
            shown.append(dialog);
            m_ok ? pressOk(dialog) : pressCancel(dialog);
        } else if (!dialog->refusal().isEmpty()) {
            refusals.append(dialog->refusal());
            pressCancel(dialog);
        }
    }

    bool m_ok;
    QString m_secondFile;
    QTimer m_timer;
};

}

class TestTransformConformance : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_folder;

    QString secondFile() const { return m_folder.filePath(QStringLiteral("second.png")); }

    static void addRows(bool withoutDialogs)
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("format");
        for (const TransformRow &row : TransformTable::rows()) {
            if (!row.dialog && !withoutDialogs)
                continue;
            for (QImage::Format format : formats)
                if (offered(row.needs, format))
                    QTest::newRow(QByteArray(row.text) + "-" + ImageFixtures::formatTag(format))
                        << int(row.id) << int(format);
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(ImageFixtures::photo(9, 13, QImage::Format_ARGB32).save(secondFile()));
    }

    void cleanup() { ImageMemory::setBudget(-1); }

    void okRecordsOneStepThatUndoTakesBack_data() { addRows(true); }

    void okRecordsOneStepThatUndoTakesBack()
    {
        QFETCH(int, id);
        QFETCH(int, format);
        const TransformRow &row = *TransformTable::row(id);
        const QImage image = ImageFixtures::randomImage(QImage::Format(format), 23, 17, quint32(id));
        auto canvas = canvasWith(image);
        QtTransformMediator *mediator = canvas->transformMediator();
        RunAnswers answers(true, secondFile());
        QVERIFY(mediator->run(QtTransformMediator::TransformId(id)));
        if (row.dialog)
            QCOMPARE(answers.shown, QList<QtDialogTransform *> { mediator->dialogOf(row.id) });
        else
            QVERIFY(answers.shown.isEmpty());
        QCOMPARE(canvas->imageList()->count(), 2);
        QCOMPARE(canvas->imageList()->index(), 1);
        QVERIFY(mediator->currentTransform());
        if (!row.changesFormat)
            QCOMPARE(current(*canvas).format(), image.format());
        canvas->undo();
        QCOMPARE_IMAGE_BITS(current(*canvas), image);
        QCOMPARE(canvas->size(), image.size());
    }

    void cancelRecordsNothing_data() { addRows(false); }

    void cancelRecordsNothing()
    {
        QFETCH(int, id);
        QFETCH(int, format);
        const QImage image = ImageFixtures::randomImage(QImage::Format(format), 23, 17, quint32(id));
        auto canvas = canvasWith(image);
        QtTransformMediator *mediator = canvas->transformMediator();
        RunAnswers answers(false, secondFile());
        QVERIFY(!mediator->run(QtTransformMediator::TransformId(id)));
        QCOMPARE(
            answers.shown, QList<QtDialogTransform *> { mediator->dialogOf(QtTransformMediator::TransformId(id)) });
        QCOMPARE(canvas->imageList()->count(), 1);
        QVERIFY(!canvas->imageList()->isModified());
        QVERIFY(!mediator->currentTransform());
        QCOMPARE_IMAGE_BITS(current(*canvas), image);
    }

    // Without memory for the result every transform refuses, in its dialog or in a message, and says why.
    void refusalRecordsNothingAndSaysWhy_data() { addRows(true); }

    void refusalRecordsNothingAndSaysWhy()
    {
        QFETCH(int, id);
        QFETCH(int, format);
        const TransformRow &row = *TransformTable::row(id);
        const QImage image = ImageFixtures::randomImage(QImage::Format(format), 23, 17, quint32(id));
        auto canvas = canvasWith(image);
        QtTransformMediator *mediator = canvas->transformMediator();
        QSignalSpy failures(mediator, &QtTransformMediator::transformFailed);
        RunAnswers answers(true, secondFile());
        ImageMemory::setBudget(1);
        QVERIFY(!mediator->run(QtTransformMediator::TransformId(id)));
        ImageMemory::setBudget(-1);
        QVERIFY(!failures.isEmpty());
        QVERIFY(!failures.constFirst().constFirst().toString().isEmpty());
        // A dialog that was shown said it there and stayed open.
        QCOMPARE(answers.refusals.size(), answers.shown.size());
        if (!row.dialog)
            QVERIFY(answers.shown.isEmpty());
        QCOMPARE(canvas->imageList()->count(), 1);
        QVERIFY(!canvas->imageList()->isModified());
        QCOMPARE_IMAGE_BITS(current(*canvas), image);
    }

    // A document makes no dialog before one is needed, and then keeps it.
    void dialogsAreMadeWhenFirstNeeded()
    {
        const int before = QApplication::topLevelWidgets().size();
        auto canvas = canvasWith(ImageFixtures::photo(8, 8));
        // The canvas itself, without a window around it here.
        QCOMPARE(QApplication::topLevelWidgets().size(), before + 1);
        QtTransformMediator *mediator = canvas->transformMediator();
        for (const TransformRow &row : TransformTable::rows()) {
            QtDialogTransform *dialog = mediator->dialogOf(row.id);
            QCOMPARE(dialog != nullptr, row.dialog != nullptr);
            QCOMPARE(mediator->dialogOf(row.id), dialog);
        }
    }

    // Dialogs belong to the window that was active when the document was made; when that window goes first,
    // the dialog goes with it and the next run makes another.
    void dialogThatWentWithItsWindowIsMadeAgain()
    {
        auto window = std::make_unique<QWidget>();
        window->resize(200, 100);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Tests on the same display take the focus from each other: ask again rather than fail on one refusal.
        for (int attempt = 0; attempt < 5 && QApplication::activeWindow() != window.get(); ++attempt) {
            window->raise();
            window->activateWindow();
            if (QTest::qWaitForWindowActive(window.get(), 2000))
                break;
        }
        QCOMPARE(QApplication::activeWindow(), window.get());
        auto canvas = canvasWith(ImageFixtures::photo(8, 8));
        QtTransformMediator *mediator = canvas->transformMediator();
        QPointer<QtDialogTransform> first = mediator->dialogOf(QtTransformMediator::Rotate);
        QVERIFY(first);
        QCOMPARE(first->parentWidget(), window.get());
        window.reset();
        QVERIFY(!first);
        RunAnswers answers(true, secondFile());
        QVERIFY(mediator->run(QtTransformMediator::Rotate));
        QCOMPARE(answers.shown.size(), 1);
        QCOMPARE(canvas->imageList()->count(), 2);
    }
};

QTEST_MAIN(TestTransformConformance)
#include "tst_transformconformance.moc"
