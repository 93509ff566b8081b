/*
 * Keeps three coordinates and their length in step: changes go through set(), which ends in
 * updateLength(), so normalize() can divide by the stored length. The static functions leave their
 * operands alone and pass ownership of the result to the caller.
 */
#include "QoVector3D.h"

#include <cmath>

QoVector3D::QoVector3D(double x, double y, double z, QObject *parent)
    : QObject(parent)
    , m_x(x)
    , m_y(y)
    , m_z(z)
{
    setObjectName(QStringLiteral("QoVector3D"));
    updateLength();
}

QoVector3D::QoVector3D(const QoVector3D &other, QObject *parent)
    : QoVector3D(other.m_x, other.m_y, other.m_z, parent)
{
}

void QoVector3D::set(double x, double y, double z)
{
    m_x = x;
    m_y = y;
    m_z = z;
    updateLength();
}

// The axis must already have length 1, otherwise the matrix also scales. With axis (0, 0, 1) and a
// quarter turn, k = 1, cosine = 0 and s = 1, so (1, 0, 0) becomes (0, -1, 0).
void QoVector3D::rotate(double angle, const QoVector3D &axis)
{
    const double a = axis.m_x;
    const double b = axis.m_y;
    const double c = axis.m_z;
    const double cosine = std::cos(angle);
    const double s = std::sin(angle);
    const double k = 1.0 - cosine;
    // All three results are computed before set() stores them, because each needs the old
    // coordinates.
    const double x = (a * a * k + cosine) * m_x + (a * b * k + c * s) * m_y + (a * c * k - b * s) * m_z;
    const double y = (a * b * k - c * s) * m_x + (b * b * k + cosine) * m_y + (b * c * k + a * s) * m_z;
    const double z = (a * c * k + b * s) * m_x + (b * c * k - a * s) * m_y + (c * c * k + cosine) * m_z;
    set(x, y, z);
}

void QoVector3D::normalize()
{
    // The zero vector has no direction; dividing would make it NaN.
    if (m_length > 0)
        set(m_x / m_length, m_y / m_length, m_z / m_length);
}

std::unique_ptr<QoVector3D> QoVector3D::difference(const QoVector3D &a, const QoVector3D &b)
{
    return std::make_unique<QoVector3D>(a.m_x - b.m_x, a.m_y - b.m_y, a.m_z - b.m_z);
}

std::unique_ptr<QoVector3D> QoVector3D::cross(const QoVector3D &a, const QoVector3D &b)
{
    return std::make_unique<QoVector3D>(
        a.m_y * b.m_z - a.m_z * b.m_y, a.m_z * b.m_x - a.m_x * b.m_z, a.m_x * b.m_y - a.m_y * b.m_x);
}

void QoVector3D::updateLength() { m_length = std::sqrt(m_x * m_x + m_y * m_y + m_z * m_z); }
