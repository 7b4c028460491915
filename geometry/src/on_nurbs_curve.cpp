/*
 * Stores B-spline curves, rational or not, and evaluates points, derivatives and validity. Each
 * curve owns a knot array and a control vertex array, which Create sizes and Destroy releases; the
 * other builders and the copies go through Create. Rational control vertices are homogeneous:
 * coordinates already multiplied by the weight, then the weight. EvaluateHomogeneous finds the
 * knot span, blends the control vertices there, and leaves the division by weight to PointAt and
 * Ev1Der.
 */
#include "on_nurbs_curve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Scratch space for evaluation; small orders stay on the stack.
class Scratch {
public:
    // m_heap must stay declared before m_p: members are initialized in declaration order, and the
    // vector has to exist when m_p's initializer resizes it.
    explicit Scratch(std::size_t n) : m_p(n <= kInline ? m_inline : (m_heap.resize(n), m_heap.data())) {}
    double* Get() { return m_p; }

private:
    static constexpr std::size_t kInline = 96;
    double m_inline[kInline];
    std::vector<double> m_heap;
    double* m_p;
};

// Knot and control vertex storage, zeroed; thousands of curves of a scan take
// it from the array storage's pool (on_array.h).
double* NewDoubles(int count) {
    const std::size_t bytes = sizeof(double) * static_cast<std::size_t>(count);
    auto* values = static_cast<double*>(on_array_detail::AllocateBlock(bytes));
    std::fill(values, values + count, 0.0);
    return values;
}

// The count must be the one allocated with, because the storage tells pool, heap and mapping apart
// by byte size. Null is accepted, so empty curves can be destroyed.
void DeleteDoubles(double* values, int count) {
    on_array_detail::FreeBlock(values, sizeof(double) * static_cast<std::size_t>(count));
}

}  // namespace

// The degree q B-spline basis functions that are nonzero on the knot span
// [K[s], K[s+1]] (openNURBS knot indexing), evaluated at t, into N[0..q].
// left and right need q + 1 entries each. The span must be nonempty.
void ON_EvaluateNurbsBasisSpan(const double* K, int s, int q, double t, double* N, double* left, double* right) {
    // Starts from the single degree 0 function and raises the degree by one per pass, in place.
    // Entry 0 of left and right stays unused.
    N[0] = 1.0;
    for (int j = 1; j <= q; ++j) {
        left[j] = t - K[s + 1 - j];
        right[j] = K[s + j] - t;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            // The divisor is the width of a knot range that contains the whole span, so a nonempty
            // span keeps it above zero. With knots 0 and 1, q = 1 and t = 0.25, temp is 1, giving
            // N[0] = 0.75 and N[1] = 0.25.
            const double temp = N[r] / (right[r + 1] + left[j - r]);
            N[r] = saved + right[r + 1] * temp;
            // This part belongs to the next function, which the next round or the line after the
            // loop completes.
            saved = left[j - r] * temp;
        }
        N[j] = saved;
    }
}

ON_NurbsCurve::ON_NurbsCurve(int dimension, bool is_rational, int order, int cv_count) {
    Create(dimension, is_rational, order, cv_count);
}

ON_NurbsCurve::ON_NurbsCurve(const ON_NurbsCurve& src) : ON_Curve(src) { CopyFrom(src); }

ON_NurbsCurve::ON_NurbsCurve(ON_NurbsCurve&& src) noexcept
    : ON_Curve(src),
      m_dim(src.m_dim),
      m_is_rat(src.m_is_rat),
      m_order(src.m_order),
      m_cv_count(src.m_cv_count),
      m_knot_capacity(src.m_knot_capacity),
      m_knot(src.m_knot),
      m_cv_stride(src.m_cv_stride),
      m_cv_capacity(src.m_cv_capacity),
      m_cv(src.m_cv) {
    // The arrays now belong to this curve; with null pointers the source's Destroy frees nothing
    // and just resets its sizes.
    src.m_knot = nullptr;
    src.m_cv = nullptr;
    src.Destroy();
}

