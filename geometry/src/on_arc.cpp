/*
 * Builds arcs as a circle plus an interval of angles in radians. Constructors and Create overloads
 * all end in the circle-and-interval Create, which stores first and validates afterwards; most
 * constructors drop its result, so callers check IsValid().
 */
#include "on_arc.h"

#include <cmath>

ON_Arc::ON_Arc(const ON_Circle& circle, double angle_radians) { Create(circle, angle_radians); }

ON_Arc::ON_Arc(const ON_Circle& circle, const ON_Interval& angle_interval_radians) {
    Create(circle, angle_interval_radians);
}

ON_Arc::ON_Arc(const ON_Plane& p, double r, double angle_radians) { Create(ON_Circle(p, r), angle_radians); }

ON_Arc::ON_Arc(const ON_3dPoint& center, double r, double angle_radians) {
    Create(ON_Circle(center, r), angle_radians);
}

ON_Arc::ON_Arc(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R) {
    if (!Create(P, Q, R)) {
        // A zero sweep fails IsValid(), which marks the failed construction.
        static_cast<ON_Circle&>(*this) = ON_Circle(ON_Plane(), 0.0);
        m_angle.Set(0.0, 0.0);
    }
}

bool ON_Arc::Create(const ON_Circle& circle, double angle_radians) {
    return Create(circle, ON_Interval(0.0, angle_radians));
}

bool ON_Arc::Create(const ON_Circle& circle, const ON_Interval& angle_interval_radians) {
    static_cast<ON_Circle&>(*this) = circle;
    m_angle = angle_interval_radians;
    return IsValid();
}

// The arc runs from angle 0 to the circle parameter of R. It stays untouched if no circle or
// parameter is found.
bool ON_Arc::Create(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R) {
    ON_Circle c;
    if (!c.Create(P, Q, R)) return false;
    double end = 0.0;
    if (!c.ClosestPointTo(R, &end)) return false;
    // An end at angle 0 would leave no sweep, so it becomes a full turn.
    if (end <= 0.0) end = ON_2PI;
    return Create(c, ON_Interval(0.0, end));
}

bool ON_Arc::SetAngleRadians(double angle_radians) {
    if (angle_radians < 0.0) {
        // A negative sweep ends at the old start, keeping the interval increasing: start 1.0 with
        // -0.5 gives [0.5, 1.0].
        m_angle.Set(m_angle[0] + angle_radians, m_angle[0]);
    } else {
        m_angle.Set(m_angle[0], m_angle[0] + angle_radians);
    }
    // Zero returns false, yet the interval has already collapsed to its start.
    return angle_radians != 0.0;
}

bool ON_Arc::SetAngleIntervalRadians(const ON_Interval& angle_interval_radians) {
    // Rejection leaves the old interval; the tolerance admits a full turn with rounding error.
    if (!angle_interval_radians.IsIncreasing() || angle_interval_radians.Length() > ON_2PI + ON_ZERO_TOLERANCE)
        return false;
    m_angle = angle_interval_radians;
    return true;
}

bool ON_Arc::IsCircle() const { return std::fabs(std::fabs(AngleRadians()) - ON_2PI) <= ON_ZERO_TOLERANCE; }

double ON_Arc::Length() const { return std::fabs(AngleRadians() * radius); }

bool ON_Arc::IsValid() const {
    const double sweep = AngleRadians();
    return ON_Circle::IsValid() && sweep > ON_ZERO_TOLERANCE && sweep <= ON_2PI + ON_ZERO_TOLERANCE;
}
