#include "QtImageList.h"

#include "HistoryBudget.h"

#include <QRect>
#include <algorithm>
#include <cstring>

namespace {

// Record order across all histories, so a shared budget can tell which state is oldest.
quint64 s_serial = 0;

// Where the tiles of an image lie: tileSide pixels square, the last column and row narrower.
struct Grid {
    explicit Grid(const QImage &image)
        : width(image.width())
        , height(image.height())
        , depth(image.depth())
        , columns((width + QtImageList::tileSide - 1) / QtImageList::tileSide)
        , rows((height + QtImageList::tileSide - 1) / QtImageList::tileSide)
    {
    }
    int count() const { return columns * rows; }
    QRect rect(int tile) const
    {
        const int x = tile % columns * QtImageList::tileSide;
        const int y = tile / columns * QtImageList::tileSide;
        return QRect(x, y, std::min(QtImageList::tileSide, width - x), std::min(QtImageList::tileSide, height - y));
    }
    // Tile widths are multiples of 8 pixels except at the right edge, so a tile line starts on a byte.
    qsizetype lineOffset(int tile) const { return qsizetype(tile % columns) * QtImageList::tileSide * depth / 8; }
    int lineBytes(int tile) const { return (rect(tile).width() * depth + 7) / 8; }

    int width, height, depth, columns, rows;
};

// Pixels of one layout can be shared tile by tile; text keys cannot be taken away from an image, so
// images with different texts do not share.
bool sameLayout(const QImage &a, const QImage &b)
{
    return a.size() == b.size() && a.format() == b.format() && a.text() == b.text();
}

bool sameTile(const QImage &a, const QImage &b, const Grid &grid, int tile)
{
    const QRect rect = grid.rect(tile);
    const qsizetype offset = grid.lineOffset(tile);
    const size_t bytes = size_t(grid.lineBytes(tile));
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        if (std::memcmp(a.constScanLine(y) + offset, b.constScanLine(y) + offset, bytes) != 0)
            return false;
    return true;
}

}

/// The pixels of one tile, never changed once made.
struct QtImageList::Tile {
    Tile(const QImage &image, const Grid &grid, int tile, qint64 *counter)
        : lineBytes(grid.lineBytes(tile))
        , lines(grid.rect(tile).height())
        , bytes(new uchar[size_t(lineBytes) * size_t(lines)])
        , counter(counter)
    {
        const int top = grid.rect(tile).top();
        const qsizetype offset = grid.lineOffset(tile);
        for (int y = 0; y < lines; ++y)
            std::memcpy(
                bytes.get() + qsizetype(y) * lineBytes, image.constScanLine(top + y) + offset, size_t(lineBytes));
        *counter += size();
    }
    ~Tile() { *counter -= size(); }
    Tile(const Tile &) = delete;
    Tile &operator=(const Tile &) = delete;

    qint64 size() const { return qint64(lineBytes) * lines; }
    bool sameAs(const QImage &image, const Grid &grid, int tile) const
    {
        const int top = grid.rect(tile).top();
        const qsizetype offset = grid.lineOffset(tile);
        for (int y = 0; y < lines; ++y)
            if (std::memcmp(
                    bytes.get() + qsizetype(y) * lineBytes, image.constScanLine(top + y) + offset, size_t(lineBytes))
                != 0)
                return false;
        return true;
    }
    void writeTo(uchar *bits, qsizetype bytesPerLine, const Grid &grid, int tile) const
    {
        uchar *first = bits + qsizetype(grid.rect(tile).top()) * bytesPerLine + grid.lineOffset(tile);
        for (int y = 0; y < lines; ++y)
            std::memcpy(first + qsizetype(y) * bytesPerLine, bytes.get() + qsizetype(y) * lineBytes, size_t(lineBytes));
    }

    const int lineBytes;
    const int lines;
    const std::unique_ptr<uchar[]> bytes;
    qint64 *const counter;
};

/// A whole image that is no longer current, kept for the states that lean on it.
struct QtImageList::Frame {
    Frame(const QImage &image, qint64 *counter)
        : image(image)
        , counter(counter)
    {
        *counter += image.sizeInBytes();
    }
    ~Frame() { *counter -= image.sizeInBytes(); }
    Frame(const Frame &) = delete;
    Frame &operator=(const Frame &) = delete;