ON_NurbsCurve& ON_NurbsCurve::operator=(const ON_NurbsCurve& src) {
    if (this != &src) {
        ON_Curve::operator=(src);
        CopyFrom(src);
    }
    return *this;
}

ON_NurbsCurve& ON_NurbsCurve::operator=(ON_NurbsCurve&& src) noexcept {
    // Destroy would otherwise throw away the very arrays about to be taken.
    if (this != &src) {
        Destroy();
        ON_Curve::operator=(src);
        m_dim = src.m_dim;
        m_is_rat = src.m_is_rat;
        m_order = src.m_order;
        m_cv_count = src.m_cv_count;
        m_knot_capacity = src.m_knot_capacity;
        m_knot = src.m_knot;
        m_cv_stride = src.m_cv_stride;
        m_cv_capacity = src.m_cv_capacity;
        m_cv = src.m_cv;
        src.m_knot = nullptr;
        src.m_cv = nullptr;
        src.Destroy();
    }
    return *this;
}

ON_NurbsCurve::~ON_NurbsCurve() { Destroy(); }

ON_NurbsCurve* ON_NurbsCurve::Cast(ON_Curve* curve) { return dynamic_cast<ON_NurbsCurve*>(curve); }

const ON_NurbsCurve* ON_NurbsCurve::Cast(const ON_Curve* curve) { return dynamic_cast<const ON_NurbsCurve*>(curve); }

bool ON_NurbsCurve::CopyFrom(const ON_NurbsCurve& src) {
    // This runs before src is read, so src must be another curve; the assignment operator checks
    // that.
    Destroy();
    if (src.m_knot == nullptr || src.m_cv == nullptr ||
        !Create(src.m_dim, src.m_is_rat != 0, src.m_order, src.m_cv_count)) {
        return false;
    }
    std::memcpy(m_knot, src.m_knot, sizeof(double) * KnotCount());
    const int size = CVSize();
    // Copied one by one because the source's stride may be wider than the packed one Create sets.
    for (int i = 0; i < m_cv_count; ++i) std::memcpy(CV(i), src.CV(i), sizeof(double) * size);
    return true;
}

bool ON_NurbsCurve::Create(int dimension, bool is_rational, int order, int cv_count) {
    Destroy();
    // The old contents are already gone here, so refused sizes leave an empty curve.
    if (dimension < 1 || order < 2 || cv_count < order) return false;
    m_dim = dimension;
    m_is_rat = is_rational ? 1 : 0;
    m_order = order;
    m_cv_count = cv_count;
    m_cv_stride = CVSize();
    m_knot_capacity = KnotCount();
    m_cv_capacity = m_cv_stride * cv_count;
    m_knot = NewDoubles(m_knot_capacity);
    m_cv = NewDoubles(m_cv_capacity);
    return true;
}

bool ON_NurbsCurve::CreateClampedUniformNurbs(int dimension, int order, int point_count, const ON_3dPoint* points,
                                              double knot_delta) {
    // A bad argument stops the chain before Create runs, so Destroy is needed to clear what the
    // curve held.
    if (points == nullptr || !(knot_delta > 0.0) || !Create(dimension, false, order, point_count)) {
        Destroy();
        return false;
    }
    const int last = m_cv_count - m_order + 1;
    for (int i = 0; i < KnotCount(); ++i) {
        // The clamp repeats the end knots order - 1 times, so the curve starts and ends at its end
        // points. Order 4 with 5 points and step 1 gives last = 2 and knots 0,0,0,1,2,2,2.
        const int step = std::clamp(i - (m_order - 2), 0, last);
        m_knot[i] = step * knot_delta;
    }
    for (int i = 0; i < point_count; ++i) SetCV(i, points[i]);
    return true;
}

