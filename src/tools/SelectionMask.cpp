/*
 * Stores a set of pixels as horizontal runs and does set operations, conversions and outlines on
 * them row by row. m_spans holds the runs of successive rows from m_top on, and m_rowStart holds
 * where each row begins in it, plus one closing offset, so an empty row has two equal offsets.
 * Within a row the runs have inclusive ends, ascend and are at least one pixel apart, and the
 * first and last rows are not empty. Searching, outlining and comparing rely on this form, so code
 * that builds a mask must keep it.
 */
#include "SelectionMask.h"

#include <algorithm>
#include <climits>

namespace {

using Span = SelectionMask::Span;

// Appends `span` to a row being built, joining it to the last run when they overlap or touch.
void append(std::vector<Span> &row, const Span &span)
{
    // Spans must arrive in ascending order of left. The + 1 joins neighbours, as ends are
    // inclusive: 2 to 4 and 5 to 7 become 2 to 7. The maximum matters when the new span lies
    // inside the last.
    if (!row.empty() && span.left <= row.back().right + 1) {
        row.back().right = std::max(row.back().right, span.right);
        return;
    }
    row.push_back(span);
}

void unite(const Span *a, const Span *aEnd, const Span *b, const Span *bEnd, std::vector<Span> &out)
{
    while (a != aEnd || b != bEnd) {
        // Takes the run that starts further left, which gives append() the order it needs.
        if (b == bEnd || (a != aEnd && a->left <= b->left))
            append(out, *a++);
        else
            append(out, *b++);
    }
}

void subtract(const Span *a, const Span *aEnd, const Span *b, const Span *bEnd, std::vector<Span> &out)
{
    for (; a != aEnd; ++a) {
        int left = a->left;
        // Runs of b wholly left of this one cannot cut it or any later one.
        while (b != bEnd && b->right < left)
            ++b;
        // Walks with a separate pointer, because a run of b that reaches past this run may cut the
        // next one too. For a run 0 to 9 and cuts 2 to 3 and 6 to 12, it emits 0 to 1 and 4 to 5,
        // and left ends at 13, so nothing remains.
        for (const Span *cut = b; cut != bEnd && cut->left <= a->right && left <= a->right; ++cut) {
            if (cut->left > left)
                out.push_back({ left, cut->left - 1 });
            left = std::max(left, cut->right + 1);
        }
        if (left <= a->right)
            out.push_back({ left, a->right });
    }
}

}

SelectionMask SelectionMask::fromRuns(std::vector<Run> runs)
{
    SelectionMask mask;
    if (runs.empty())
        return mask;
    int top = INT_MAX;
    int bottom = INT_MIN;
    for (const Run &run : runs) {
        top = std::min(top, run.y);
        bottom = std::max(bottom, run.y);
    }
    // Counting sort by row, then by column within each row.
    const size_t rows = size_t(bottom - top + 1);
    std::vector<quint32> counts(rows + 1, 0);
    for (const Run &run : runs)
        ++counts[size_t(run.y - top) + 1];
    // Turns the counts into start indexes. Runs in rows 5, 7 and 5 are counted as 0, 2, 0, 1 and
    // become 0, 2, 2, 3: row 5 has entries 0 and 1, row 6 none and row 7 entry 2.
    for (size_t i = 1; i <= rows; ++i)
        counts[i] += counts[i - 1];
    std::vector<Span> sorted(runs.size());
    // A copy that advances as runs are placed; counts must stay intact to delimit the rows below.
    std::vector<quint32> next(counts.begin(), counts.end() - 1);
    for (const Run &run : runs)
        sorted[next[size_t(run.y - top)]++] = { run.left, run.right };
    mask.m_top = top;
    mask.m_rowStart.reserve(rows + 1);
    mask.m_spans.reserve(sorted.size());
    for (size_t row = 0; row < rows; ++row) {
        mask.m_rowStart.push_back(quint32(mask.m_spans.size()));
        const auto first = sorted.begin() + counts[row];
        const auto last = sorted.begin() + counts[row + 1];
        std::sort(first, last, [](const Span &a, const Span &b) { return a.left < b.left; });
        // Each row is joined in its own list, or append() could merge its first run with the last
        // run of the row above.
        std::vector<Span> joined;
        for (auto it = first; it != last; ++it)
            append(joined, *it);
        mask.m_spans.insert(mask.m_spans.end(), joined.begin(), joined.end());
    }
    // The closing offset lets the last row find its end like the others.
    mask.m_rowStart.push_back(quint32(mask.m_spans.size()));
    return mask;
}

