#pragma once

#include <QObject>

class QPainter;
class QtChart;

/// One axis of a chart: maps data values to pixel coordinates of the plot area and back. The data range
/// [minimum, maximum] gets a margin of a tenth of its span on each side, so it fills the middle ten twelfths
/// of the plot.
class QvAxis : public QObject {
    Q_OBJECT
public:
    explicit QvAxis(QtChart *parent);

    /// Stores the range when minimum < maximum and returns true; otherwise changes nothing and returns false.
    bool setRange(double minimum, double maximum);

    virtual double toPixel(double value) const = 0;
    virtual double toValue(double pixel) const = 0;
    /// Marks both ends of the data range with a tick and its value.
    virtual void draw(QPainter *painter) = 0;

    QtChart *chart() const;
    double span() const;
    double extendedSpan() const;
    double maximum() const;
    double minimum() const;
    double upperBound() const;
    double lowerBound() const;
    double margin() const;

protected:
    QtChart *m_chart;
    double m_span = 0;
    double m_extendedSpan = 0;
    double m_maximum = 0;
    double m_minimum = 0;
    double m_upperBound = 0;
    double m_lowerBound = 0;
    double m_margin = 0;
};