bool ON_NurbsCurve::CreatePeriodicUniformNurbs(int dimension, int order, int point_count, const ON_3dPoint* points,
                                               double knot_delta) {
    // The first order - 1 points are repeated at the end; having at least that many keeps the wrap
    // to a single round.
    if (points == nullptr || !(knot_delta > 0.0) || point_count < 2 || point_count < order - 1 ||
        !Create(dimension, false, order, point_count + order - 1)) {
        Destroy();
        return false;
    }
    // The knots are evenly spaced, with the domain starting at 0. Order 4 with 5 points and step 1
    // gives 8 control vertices, knots -2 to 7 and domain 0 to 5; control vertices 5, 6, 7 repeat
    // points 0, 1, 2.
    for (int i = 0; i < KnotCount(); ++i) m_knot[i] = (i - (m_order - 2)) * knot_delta;
    for (int i = 0; i < m_cv_count; ++i) SetCV(i, points[i % point_count]);
    return true;
}

void ON_NurbsCurve::Destroy() {
    // The capacities are needed to free the arrays, so they are zeroed afterwards.
    DeleteDoubles(m_knot, m_knot_capacity);
    DeleteDoubles(m_cv, m_cv_capacity);
    m_knot = nullptr;
    m_cv = nullptr;
    m_dim = 0;
    m_is_rat = 0;
    m_order = 0;
    m_cv_count = 0;
    m_knot_capacity = 0;
    m_cv_stride = 0;
    m_cv_capacity = 0;
}

ON_Interval ON_NurbsCurve::Domain() const {
    if (m_knot == nullptr || KnotCount() == 0) return ON_Interval();
    // The order - 2 knots before and after these two shape the end spans but lie outside the
    // domain.
    return ON_Interval(m_knot[m_order - 2], m_knot[m_cv_count - 1]);
}

// An index out of range reads as 0.0, the same as a knot at zero.
double ON_NurbsCurve::Knot(int i) const { return (m_knot && i >= 0 && i < KnotCount()) ? m_knot[i] : 0.0; }

bool ON_NurbsCurve::SetKnot(int i, double value) {
    if (m_knot == nullptr || i < 0 || i >= KnotCount()) return false;
    m_knot[i] = value;
    return true;
}

double* ON_NurbsCurve::CV(int i) {
    return (m_cv && i >= 0 && i < m_cv_count) ? m_cv + static_cast<std::size_t>(i) * m_cv_stride : nullptr;
}

const double* ON_NurbsCurve::CV(int i) const {
    return (m_cv && i >= 0 && i < m_cv_count) ? m_cv + static_cast<std::size_t>(i) * m_cv_stride : nullptr;
}

bool ON_NurbsCurve::SetCV(int i, const ON_3dPoint& point) {
    double* cv = CV(i);
    if (cv == nullptr) return false;
    // Dimensions past the third are set to zero.
    for (int k = 0; k < m_dim; ++k) cv[k] = k < 3 ? point[k] : 0.0;
    if (m_is_rat) cv[m_dim] = 1.0;
    return true;
}

bool ON_NurbsCurve::SetCV(int i, const ON_4dPoint& point) {
    double* cv = CV(i);
    if (cv == nullptr) return false;
    if (m_is_rat) {
        // Taken as homogeneous coordinates, stored without multiplying by the weight.
        for (int k = 0; k < m_dim; ++k) cv[k] = k < 3 ? point[k] : 0.0;
        cv[m_dim] = point.w;
        return true;
    }
    // Without a stored weight the point must be divided out: (2,4,6) with weight 2 is kept as
    // (1,2,3). Weight 0 has no such location.
    if (point.w == 0.0) return false;
    const double s = 1.0 / point.w;
    for (int k = 0; k < m_dim; ++k) cv[k] = k < 3 ? point[k] * s : 0.0;
    return true;
}

