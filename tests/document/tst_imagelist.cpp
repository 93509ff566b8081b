#include "QtImage.h"
#include "QtImageList.h"

#include <QtTest>

namespace {
// A 1×1 image whose single pixel encodes `n`, so states can be told apart.
QImage state(int n)
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(n, 0, 0, 255));
    return image;
}
int stateOf(const QtImage *image) { return image ? qRed(image->pixel(0, 0)) : -1; }
}

class TestImageList : public QObject {
    Q_OBJECT
private slots:
    void emptyList()
    {
        QtImageList list;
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
        for (int n = 1; n <= 100; ++n)
            list.push(state(n));
        QCOMPARE(list.count(), 100);
        QCOMPARE(list.index(), 99);
        QCOMPARE(stateOf(list.current()), 100);
        QCOMPARE(stateOf(list.at(0)), 1);
        while (list.index() > 0)
            list.undo();
        QCOMPARE(stateOf(list.current()), 1);
        QVERIFY(!list.at(100));
        QVERIFY(!list.at(-1));
    }

    void undoRedoStopAtEnds()
    {
        QtImageList list;
        list.reset(state(0));
        QVERIFY(!list.undo());
        QCOMPARE(list.index(), 0);
        list.push(state(1));
        QVERIFY(list.undo());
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
        list.truncate(5);
        QCOMPARE(list.count(), 3);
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
        image.setPixel(0, 0, qRgba(9, 0, 0, 255));
        QCOMPARE(stateOf(list.current()), 7);
        list.push(image);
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
        for (int n = 2; n <= 100; ++n)
            list.push(state(n));
        list.push(*list.at(0));
        QCOMPARE(list.count(), 100);
        QCOMPARE(stateOf(list.current()), 1);
    }

    void formatNames_data()
    {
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
        QCOMPARE(QtImage::formatName(QImage::Format(format)), name);
        QCOMPARE(QtImage::formatCount(), 28);
    }

    void memberFormatName()
    {
        QCOMPARE(QtImage(2, 2, QImage::Format_RGB32).formatName(), QStringLiteral("RGB32"));
        QCOMPARE(QtImage().formatName(), QStringLiteral("Invalid"));
    }
};

QTEST_GUILESS_MAIN(TestImageList)
#include "tst_imagelist.moc"
