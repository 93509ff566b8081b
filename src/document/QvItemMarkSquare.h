#pragma once

#include "QvItem.h"

/// A filled square handle about a tenth of an inch wide on the painter's device, centred on its position.
class QvItemMarkSquare : public QvItem {
    Q_OBJECT
public:
    explicit QvItemMarkSquare(QObject *parent = nullptr);

    /// Draws the square with the painter's pen and brush and remembers its box for hit tests.
    void draw(QPainter *painter) override;

    /// Side lengths on a device of the given resolution.
    static QSize sizeFor(int dpiX, int dpiY);
};
