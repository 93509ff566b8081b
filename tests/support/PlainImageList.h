#pragma once

#include <QImage>
#include <vector>

/// The history the plain way: every state a complete deep copy, up to 100. The reference that the tiled
/// history is checked and measured against.
class PlainImageList {
public:
    static constexpr int maxCount = 100;

    void reset(const QImage &image);
    /// Drops the undone states first, as the canvas does before recording.
    void push(const QImage &image);
    /// The current state changed in place (a stroke painted into it).
    void replaceCurrent(const QImage &image);
    void truncate(int n);
    bool undo();
    bool redo();
    const QImage *at(int i) const;
    const QImage *current() const;
    int count() const;
    int index() const;
    /// The state reset() recorded, while it is kept; -1 once it was cut off or dropped.
    int cleanIndex() const;

private:
    int m_index = -1;
    int m_clean = -1;
    std::vector<QImage> m_images;
};
