#pragma once

#include "QtImage.h"

#include <QObject>
#include <memory>
#include <vector>

/// Undo history of one document: up to maxCount complete image copies and a current position.
/// Invariant: empty with index -1, or 0 <= index < count <= maxCount.
class QtImageList : public QObject {
    Q_OBJECT
public:
    static constexpr int maxCount = 100;

    explicit QtImageList(QObject *parent = nullptr);

    void reset(const QImage &image);
    void push(const QImage &image);
    void truncate(int n);
    /// True whenever the list holds more than one state, whether or not the position moved.
    bool undo();
    bool redo();

    QtImage *at(int i) const;
    QtImage *current() const;
    int count() const;
    int index() const;

private:
    int m_index = -1;
    std::vector<std::shared_ptr<QtImage>> m_images;
};
