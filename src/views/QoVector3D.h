#pragma once

#include <QObject>
#include <memory>

/// A 3D vector with its Euclidean length, kept in step by every operation that changes the coordinates.
/// Used for the camera frame of the 3D view.
class QoVector3D : public QObject {
    Q_OBJECT
public:
    QoVector3D(double x, double y, double z, QObject *parent = nullptr);
    QoVector3D(const QoVector3D &other, QObject *parent);

    void set(double x, double y, double z);
    double x() const { return m_x; }
    double y() const { return m_y; }
    double z() const { return m_z; }
    double length() const { return m_length; }

    /// Applies the transpose of the right-handed rotation by `angle` (radians) about the unit vector `axis`,
    /// that is a rotation by -angle.
    void rotate(double angle, const QoVector3D &axis);
    /// Divides the coordinates by the length; a zero vector stays zero.
    void normalize();

    /// a - b, as a new vector without parent.
    static std::unique_ptr<QoVector3D> difference(const QoVector3D &a, const QoVector3D &b);
    /// a x b, as a new vector without parent.
    static std::unique_ptr<QoVector3D> cross(const QoVector3D &a, const QoVector3D &b);

private:
    void updateLength();

    double m_x;
    double m_y;
    double m_z;
    double m_length = 0;
};
