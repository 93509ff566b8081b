#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

class QPainter;

// The font the text tool writes with. It is the QFont itself; besides it keeps the text, its colour, alignment,
// rotation, the optional box behind it and its margin, opacity, antialiasing and the pick flag.
class QtFont : public QObject, public QFont {
    Q_OBJECT

public:
    explicit QtFont(QObject *parent = nullptr);

    // The dock replaces the font by plain assignment of a QFont.
    using QFont::operator=;

    QColor color() const { return m_color; }
    // Announced so that the dock's colour button follows colours picked elsewhere.
    void setColor(const QColor &color);

    bool antialiasing() const { return m_antialiasing; }
    void setAntialiasing(bool antialiasing) { m_antialiasing = antialiasing; }
    bool pick() const { return m_pick; }
    void setPick(bool pick) { m_pick = pick; }
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity) { m_opacity = opacity; }
    // When set, a rounded, filled box is drawn behind the text.
    bool boundingRectangle() const { return m_boundingRectangle; }
    void setBoundingRectangle(bool boundingRectangle) { m_boundingRectangle = boundingRectangle; }
    // 0 left, 1 centre, 2 right.
    int horizontalIndex() const { return m_horizontalIndex; }
    void setHorizontalIndex(int index) { m_horizontalIndex = index; }
    // 0 top, 1 centre, 2 bottom.
    int verticalIndex() const { return m_verticalIndex; }
    void setVerticalIndex(int index) { m_verticalIndex = index; }
    // Space between the text and its box, in pixels.
    int margin() const { return m_margin; }
    void setMargin(int margin) { m_margin = margin; }
    // Degrees; the text is drawn rotated by minus this value.
    double rotation() const { return m_rotation; }
    void setRotation(double rotation) { m_rotation = rotation; }
    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    // Indices outside the table align right and bottom.
    Qt::Alignment horizontalAlignment() const;
    Qt::Alignment verticalAlignment() const;
    Qt::Alignment alignment() const { return horizontalAlignment() | verticalAlignment(); }

    // Font, opacity, a pen of the text colour and the text antialiasing hint.
    void applyTo(QPainter *painter) const;

signals:
    void colorChanged(const QColor &_cFont);

private:
    bool m_antialiasing = false;
    bool m_pick = false;
    bool m_boundingRectangle = false;
    int m_horizontalIndex = 1;
    int m_verticalIndex = 1;
    int m_margin = 0;
    QColor m_color = Qt::white;
    double m_opacity = 1.0;
    double m_rotation = 0.0;
    QString m_text;
};

