/*
 * Widens a chart axis's data range for the subclasses to map to pixels; the spans stay zero until
 * setRange first succeeds, so that must come before any mapping or drawing.
 */
#include "QvAxis.h"

#include "QtChart.h"

QvAxis::QvAxis(QtChart *parent)
    : QObject(parent)
    , m_chart(parent)
{
}

bool QvAxis::setRange(double minimum, double maximum)
{
    // Negated so that a NaN bound is refused too.
    if (!(minimum < maximum))
        return false;
    m_minimum = minimum;
    m_maximum = maximum;
    m_span = maximum - minimum;
    // For 0 to 10 the margin is 1, the bounds -1 and 11, the extended span 12.
    m_margin = 0.1 * m_span;
    m_upperBound = maximum + m_margin;
    m_lowerBound = minimum - m_margin;
    m_extendedSpan = m_span + 2 * m_margin;
    return true;
}

QtChart *QvAxis::chart() const { return m_chart; }

double QvAxis::span() const { return m_span; }

double QvAxis::extendedSpan() const { return m_extendedSpan; }

double QvAxis::maximum() const { return m_maximum; }

double QvAxis::minimum() const { return m_minimum; }

double QvAxis::upperBound() const { return m_upperBound; }

double QvAxis::lowerBound() const { return m_lowerBound; }

double QvAxis::margin() const { return m_margin; }
