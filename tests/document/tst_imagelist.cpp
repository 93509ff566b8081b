/*
 * Checks the undo history that QtImageList keeps and the format names that QtImage gives. Most
 * history tests use images of one pixel whose red value is a number, so a test can read back which
 * state it holds. They record states with reset and push, move with undo, redo or moveTo, and then
 * compare the index, the count and the number read back. The data-driven tests take their rows
 * from the _data function of the same name, which Qt Test runs first. Nothing here opens a window,
 * so no display is needed.
 */
#include "QtImage.h"
#include "QtImageList.h"

#include <QtTest>

namespace {
// A 1×1 image whose single pixel encodes `n`, so states can be told apart.
QImage state(int n)
{
    QImage image(1, 1, QImage::Format_ARGB32);
    // qRgba keeps the low eight bits of a channel, so n must lie in 0 to 255 to come back
    // unchanged; the largest used here is 200.
    image.setPixel(0, 0, qRgba(n, 0, 0, 255));
    return image;
}
// A missing state gives -1, which no red value can equal, so the comparison fails instead of the
// test crashing on a null pointer.
int stateOf(const QtImage *image) { return image ? qRed(image->pixel(0, 0)) : -1; }
}

class TestImageList : public QObject {
    Q_OBJECT
private slots:
    void emptyList()
    {
        QtImageList list;
        // An index of -1 means that there is no current state; index 0 already belongs to the
        // first recorded one.
        QCOMPARE(list.index(), -1);
        QCOMPARE(list.count(), 0);
        QVERIFY(!list.current());
        QVERIFY(!list.at(0));
        QVERIFY(!list.undo());
        QVERIFY(!list.redo());
    }

    void pushBeyondLimitDropsOldest()
    {
        QtImageList list;
        list.reset(state(0));
        // State 0 and these 100 make 101, one more than the list holds. State 0 falls out, so
        // position 0 holds state 1 and position 99 holds state 100.
        for (int n = 1; n <= 100; ++n)
            list.push(state(n));
        QCOMPARE(list.count(), 100);
        QCOMPARE(list.index(), 99);
        QCOMPARE(stateOf(list.current()), 100);
        QCOMPARE(stateOf(list.at(0)), 1);
        while (list.index() > 0)
            list.undo();
        QCOMPARE(stateOf(list.current()), 1);
        // With 100 states the valid positions are 0 to 99; these two lie just outside on either
        // side.
        QVERIFY(!list.at(100));
        QVERIFY(!list.at(-1));
    }

    void undoRedoStopAtEnds()
    {
        QtImageList list;
        list.reset(state(0));
        // With a single state there is nothing to go back to, and undo says so by returning false.
        QVERIFY(!list.undo());
        QCOMPARE(list.index(), 0);
        list.push(state(1));
        QVERIFY(list.undo());
        // The index is already 0 here and stays there, yet the call returns true: once a second
        // state exists, the result does not tell whether the index moved. The second redo below
        // behaves alike at the other end.
        QVERIFY(list.undo());
        QCOMPARE(list.index(), 0);
        QVERIFY(list.redo());
        QVERIFY(list.redo());
        QCOMPARE(list.index(), 1);
    }

