// ON_NurbsCurve: a non-uniform rational B-spline curve in the openNURBS
// layout.
//
// Knots: openNURBS keeps order + cv_count - 2 knots, without the extra end
// knot at either end that other conventions carry. The domain is
// [Knot(order - 2), Knot(cv_count - 1)].
//
// Control vertices: CV i starts at m_cv + i * m_cv_stride and holds m_dim
// coordinates, followed by the weight when the curve is rational. Rational
// control vertices are stored homogeneously (x*w, y*w, z*w, w).
#pragma once

#include "on_curve.h"
#include "on_point_array.h"

class ON_NurbsCurve : public ON_Curve {
public:
    int m_dim = 0;
    int m_is_rat = 0;
    int m_order = 0;
    int m_cv_count = 0;
    int m_knot_capacity = 0;
    double* m_knot = nullptr;
    int m_cv_stride = 0;
    int m_cv_capacity = 0;
    double* m_cv = nullptr;

    ON_NurbsCurve() = default;
    // Same as Create(dimension, is_rational, order, cv_count).
    ON_NurbsCurve(int dimension, bool is_rational, int order, int cv_count);
    ON_NurbsCurve(const ON_NurbsCurve& src);
    ON_NurbsCurve(ON_NurbsCurve&& src) noexcept;
    ON_NurbsCurve& operator=(const ON_NurbsCurve& src);
    ON_NurbsCurve& operator=(ON_NurbsCurve&& src) noexcept;
    ~ON_NurbsCurve() override;

    // The NURBS curve behind `curve`, or nullptr when it is another kind.
    static ON_NurbsCurve* Cast(ON_Curve* curve);
    static const ON_NurbsCurve* Cast(const ON_Curve* curve);

    // Sets the curve up with zeroed knots and control vertices. Needs
    // dimension >= 1, order >= 2 and cv_count >= order; false (curve left
    // empty) otherwise.
    bool Create(int dimension, bool is_rational, int order, int cv_count);
    // Non-rational curve whose control vertices are the given points and whose
    // knots are clamped and uniform: order - 1 knots at 0, then knot_delta
    // steps, the last value repeated order - 1 times.
    bool CreateClampedUniformNurbs(int dimension, int order, int point_count, const ON_3dPoint* points,
                                   double knot_delta = 1.0);
    // Non-rational periodic curve through the closed control polygon of the
    // given points (not repeated): the first order - 1 points are appended
    // again at the end, and the knots are uniform steps of knot_delta.
    bool CreatePeriodicUniformNurbs(int dimension, int order, int point_count, const ON_3dPoint* points,
                                    double knot_delta = 1.0);
    // Frees knots and control vertices; the curve becomes empty.
    void Destroy();

    int Dimension() const override { return m_dim; }
    ON_Interval Domain() const override;
    ON_3dPoint PointAt(double t) const override;
    // Dimension, order, counts, knots not decreasing and not all equal over
    // any order - 1 run, domain of positive length, and every weight nonzero.
    bool IsValid() const override;
    // Periodic curves of 4 or more CVs are closed; other curves as ON_Curve.
    bool IsClosed() const override;
    // True when the knot spacing repeats periodically (order >= 3) and the
    // last Degree() control vertices coincide with the first Degree().
    bool IsPeriodic() const override;

    int Order() const { return m_order; }
    int Degree() const { return m_order >= 2 ? m_order - 1 : 0; }
    int CVCount() const { return m_cv_count; }
    // Doubles per control vertex: dimension, plus 1 when rational.
    int CVSize() const { return m_dim > 0 ? m_dim + (m_is_rat ? 1 : 0) : 0; }
    int KnotCount() const { return m_order >= 2 && m_cv_count >= m_order ? m_order + m_cv_count - 2 : 0; }
    bool IsRational() const { return m_is_rat != 0; }

    // Knot i, or 0.0 when i is out of range.
    double Knot(int i) const;
    bool SetKnot(int i, double value);
    // The knot array (KnotCount() values) or nullptr.
    const double* Knots() const { return m_knot; }

    // Control vertex i as stored (homogeneous when rational), or nullptr.
    double* CV(int i);
    const double* CV(int i) const;
    // Sets CV i to a Euclidean point; a rational curve gets weight 1.
    bool SetCV(int i, const ON_3dPoint& point);
    // Sets CV i from homogeneous (x, y, z, w). A rational curve stores it as
    // is; a non-rational curve stores (x/w, y/w, z/w) and fails for w = 0.
    bool SetCV(int i, const ON_4dPoint& point);
    // The Euclidean location of CV i (divided by its weight when rational).
    // False, point unchanged, when i is out of range or the weight is 0.
    bool GetCV(int i, ON_3dPoint& point) const;
    // The homogeneous CV i (weight 1 when non-rational).
    bool GetCV(int i, ON_4dPoint& point) const;
    // Weight of CV i; 1.0 for non-rational curves and out-of-range i.
    double Weight(int i) const;
    // Sets the weight coordinate of CV i (the other coordinates are left as
    // stored). A non-rational curve accepts only 1.0.
    bool SetWeight(int i, double weight);
    // Turns a non-rational curve into a rational one with all weights 1.
    bool MakeRational();

    // Point and first derivative at t. False when the curve is not valid
    // enough to evaluate.
    bool Ev1Der(double t, ON_3dPoint& point, ON_3dVector& derivative) const;
    ON_3dVector DerivativeAt(double t) const;
    // Unit tangent at t (zero vector where the derivative vanishes).
    ON_3dVector TangentAt(double t) const;
    // Number of nonempty spans of the knot vector.
    int SpanCount() const;

private:
    // Homogeneous point (and first derivative when `derivative` is not null)
    // at t, CVSize() values each. False when the curve cannot be evaluated.
    bool EvaluateHomogeneous(double t, double* point, double* derivative) const;
    bool CopyFrom(const ON_NurbsCurve& src);
};

// The degree-q B-spline basis functions that are nonzero on the knot span
// [K[s], K[s+1]] (openNURBS knot indexing), evaluated at t, into N[0..q].
// left and right are scratch arrays of q + 1 entries. The span must be
// nonempty.
void ON_EvaluateNurbsBasisSpan(const double* K, int s, int q, double t, double* N, double* left, double* right);