    const QImage image;
    qint64 *const counter;
};

/// One state. Current: `image` is the whole image and nothing else is used. Otherwise each tile is its own
/// (`tiles[t]`) or, where null, that of `frame`, or without a frame that of the current image; the image
/// object then only caches the state built whole for `at()`.
struct QtImageList::State {
    explicit State(qint64 *counter)
        : counter(counter)
    {
    }
    ~State() { *counter -= cacheBytes; }
    State(const State &) = delete;
    State &operator=(const State &) = delete;

    void recordMeta(const QImage &from)
    {
        colorTable = from.colorTable();
        dotsPerMeterX = from.dotsPerMeterX();
        dotsPerMeterY = from.dotsPerMeterY();
        offset = from.offset();
        devicePixelRatio = from.devicePixelRatio();
    }
    void applyMeta(QImage &to) const
    {
        if (to.colorTable() != colorTable)
            to.setColorTable(colorTable);
        to.setDotsPerMeterX(dotsPerMeterX);
        to.setDotsPerMeterY(dotsPerMeterY);
        to.setOffset(offset);
        to.setDevicePixelRatio(devicePixelRatio);
    }
    void dropCache()
    {
        *image = QtImage();
        *counter -= cacheBytes;
        cacheBytes = 0;
    }

    const std::unique_ptr<QtImage> image = std::make_unique<QtImage>();
    std::shared_ptr<const Frame> frame;
    std::vector<TileRef> tiles;
    QVector<QRgb> colorTable;
    int dotsPerMeterX = 0;
    int dotsPerMeterY = 0;
    QPoint offset;
    qreal devicePixelRatio = 1.0;
    QString label;
    quint64 serial = ++s_serial;
    qint64 cacheBytes = 0;
    qint64 *const counter;
};

QtImageList::QtImageList(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("QtImageList"));
    setBudget(HistoryBudget::shared());
}

QtImageList::~QtImageList()
{
    setBudget(nullptr);
    m_guard = QImage();
    // Tiles and frames count themselves off on the way out; the counter must still be there.
    m_states.clear();
}

QtImageList::State &QtImageList::state(int i) const { return *m_states[size_t(i)]; }

QtImage &QtImageList::live() const { return *state(m_index).image; }

const QImage &QtImageList::leanedOn() const { return m_guard.isNull() ? live() : m_guard; }

void QtImageList::appendState(const QImage &image)
{
    m_states.push_back(std::make_unique<State>(&m_storedBytes));
    *m_states.back()->image = image;
}

// Takes the copy before touching the list: `image` may well be one of the states about to go.
void QtImageList::reset(const QImage &image, const QString &label)
{
    const QImage incoming = image;
    m_guard = QImage();
    m_editedTiles.clear();
    m_states.clear();
    appendState(incoming);
    m_states.back()->label = label;
    m_index = 0;
    m_clean = 0;
    m_guard = live();
    noteAllChanged();
    announce();
}

void QtImageList::resetUnsaved(const QImage &image, const QString &label)
{
    reset(image, label);
    m_clean = -1;
}

void QtImageList::push(const QImage &image, const QString &label)
{
    const QImage incoming = image;
    if (m_states.empty()) {
        appendState(incoming);
        m_states.back()->label = label;
        m_index = 0;
        m_guard = live();
        noteAllChanged();
        announce();
        return;
    }
    // A new state always follows the current one; anything undone beyond it is gone.
    truncate(m_index + 1);
    adoptCurrent();
    QImage before = live();
    freezeCurrent();
    m_guard = QImage();
    if (incoming.constBits() != before.constBits() || !sameLayout(incoming, before))
        rebaseLive(before, incoming, nullptr);
    before = QImage();
    if (count() >= maxCount)
        dropFront();
    appendState(incoming);
    m_states.back()->label = label;
    ++m_index;
    m_guard = live();
    enforceBudget();
    announce();
}

