// jump_figures: the figures of docs/jumps.md, measured on the station of
// tests/e57 (range noise of 2 mm) with the grid conversions whole and cut at
// depth jumps. A face or segment is counted across a jump as the figures of
// a real station were: by its longest edge, longer than 10 grid spacings at
// its range; a spline strays when a point of it lies farther than 10
// spacings from every measured point. Beside them, by what the scene knows:
// the faces of one surface that are kept, and the simplified triangles that
// join surfaces that do not meet.
//
//   jump_figures [ROWS COLUMNS [ANGLE]]   (default 600 2400 and the default angle)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "E57Scenes.h"
#include "E57Writer.h"
#include "ScanConvert.h"
#include "SimplifyScan.h"
#include "TLVPoint.h"
#include "grid_holes.h"

namespace {

// The scan as a matrix. Points are stored row by row, so the cell at row r and column c has the
// index r * columns + c. Missing cells keep their place as unset points; dropping them would shift
// every index after them.
struct Grid {
    int rows = 0, columns = 0;
    ON_3dPointArray points;
    ON_3dPoint scanner;
    double step = 0;  // the larger angular step, radians
};

// Neighbouring rays part in proportion to range, so a spacing is the angle times the distance to
// the scanner. With a step of 0.00437 radians a point at 10 m has a spacing of 0.0437 m, and ten
// of them make a limit of 0.437 m.
double Spacing(const Grid& g, const ON_3dPoint& at) { return g.step * at.DistanceTo(g.scanner); }

// Share of area in faces whose longest edge is over 10 spacings at the range of its middle.
double AreaAcross(const Grid& g, const ON_Mesh& mesh, double& total) {
    double across = 0;
    total = 0;
    for (int f = 0; f < mesh.m_F.Count(); ++f) {
        const int* v = mesh.m_F[f].vi;
        // A triangle repeats its third corner as the fourth. Counting it as a quad would add an
        // edge of length zero and pull the middle towards that corner.
        const int count = v[2] == v[3] ? 3 : 4;
        ON_3dPoint p[4];
        for (int k = 0; k < count; ++k) p[k] = mesh.m_dV[v[k]];
        // Half the cross product of two edges is the area of a triangle; a quad is split along the
        // diagonal from corner 0 to corner 2 and its second half added.
        double area = ON_CrossProduct(p[1] - p[0], p[2] - p[0]).Length() / 2;
        if (count == 4) area += ON_CrossProduct(p[2] - p[0], p[3] - p[0]).Length() / 2;
        double longest = 0;
        ON_3dPoint middle(0, 0, 0);
        for (int k = 0; k < count; ++k) {
            // The modulus closes the outline: after the last corner comes corner 0. The diagonal
            // of a quad is not an edge and is not measured.
            longest = std::max(longest, p[k].DistanceTo(p[(k + 1) % count]));
            middle = middle + p[k] * (1.0 / count);
        }
        total += area;
        if (longest > 10 * Spacing(g, middle)) across += area;
    }
    // A mesh without area gives 0 instead of dividing by zero.
    return total > 0 ? across / total : 0;
}

// Share of area in faces that join surfaces which do not meet (an object
// and a wall, two objects, an object and the floor or ceiling seen past it),
// as the scene tells them.
double AreaJoiningApart(const Grid& g, const e57gen::SceneOptions& options, const ON_Mesh& mesh,
                        const std::unordered_map<long long, int>& index, long long (*key)(const ON_3dPoint&)) {
    using e57gen::StationSurface;
    auto isObject = [](StationSurface s) {
        return s == StationSurface::Crate || s == StationSurface::Column1 || s == StationSurface::Column2;
    };
    // Takes two grid indices and tells whether an edge between them bridges a gap in the scene.
    // Division and remainder by the number of columns recover the row and the column.
    auto apart = [&](int a, int b) {
        StationSurface sa = e57gen::StationCellSurface(options, a / g.columns, a % g.columns);
        StationSurface sb = e57gen::StationCellSurface(options, b / g.columns, b % g.columns);
        // Two cells of one surface are joined rightly, and so are wall, floor and ceiling among
        // themselves, since they meet at the room's edges. From here on at least one cell is on an
        // object.
        if (sa == sb || (!isObject(sa) && !isObject(sb))) return false;
        if (isObject(sa) && isObject(sb)) return true;
        // Puts the object in a and the room's surface in b, so the tests below need only one
        // order. The indices and the surfaces must be swapped together.
        if (isObject(sb)) std::swap(a, b), std::swap(sa, sb);
        if (sb == StationSurface::Wall) return true;
        const double floorHeight = e57gen::kShift[2] - 1.5;
        // An object stands on the floor, so touching it is no gap. The far point must lie over 0.3
        // m behind the object's, and for the floor the object's point must also be over 0.3 m up.
        // A point 1 m up at range 5 m joined to floor at 5.5 m counts; one 0.2 m up does not.
        return g.points[b].DistanceTo(g.scanner) > g.points[a].DistanceTo(g.scanner) + 0.3 &&
               (sb == StationSurface::Ceiling || g.points[a].z - floorHeight > 0.3);
    };
    double across = 0, total = 0;
    for (int f = 0; f < mesh.m_F.Count(); ++f) {
        const int* v = mesh.m_F[f].vi;
        const int count = v[2] == v[3] ? 3 : 4;
        ON_3dPoint p[4];
        int at[4];
        // The surface is known by grid cell, so each corner is traced back through its
        // coordinates. at() throws for a corner that matches no grid point, so the conversions
        // must keep the points as measured.
        for (int k = 0; k < count; ++k) p[k] = mesh.m_dV[v[k]], at[k] = index.at(key(p[k]));
        double area = ON_CrossProduct(p[1] - p[0], p[2] - p[0]).Length() / 2;
        if (count == 4) area += ON_CrossProduct(p[2] - p[0], p[3] - p[0]).Length() / 2;
        bool joins = false;
        // One bridging edge is enough to count the whole face.
        for (int k = 0; k < count; ++k) joins = joins || apart(at[k], at[(k + 1) % count]);
        total += area;
        if (joins) across += area;
    }
    return total > 0 ? across / total : 0;
}

// Rows and columns go into one sum, so the share is of the length of both families together. Each
// segment is judged by the spacing at its own middle.
double LengthAcross(const Grid& g, const ON_ClassArray<ON_Polyline>& a, const ON_ClassArray<ON_Polyline>& b) {
    double across = 0, total = 0;
    for (const ON_ClassArray<ON_Polyline>* family : {&a, &b})
        for (int i = 0; i < family->Count(); ++i) {
            const ON_Polyline& line = (*family)[i];
            // Written as k + 1 < Count so that an empty line or one with a single point has no
            // segments.
            for (int k = 0; k + 1 < line.Count(); ++k) {
                const double length = line[k].DistanceTo(line[k + 1]);
                total += length;
                if (length > 10 * Spacing(g, 0.5 * (line[k] + line[k + 1]))) across += length;
            }
        }
    return total > 0 ? across / total : 0;
}

// The measured points in cubes of SIDE, for the nearest point of a curve.
struct PointCubes {
    double side;
    std::unordered_map<long long, std::vector<ON_3dPoint>> cubes;
    static long long Key(long long x, long long y, long long z) {
        // Packs three cell numbers into one key, 21 bits each. The mask also folds negative
        // numbers in: -1 becomes 0x1FFFFF. Keys stay distinct while the cells of an axis span
        // fewer than 2^21, which with cubes of 0.25 is over 500,000 units of length.
        return (x & 0x1FFFFF) | ((y & 0x1FFFFF) << 21) | ((z & 0x1FFFFF) << 42);
    }
    // floor, not a plain cast, which rounds towards zero: with a side of 0.25 the value -0.1
    // belongs in cell -1, while a cast would put it in cell 0 with +0.1.
    long long Cell(double v) const { return static_cast<long long>(std::floor(v / side)); }
    // side is set before the body runs, as Cell divides by it. Missing points are left out, since
    // their unset coordinates are no position.
    explicit PointCubes(const ON_3dPointArray& points, double s) : side(s) {
        for (int i = 0; i < points.Count(); ++i)
            if (!IsMissingPoint(points[i]))
                cubes[Key(Cell(points[i].x), Cell(points[i].y), Cell(points[i].z))].push_back(points[i]);
    }
    // True when a measured point lies within RADIUS of P: P's own cube
    // first, then the cubes around it as far as RADIUS reaches.
    bool Near(const ON_3dPoint& p, double radius) const {
        const long long x = Cell(p.x), y = Cell(p.y), z = Cell(p.z);
        // Rounded up so that a cube the radius only partly enters is still searched: 0.437 / 0.25
        // is 1.75, which gives 2 rings.
        const long long reach = static_cast<long long>(std::ceil(radius / side));
        for (long long ring = 0; ring <= reach; ++ring)
            for (long long i = x - ring; i <= x + ring; ++i)
                for (long long j = y - ring; j <= y + ring; ++j)
                    for (long long k = z - ring; k <= z + ring; ++k) {
                        // Keeps only the shell of the current ring, as the cubes inside it were
                        // searched in earlier rounds. Going outwards finds a close point early,
                        // which is the usual case on a curve that follows the scan.
                        if (std::max({std::llabs(i - x), std::llabs(j - y), std::llabs(k - z)}) != ring) continue;
                        auto found = cubes.find(Key(i, j, k));
                        if (found == cubes.end()) continue;
                        for (const ON_3dPoint& q : found->second)
                            if (q.DistanceTo(p) <= radius) return true;
                    }
        return false;
    }
};

// Returns the share of curves that stray and puts the number of curves into count. A curve counts
// once, however many of its points are far off.
double CurvesStraying(const Grid& g, const PointCubes& cubes, const ON_ClassArray<ON_NurbsCurve>& a,
                      const ON_ClassArray<ON_NurbsCurve>& b, int& count) {
    int straying = 0;
    count = 0;
    for (const ON_ClassArray<ON_NurbsCurve>* family : {&a, &b})
        for (int i = 0; i < family->Count(); ++i) {
            const ON_NurbsCurve& curve = (*family)[i];
            const ON_Interval domain = curve.Domain();
            // Three steps per control point, and at least three. A curve with 4 control points is
            // tried at 13 parameters, both ends included, as s runs from 0 to 12.
            const int samples = 3 * std::max(1, curve.m_cv_count);
            bool strays = false;
            for (int s = 0; s <= samples && !strays; ++s) {
                const ON_3dPoint p = curve.PointAt(domain[0] + (domain[1] - domain[0]) * s / samples);
                // The limit grows with the range of the sampled point, so near and far parts of
                // the scan are judged alike.
                const double radius = 10 * Spacing(g, p);
                strays = !cubes.Near(p, radius);
            }
            straying += strays;
            ++count;
        }
    return count > 0 ? double(straying) / count : 0;
}

// Uses the steady clock, which does not jump when the system's time is set.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    e57gen::SceneOptions options;
    options.station = true;
    // Rows and columns are taken only together; a single argument leaves both at their defaults.
    options.rows = argc > 2 ? std::atoi(argv[1]) : 600;
    options.columns = argc > 2 ? std::atoi(argv[2]) : 2400;
    const double angle = argc > 3 ? std::atof(argv[3]) : ON_kDefaultJumpAngle;
    const std::string path = "/tmp/jump_figures_station.e57";
    std::string error;
    // The scene is written as a file and read back through the scan reader, so the figures are
    // taken from points as a real file would deliver them.
    if (!e57gen::WriteE57(path, {e57gen::MakeScene(options)}, {}, error)) {
        std::fprintf(stderr, "jump_figures: %s\n", error.c_str());
        return 1;
    }
    std::vector<pix::Scan> scans;
    FILE* file = std::fopen(path.c_str(), "rb");
    std::string bytes;
    char buffer[1 << 16];
    // If the file could not be opened the loop does not run, and the reader gets empty bytes.
    for (size_t n; file && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    if (file) std::fclose(file);
    std::remove(path.c_str());
    if (!scanfiles::ReadSource(scanfiles::SourceFormat::E57, bytes, "station", scans, error) || scans.empty()) {
        std::fprintf(stderr, "jump_figures: %s\n", error.c_str());
        return 1;
    }
    const pix::Scan& scan = scans[0];
    Grid g;
    g.rows = scan.rows, g.columns = scan.columns;
    g.scanner = ON_3dPoint((*scan.scanner)[0], (*scan.scanner)[1], (*scan.scanner)[2]);
    // The rows span 150 degrees with one gap fewer than rows, while the columns go full circle and
    // have as many gaps as columns. For 600 x 2400 that is 0.250 and 0.15 degrees; the larger,
    // about 0.00437 radians, is used.
    g.step = std::max(150.0 / (options.rows - 1), 360.0 / options.columns) * M_PI / 180;
    // Three numbers per point; NaN in the first marks a cell without a return. It becomes an unset
    // point so that the cell keeps its index.
    for (size_t i = 0; i < scan.points.size(); i += 3)
        g.points.Append(std::isnan(scan.points[i])
                            ? ON_3dPoint::UnsetPoint
                            : ON_3dPoint(scan.points[i], scan.points[i + 1], scan.points[i + 2]));
    const ON_JumpCut cut = ON_JumpCut::At(&g.scanner.x, angle);
    std::printf("station %d x %d, %d points, jump angle %g degrees\n", g.rows, g.columns, g.points.Count(), angle);

    std::unordered_map<long long, int> index;  // grid index of each point
    // Rounds each coordinate to a ten-thousandth and mixes the three into one number, so that a
    // mesh corner finds its grid cell again. Points with equal keys share one entry, the last one
    // stored. The lambda captures nothing, which lets it be passed as a plain function pointer.
    long long (*key)(const ON_3dPoint&) = [](const ON_3dPoint& p) {
        return std::llround(p.x * 1e4) * 1000003LL ^ std::llround(p.y * 1e4) * 999983LL ^ std::llround(p.z * 1e4);
    };
    for (int i = 0; i < g.points.Count(); ++i)
        if (!IsMissingPoint(g.points[i])) index[key(g.points[i])] = i;

    // The first pass converts the grid whole and the second with the cut. Everything else is the
    // same, so the two printed lines can be compared directly.
    for (int cutting = 0; cutting < 2; ++cutting) {
        const char* how = cutting ? "cut " : "whole";
        ON_Mesh mesh;
        // The clock is read right around each conversion, so the time spent on the measuring
        // functions is not included.
        auto started = std::chrono::steady_clock::now();
        if (cutting)
            TLVPoint::PointMatrixToMesh(g.rows, g.columns, g.points, cut, mesh);
        else
            TLVPoint::PointMatrixToMesh(g.rows, g.columns, g.points, mesh);
        const double meshSeconds = Seconds(started);
        // Filled by AreaAcross. The cut mesh has an area of its own, so each share is relative to
        // the mesh of its pass.
        double area = 0;
        const double meshAcross = AreaAcross(g, mesh, area);
        const double meshApart = AreaJoiningApart(g, options, mesh, index, key);
        ON_ClassArray<ON_Polyline> rowLines, columnLines;
        started = std::chrono::steady_clock::now();
        if (cutting)
            TLVPoint::PointMatrixToPolylines(g.rows, g.columns, g.points, cut, rowLines, columnLines);
        else
            TLVPoint::PointMatrixToPolylines(g.rows, g.columns, g.points, rowLines, columnLines);
        const double polylineSeconds = Seconds(started);
        const double lengthAcross = LengthAcross(g, rowLines, columnLines);
        ON_ClassArray<ON_NurbsCurve> rowCurves, columnCurves;
        started = std::chrono::steady_clock::now();
        if (cutting)
            TLVPoint::PointMatrixToNurbsCurves(g.rows, g.columns, g.points, cut, rowCurves, columnCurves);
        else
            TLVPoint::PointMatrixToNurbsCurves(g.rows, g.columns, g.points, rowCurves, columnCurves);
        const double curveSeconds = Seconds(started);
        const PointCubes cubes(g.points, 0.25);
        int curves = 0;
        const double straying = CurvesStraying(g, cubes, rowCurves, columnCurves, curves);
        std::printf(
            "%s: mesh %d faces, %.1f %% of %.0f m2 with an edge over 10 spacings, %.1f %% joining "
            "surfaces apart (%.3f s); polylines %.1f %% of length over 10 spacings (%.3f s); %d splines, "
            "%.1f %% straying (%.3f s)\n",
            how, mesh.m_F.Count(), 100 * meshAcross, area, 100 * meshApart, meshSeconds, 100 * lengthAcross,
            polylineSeconds, curves, 100 * straying, curveSeconds);
    }

    // The faces of one surface (by the scene) kept by the cut.
    ON_Mesh mesh;
    TLVPoint::PointMatrixToMesh(g.rows, g.columns, g.points, cut, mesh);
    std::unordered_map<long long, int> kept;  // a face's first corner, by its grid index
    // A face is matched to its cell by its first corner, so the conversion has to list the corner
    // at row r and column c first. The map serves as a set: faces with the same first corner count
    // once.
    for (int f = 0; f < mesh.m_F.Count(); ++f) kept[index[key(mesh.m_dV[mesh.m_F[f].vi[0]])]] = 1;
    long long oneSurface = 0, oneSurfaceKept = 0;
    for (int r = 0; r + 2 < g.rows; ++r)
        for (int c = 0; c + 1 < g.columns; ++c) {
            // A cell counts as one surface when all four of its corners lie on the same one. This
            // asks the scene, not the measured points, so it does not depend on the cut being
            // judged.
            const e57gen::StationSurface s = e57gen::StationCellSurface(options, r, c);
            if (s == e57gen::StationSurface::None || e57gen::StationCellSurface(options, r, c + 1) != s ||
                e57gen::StationCellSurface(options, r + 1, c) != s ||
                e57gen::StationCellSurface(options, r + 1, c + 1) != s)
                continue;
            ++oneSurface;
            oneSurfaceKept += kept.count(r * g.columns + c);
        }
    // The max avoids a division by zero when no cell lies on one surface; the line then shows 0.00
    // %.
    std::printf("faces of one surface kept: %lld of %lld (%.2f %%)\n", oneSurfaceKept, oneSurface,
                100.0 * oneSurfaceKept / std::max(1LL, oneSurface));
    return 0;
}
