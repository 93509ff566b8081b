#pragma once

#include <QBrush>
#include <QColor>
#include <QMap>
#include <QObject>
#include <QString>

class QPainter;
class QRectF;

// The brush the drawing tools fill with. It is the QBrush itself (colour and pattern); besides it keeps the
// gradients the fills can use instead, the corner radius of rectangles, opacity, antialiasing and the pick flag.
class QtBrush : public QObject, public QBrush {
    Q_OBJECT

public:
    // Gradient kinds; every kind other than the two linear ones is circular.
    enum GradientKind { Circular = 0, Horizontal = 1, Vertical = 2 };

    explicit QtBrush(QObject *parent = nullptr);

    // Hides QBrush::setColor so that every colour change reaches the dock's colour button. The gradients keep
    // their stops.
    void setColor(const QColor &color);

    bool antialiasing() const { return m_antialiasing; }
    void setAntialiasing(bool antialiasing) { m_antialiasing = antialiasing; }
    bool pick() const { return m_pick; }
    void setPick(bool pick) { m_pick = pick; }
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity) { m_opacity = opacity; }
    // When set, fills use the gradient of the current kind instead of colour and pattern.
    bool useGradient() const { return m_useGradient; }
    void setUseGradient(bool useGradient) { m_useGradient = useGradient; }
    // Corner radius of rectangles, in pixels.
    int radius() const { return m_radius; }
    void setRadius(int radius) { m_radius = radius; }
    // How far, in percent (0 to 100), a pixel's colour may be from the clicked one for the flood fill and the magic
    // wand to take it: 0 takes the clicked colour only.
    int tolerance() const { return m_tolerance; }
    void setTolerance(int tolerance);
    // Whether the flood fill and the magic wand spread across pixel corners too (8-connected) rather than only
    // to the left, right, up and down (4-connected).
    bool eightConnected() const { return m_eightConnected; }
    void setEightConnected(bool eightConnected);

    // Rows of the dock's combo box: row i is Qt::BrushStyle i; gradient and texture styles show as the last row,
    // and every index past the table selects it.
    int styleIndex() const;
    void setStyleIndex(int index);
    static QString styleName(int index);
    static int styleCount();

    int gradientKind() const { return m_gradientKind; }
    // Makes kind current and replaces every stop of the gradient serving it by stops; the other gradient is kept.
    void setGradient(int kind, const QMap<qreal, QColor> &stops);
    // Stops of the gradient serving the current kind.
    QGradientStops gradientStops() const;
    // The gradient of the current kind fitted to rect.
    QBrush gradientBrush(const QRectF &rect) const;

    const QLinearGradient &linearGradient() const { return m_linearGradient; }
    const QRadialGradient &radialGradient() const { return m_radialGradient; }

    // Brush (gradient fitted to rect, the bounding rectangle of the shape, when useGradient is set), opacity and
    // antialiasing hint.
    void applyTo(QPainter *painter, const QRectF &rect) const;

signals:
    void colorChanged(const QColor &_cBrush);
    void toleranceChanged(int _iTolerance);
    void eightConnectedChanged(bool _bEightConnected);

private:
    static bool isLinear(int kind) { return kind == Horizontal || kind == Vertical; }

    bool m_antialiasing = false;
    bool m_useGradient = false;
    bool m_pick = false;
    int m_gradientKind = Circular;
    int m_radius = 0;
    int m_tolerance = 0;
    bool m_eightConnected = false;
    double m_opacity = 1.0;
    QLinearGradient m_linearGradient;
    QRadialGradient m_radialGradient;
};