bool ON_NurbsCurve::GetCV(int i, ON_3dPoint& point) const {
    const double* cv = CV(i);
    if (cv == nullptr) return false;
    double s = 1.0;
    if (m_is_rat) {
        // A zero weight has no location, and the caller's point is left untouched.
        if (cv[m_dim] == 0.0) return false;
        s = 1.0 / cv[m_dim];
    }
    ON_3dPoint p;
    for (int k = 0; k < m_dim && k < 3; ++k) p[k] = cv[k] * s;
    point = p;
    return true;
}

bool ON_NurbsCurve::GetCV(int i, ON_4dPoint& point) const {
    const double* cv = CV(i);
    if (cv == nullptr) return false;
    // Coordinates come back undivided, the form the 4d SetCV takes.
    ON_4dPoint p(0.0, 0.0, 0.0, m_is_rat ? cv[m_dim] : 1.0);
    for (int k = 0; k < m_dim && k < 3; ++k) p[k] = cv[k];
    point = p;
    return true;
}

double ON_NurbsCurve::Weight(int i) const {
    const double* cv = CV(i);
    return (cv && m_is_rat) ? cv[m_dim] : 1.0;
}

bool ON_NurbsCurve::SetWeight(int i, double weight) {
    double* cv = CV(i);
    if (cv == nullptr) return false;
    if (m_is_rat) {
        cv[m_dim] = weight;
        return true;
    }
    // A non-rational curve has weight 1 everywhere, so setting just that value succeeds.
    return weight == 1.0;
}

bool ON_NurbsCurve::MakeRational() {
    if (m_is_rat) return true;
    if (m_cv == nullptr || m_dim < 1) return false;
    const int stride = m_dim + 1;
    // Filled beside the old array, because CV still reads with the old stride; the members change
    // once the copy is done. Weight 1 leaves the curve's shape as it was.
    double* cv = NewDoubles(stride * m_cv_count);
    for (int i = 0; i < m_cv_count; ++i) {
        std::memcpy(cv + static_cast<std::size_t>(i) * stride, CV(i), sizeof(double) * m_dim);
        cv[static_cast<std::size_t>(i) * stride + m_dim] = 1.0;
    }
    DeleteDoubles(m_cv, m_cv_capacity);
    m_cv = cv;
    m_cv_stride = stride;
    m_cv_capacity = stride * m_cv_count;
    m_is_rat = 1;
    return true;
}

