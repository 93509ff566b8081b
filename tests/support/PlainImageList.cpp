/*
 * Keeps the states in a vector, with one index for the current state and one for the clean state.
 * push() cuts off what lies after the current state, drops the oldest one at the limit and
 * appends; undo() and redo() only move the index. Both indices have to follow whenever entries are
 * removed.
 */
#include "PlainImageList.h"

#include <algorithm>

void PlainImageList::reset(const QImage &image)
{
    const QImage copy = image.copy();
    m_images.clear();
    m_images.push_back(copy);
    m_index = 0;
    m_clean = 0;
}

void PlainImageList::push(const QImage &image)
{
    // Copied before the list changes, because `image` may refer to an entry that truncate() or
    // erase() would destroy.
    const QImage copy = image.copy();
    truncate(m_index + 1);
    if (int(m_images.size()) >= maxCount) {
        m_images.erase(m_images.begin());
        // Entries moved down by one. With 100 states and index 99 this gives 98, and the append
        // brings it back to 99.
        --m_index;
        m_clean = m_clean > 0 ? m_clean - 1 : -1;
    }
    m_images.push_back(copy);
    ++m_index;
}

void PlainImageList::replaceCurrent(const QImage &image)
{
    if (m_index >= 0)
        m_images[size_t(m_index)] = image.copy();
}

void PlainImageList::truncate(int n)
{
    if (n < 0 || n >= int(m_images.size()))
        return;
    m_images.resize(size_t(n));
    m_index = std::min(m_index, n - 1);
    if (m_clean >= n)
        m_clean = -1;
}

bool PlainImageList::undo()
{
    if (m_images.size() <= 1)
        return false;
    // At the oldest state the index stays 0 and the call still returns true.
    m_index = std::max(0, m_index - 1);
    return true;
}

bool PlainImageList::redo()
{
    if (m_images.size() <= 1)
        return false;
    m_index = std::min(int(m_images.size()) - 1, m_index + 1);
    return true;
}

const QImage *PlainImageList::at(int i) const
{
    return i < 0 || i >= int(m_images.size()) ? nullptr : &m_images[size_t(i)];
}

const QImage *PlainImageList::current() const { return at(m_index); }

int PlainImageList::count() const { return int(m_images.size()); }

int PlainImageList::index() const { return m_index; }

int PlainImageList::cleanIndex() const { return m_clean; }