    void truncateKeepsIndexValid()
    {
        QtImageList list;
        list.reset(state(0));
        list.push(state(1));
        list.push(state(2));
        // A length beyond the three states held changes nothing.
        list.truncate(5);
        QCOMPARE(list.count(), 3);
        // The index was 2, and positions 0 and 1 are what is left, so the index has to come down
        // to 1 with the cut.
        list.truncate(2);
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.index(), 1);
        QCOMPARE(stateOf(list.current()), 1);
    }

    void statesAreDeepCopies()
    {
        QtImageList list;
        QImage image = state(7);
        list.reset(image);
        // The list must go on holding 7 although the caller's image now holds 9.
        image.setPixel(0, 0, qRgba(9, 0, 0, 255));
        QCOMPARE(stateOf(list.current()), 7);
        list.push(image);
        // The other direction: writing to the recorded state must not reach the image it was
        // pushed from.
        list.current()->setPixel(0, 0, qRgba(3, 0, 0, 255));
        QCOMPARE(qRed(image.pixel(0, 0)), 9);
    }

    // The history's own states fed back into it: the copy must be taken before the list drops them.
    void recordingAStateOfTheListItself()
    {
        QtImageList list;
        list.reset(state(1));
        list.reset(*list.current());
        QCOMPARE(stateOf(list.current()), 1);
        // States 1 to 100 fill the list to its limit, so the next push drops the oldest state, the
        // very one passed to it.
        for (int n = 2; n <= 100; ++n)
            list.push(state(n));
        list.push(*list.at(0));
        QCOMPARE(list.count(), 100);
        QCOMPARE(stateOf(list.current()), 1);
    }

    // Each state keeps the label it was recorded with, also when older states go or later ones are cut off.
    void labelsTravelWithTheirStates()
    {
        QtImageList list;
        list.reset(state(0), QStringLiteral("Open"));
        QCOMPARE(list.label(0), QStringLiteral("Open"));
        for (int n = 1; n <= 100; ++n)
            list.push(state(n), QString::number(n));
        QCOMPARE(list.count(), 100);
        QCOMPARE(list.label(0), QStringLiteral("1"));
        QCOMPARE(list.label(99), QStringLiteral("100"));
        // State 0 has been dropped, so position 10 holds state 11. The push that follows cuts off
        // positions 11 to 99 and adds its own state, which makes 12.
        list.moveTo(10);
        QCOMPARE(list.label(10), QStringLiteral("11"));
        list.push(state(200), QStringLiteral("after"));
        QCOMPARE(list.count(), 12);
        QCOMPARE(list.label(11), QStringLiteral("after"));
        // Positions outside the list give an empty label, not an error.
        QCOMPARE(list.label(12), QString());
        QCOMPARE(list.label(-1), QString());
        QVERIFY(list.pushInPlace(QRegion(0, 0, 1, 1), QStringLiteral("stroke")));
        QCOMPARE(list.label(12), QStringLiteral("stroke"));
    }

    // from and target are positions in a list of six states. inside tells whether moveTo accepts
    // the target, and expected is the index afterwards, which for a refused target is still from.
    void moveToGoesStraightToAState_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<int>("expected");
        QTest::newRow("back to the first") << 5 << 0 << true << 0;
        QTest::newRow("back to the middle") << 5 << 3 << true << 3;
        QTest::newRow("forward to the last") << 1 << 5 << true << 5;
        QTest::newRow("where it is") << 2 << 2 << true << 2;
        QTest::newRow("before the first") << 4 << -1 << false << 4;
        QTest::newRow("past the last") << 4 << 6 << false << 4;
    }

    // One jump gives the state's pixels and leaves every other state as it was.
    void moveToGoesStraightToAState()
    {
        QFETCH(int, from);
        QFETCH(int, target);
        QFETCH(bool, inside);
        QFETCH(int, expected);
        QtImageList list;
        QImage first(100, 70, QImage::Format_ARGB32);
        first.fill(qRgba(0, 0, 0, 255));
        list.reset(first);
        QList<QImage> images { first };
        for (int n = 1; n <= 5; ++n) {
            // A different tile each time, so the states share the rest.
            QImage next = images.last().copy();
            // The changed pixel moves with n: (17, 13) for n = 1, (85, 65) for n = 5, inside the
            // 100 by 70 image.
            next.setPixel(n * 17 % 100, n * 13 % 70, qRgba(n, 2 * n, 3 * n, 255));
            list.push(next);
            images.append(next);
        }
        QVERIFY(list.moveTo(from));
        QCOMPARE(list.moveTo(target), inside);
        QCOMPARE(list.index(), expected);
        QCOMPARE(QImage(*list.current()), images.at(expected));
        // Walks the whole list, not only the state reached, since a jump that wrote into shared
        // pixels would show in another state.
        for (int i = 0; i < images.size(); ++i)
            QCOMPARE(QImage(*list.at(i)), images.at(i));
    }

    // Listeners hear of new, dropped and cut-off states and of every move, and of nothing while a stroke is
    // painted in place.
    void signalsTellListenersWhatChanged()
    {
        QtImageList list;
        QSignalSpy states(&list, &QtImageList::statesChanged);
        // The signal's first argument is the new index, read below with last().at(0).
        QSignalSpy moves(&list, &QtImageList::indexChanged);
        list.reset(state(0));
        // At least one signal is asked for and not an exact number, so the list may announce a
        // reset in several steps.
        QVERIFY(states.count() >= 1);
        QCOMPARE(moves.last().at(0).toInt(), 0);
        list.push(state(1));
        list.push(state(2));
        QCOMPARE(moves.last().at(0).toInt(), 2);
        states.clear();
        moves.clear();
        QVERIFY(list.pushInPlace(QRegion(0, 0, 1, 1)));
        QVERIFY(states.count() >= 1);
        QCOMPARE(moves.last().at(0).toInt(), 3);
        states.clear();
        moves.clear();
        // This goes on drawing in the current state: no state is added and the index stays, so
        // neither signal may come.
        QVERIFY(list.editInPlace(QRegion(0, 0, 1, 1)));
        QCOMPARE(states.count(), 0);
        QCOMPARE(moves.count(), 0);
        list.undo();
        QCOMPARE(moves.count(), 1);
        QCOMPARE(moves.last().at(0).toInt(), 2);
        QCOMPARE(states.count(), 0);
        QVERIFY(list.moveTo(0));
        QCOMPARE(moves.last().at(0).toInt(), 0);
        moves.clear();
        // Neither call moves the index, which is already 0, so listeners must not be told of a
        // move.
        list.undo();
        QVERIFY(list.moveTo(0));
        QCOMPARE(moves.count(), 0);
        // Four states exist by now: three recorded normally and one in place. Cutting to two is
        // announced exactly once.
        list.truncate(2);
        QCOMPARE(states.count(), 1);
        QCOMPARE(list.count(), 2);
    }

    void formatNames_data()
    {
        // The format travels as an int so that rows can also hold numbers past the last named
        // format.
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name");
        QTest::newRow("invalid") << 0 << "Invalid";
        QTest::newRow("mono") << 1 << "Mono";
        QTest::newRow("argb32") << 5 << "ARGB32";
        QTest::newRow("rgb555 keeps its prefix") << 11 << "Format_RGB555";
        QTest::newRow("rgb888") << 13 << "RGB888";
        QTest::newRow("grayscale8") << 24 << "Grayscale8";
        QTest::newRow("last row") << 27 << "RGBA64_Premultiplied";
        // Values beyond the toolkit's enumeration (a negative one) cannot be passed without undefined behaviour.
        QTest::newRow("beyond the table") << 28 << "Invalid";
        QTest::newRow("largest the enumeration holds") << 31 << "Invalid";
    }
    void formatNames()
    {
        QFETCH(int, format);
        QFETCH(QString, name);
        // The table has 28 rows, numbered 0 to 27, so 28 is the first number that must fall back
        // to Invalid.
        QCOMPARE(QtImage::formatName(QImage::Format(format)), name);
        QCOMPARE(QtImage::formatCount(), 28);
    }

    void memberFormatName()
    {
        QCOMPARE(QtImage(2, 2, QImage::Format_RGB32).formatName(), QStringLiteral("RGB32"));
        // An image made without a size or format is null and has the invalid format.
        QCOMPARE(QtImage().formatName(), QStringLiteral("Invalid"));
    }
};

// Creates a QCoreApplication only, which is enough for images and signals.
QTEST_GUILESS_MAIN(TestImageList)
#include "tst_imagelist.moc"
