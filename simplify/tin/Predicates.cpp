// The exact orientation: the six products of the determinant split into their
// rounded value and error by fused multiply-add, summed without error; and
// Shewchuk's filter of the in-circle test.
#include "Predicates.h"

#include <cfloat>

namespace simplify::tin {

namespace {

constexpr double kEpsilon = DBL_EPSILON / 2;  // 2^-53, half a unit in the last place of 1
constexpr double kInCircleBound = (10.0 + 96.0 * kEpsilon) * kEpsilon;

// A + B as SUM plus the rounding error ERROR, exactly (Knuth's two-sum).
inline void TwoSum(double a, double b, double& sum, double& error) {
    sum = a + b;
    const double bVirtual = sum - a;
    const double aVirtual = sum - bVirtual;
    error = (a - aVirtual) + (b - bVirtual);
}

// An expansion: doubles of increasing magnitude that do not overlap, whose
// sum is the exact value; its sign is that of its largest part.
struct Expansion {
    double part[24];
    int count = 0;

    void Add(double value) {
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            double sum = 0, error = 0;
            TwoSum(value, part[i], sum, error);
            value = sum;
            if (error != 0) part[kept++] = error;
        }
        if (value != 0) part[kept++] = value;
        count = kept;
    }
    // A * B added exactly: its rounded value and the error fma recovers.
    void AddProduct(double a, double b) {
        const double product = a * b;
        Add(std::fma(a, b, -product));
        Add(product);
    }
    int Sign() const { return count == 0 ? 0 : (part[count - 1] > 0 ? 1 : -1); }
};

}  // namespace

int OrientExact(double ax, double ay, double bx, double by, double cx, double cy) {
    // ax by - ay bx + bx cy - by cx + cx ay - cy ax
    Expansion sum;
    sum.AddProduct(ax, by);
    sum.AddProduct(-ay, bx);
    sum.AddProduct(bx, cy);
    sum.AddProduct(-by, cx);
    sum.AddProduct(cx, ay);
    sum.AddProduct(-cy, ax);
    return sum.Sign();
}

bool InCircleCertain(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
    const double adx = ax - dx, ady = ay - dy;
    const double bdx = bx - dx, bdy = by - dy;
    const double cdx = cx - dx, cdy = cy - dy;
    const double bc = bdx * cdy, cb = cdx * bdy;
    const double ca = cdx * ady, ac = adx * cdy;
    const double ab = adx * bdy, ba = bdx * ady;
    const double aLift = adx * adx + ady * ady;
    const double bLift = bdx * bdx + bdy * bdy;
    const double cLift = cdx * cdx + cdy * cdy;
    const double det = aLift * (bc - cb) + bLift * (ca - ac) + cLift * (ab - ba);
    const double permanent = (std::fabs(bc) + std::fabs(cb)) * aLift + (std::fabs(ca) + std::fabs(ac)) * bLift +
                             (std::fabs(ab) + std::fabs(ba)) * cLift;
    return det > kInCircleBound * permanent;
}

}  // namespace simplify::tin
