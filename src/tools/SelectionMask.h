#pragma once

#include <QLine>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QVector>

#include <vector>

/// A set of image pixels kept as runs: for each row from the top one to the bottom one, the sorted runs of
/// pixels in it (no two of a row touch). Cheap to build from a fill, to combine and to trace, however ragged.
class SelectionMask {
public:
    /// Columns left..right (inclusive) of one row.
    struct Span {
        int left;
        int right;
        bool operator==(const Span &other) const { return left == other.left && right == other.right; }
    };
    /// A run of row y, as a fill finds them: in any order, none overlapping another.
    struct Run {
        int y;
        int left;
        int right;
    };

    SelectionMask() = default;
    /// The mask of `runs`, which may come in any order but must not overlap.
    static SelectionMask fromRuns(std::vector<Run> runs);
    static SelectionMask fromRect(const QRect &rect);

    bool isEmpty() const { return m_spans.empty(); }
    /// The bounding rectangle of the pixels (null when empty).
    QRect bounds() const;
    qint64 pixelCount() const;
    bool contains(const QPoint &point) const;
    /// The runs of row y (none outside the mask's rows).
    const Span *rowBegin(int y) const;
    const Span *rowEnd(int y) const;
    int top() const { return m_top; }
    int rowCount() const { return int(m_rowStart.empty() ? 0 : m_rowStart.size() - 1); }

    SelectionMask united(const SelectionMask &other) const;
    SelectionMask subtracted(const SelectionMask &other) const;
    SelectionMask translated(const QPoint &offset) const;

    /// The same pixels as a region; rows with the same runs are joined into one band.
    QRegion toRegion() const;
    /// The edges between pixels in the mask and pixels outside it, on the pixel corners' grid (a pixel (x, y)
    /// spans x..x+1, y..y+1): horizontal and vertical lines, each as long as it runs straight.
    QVector<QLine> outline() const;

    bool operator==(const SelectionMask &other) const;
    bool operator!=(const SelectionMask &other) const { return !(*this == other); }

private:
    using Combine = void (*)(const Span *, const Span *, const Span *, const Span *, std::vector<Span> &);
    SelectionMask combined(const SelectionMask &other, Combine combine) const;

    int m_top = 0;
    /// Index in m_spans of each row's first run, one more entry than rows.
    std::vector<quint32> m_rowStart;
    std::vector<Span> m_spans;
};