bool ON_NurbsCurve::EvaluateHomogeneous(double t, double* point, double* derivative) const {
    if (m_dim < 1 || m_order < 2 || m_cv_count < m_order || m_knot == nullptr || m_cv == nullptr || !std::isfinite(t)) {
        return false;
    }
    const int p = m_order - 1;
    const double* K = m_knot;
    // Spans lie between K[p - 1] and K[m_cv_count - 1]; pick the one holding t,
    // clamping t outside the domain to the first or last nonempty span.
    const int lo = p - 1;
    const int hi = m_cv_count - 2;
    // Finds the last knot not above t. The search stops at K[hi], so the domain's end falls in the
    // last span: with knots 0,0,0,1,2,2,2 and order 4, t = 2 gives s = 3, the span from 1 to 2.
    // The basis needs a nonempty span, so the loops below step over empty ones, forward first and
    // then back.
    int s = static_cast<int>(std::upper_bound(K + lo, K + hi + 1, t) - K) - 1;
    s = std::clamp(s, lo, hi);
    while (s < hi && !(K[s] < K[s + 1])) ++s;
    while (s > lo && !(K[s] < K[s + 1])) --s;
    // The whole domain has no length, so nothing can be evaluated.
    if (!(K[s] < K[s + 1])) return false;

    const int size = CVSize();
    // Five rows of order entries; up to order 19 they need 95 doubles and stay on the stack.
    Scratch scratch(static_cast<std::size_t>(5 * (p + 1)));
    double* N = scratch.Get();
    double* dN = N + (p + 1);
    double* lower = dN + (p + 1);
    double* left = lower + (p + 1);
    double* right = left + (p + 1);
    ON_EvaluateNurbsBasisSpan(K, s, p, t, N, left, right);
    if (derivative) {
        // N'_{i,p} = p (N_{i,p-1} / (U[i+p] - U[i]) - N_{i+1,p-1} / (U[i+p+1] - U[i+1]))
        // in the full knot vector U, where U[j] = K[j - 1].
        ON_EvaluateNurbsBasisSpan(K, s, p - 1, t, lower, left, right);
        const int first = s - p + 1;  // first CV on this span
        // Each derivative combines two neighbours of degree p - 1, of which just p are nonzero
        // here, so the first and last function have one term. For p = 1 on a span of length 1 the
        // result is -1 and 1, the slopes of the two ramps. These limits on r also keep the knot
        // indices inside the array.
        for (int r = 0; r <= p; ++r) {
            const int i = first + r;
            double d = 0.0;
            if (r >= 1) {
                const double den = K[i + p - 1] - K[i - 1];
                if (den != 0.0) d += lower[r - 1] / den;
            }
            if (r <= p - 1) {
                const double den = K[i + p] - K[i];
                if (den != 0.0) d -= lower[r] / den;
            }
            dN[r] = p * d;
        }
    }
    // Each coordinate summed in a register, over the control vertices in
    // order, and stored once.
    const int first = s - p + 1;  // spans lie within the control vertices
    // s is at least p - 1 and at most m_cv_count - 2, so first is never negative and first + p is
    // a control vertex.
    const double* cvs = m_cv + static_cast<std::size_t>(first) * m_cv_stride;
    for (int k = 0; k < size; ++k) {
        double sum = 0.0;
        double slope = 0.0;
        for (int r = 0; r <= p; ++r) {
            const double c = cvs[static_cast<std::size_t>(r) * m_cv_stride + k];
            sum += N[r] * c;
            if (derivative) slope += dN[r] * c;
        }
        point[k] = sum;
        if (derivative) derivative[k] = slope;
    }
    return true;
}

ON_3dPoint ON_NurbsCurve::PointAt(double t) const {
    double buffer[8];
    std::vector<double> heap;
    double* v = buffer;
    // Up to 8 values, weight included, need no heap memory.
    if (CVSize() > 8) {
        heap.resize(static_cast<std::size_t>(CVSize()));
        v = heap.data();
    }
    if (!EvaluateHomogeneous(t, v, nullptr)) return ON_3dPoint::UnsetPoint;
    double s = 1.0;
    if (m_is_rat) {
        if (v[m_dim] == 0.0) return ON_3dPoint::UnsetPoint;
        s = 1.0 / v[m_dim];
    }
    ON_3dPoint point;
    for (int k = 0; k < m_dim && k < 3; ++k) point[k] = v[k] * s;
    return point;
}

bool ON_NurbsCurve::Ev1Der(double t, ON_3dPoint& point, ON_3dVector& derivative) const {
    const int size = CVSize();
    // One block holds the values and then their derivatives; the minimum keeps it nonempty for an
    // empty curve.
    std::vector<double> v(static_cast<std::size_t>(2 * (size > 0 ? size : 1)));
    double* a = v.data();
    double* da = a + size;
    if (!EvaluateHomogeneous(t, a, da)) return false;
    double w = 1.0;
    double dw = 0.0;
    if (m_is_rat) {
        w = a[m_dim];
        dw = da[m_dim];
        if (w == 0.0) return false;
    }
    ON_3dPoint p;
    ON_3dVector d;
    // p[k] must come first, as the derivative uses the divided coordinate. With A = 4, A' = 2, w =
    // 2 and w' = 1 the point is 2 and the derivative (2 - 1 * 2) / 2 = 0.
    for (int k = 0; k < m_dim && k < 3; ++k) {
        p[k] = a[k] / w;
        // Quotient rule: (A / w)' = (A' - w' (A / w)) / w.
        d[k] = (da[k] - dw * p[k]) / w;
    }
    // Written at the end, so a failed call leaves the caller's values alone.
    point = p;
    derivative = d;
    return true;
}