QtImage *QtImageList::pushInPlace(const QRegion &area, const QString &label)
{
    if (m_states.empty())
        return nullptr;
    truncate(m_index + 1);
    adoptCurrent();
    const QImage pixels = live();
    freezeCurrent();
    m_guard = QImage();
    if (count() >= maxCount)
        dropFront();
    appendState(pixels);
    m_states.back()->label = label;
    ++m_index;
    QtImage *image = editInPlace(area);
    announce();
    return image;
}

QtImage *QtImageList::editInPlace(const QRegion &area)
{
    if (m_states.empty())
        return nullptr;
    adoptCurrent();
    QtImage &image = live();
    const Grid grid(image);
    std::vector<bool> seen(size_t(grid.count()), false);
    for (const QRect &rect : area) {
        const QRect touched = rect.intersected(image.rect());
        if (touched.isEmpty())
            continue;
        for (int row = touched.top() / tileSide; row <= touched.bottom() / tileSide; ++row)
            for (int column = touched.left() / tileSide; column <= touched.right() / tileSide; ++column) {
                const int tile = row * grid.columns + column;
                if (seen[size_t(tile)])
                    continue;
                seen[size_t(tile)] = true;
                keepTile(tile, image, &state(m_index));
                m_editedTiles.push_back(tile);
            }
    }
    noteChanged(m_editedTiles);
    enforceBudget();
    // Every other state now holds its own pixels in the area: the caller may write there without a copy.
    m_guard = QImage();
    return &live();
}

void QtImageList::truncate(int n)
{
    if (n < 0 || n >= count())
        return;
    if (n == 0) {
        m_guard = QImage();
        m_editedTiles.clear();
        m_states.clear();
        m_index = -1;
        m_clean = -1;
        noteAllChanged();
        announce();
        return;
    }
    const bool moved = m_index >= n;
    if (moved)
        makeCurrent(n - 1);
    // The saved state is the first (reset() makes it the only one; dropping from the front moves it down or
    // drops it), so it is cut off only with everything, above.
    while (count() > n)
        m_states.pop_back();
    emit statesChanged();
    if (moved)
        emit indexChanged(m_index);
}

bool QtImageList::undo()
{
    if (m_states.size() <= 1)
        return false;
    if (m_index > 0) {
        makeCurrent(m_index - 1);
        emit indexChanged(m_index);
    }
    return true;
}

bool QtImageList::redo()
{
    if (m_states.size() <= 1)
        return false;
    if (m_index < count() - 1) {
        makeCurrent(m_index + 1);
        emit indexChanged(m_index);
    }
    return true;
}

bool QtImageList::moveTo(int i)
{
    if (i < 0 || i >= count())
        return false;
    if (i != m_index) {
        makeCurrent(i);
        emit indexChanged(m_index);
    }
    return true;
}

QtImage *QtImageList::at(int i) const
{
    if (i < 0 || i >= count())
        return nullptr;
    State &s = state(i);
    if (i == m_index) {
        // Whoever writes through this pointer must not reach the pixels other states lean on.
        if (m_guard.isNull())
            m_guard = *s.image;
    } else if (s.image->isNull()) {
        materialise(s);
    }
    return s.image.get();
}

QtImage *QtImageList::current() const { return at(m_index); }

int QtImageList::count() const { return int(m_states.size()); }

int QtImageList::index() const { return m_index; }

QString QtImageList::label(int i) const { return i >= 0 && i < count() ? state(i).label : QString(); }

void QtImageList::announce()
{
    emit statesChanged();
    emit indexChanged(m_index);
}

int QtImageList::cleanIndex() const { return m_clean; }

bool QtImageList::isModified() const { return m_index != m_clean; }

quint64 QtImageList::changeMark() const { return m_changes; }

