/*
 * Runs the tiled undo history, QtImageList, through random and fixed edits and checks its states,
 * saved mark, storage and memory budget. The random test sends each edit to a plain list as well
 * and compares the two after every step. Painting in place has a fixed order: pushInPlace() names
 * the area and returns the image, and the caller paints afterwards, so the plain list is fed only
 * once the painting is done. The other tests work with small known images, where a pixel, a
 * pointer or a byte count tells which state is current and what it costs.
 */
#include "HistoryBudget.h"
#include "ImageCompare.h"
#include "PlainImageList.h"
#include "QtImageList.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>
#include <random>

namespace {

// The random generator is passed by reference and advances with each byte, so adding or removing a
// draw anywhere changes all the images and edits that follow it in a run.
QImage startImage(QImage::Format format, const QSize &size, std::mt19937 &random)
{
    QImage image(size, format);
    if (format == QImage::Format_Indexed8) {
        QVector<QRgb> table;
        // Every third entry, starting with 0, is partly transparent with alpha 100, so a history
        // that loses the alpha of the colour table fails the table comparison.
        for (int i = 0; i < 16; ++i)
            table << qRgba(i * 16, 255 - i * 16, i * 7, i % 3 ? 255 : 100);
        image.setColorTable(table);
    } else if (format == QImage::Format_Mono) {
        image.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
    }
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        // Indexed8 bytes must stay below 16 because the table has 16 entries. The loop runs over
        // bytesPerLine(), so the padding after the last pixel is random too: a Mono row of 77
        // pixels needs 10 bytes but takes 12.
        for (int i = 0; i < image.bytesPerLine(); ++i)
            line[i] = uchar(random() % (format == QImage::Format_Indexed8 ? 16 : 256));
    }
    return image;
}

// The result is never empty, since it always contains (x, y), which lies inside the image. The
// size is at most half the image, then clipped at the edges: in a 130 pixel wide image, x = 120
// with w = 65 leaves 10 columns.
QRect someArea(const QImage &image, std::mt19937 &random)
{
    const int x = int(random() % uint(image.width()));
    const int y = int(random() % uint(image.height()));
    const int w = 1 + int(random() % uint(std::max(1, image.width() / 2)));
    const int h = 1 + int(random() % uint(std::max(1, image.height() / 2)));
    return QRect(x, y, w, h).intersected(image.rect());
}

// Changes the pixels of `area` and nothing else, in any format.
void scribble(QImage &image, const QRect &area, std::mt19937 &random)
{
    const bool indexed = image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            // Mono pixels are smaller than a byte, and an index must exist in the colour table, so
            // both indexed formats go through setPixel(). The table must not be empty, as its size
            // is the divisor.
            if (indexed) {
                image.setPixel(x, y, uint(random() % uint(image.colorCount())));
            } else {
                // The multiplication comes before the division to give the byte offset: pixel 5 of
                // an RGB888 row starts at 5 * 24 / 8 = 15. scanLine() detaches shared pixel data
                // first, so other copies of the image keep their old pixels.
                uchar *pixel = image.scanLine(y) + qsizetype(x) * image.depth() / 8;
                for (int b = 0; b < image.depth() / 8; ++b)
                    pixel[b] = uchar(random());
            }
        }
}

}

