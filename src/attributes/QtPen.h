#pragma once

#include <QColor>
#include <QObject>
#include <QPen>
#include <QString>

class QPainter;

// The pen the drawing tools stroke and outline with. It is the QPen itself, so the tools read width, style, cap
// and join straight from it; opacity, antialiasing and the pick flag are the attributes QPen does not carry.
// Tools hold plain pointers to it and read it when they draw, so dock changes apply to the next stroke.
class QtPen : public QObject, public QPen {
    Q_OBJECT

public:
    explicit QtPen(QObject *parent = nullptr);

    // Hides QPen::setColor so that every colour change reaches the dock's colour button.
    void setColor(const QColor &color);

    bool antialiasing() const { return m_antialiasing; }
    void setAntialiasing(bool antialiasing) { m_antialiasing = antialiasing; }
    // When set, the picker tool writes the picked colour into this pen.
    bool pick() const { return m_pick; }
    void setPick(bool pick) { m_pick = pick; }
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity) { m_opacity = opacity; }

    // Rows of the dock's combo boxes. Style row i is Qt::PenStyle i; every style past the table (custom dashes
    // included) shows as its last row, and every index past the table selects it.
    int styleIndex() const;
    void setStyleIndex(int index);
    int capStyleIndex() const;
    void setCapStyleIndex(int index);
    int joinStyleIndex() const;
    void setJoinStyleIndex(int index);

    // Names of the rows; an index outside the table names its last row.
    static QString styleName(int index);
    static QString capStyleName(int index);
    static QString joinStyleName(int index);
    static int styleCount();
    static int capStyleCount();
    static int joinStyleCount();

    // Pen, opacity and antialiasing hint. Applied after the brush's, so outlines keep the pen's own opacity.
    void applyTo(QPainter *painter) const;

signals:
    void colorChanged(const QColor &_cPen);

private:
    bool m_antialiasing = false;
    bool m_pick = true;
    double m_opacity = 1.0;
};