bool QtImageList::changedSince(quint64 mark, std::vector<QRect> *tiles) const
{
    tiles->clear();
    if (m_index < 0 || mark == 0 || mark < m_allChangedAt || mark > m_changes)
        return false;
    const QtImage &image = live();
    // Written through a pointer handed out, unseen until the next change is recorded.
    if (!m_guard.isNull() && (image.constBits() != m_guard.constBits() || !sameLayout(image, m_guard)))
        return false;
    const Grid grid(image);
    std::vector<bool> changed(size_t(grid.count()), false);
    for (size_t tile = 0; tile < m_tileChangedAt.size() && tile < changed.size(); ++tile)
        changed[tile] = m_tileChangedAt[tile] > mark;
    // The caller of an in-place edit may still be writing there.
    for (int tile : m_editedTiles)
        if (tile >= 0 && tile < grid.count())
            changed[size_t(tile)] = true;
    for (int tile = 0; tile < grid.count(); ++tile)
        if (changed[size_t(tile)])
            tiles->push_back(grid.rect(tile));
    return true;
}

qint64 QtImageList::storedBytes() const { return m_storedBytes; }

void QtImageList::setBudget(HistoryBudget *budget)
{
    if (budget == m_budget)
        return;
    if (m_budget)
        m_budget->detach(this);
    m_budget = budget;
    if (m_budget)
        m_budget->attach(this);
}

HistoryBudget *QtImageList::budget() const { return m_budget; }

quint64 QtImageList::oldestDroppableSerial() const
{
    if (m_index > 0)
        return state(0).serial;
    // Redo states go only when no history has an undo state left to give.
    if (m_index >= 0 && m_index < count() - 1)
        return (quint64(1) << 63) + state(count() - 1).serial;
    return 0;
}

bool QtImageList::dropOldest()
{
    if (m_index > 0)
        dropFront();
    else if (m_index >= 0 && m_index < count() - 1)
        dropBack();
    else
        return false;
    emit statesDropped(1);
    emit statesChanged();
    return true;
}

// The current image may have been changed through a pointer handed out, which detached it from the guard:
// the pixels the other states lean on are then the guard's, and they must lean on the new ones instead.
void QtImageList::adoptCurrent()
{
    if (m_index < 0)
        return;
    settleEdits();
    const QtImage &image = live();
    if (!m_guard.isNull() && (image.constBits() != m_guard.constBits() || !sameLayout(image, m_guard)))
        rebaseLive(m_guard, image, &state(m_index));
    m_guard = image;
}

// Tiles copied for an in-place edit that the edit left as they were go back to leaning on the current image.
void QtImageList::settleEdits()
{
    if (m_editedTiles.empty())
        return;
    // The caller may have written there up to now.
    noteChanged(m_editedTiles);
    // Compared with what the other states lean on, which is the guard's copy if someone wrote past it since.
    const QImage &image = leanedOn();
    const Grid grid(image);
    std::sort(m_editedTiles.begin(), m_editedTiles.end());
    m_editedTiles.erase(std::unique(m_editedTiles.begin(), m_editedTiles.end()), m_editedTiles.end());
    for (int tile : m_editedTiles) {
        const Tile *checked = nullptr;
        bool same = false;
        for (const auto &s : m_states) {
            if (s->frame || tile >= int(s->tiles.size()) || tile >= grid.count() || !s->tiles[size_t(tile)])
                continue;
            const Tile *own = s->tiles[size_t(tile)].get();
            if (own != checked) {
                checked = own;
                same = own->sameAs(image, grid, tile);
            }
            if (same)
                s->tiles[size_t(tile)].reset();
        }
    }
    m_editedTiles.clear();
}

// The current state becomes one that leans entirely on the current image's pixels; whoever moves those
// pixels on takes care of it.
void QtImageList::freezeCurrent()
{
    State &s = state(m_index);
    const QtImage &image = *s.image;
    s.tiles.assign(size_t(Grid(image).count()), nullptr);
    s.frame.reset();
    s.recordMeta(image);
    *s.image = QtImage();
}

// The states leaning on `before` (all but `except` that have no frame) must lean on `after` from now on:
// tiles that differ are kept for them, or when most differ, `before` is kept whole as their frame.
void QtImageList::rebaseLive(const QImage &before, const QImage &after, const State *except)
{
    const auto leans = [except](const std::unique_ptr<State> &s) { return s.get() != except && !s->frame; };
    if (std::none_of(m_states.begin(), m_states.end(), leans)) {
        noteAllChanged();
        return;
    }
    if (!before.isNull() && sameLayout(before, after)) {
        const Grid grid(before);
        std::vector<int> differing;
        for (int tile = 0; tile < grid.count(); ++tile)
            if (!sameTile(before, after, grid, tile))
                differing.push_back(tile);
        noteChanged(differing);
        if (differing.size() * 2 <= size_t(grid.count())) {
            for (int tile : differing)
                keepTile(tile, before, except);
            return;
        }
    }
    if (before.isNull() || !sameLayout(before, after))
        noteAllChanged();
    const auto frame = std::make_shared<const Frame>(before, &m_storedBytes);
    for (const auto &s : m_states)
        if (leans(s))
            s->frame = frame;
}

