/*
 * Measures a chain of points and tells whether it closes on itself.
 */
#include "on_polyline.h"

ON_Line ON_Polyline::Segment(int i) const {
    if (i < 0 || i >= SegmentCount()) return ON_Line();
    return ON_Line(m_a[i], m_a[i + 1]);
}

double ON_Polyline::Length() const {
    double length = 0.0;
    for (int i = 1; i < m_count; ++i) length += m_a[i - 1].DistanceTo(m_a[i]);
    return length;
}

bool ON_Polyline::IsClosed(double tolerance) const {
    if (m_count < 4) return false;
    const ON_3dPoint& first = m_a[0];
    const ON_3dPoint& last = m_a[m_count - 1];
    // A zero, negative or NaN tolerance means exact comparison.
    const bool exact = !(tolerance > 0.0);
    auto same = [&](const ON_3dPoint& a, const ON_3dPoint& b) { return exact ? a == b : a.DistanceTo(b) <= tolerance; };
    if (!same(first, last)) return false;
    // Matching ends are not enough: some inner point must differ from both, so a chain collapsed
    // onto one point is not closed.
    for (int i = 1; i < m_count - 1; ++i) {
        if (!same(m_a[i], first) && !same(m_a[i], last)) return true;
    }
    return false;
}