SelectionMask SelectionMask::fromRect(const QRect &rect)
{
    std::vector<Run> runs;
    // An invalid rectangle adds no runs and gives the empty mask. QRect's right and bottom are
    // inclusive, just as runs are.
    if (rect.isValid())
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            runs.push_back({ y, rect.left(), rect.right() });
    return fromRuns(std::move(runs));
}

QRect SelectionMask::bounds() const
{
    if (isEmpty())
        return QRect();
    int left = INT_MAX;
    int right = INT_MIN;
    for (int row = 0; row < rowCount(); ++row) {
        // An empty row inside the mask has no first or last run to read. In other rows the order
        // of runs makes the first one leftmost and the last one rightmost.
        if (m_rowStart[size_t(row)] == m_rowStart[size_t(row) + 1])
            continue;
        left = std::min(left, m_spans[m_rowStart[size_t(row)]].left);
        right = std::max(right, m_spans[m_rowStart[size_t(row) + 1] - 1].right);
    }
    return QRect(QPoint(left, m_top), QPoint(right, m_top + rowCount() - 1));
}

qint64 SelectionMask::pixelCount() const
{
    qint64 count = 0;
    for (const Span &span : m_spans)
        count += span.right - span.left + 1;
    return count;
}

const SelectionMask::Span *SelectionMask::rowBegin(int y) const
{
    // Outside the mask both row pointers are null, which reads as an empty row. combined() and
    // outline() depend on this when they ask for rows beyond the mask.
    if (y < m_top || y >= m_top + rowCount())
        return nullptr;
    return m_spans.data() + m_rowStart[size_t(y - m_top)];
}

const SelectionMask::Span *SelectionMask::rowEnd(int y) const
{
    if (y < m_top || y >= m_top + rowCount())
        return nullptr;
    return m_spans.data() + m_rowStart[size_t(y - m_top) + 1];
}

bool SelectionMask::contains(const QPoint &point) const
{
    const Span *end = rowEnd(point.y());
    // Finds the first run that starts right of the point, so only the run before it can hold the
    // point. With runs 2 to 4 and 8 to 9, x = 6 finds the second, and the first ends at 4, so the
    // answer is false.
    const Span *it
        = std::upper_bound(rowBegin(point.y()), end, point.x(), [](int x, const Span &span) { return x < span.left; });
    return it != rowBegin(point.y()) && (it - 1)->right >= point.x();
}

SelectionMask SelectionMask::combined(const SelectionMask &other, Combine combine) const
{
    if (isEmpty() && other.isEmpty())
        return SelectionMask();
    // An empty mask's m_top means nothing and must not stretch the range.
    const int top = isEmpty() ? other.m_top : other.isEmpty() ? m_top : std::min(m_top, other.m_top);
    const int bottom = std::max(
        isEmpty() ? INT_MIN : m_top + rowCount() - 1, other.isEmpty() ? INT_MIN : other.m_top + other.rowCount() - 1);
    SelectionMask result;
    std::vector<Span> row;
    bool started = false;
    for (int y = top; y <= bottom; ++y) {
        row.clear();
        combine(rowBegin(y), rowEnd(y), other.rowBegin(y), other.rowEnd(y), row);
        // Rows left empty at the top are dropped by setting m_top at the first row with a run;
        // later empty rows are kept, as they may lie between filled ones.
        if (!started) {
            if (row.empty())
                continue;
            started = true;
            result.m_top = y;
        }
        result.m_rowStart.push_back(quint32(result.m_spans.size()));
        result.m_spans.insert(result.m_spans.end(), row.begin(), row.end());
    }
    if (!started)
        return SelectionMask();
    result.m_rowStart.push_back(quint32(result.m_spans.size()));
    // Rows left empty at the bottom are not the mask's.
    while (result.m_rowStart.size() > 1 && result.m_rowStart[result.m_rowStart.size() - 2] == result.m_spans.size())
        result.m_rowStart.pop_back();
    return result;
}

