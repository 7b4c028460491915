// ON_Interval: a parameter or angle interval [m_t[0], m_t[1]]; m_t[0] may be
// greater than m_t[1] (a decreasing interval).
#pragma once

class ON_Interval {
public:
    double m_t[2] = {0.0, 0.0};

    constexpr ON_Interval() = default;
    constexpr ON_Interval(double t0, double t1) : m_t{t0, t1} {}

    void Set(double t0, double t1) {
        m_t[0] = t0;
        m_t[1] = t1;
    }
    double& operator[](int i) { return m_t[i == 0 ? 0 : 1]; }
    double operator[](int i) const { return m_t[i == 0 ? 0 : 1]; }

    double Min() const { return m_t[0] <= m_t[1] ? m_t[0] : m_t[1]; }
    double Max() const { return m_t[0] <= m_t[1] ? m_t[1] : m_t[0]; }
    // m_t[1] - m_t[0]; negative for a decreasing interval.
    double Length() const { return m_t[1] - m_t[0]; }
    bool IsIncreasing() const { return m_t[0] < m_t[1]; }
    bool IsDecreasing() const { return m_t[0] > m_t[1]; }
    // The parameter at the normalised position x: m_t[0] at 0, m_t[1] at 1.
    double ParameterAt(double x) const { return (1.0 - x) * m_t[0] + x * m_t[1]; }
    // Inverse of ParameterAt; 0 for an interval of length zero.
    double NormalizedParameterAt(double t) const {
        const double d = m_t[1] - m_t[0];
        return d != 0.0 ? (t - m_t[0]) / d : 0.0;
    }
    // True when Min() <= t <= Max().
    bool Includes(double t) const { return Min() <= t && t <= Max(); }
    void Swap() {
        const double t = m_t[0];
        m_t[0] = m_t[1];
        m_t[1] = t;
    }

    bool operator==(const ON_Interval& o) const { return m_t[0] == o.m_t[0] && m_t[1] == o.m_t[1]; }
    bool operator!=(const ON_Interval& o) const { return !(*this == o); }
};
