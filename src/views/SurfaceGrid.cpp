/*
 * Chooses which pixels of an image become vertices and keeps both directions of the choice ready
 * for lookup. The constructor fixes the step first, samples columns and rows with it, then inverts
 * the rows into a table where -1 marks image rows without a grid row. Levels apply the same
 * sampling to grid indices instead of pixels.
 */
#include "SurfaceGrid.h"

SurfaceGrid::SurfaceGrid(const QSize &imageSize, qint64 cap)
    : m_imageSize(imageSize)
{
    const int width = qMax(0, imageSize.width());
    const int height = qMax(0, imageSize.height());
    // The size sample() would return, found without building the list: 10 pixels at step 4 give (9
    // + 3) / 4 + 1 = 4, the indices 0, 4, 8 and 9.
    auto samples = [](int count, int step) { return count <= 1 ? count : (count - 1 + step - 1) / step + 1; };
    cap = qMax<qint64>(cap, 1);
    while (qint64(samples(width, m_step)) * samples(height, m_step) > cap)
        ++m_step;
    m_columns = sample(width, m_step);
    m_rows = sample(height, m_step);
    m_rowOfImageRow.assign(size_t(height), -1);
    for (int j = 0; j < rowCount(); ++j)
        m_rowOfImageRow[size_t(height - 1 - m_rows[size_t(j)])] = j;
}

std::vector<int> SurfaceGrid::sample(int count, int step)
{
    std::vector<int> indices;
    for (int i = 0; i < count; i += step)
        indices.push_back(i);
    if (count > 0 && indices.back() != count - 1)
        indices.push_back(count - 1);
    return indices;
}

bool SurfaceGrid::gridRowOfImageRow(int imageRow, int *j) const
{
    if (imageRow < 0 || imageRow >= int(m_rowOfImageRow.size()) || m_rowOfImageRow[size_t(imageRow)] < 0)
        return false;
    *j = m_rowOfImageRow[size_t(imageRow)];
    return true;
}

std::vector<int> SurfaceGrid::levelIndices(int count, int level) { return sample(count, 1 << level); }

int SurfaceGrid::levelCount(qint64 minimumVertices) const
{
    int levels = 1;
    // With the default minimum, a 1024 x 1024 grid has 16641 vertices at level 3, still above
    // 16384, so level 4 with 4225 is added and the result is 5.
    while (levels < 24) {
        const qint64 previous = levelVertexCount(levels - 1);
        const qint64 next = levelVertexCount(levels);
        if (previous <= minimumVertices || next >= previous || levelIndices(columnCount(), levels).size() < 2
            || levelIndices(rowCount(), levels).size() < 2)
            break;
        ++levels;
    }
    return levels;
}

qint64 SurfaceGrid::levelVertexCount(int level) const
{
    return qint64(levelIndices(columnCount(), level).size()) * qint64(levelIndices(rowCount(), level).size());
}
