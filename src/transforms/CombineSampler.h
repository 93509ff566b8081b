#pragma once

#include <QImage>
#include <QVector>

class PreviewSampling;

/// The shown pixels of combine (CombineImages::sampled), kept ready for the next opacity. The first image drawn
/// does not depend on the opacity, so it is drawn once per image pair and sampling; a refresh then only draws
/// the second image's shown rows, with the new opacity, over a copy of the part of those rows it reaches.
///
/// QPainter composes a row's pixels together with their neighbours, so every row is drawn as the full result
/// draws it: the first image at full width, the second over the same span of the row as there.
class CombineSampler {
public:
    /// As CombineImages::sampled; `into` keeps its memory when its size and format fit.
    void sample(const QImage &first, const QImage &second, double opacity, bool transparentStart,
        const PreviewSampling &sampling, QImage *into);
    /// Lets go of everything kept.
    void clear();

private:
    bool matches(
        const QImage &first, const QImage &second, bool transparentStart, const PreviewSampling &sampling) const;
    void prepare(const QImage &first, const QImage &second, bool transparentStart, const PreviewSampling &sampling);

    bool m_valid = false;
    qint64 m_firstKey = 0;
    qint64 m_secondKey = 0;
    bool m_transparentStart = false;
    QVector<int> m_columns;
    QVector<int> m_rows;
    QImage::Format m_format = QImage::Format_Invalid;

    // Each shown image row once, top to bottom; for each shown row its index there.
    QVector<int> m_distinctRows;
    QVector<int> m_rowIndex;
    // Distinct rows the second image reaches (the first ones), and the width it reaches.
    int m_coveredRows = 0;
    int m_coverWidth = 0;
    // Shown columns left of m_coverWidth.
    int m_coveredColumns = 0;
    // The first image drawn: at the shown columns of every distinct row; and the reached part of the reached
    // rows, which a refresh copies into m_work and draws the second image's rows (m_over) over.
    QImage m_base;
    QImage m_under;
    QImage m_over;
    QImage m_work;
};
