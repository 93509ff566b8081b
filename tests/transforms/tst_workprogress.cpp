// Waiting for work done elsewhere: the windows stay painted but take no input, and the progress window's
// Cancel, Escape and close stop the work.
#include "QtWorkProgress.h"
#include "RowBandProgress.h"

#include <QAbstractButton>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Bands that go on, row after row, until they are cancelled or `rows` are done.
RowBands::Work slowRows(std::atomic<int> *rowsDone)
{
    // The lambda copies the pointer, so the counter must outlive the run. It is atomic so that
    // bands running at the same time can share it. A false rowDone() ends just the band that
    // asked, so each band has to ask after each row.
    return [rowsDone](const RowBand &band, RowBandProgress &progress) {
        for (int y = band.first; y < band.end; ++y) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ++*rowsDone;
            if (!progress.rowDone())
                return;
        }
    };
}

}

class TestWorkProgress : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this after every test function and data row. The delay is static, so a test's 0
    // would otherwise carry over to the next one.
    void cleanup() { QtWorkProgress::setDelay(500); }

    void cancelStopsTheBands_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("closed") << "close";
    }
    void cancelStopsTheBands()
    {
        QFETCH(QString, how);
        QtWorkProgress::setDelay(0);
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QtWorkProgress progress(QStringLiteral("Work"), QStringLiteral("Working…"), &window);
        QString seen;
        // The timer can fire only once run() handles events, so the lambda acts from inside the
        // wait. Until the progress window exists a tick just returns, and the next one tries again
        // 10 ms later.
        QTimer press;
        press.setInterval(10);
        connect(&press, &QTimer::timeout, [&] {
            QProgressDialog *dialog = progress.window();
            if (!dialog)
                return;
            // Stopped before the press, so that no later tick can cancel again and upset the count
            // of one signal below.
            press.stop();
            seen = dialog->windowTitle() + QLatin1Char(' ') + dialog->labelText();
            if (how == QLatin1String("escape"))
                QTest::keyClick(dialog, Qt::Key_Escape);
            else if (how == QLatin1String("close"))
                dialog->close();
            else
                QTest::mouseClick(dialog->findChild<QAbstractButton *>(), Qt::LeftButton);
        });
        press.start();
        QSignalSpy cancelled(&progress, &QtWorkProgress::cancelled);
        std::atomic<int> rows { 0 };
        const int height = 100000;
        // On one thread 100000 rows at 2 ms each take 200 seconds, far longer than the few ticks
        // needed to press, so a false result comes from the cancel.
        QVERIFY(!progress.run(height, slowRows(&rows)));
        QCOMPARE(seen, QStringLiteral("Work Working…"));
        QVERIFY(progress.wasCancelled());
        QCOMPARE(cancelled.count(), 1);
        QVERIFY(rows < height);
        QVERIFY(!progress.window());
    }

    // While the work runs, clicks and keys meant for other windows and attempts to close them are held off.
    void inputIsHeldOff()
    {
        QtWorkProgress::setDelay(0);
        QWidget window;
        auto *button = new QPushButton(QStringLiteral("Change"), &window);
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QtWorkProgress progress(QStringLiteral("Work"), QStringLiteral("Working…"), &window);
        // Starts as true so that the check after the run also fails if step 0 was never reached.
        bool closed = true;
        int step = 0;
        QTimer poke;
        poke.setInterval(10);
        connect(&poke, &QTimer::timeout, [&] {
            if (!progress.window())
                return;
            // Step 0 pokes at the window, steps 1 and 2 let some 20 ms pass in which input let
            // through by mistake could still arrive, and step 3 cancels to bring run() back.
            if (step == 0) {
                QTest::mouseClick(button, Qt::LeftButton);
                QTest::keyClick(button, Qt::Key_Space);
                closed = window.close();
            } else if (step == 3) {
                poke.stop();
                progress.cancel();
            }
            ++step;
        });
        poke.start();
        std::atomic<int> rows { 0 };
        QVERIFY(!progress.run(100000, slowRows(&rows)));
        QCOMPARE(clicks, 0);
        QVERIFY(!closed);
        QVERIFY(window.isVisible());
        // Once the wait has ended the window takes its input again.
        progress.end();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }
};

QTEST_MAIN(TestWorkProgress)
#include "tst_workprogress.moc"