ON_3dVector ON_NurbsCurve::DerivativeAt(double t) const {
    ON_3dPoint p;
    ON_3dVector d;
    // Failure gives the zero vector, which callers cannot tell from a true zero derivative.
    return Ev1Der(t, p, d) ? d : ON_3dVector::ZeroVector;
}

ON_3dVector ON_NurbsCurve::TangentAt(double t) const { return DerivativeAt(t).UnitVector(); }

int ON_NurbsCurve::SpanCount() const {
    if (m_knot == nullptr || KnotCount() == 0) return 0;
    int count = 0;
    for (int i = m_order - 2; i < m_cv_count - 1; ++i) {
        // Repeated knots make empty spans, which are not counted: order 4 with knots
        // 0,0,0,1,1,2,2,2 has 2 spans.
        if (m_knot[i] < m_knot[i + 1]) ++count;
    }
    return count;
}

bool ON_NurbsCurve::IsValid() const {
    if (m_dim < 1 || m_order < 2 || m_cv_count < m_order || m_knot == nullptr || m_cv == nullptr) return false;
    if (m_cv_stride < CVSize()) return false;
    const int n = KnotCount();
    for (int i = 0; i + 1 < n; ++i) {
        if (!std::isfinite(m_knot[i]) || m_knot[i] > m_knot[i + 1]) return false;
    }
    // No knot may repeat order times or more.
    for (int i = 0; i + m_order - 1 < n; ++i) {
        if (!(m_knot[i] < m_knot[i + m_order - 1])) return false;
    }
    // The first and last spans of the domain must have length, so that both domain ends border a
    // real piece of the curve.
    if (!(m_knot[m_order - 2] < m_knot[m_order - 1]) || !(m_knot[m_cv_count - 2] < m_knot[m_cv_count - 1]))
        return false;
    for (int i = 0; i < m_cv_count; ++i) {
        const double* cv = CV(i);
        for (int k = 0; k < CVSize(); ++k) {
            if (!std::isfinite(cv[k])) return false;
        }
        // Evaluation at such a control vertex could divide by zero.
        if (m_is_rat && cv[m_dim] == 0.0) return false;
    }
    return true;
}

bool ON_NurbsCurve::IsPeriodic() const {
    if (m_dim < 1 || m_order < 3 || m_cv_count < m_order || m_knot == nullptr || m_cv == nullptr) return false;
    const int d = m_order - 1;
    const int n = KnotCount();
    // The first 2d - 2 knot steps must repeat, shifted by cv_count - d.
    const double tol = ON_SQRT_EPSILON * std::fabs(m_knot[n - 1] - m_knot[0]);
    // For 8 control vertices of order 4, d is 3 and shift is 5: 4 knot steps are compared with
    // those 5 further on, ending exactly at the last knot.
    const int shift = m_cv_count - d;
    for (int i = 0; i < 2 * d - 2; ++i) {
        const double a = m_knot[i + 1] - m_knot[i];
        const double b = m_knot[i + shift + 1] - m_knot[i + shift];
        if (std::fabs(a - b) > tol) return false;
    }
    // The first d control vertices must coincide with the last d, locations and not raw
    // homogeneous values being compared where weights are nonzero.
    for (int j = 0; j < d; ++j) {
        if (!ON_PointsAreCoincident(m_dim, m_is_rat != 0, CV(j), CV(m_cv_count - d + j))) return false;
    }
    return true;
}

bool ON_NurbsCurve::IsClosed() const {
    // Fewer than 4 control vertices never count as closed, even where the ends meet.
    if (m_dim < 1 || m_cv_count < 4) return false;
    // The periodic test reads just stored data; the sampling test then covers curves whose ends
    // meet without repeated control vertices.
    return IsPeriodic() || ON_Curve::IsClosed();
}