// Every state other than `except` that leans on `source` for `tile` gets its own copy, one for all of them.
void QtImageList::keepTile(int tile, const QImage &source, const State *except)
{
    TileRef copy;
    for (const auto &s : m_states) {
        if (s.get() == except || s->frame || s->tiles.empty() || s->tiles[size_t(tile)])
            continue;
        if (!copy)
            copy = std::make_shared<const Tile>(source, Grid(source), tile, &m_storedBytes);
        s->tiles[size_t(tile)] = copy;
    }
}

void QtImageList::makeCurrent(int target)
{
    adoptCurrent();
    State &to = state(target);
    QImage before = live();
    freezeCurrent();
    m_guard = QImage();
    QImage next = before;
    if (to.frame) {
        std::shared_ptr<const Frame> frame = to.frame;
        rebaseLive(before, frame->image, nullptr);
        for (const auto &s : m_states)
            if (s->frame == frame)
                s->frame.reset();
        next = frame->image;
    }
    before = QImage();
    to.dropCache();
    *to.image = next;
    next = QImage();
    m_index = target;

    QtImage &image = *to.image;
    const Grid grid(image);
    uchar *bits = nullptr;
    std::vector<int> written;
    for (int tile = 0; tile < int(to.tiles.size()); ++tile) {
        const TileRef own = to.tiles[size_t(tile)];
        if (!own)
            continue;
        written.push_back(tile);
        keepTile(tile, image, &to);
        if (!bits)
            bits = image.bits();
        own->writeTo(bits, image.bytesPerLine(), grid, tile);
        // Whoever held exactly these pixels now finds them in the current image.
        for (const auto &s : m_states)
            if (!s->frame && !s->tiles.empty() && s->tiles[size_t(tile)] == own)
                s->tiles[size_t(tile)].reset();
    }
    noteChanged(written);
    to.applyMeta(image);
    to.tiles.clear();
    to.tiles.shrink_to_fit();
    m_guard = image;
}

void QtImageList::dropFront()
{
    m_states.erase(m_states.begin());
    --m_index;
    m_clean = m_clean > 0 ? m_clean - 1 : -1;
}

void QtImageList::dropBack()
{
    m_states.pop_back();
    if (m_clean >= count())
        m_clean = -1;
}

void QtImageList::materialise(State &s) const
{
    const QImage &base = s.frame ? s.frame->image : leanedOn();
    if (base.isNull())
        return;
    QImage whole = base.copy();
    if (!s.tiles.empty()) {
        const Grid grid(whole);
        uchar *bits = whole.bits();
        for (int tile = 0; tile < int(s.tiles.size()); ++tile)
            if (const TileRef &own = s.tiles[size_t(tile)])
                own->writeTo(bits, whole.bytesPerLine(), grid, tile);
    }
    s.applyMeta(whole);
    *s.image = whole;
    s.cacheBytes = whole.sizeInBytes();
    m_storedBytes += s.cacheBytes;
}

void QtImageList::enforceBudget()
{
    if (m_budget)
        m_budget->enforce();
}

void QtImageList::noteChanged(const std::vector<int> &tiles)
{
    ++m_changes;
    for (int tile : tiles) {
        if (tile < 0)
            continue;
        if (size_t(tile) >= m_tileChangedAt.size())
            m_tileChangedAt.resize(size_t(tile) + 1, 0);
        m_tileChangedAt[size_t(tile)] = m_changes;
    }
}

void QtImageList::noteAllChanged()
{
    m_allChangedAt = ++m_changes;
    m_tileChangedAt.clear();
}
