#pragma once
// Depth jumps in a scan's grid, where the scanner's position is known. Two
// neighbouring grid points lie on one surface as the scanner saw it unless
// the segment between them is seen nearly end-on from the scanner and no
// surface goes on along it:
//
// - the angle between the segment and the ray from the scanner to its
//   middle is below the jump angle (on a surface seen at an angle A the
//   segment between neighbours runs at about A to the ray and is about
//   1 / sin(A) times the grid's spacing at that range long: at the default
//   of 6 degrees, ten spacings); and
// - neither neighbouring segment along the same grid line (the one before
//   it, the one after it) runs on in its direction, within the jump angle,
//   and is between half and twice as long: a floor seen far away at a low
//   angle is a row of such segments one after the other, a jump a single one
//   between two surfaces (a thin object in front of a wall two, the one
//   going back where the other came from); and
// - it is at least half a percent of its range long (range noise between
//   points of almost one direction, at a scan's pole, runs along the ray).
//
// The grid conversions (maker/tessaline) and the simplifier (simplify/)
// leave out the faces and segments that span a jump and break curves there.
// docs/jumps.md has the rule, its default and the measurements behind them.
#include <cmath>

// The default jump angle, in degrees.
constexpr double ON_kDefaultJumpAngle = 6.0;
// The shortest jump, as a part of the range.
constexpr double ON_kShortestJump = 0.005;

struct ON_JumpCut {
    double scanner[3] = {0, 0, 0};
    double minSine = 0;      // sine of the jump angle
    double alongCosine = 1;  // cosine of the jump angle

    // A cut at ANGLE degrees (above 0, below 90) for a scanner at XYZ.
    static ON_JumpCut At(const double xyz[3], double angleDegrees) {
        ON_JumpCut cut;
        for (int k = 0; k < 3; ++k) cut.scanner[k] = xyz[k];
        const double radians = angleDegrees * (3.14159265358979323846 / 180.0);
        cut.minSine = std::sin(radians);
        cut.alongCosine = std::cos(radians);
        return cut;
    }

    // True when the neighbouring points A and B (x, y, z each) lie on one
    // surface as the scanner saw them. BEFORE and AFTER are the points
    // before A and after B on the same grid line, null where there is none
    // (the grid's edge, a missing point). Coinciding points always do.
    bool Joins(const double* before, const double* a, const double* b, const double* after) const {
        double d[3], m[3];
        for (int k = 0; k < 3; ++k) d[k] = b[k] - a[k], m[k] = 0.5 * (a[k] + b[k]) - scanner[k];
        const double dd = Dot(d, d), mm = Dot(m, m);
        if (dd <= ON_kShortestJump * ON_kShortestJump * mm) return true;
        const double cross[3] = {d[1] * m[2] - d[2] * m[1], d[2] * m[0] - d[0] * m[2], d[0] * m[1] - d[1] * m[0]};
        if (Dot(cross, cross) >= minSine * minSine * dd * mm) return true;
        // Seen end-on: one surface only where it goes on along the segment.
        return RunsOn(d, dd, before, a) || RunsOn(d, dd, b, after);
    }

    // Joins for grid points A and B (indices of a grid of COLUMNS points a
    // row, ROWS rows, x, y, z each from GRID), neighbours along a row, a
    // column or a diagonal; MISSING(point) tells a missing point.
    template <class Missing>
    bool JoinsInGrid(const double* grid, int rows, int columns, long long a, long long b, Missing missing) const {
        const long long ra = a / columns, ca = a % columns, rb = b / columns, cb = b % columns;
        const long long dr = rb - ra, dc = cb - ca;
        auto at = [&](long long r, long long c) -> const double* {
            if (r < 0 || c < 0 || r >= rows || c >= columns) return nullptr;
            const double* p = grid + 3 * (r * columns + c);
            return missing(p) ? nullptr : p;
        };
        return Joins(at(ra - dr, ca - dc), grid + 3 * a, grid + 3 * b, at(rb + dr, cb + dc));
    }

private:
    static double Dot(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

    // True when the segment FROM-TO runs on in direction D (DD its length
    // squared), within the jump angle, half to twice as long.
    bool RunsOn(const double* d, double dd, const double* from, const double* to) const {
        if (!from || !to) return false;
        const double e[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
        const double de = Dot(d, e), ee = Dot(e, e);
        if (ee < 0.25 * dd || ee > 4 * dd) return false;
        return de > 0 && de * de >= alongCosine * alongCosine * dd * ee;
    }
};
