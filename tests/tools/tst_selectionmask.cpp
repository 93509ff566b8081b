// The wand's mask against plain sets of pixels: combining, the region Delete and the drag work on, and the outline
// drawn along its edges.
#include "SelectionMask.h"

#include <QSet>
#include <climits>
#include <QtTest>
#include <random>
#include <set>
#include <tuple>

namespace {

using Pixels = QSet<QPair<int, int>>;

// Random blotches (with holes, single pixels and pixels touching only at corners) within a 40 x 30 area at
// `origin`, as pixels and as the runs of each row.
Pixels blotches(std::mt19937 &random, const QPoint &origin, int density)
{
    Pixels pixels;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            if (int(random() % 100) < density)
                pixels.insert({ origin.x() + x, origin.y() + y });
    return pixels;
}

SelectionMask maskOf(const Pixels &pixels)
{
    std::vector<SelectionMask::Run> runs;
    // Single-pixel runs in no order: the mask joins and sorts them.
    for (const auto &pixel : pixels)
        runs.push_back({ pixel.second, pixel.first, pixel.first });
    return SelectionMask::fromRuns(runs);
}

// The pixels of the mask; a row whose runs are out of order or touch gives a pixel no mask can hold.
Pixels pixelsOf(const SelectionMask &mask)
{
    Pixels pixels;
    for (int y = mask.top(); y < mask.top() + mask.rowCount(); ++y)
        for (const SelectionMask::Span *span = mask.rowBegin(y); span != mask.rowEnd(y); ++span) {
            if (span != mask.rowBegin(y) && (span - 1)->right + 1 >= span->left)
                pixels.insert({ INT_MIN, y });
            for (int x = span->left; x <= span->right; ++x)
                pixels.insert({ x, y });
        }
    return pixels;
}

using Edge = std::tuple<int, int, int, int>;

}

class TestSelectionMask : public QObject {
    Q_OBJECT

private slots:
    void matchesPixelSets_data();
    void matchesPixelSets();
};

void TestSelectionMask::matchesPixelSets_data()
{
    QTest::addColumn<int>("density");
    QTest::addColumn<QPoint>("otherOrigin");
    QTest::newRow("sparse, overlapping") << 20 << QPoint(13, 9);
    QTest::newRow("dense, overlapping") << 85 << QPoint(-6, 4);
    QTest::newRow("half, apart") << 50 << QPoint(60, 50);
    QTest::newRow("half, same place") << 50 << QPoint(0, 0);
}

void TestSelectionMask::matchesPixelSets()
{
    QFETCH(int, density);
    QFETCH(QPoint, otherOrigin);
    std::mt19937 random { uint(density) };
    const Pixels a = blotches(random, QPoint(0, 0), density);
    const Pixels b = blotches(random, otherOrigin, density);
    const SelectionMask maskA = maskOf(a);
    const SelectionMask maskB = maskOf(b);
    QCOMPARE(pixelsOf(maskA), a);
    QCOMPARE(maskA.pixelCount(), qint64(a.size()));
    QCOMPARE(pixelsOf(maskA.united(maskB)), a + b);
    QCOMPARE(pixelsOf(maskA.subtracted(maskB)), a - b);
    QCOMPARE(pixelsOf(maskB.subtracted(maskA)), b - a);
    QVERIFY(maskA.subtracted(maskA).isEmpty());
    QVERIFY(maskA.united(maskB) == maskB.united(maskA));

    QRect bounds;
    for (const auto &pixel : a)
        bounds |= QRect(pixel.first, pixel.second, 1, 1);
    QCOMPARE(maskA.bounds(), bounds);
    const QRegion region = maskA.toRegion();
    QCOMPARE(region.boundingRect(), bounds);
    Pixels moved;
    for (const auto &pixel : a)
        moved.insert({ pixel.first + 5, pixel.second - 3 });
    QCOMPARE(pixelsOf(maskA.translated(QPoint(5, -3))), moved);
    for (int y = bounds.top() - 1; y <= bounds.bottom() + 1; ++y)
        for (int x = bounds.left() - 1; x <= bounds.right() + 1; ++x) {
            QCOMPARE(region.contains(QPoint(x, y)), a.contains({ x, y }));
            QCOMPARE(maskA.contains(QPoint(x, y)), a.contains({ x, y }));
        }

    // The outline is made of the unit edges between a pixel inside and one outside, each exactly once: lines
    // straight along the grid, no two overlapping, as long as the edges run on.
    std::set<Edge> expected;
    for (const auto &pixel : a) {
        const int x = pixel.first;
        const int y = pixel.second;
        if (!a.contains({ x, y - 1 }))
            expected.insert({ x, y, x + 1, y });
        if (!a.contains({ x, y + 1 }))
            expected.insert({ x, y + 1, x + 1, y + 1 });
        if (!a.contains({ x - 1, y }))
            expected.insert({ x, y, x, y + 1 });
        if (!a.contains({ x + 1, y }))
            expected.insert({ x + 1, y, x + 1, y + 1 });
    }
    std::set<Edge> traced;
    for (const QLine &line : maskA.outline()) {
        QVERIFY(line.x1() == line.x2() || line.y1() == line.y2());
        QVERIFY(line.p1() != line.p2());
        const QPoint step(
            (line.x2() > line.x1()) - (line.x2() < line.x1()), (line.y2() > line.y1()) - (line.y2() < line.y1()));
        for (QPoint at = line.p1(); at != line.p2(); at += step) {
            // Edges are kept from their top-left end.
            const QPoint from = step.x() + step.y() > 0 ? at : at + step;
            const QPoint to = step.x() + step.y() > 0 ? at + step : at;
            QVERIFY2(traced.insert({ from.x(), from.y(), to.x(), to.y() }).second, "edge traced twice");
        }
    }
    QCOMPARE(traced.size(), expected.size());
    QVERIFY(traced == expected);
}

QTEST_MAIN(TestSelectionMask)
#include "tst_selectionmask.moc"
