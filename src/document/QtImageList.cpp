#include "QtImageList.h"

#include <algorithm>

QtImageList::QtImageList(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("QtImageList"));
}

namespace {
// QImage shares pixel data on copy; the history must own its pixels so later in-place edits of a
// caller's image cannot reach into a recorded state.
std::shared_ptr<QtImage> deepCopy(const QImage &image) { return std::make_shared<QtImage>(image.copy()); }
}

void QtImageList::reset(const QImage &image)
{
    m_images.clear();
    m_images.push_back(deepCopy(image));
    m_index = 0;
}

void QtImageList::push(const QImage &image)
{
    if (int(m_images.size()) >= maxCount) {
        m_images.erase(m_images.begin());
        --m_index;
    }
    m_images.push_back(deepCopy(image));
    ++m_index;
}

void QtImageList::truncate(int n)
{
    if (n < 0 || n >= int(m_images.size()))
        return;
    m_images.resize(size_t(n));
    m_index = std::min(m_index, n - 1);
}

bool QtImageList::undo()
{
    if (m_images.size() <= 1)
        return false;
    m_index = std::max(0, m_index - 1);
    return true;
}

bool QtImageList::redo()
{
    if (m_images.size() <= 1)
        return false;
    m_index = std::min(int(m_images.size()) - 1, m_index + 1);
    return true;
}

QtImage *QtImageList::at(int i) const
{
    if (i < 0 || i >= int(m_images.size()))
        return nullptr;
    return m_images[size_t(i)].get();
}

QtImage *QtImageList::current() const { return at(m_index); }

int QtImageList::count() const { return int(m_images.size()); }

int QtImageList::index() const { return m_index; }