SelectionMask SelectionMask::united(const SelectionMask &other) const { return combined(other, &unite); }

SelectionMask SelectionMask::subtracted(const SelectionMask &other) const
{
    if (isEmpty())
        return SelectionMask();
    return combined(other, &subtract);
}

SelectionMask SelectionMask::translated(const QPoint &offset) const
{
    SelectionMask moved(*this);
    // Offsets in m_rowStart count runs, not coordinates, so they stay valid, and an equal shift
    // keeps the order and gaps of the runs.
    moved.m_top += offset.y();
    for (Span &span : moved.m_spans) {
        span.left += offset.x();
        span.right += offset.x();
    }
    return moved;
}

QRegion SelectionMask::toRegion() const
{
    QVector<QRect> rects;
    rects.reserve(int(m_spans.size()));
    int row = 0;
    while (row < rowCount()) {
        const quint32 first = m_rowStart[size_t(row)];
        const quint32 last = m_rowStart[size_t(row) + 1];
        // The rows below with exactly these runs make one band.
        int height = 1;
        while (row + height < rowCount()) {
            const quint32 nextFirst = m_rowStart[size_t(row + height)];
            const quint32 nextLast = m_rowStart[size_t(row + height) + 1];
            // Rows 3 to 5 that all hold the runs 1 to 2 and 5 to 9 give two rectangles of height 3
            // instead of six of height 1.
            if (nextLast - nextFirst != last - first
                || !std::equal(m_spans.begin() + first, m_spans.begin() + last, m_spans.begin() + nextFirst))
                break;
            ++height;
        }
        for (quint32 i = first; i < last; ++i)
            rects.append(QRect(m_spans[i].left, m_top + row, m_spans[i].right - m_spans[i].left + 1, height));
        row += height;
    }
    QRegion region;
    if (!rects.isEmpty())
        region.setRects(rects.constData(), rects.size());
    return region;
}

QVector<QLine> SelectionMask::outline() const
{
    QVector<QLine> lines;
    if (isEmpty())
        return lines;
    std::vector<Span> edges;
    // Horizontal edges: on the line between two rows, the columns in one of them but not the other.
    for (int y = m_top; y <= m_top + rowCount(); ++y) {
        edges.clear();
        subtract(rowBegin(y), rowEnd(y), rowBegin(y - 1), rowEnd(y - 1), edges);
        subtract(rowBegin(y - 1), rowEnd(y - 1), rowBegin(y), rowEnd(y), edges);
        for (const Span &edge : edges)
            lines.append(QLine(edge.left, y, edge.right + 1, y));
    }
    // Vertical edges: each run's two ends, joined down the rows while the end stays in the same column.
    std::vector<std::pair<int, int>> open; // column, first row
    std::vector<std::pair<int, int>> still;
    std::vector<int> ends;
    // The extra row at the end has no runs, so it closes the edges still open.
    for (int y = m_top; y <= m_top + rowCount(); ++y) {
        ends.clear();
        for (const Span *span = rowBegin(y); span && span != rowEnd(y); ++span) {
            ends.push_back(span->left);
            ends.push_back(span->right + 1);
        }
        still.clear();
        size_t e = 0;
        // Merges two ascending lists: a column found only in ends opens an edge at y, one in both
        // continues with its first row, and one only in open is finished. The gaps between runs
        // keep a column from occurring twice in ends.
        for (const auto &edge : open) {
            while (e < ends.size() && ends[e] < edge.first)
                still.push_back({ ends[e++], y });
            if (e < ends.size() && ends[e] == edge.first) {
                still.push_back(edge);
                ++e;
            } else {
                lines.append(QLine(edge.first, edge.second, edge.first, y));
            }
        }
        while (e < ends.size())
            still.push_back({ ends[e++], y });
        open.swap(still);
    }
    return lines;
}

bool SelectionMask::operator==(const SelectionMask &other) const
{
    // Empty masks are equal whatever their m_top; for others, one set of pixels has just one
    // stored form, so comparing the members is enough.
    if (isEmpty() || other.isEmpty())
        return isEmpty() == other.isEmpty();
    return m_top == other.m_top && m_rowStart == other.m_rowStart && m_spans == other.m_spans;
}
