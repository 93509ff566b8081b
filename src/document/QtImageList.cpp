#include "QtImageList.h"

#include <algorithm>

QtImageList::QtImageList(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("QtImageList"));
}

namespace {
// A recorded state must never change when the caller goes on editing its image, nor the caller's image when
// a state is edited in place. QImage's copy-on-write gives exactly that: the first write on either side
// detaches it. So recording costs nothing until someone writes, and an unchanged state shares its pixels.
std::shared_ptr<QtImage> copyOf(const QImage &image) { return std::make_shared<QtImage>(image); }
}

// Both take their copy before touching the list: `image` may well be one of the states about to go.
void QtImageList::reset(const QImage &image)
{
    auto state = copyOf(image);
    m_images.clear();
    m_images.push_back(std::move(state));
    m_index = 0;
}

void QtImageList::push(const QImage &image)
{
    auto state = copyOf(image);
    if (int(m_images.size()) >= maxCount) {
        m_images.erase(m_images.begin());
        --m_index;
    }
    m_images.push_back(std::move(state));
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
