// ON_Arc: the part of a circle swept counter-clockwise about plane.zaxis
// from angle m_angle[0] to m_angle[1] (radians, measured from plane.xaxis).
#pragma once

#include "on_circle.h"
#include "on_interval.h"

class ON_Arc : public ON_Circle {
public:
    ON_Interval m_angle{0.0, ON_2PI};

    // The full unit circle in the world XY plane.
    ON_Arc() = default;
    // An arc of `circle` from angle 0 to `angle_radians`.
    ON_Arc(const ON_Circle& circle, double angle_radians);
    ON_Arc(const ON_Circle& circle, const ON_Interval& angle_interval_radians);
    ON_Arc(const ON_Plane& plane, double radius, double angle_radians);
    ON_Arc(const ON_3dPoint& center, double radius, double angle_radians);
    // The arc that starts at P, passes through Q and ends at R (see Create);
    // when they are collinear the arc has radius 0 and IsValid() is false.
    ON_Arc(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R);

    bool Create(const ON_Circle& circle, double angle_radians);
    bool Create(const ON_Circle& circle, const ON_Interval& angle_interval_radians);
    // Arc from P through Q to R: its circle is ON_Circle(P, Q, R) (xaxis
    // towards P), its interval runs from 0 to the angle of R. False when the
    // points are collinear.
    bool Create(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R);

    ON_3dPoint StartPoint() const { return PointAt(m_angle[0]); }
    ON_3dPoint MidPoint() const { return PointAt(m_angle.ParameterAt(0.5)); }
    ON_3dPoint EndPoint() const { return PointAt(m_angle[1]); }
    // The sweep: m_angle[1] - m_angle[0].
    double AngleRadians() const { return m_angle.Length(); }
    double AngleDegrees() const { return AngleRadians() * (180.0 / ON_PI); }
    ON_Interval AngleDomain() const { return m_angle; }
    // The interval of the arc's angle parameter; for ON_Arc the same as
    // AngleDomain().
    ON_Interval Domain() const { return m_angle; }
    bool SetAngleRadians(double angle_radians);
    bool SetAngleIntervalRadians(const ON_Interval& angle_interval_radians);
    // True when the absolute sweep equals 2pi within ON_ZERO_TOLERANCE.
    bool IsCircle() const;
    double Length() const;
    // A valid circle and a sweep of more than zero and at most 2pi.
    bool IsValid() const;
};