class TestTiledHistory : public QObject {
    Q_OBJECT
private slots:
    // Random edits of every kind the editor makes, mirrored on the plain full-copy history: after each one
    // both hold the same states, pixel for pixel, and the same saved state.
    void matchesThePlainHistory_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("size");
        // The sizes are chosen around tiles of 64 pixels, the size the budget test counts with:
        // 64x64 fills one tile exactly, 129x65 leaves a strip one pixel wide on both sides, and
        // 1x1 is far smaller than a tile.
        QTest::newRow("ARGB32 130x70") << int(QImage::Format_ARGB32) << QSize(130, 70);
        QTest::newRow("RGB32 64x64") << int(QImage::Format_RGB32) << QSize(64, 64);
        QTest::newRow("RGB888 129x65") << int(QImage::Format_RGB888) << QSize(129, 65);
        QTest::newRow("RGBA64 70x130") << int(QImage::Format_RGBA64) << QSize(70, 130);
        QTest::newRow("Grayscale8 200x3") << int(QImage::Format_Grayscale8) << QSize(200, 3);
        QTest::newRow("Indexed8 100x90") << int(QImage::Format_Indexed8) << QSize(100, 90);
        QTest::newRow("Mono 77x150") << int(QImage::Format_Mono) << QSize(77, 150);
        QTest::newRow("ARGB32 1x1") << int(QImage::Format_ARGB32) << QSize(1, 1);
        QTest::newRow("ARGB32 1x300") << int(QImage::Format_ARGB32) << QSize(1, 300);
    }
    void matchesThePlainHistory()
    {
        QFETCH(int, format);
        QFETCH(QSize, size);
        // The seed depends only on the data row, so a failing run can be repeated exactly. ARGB32
        // has the enumeration value 5, which makes 5130 for the 130x70 row.
        std::mt19937 random(uint(format * 1000 + size.width()));
        QtImageList list;
        list.setBudget(nullptr);
        PlainImageList plain;
        const QImage first = startImage(QImage::Format(format), size, random);
        list.reset(first);
        plain.reset(first);
        bool inStroke = false;
        for (int step = 0; step < 400; ++step) {
            const int op = int(random() % 13);
            QString what;
            // This copy shares its pixels with the list's image until one of them is written to.
            // It keeps the state from before the step, whatever the edit does to the current
            // image.
            const QImage current = *list.current();
            if (op == 0 || op == 1) {
                what = QStringLiteral("push of a copy with one area changed");
                QImage copy = current;
                scribble(copy, someArea(copy, random), random);
                list.push(copy);
                plain.push(copy);
            } else if (op == 2 || op == 3) {
                what = QStringLiteral("stroke painted in place");
                const QRect area = someArea(current, random);
                // The area is handed over before any pixel changes, because afterwards the old
                // pixels would be gone. The plain list takes a finished image instead and is
                // therefore called after the painting.
                QtImage *image = list.pushInPlace(area);
                QVERIFY(image);
                scribble(*image, area, random);
                plain.push(*image);
            } else if (op == 4 && inStroke) {
                what = QStringLiteral("stroke going on in place");
                const QRect area = someArea(current, random);
                // Continues the state that pushInPlace() opened, possibly in a different area,
                // without adding one; the plain list matches this by replacing its current image.
                QtImage *image = list.editInPlace(area);
                scribble(*image, area, random);
                plain.replaceCurrent(*image);
            } else if (op == 5) {
                what = QStringLiteral("current image changed through its pointer");
                // No area is announced here: the list gets no call that says which pixels changed,
                // yet its later states must still come out right.
                scribble(*list.current(), someArea(current, random), random);
                plain.replaceCurrent(*list.current());
            } else if (op == 6) {
                what = QStringLiteral("push of another size");
                QImage other
                    = startImage(current.format(), QSize(1 + int(random() % 90), 1 + int(random() % 90)), random);
                if (current.format() == QImage::Format_Indexed8 || current.format() == QImage::Format_Mono)
                    other.setColorTable(current.colorTable());
                list.push(other);
                plain.push(other);
            } else if (op == 7) {
                what = QStringLiteral("push with every pixel changed");
                QImage inverted = current.copy();
                if (inverted.colorCount() > 0)
                    scribble(inverted, inverted.rect(), random);
                else
                    inverted.invertPixels();
                list.push(inverted);
                plain.push(inverted);
            } else if (op == 8) {
                what = QStringLiteral("push of another format");
                // ARGB32 becomes RGB32 and every other format becomes ARGB32, so one history soon
                // mixes formats and depths, and undo has to cross from one to the other.
                const QImage converted = current.convertToFormat(
                    current.format() == QImage::Format_ARGB32 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
                list.push(converted);
                plain.push(converted);
            } else if (op == 9) {
                what = QStringLiteral("push of an earlier state");
                const int i = int(random() % uint(list.count()));
                // The argument is an image the list itself owns, so push() must cope with a source
                // from its own history.
                list.push(*list.at(i));
                plain.push(*plain.at(i));
            } else if (op == 10) {
                what = QStringLiteral("truncate");
                // Ranges from 1 to count + 1, so cutting to the present length and to one more
                // than that are tried as well, but never 0. With three states n is 1 to 4.
                const int n = 1 + int(random() % uint(list.count() + 1));
                list.truncate(n);
                plain.truncate(n);
            } else if (op == 11) {
                what = QStringLiteral("undo");
                QCOMPARE(list.undo(), plain.undo());
            } else {
                // Reached by op 12, and also by op 4 when no stroke is open, since that branch
                // above needs both conditions.
                what = QStringLiteral("redo");
                QCOMPARE(list.redo(), plain.redo());
            }
            // Only a step that paints in place keeps a stroke open. Any other step, undo and redo
            // included, ends it, and editInPlace() is not called again until the next
            // pushInPlace().
            inStroke = op == 2 || op == 3 || (op == 4 && inStroke);
            QCOMPARE(list.count(), plain.count());
            QCOMPARE(list.index(), plain.index());
            QCOMPARE(list.cleanIndex(), plain.cleanIndex());
            QCOMPARE(list.isModified(), plain.index() != plain.cleanIndex());
            QCOMPARE_IMAGES(*list.current(), *plain.current());
            QCOMPARE(list.current()->colorTable(), plain.current()->colorTable());
            // Comparing all states is slow, so it is done in the first 20 steps and then at every
            // 25th: 24, 49 and so on up to 399. The other steps compare just the current image.
            if (step % 25 == 24 || step < 20) {
                for (int i = 0; i < list.count(); ++i) {
                    QVERIFY2(list.at(i), qPrintable(what));
                    QCOMPARE_IMAGES(*list.at(i), *plain.at(i));
                }
            }
        }
    }

    // A stroke costs the tiles it touched, not a copy of the image; recording one in place makes no copy at all.
    void strokesCostOnlyTheirTiles_data()
    {
        QTest::addColumn<bool>("inPlace");
        // An area named far larger than what is painted: the tiles left alone are given back.
        QTest::addColumn<bool>("looseArea");
        QTest::newRow("push of a changed copy") << false << false;
        QTest::newRow("painted in place") << true << false;
        QTest::newRow("painted in place, whole image named") << true << true;
    }
    void strokesCostOnlyTheirTiles()
    {
        QFETCH(bool, inPlace);
        QFETCH(bool, looseArea);
        QtImageList list;
        list.setBudget(nullptr);
        QImage image(1000, 700, QImage::Format_ARGB32);
        image.fill(Qt::white);
        list.reset(image);
        // Gives up the test's own reference to the pixels. QImage data that is still shared is
        // copied on the first write, which would move constBits() and fail the pointer comparisons
        // below.
        image = QImage();
        const qint64 tileBytes = qint64(QtImageList::tileSide) * QtImageList::tileSide * 4;
        const int strokes = 60;
        for (int n = 0; n < strokes; ++n) {
            // 20x20 pixels: at most four tiles.
            const QRect area(n * 15 % 980, n * 11 % 680, 20, 20);
            if (inPlace) {
                const uchar *before = list.current()->constBits();
                QtImage *target = list.pushInPlace(looseArea ? list.current()->rect() : area);
                // The same address before and after the painting shows that neither recording the
                // stroke nor drawing on it copied the image.
                QCOMPARE(target->constBits(), before);
                QPainter(target).fillRect(area, QColor(n, 0, 0));
                QCOMPARE(target->constBits(), before);
            } else {
                QImage copy = *list.current();
                QPainter(&copy).fillRect(area, QColor(n, 0, 0));
                // push() is told nothing about the area, yet the same limit on stored bytes
                // applies as for strokes painted in place.
                list.push(copy);
            }
        }
        QCOMPARE(list.count(), strokes + 1);
        // The next step settles the last stroke's area.
        QVERIFY(list.undo());
        QVERIFY(list.redo());
        // With 64 pixel tiles the limit is 60 * 4 * 16384 = 3932160 bytes, while 60 full copies
        // would take 168000000. In the row that names the whole image, each stroke covers 16 * 11
        // = 176 tiles, so it passes only if the untouched ones are released.
        QVERIFY2(list.storedBytes() <= strokes * 4 * tileBytes, qPrintable(QString::number(list.storedBytes())));
        QVERIFY(list.storedBytes() > 0);
        // Undo all the way: state n holds strokes 0 to n-1 and not stroke n.
        const auto centre = [](int n) { return QRect(n * 15 % 980, n * 11 % 680, 20, 20).center(); };
        for (int n = strokes - 1; n >= 0; --n) {
            QVERIFY(list.undo());
            QCOMPARE(list.index(), n);
            // Neighbouring strokes overlap, but not at their centres, so each centre tells one
            // stroke alone. Stroke 1 has its centre at (24, 20), and stroke 0 ends at (19, 19).
            QCOMPARE(list.current()->pixel(centre(n)), qRgb(255, 255, 255));
            if (n > 0)
                QCOMPARE(list.current()->pixel(centre(n - 1)), qRgb(n - 1, 0, 0));
        }
    }

    // The saved state is the one reset() recorded, as long as it is there; recovered work matches no file.
    void modifiedFollowsTheSavedState()
    {
        QtImageList list;
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        list.reset(image);
        QVERIFY(!list.isModified());
        list.pushInPlace(QRect(0, 0, 1, 1))->setPixel(0, 0, 0);
        QVERIFY(list.isModified());
        list.undo();
        QVERIFY(!list.isModified());
        list.redo();
        // Adds maxCount states to the two already there, enough to push the saved one out of the
        // history. From then on cleanIndex() is -1 and no amount of undo makes the image
        // unmodified.
        for (int n = 0; n < QtImageList::maxCount; ++n)
            list.pushInPlace(QRect(0, 0, 1, 1))->setPixel(0, 0, uint(n));
        while (list.undo() && list.index() > 0) { }
        QCOMPARE(list.index(), 0);
        QCOMPARE(list.cleanIndex(), -1);
        QVERIFY(list.isModified());
        list.resetUnsaved(image);
        QCOMPARE(list.count(), 1);
        QVERIFY(list.isModified());
    }

    // States are told apart by pointer: a stroke that holds the current image must see when undo took it away.
    void eachStateHasItsOwnImageObject()
    {
        QtImageList list;
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        list.reset(image);
        QtImage *first = list.current();
        list.pushInPlace(QRect(0, 0, 2, 2))->setPixel(0, 0, qRgb(0, 0, 255));
        QtImage *second = list.current();
        QVERIFY(second != first);
        QCOMPARE(list.current(), second);
        list.undo();
        // Undo must return to the very object handed out before, with its old pixels, and the
        // undone state must keep its own object and pixels for redo.
        QCOMPARE(list.current(), first);
        QCOMPARE(list.current()->pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(list.at(1), second);
        QCOMPARE(list.at(1)->pixel(0, 0), qRgb(0, 0, 255));
    }

    // Over the budget the oldest states go first, whichever document they belong to; the current images and
    // the modified mark stay; the user is told once.
    void budgetDropsTheOldestStatesAcrossDocuments()
    {
        const qint64 tileBytes = qint64(QtImageList::tileSide) * QtImageList::tileSide * 4;
        // Declared before the lists, so it is destroyed after them and the pointer they were given
        // stays valid for their whole life.
        HistoryBudget budget(10 * tileBytes);
        QSignalSpy reached(&budget, &HistoryBudget::limitReached);
        QtImageList a, b;
        a.setBudget(&budget);
        b.setBudget(&budget);
        QSignalSpy droppedA(&a, &QtImageList::statesDropped);
        QImage image(640, 64, QImage::Format_ARGB32);
        image.fill(Qt::white);
        a.reset(image);
        b.reset(image);
        // Each stroke changes one whole tile: one tile of history each.
        for (int n = 0; n < 8; ++n) {
            QtImageList &list = n % 2 ? b : a;
            QPainter(list.pushInPlace(QRect(n * 64, 0, 64, 64))).fillRect(QRect(n * 64, 0, 64, 64), Qt::blue);
        }
        // Eight strokes of one tile each make exactly eight tiles, although the two current images
        // have ten tiles each: those do not count towards the budget.
        QCOMPARE(budget.usedBytes(), 8 * tileBytes);
        QCOMPARE(reached.count(), 0);
        // Strokes 8 and 9 fill the ten tiles, and each of strokes 10 to 13 goes over. Strokes 0 to
        // 3 make room, in turn from both lists, and the signal still comes only once.
        for (int n = 8; n < 14; ++n) {
            QtImageList &list = n % 2 ? b : a;
            QPainter(list.pushInPlace(QRect(n % 10 * 64, 0, 64, 64)))
                .fillRect(QRect(n % 10 * 64, 0, 64, 64), Qt::green);
            QVERIFY(budget.usedBytes() <= budget.maxBytes());
        }
        QCOMPARE(reached.count(), 1);
        QVERIFY(droppedA.count() > 0);
        // a recorded strokes 0, 2, 4, …; its oldest went first, so its first kept state is a later one.
        QCOMPARE(a.cleanIndex(), -1);
        QVERIFY(a.isModified());
        while (a.undo() && a.index() > 0) { }
        QVERIFY(a.isModified());
        // The history of stroke 0 is gone but its result is part of the oldest state kept, so the
        // corner is blue. The green of stroke 10, painted on the same tile, has been undone.
        QCOMPARE(a.current()->pixel(0, 0), QColor(Qt::blue).rgb());
        while (b.redo() && b.index() < b.count() - 1) { }
        QCOMPARE(b.current()->pixel(13 % 10 * 64, 0), QColor(Qt::green).rgb());

        // Here a stands at its first state and b at its last, so states after the current one have
        // to go as well as those before it.
        budget.setMaxBytes(0);
        QCOMPARE(a.count(), 1);
        QCOMPARE(b.count(), 1);
        QCOMPARE(budget.usedBytes(), 0);
        QCOMPARE(reached.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestTiledHistory)
#include "tst_tiledhistory.moc"
