#pragma once

#include "QtImage.h"

#include <QObject>
#include <QRegion>
#include <memory>
#include <vector>

class HistoryBudget;

/// Undo history of one document: up to maxCount states and a current position.
/// Invariant: empty with index -1, or 0 <= index < count <= maxCount.
///
/// The current state is always one whole image. The other states are kept as tiles of tileSide pixels,
/// shared between neighbouring states, so a history grows with what changed rather than with the image:
/// a tile that a state has in common with the current image costs nothing, and one tile copy serves every
/// state that holds the same pixels. A state whose size or format differs from the current image's keeps
/// the whole image it had.
///
/// Whoever changes the current image through `current()` or `at()` makes the toolkit copy it first
/// (copy-on-write), so no other state is ever touched; `pushInPlace()` and `editInPlace()` let a caller
/// that names the area it changes paint into the current image without that copy.
class QtImageList : public QObject {
    Q_OBJECT
public:
    static constexpr int maxCount = 100;
    static constexpr int tileSide = 64;

    /// Attached to the process-wide history budget.
    explicit QtImageList(QObject *parent = nullptr);
    ~QtImageList() override;

    /// Every state carries a label that says what made it ("Open", "Line", "Resize 50 %"), for the user to
    /// find it again; it may be empty.
    void reset(const QImage &image, const QString &label = QString());
    /// Like `reset`, for an image that matches no file (recovered work): it counts as modified.
    void resetUnsaved(const QImage &image, const QString &label = QString());
    void push(const QImage &image, const QString &label = QString());
    /// Records a new state equal to the current one and returns the current image, which the caller may then
    /// change in place inside `area` (image coordinates), and nowhere else, until its next call on this list.
    /// The tiles under `area` are copied for the other states first, so a tight area (a stroke's footprint
    /// rather than its bounding box) costs less; tiles left unchanged are given back later. Null while empty.
    QtImage *pushInPlace(const QRegion &area, const QString &label = QString());
    /// Widens the area the caller may change in place in the current state (the next segment of a stroke).
    QtImage *editInPlace(const QRegion &area);
    void truncate(int n);
    /// True whenever the list holds more than one state, whether or not the position moved.
    bool undo();
    bool redo();
    /// Makes state `i` current in one step, as that many undos or redos would. False, moving nothing, when `i`
    /// is outside the list.
    bool moveTo(int i);

    /// The state at `i`. States other than the current one are built whole on first request and kept until
    /// they become current or go; changing them changes nothing in the history.
    QtImage *at(int i) const;
    QtImage *current() const;
    int count() const;
    int index() const;
    /// The label of state `i`; empty outside the list.
    QString label(int i) const;

    /// The state recorded by `reset()` (the image as opened or saved), or -1 once it has been dropped or cut
    /// off, so that undoing far enough after states were dropped does not look like the saved image.
    int cleanIndex() const;
    bool isModified() const;

    /// A mark for the current image's pixels as they are now, to be handed to `changedSince()` later.
    quint64 changeMark() const;
    /// The tiles of the current image that may have changed since `mark` was taken, each as its rectangle in
    /// image coordinates; tiles open to an in-place edit count as changed until the edit is over. False when that
    /// cannot be told (the image was replaced by one of another size or format, or changed behind the history's
    /// back): the whole image then counts as changed.
    bool changedSince(quint64 mark, std::vector<QRect> *tiles) const;

    /// Bytes the states other than the current image hold.
    qint64 storedBytes() const;
    /// The budget this list counts against; null for none.
    void setBudget(HistoryBudget *budget);
    HistoryBudget *budget() const;
    /// For the budget: when the oldest state that could go was recorded (0: nothing can go), and dropping it.
    quint64 oldestDroppableSerial() const;
    bool dropOldest();

signals:
    /// States were dropped to keep all histories within their budget.
    void statesDropped(int _iCount);
    /// States were added, dropped or replaced; labels and count may differ. Not emitted for in-place edits of
    /// the current state, so a stroke costs its listeners one call.
    void statesChanged();
    /// The current position moved (undo, redo, a new state, a reset).
    void indexChanged(int _iIndex);

private:
    struct Tile;
    struct Frame;
    struct State;
    using TileRef = std::shared_ptr<const Tile>;

    State &state(int i) const;
    QtImage &live() const;
    const QImage &leanedOn() const;
    void appendState(const QImage &image);
    void adoptCurrent();
    void freezeCurrent();
    void rebaseLive(const QImage &before, const QImage &after, const State *except);
    void keepTile(int tile, const QImage &source, const State *except);
    void settleEdits();
    void makeCurrent(int target);
    void dropFront();
    void dropBack();
    void materialise(State &s) const;
    void enforceBudget();
    /// Tells listeners that the states and the position may both have changed.
    void announce();
    void noteChanged(const std::vector<int> &tiles);
    void noteAllChanged();

    int m_index = -1;
    int m_clean = -1;
    mutable qint64 m_storedBytes = 0;
    /// Shares the current image's pixels while other states lean on them, so that a write through a
    /// pointer handed out detaches the current image instead of changing those pixels under them. Null while
    /// a caller edits in place.
    mutable QImage m_guard;
    std::vector<std::unique_ptr<State>> m_states;
    /// Tiles copied for in-place edits of the current state, to be given back where the edit left them alone.
    std::vector<int> m_editedTiles;
    HistoryBudget *m_budget = nullptr;
    /// Counts the changes to the current image's pixels; a tile's entry is the count at its latest change, and
    /// a change of the whole image (to another size or format, or one not told tile by tile) sets m_allChangedAt.
    quint64 m_changes = 1;
    quint64 m_allChangedAt = 1;
    std::vector<quint64> m_tileChangedAt;
};
