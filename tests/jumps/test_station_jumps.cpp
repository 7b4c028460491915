// A station of our own (tests/e57's hall: a crate and two columns in front of
// the walls, on a floor seen as far as 25 m from a scanner 1.5 m above it,
// range noise of 2 mm), written as a structured E57 with a pose and as a PTX
// with the scanner's position, read back, and converted with the cut at depth
// jumps: no face, segment or curve spans a jump in any representation, and
// every face and segment of one surface is kept. What spans a jump is told by
// the scene itself (which surface each cell's ray hit), not by the cut's rule.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "E57Scenes.h"
#include "E57Writer.h"
#include "ScanConvert.h"
#include "SimplifyScan.h"
#include "TLVPoint.h"
#include "grid_holes.h"

using e57gen::StationSurface;

namespace {

constexpr int kRows = 180;     // 60 degrees below the horizon to the zenith
constexpr int kColumns = 720;  // half a degree apart
// The larger of the two angular steps, in radians.
constexpr double kSpacing = (150.0 / (kRows - 1)) * M_PI / 180;

e57gen::SceneOptions StationOptions() {
    e57gen::SceneOptions options;
    options.station = true;
    options.rows = kRows;
    options.columns = kColumns;
    options.pose = true;
    return options;
}

// The station read back: its grid, where the scanner stood, and what each
// cell shows.
struct Station {
    int rows = 0, columns = 0;
    ON_3dPointArray points;
    ON_3dPoint scanner;
    std::vector<StationSurface> surface;
    std::map<std::array<double, 3>, int> index;  // grid index of each point

    explicit Station(const pix::Scan& scan) : rows(scan.rows), columns(scan.columns) {
        EXPECT_TRUE(scan.scanner.has_value());
        if (scan.scanner) scanner = ON_3dPoint((*scan.scanner)[0], (*scan.scanner)[1], (*scan.scanner)[2]);
        const e57gen::SceneOptions options = StationOptions();
        for (int i = 0; i < rows * columns; ++i) {
            const double* p = &scan.points[size_t(i) * 3];
            points.Append(std::isnan(p[0]) ? ON_3dPoint::UnsetPoint : ON_3dPoint(p[0], p[1], p[2]));
            surface.push_back(e57gen::StationCellSurface(options, i / columns, i % columns));
            if (!std::isnan(p[0])) index[{p[0], p[1], p[2]}] = i;
        }
    }

    ON_JumpCut Cut() const { return ON_JumpCut::At(&scanner.x, ON_kDefaultJumpAngle); }

    int IndexOf(const ON_3dPoint& p) const {
        auto found = index.find({p.x, p.y, p.z});
        EXPECT_NE(found, index.end()) << "a vertex that is no point of the grid";
        return found == index.end() ? -1 : found->second;
    }

    // True when grid points A and B lie on surfaces that do not meet there:
    // an object and a wall or another object, or an object and the floor or
    // ceiling seen past it (farther from the scanner than the object's point).
    bool IsJump(int a, int b) const {
        StationSurface sa = surface[size_t(a)], sb = surface[size_t(b)];
        if (sa == sb) return false;
        // Only what is longer than ten grid spacings at its range is a veil
        // (the measure of docs/jumps.md's figures).
        const ON_3dPoint middle = 0.5 * (points[a] + points[b]);
        if (points[a].DistanceTo(points[b]) <= 10 * kSpacing * middle.DistanceTo(scanner)) return false;
        auto isObject = [](StationSurface s) {
            return s == StationSurface::Crate || s == StationSurface::Column1 || s == StationSurface::Column2;
        };
        if (!isObject(sa) && !isObject(sb)) return false;  // floor, ceiling and walls meet at the hall's corners
        if (isObject(sa) && isObject(sb)) return true;
        if (isObject(sb)) std::swap(a, b), std::swap(sa, sb);
        if (sb == StationSurface::Wall) return true;
        // The floor or ceiling behind an object, from a point of the object
        // clear of where it stands on the floor (its lowest 0.3 m).
        const double floorHeight = e57gen::kShift[2] - 1.5;
        return points[b].DistanceTo(scanner) > points[a].DistanceTo(scanner) + 0.3 &&
               (sb == StationSurface::Ceiling || points[a].z - floorHeight > 0.3);
    }
};

// What a failure shows of the segment from grid point A to B: each end's
// row, column, surface and range, the length and the angle to the ray.
std::string Describe(const Station& s, int a, int b) {
    const ON_3dPoint& p = s.points[a];
    const ON_3dPoint& q = s.points[b];
    const ON_3dVector d = q - p, m = 0.5 * (p + q) - s.scanner;
    const double angle = std::asin(std::min(1.0, ON_CrossProduct(d, m).Length() / (d.Length() * m.Length())));
    char text[300];
    std::snprintf(text, sizeof text,
                  "\n  (%d, %d) surface %d range %.3f to (%d, %d) surface %d range %.3f: %.4f long at %.4f degrees",
                  a / s.columns, a % s.columns, int(s.surface[size_t(a)]), p.DistanceTo(s.scanner), b / s.columns,
                  b % s.columns, int(s.surface[size_t(b)]), q.DistanceTo(s.scanner), d.Length(), angle * 180 / M_PI);
    return text;
}

// Grid cells of a mesh's faces: the cell of each face (its corners' top-left
// grid point), each face's corners checked for jumps on the way.
std::set<int> FaceCells(const Station& station, const ON_Mesh& mesh, int& facesAcross) {
    std::set<int> cells;
    facesAcross = 0;
    for (int f = 0; f < mesh.m_F.Count(); ++f) {
        const ON_MeshFace& face = mesh.m_F[f];
        const int count = face.vi[2] == face.vi[3] ? 3 : 4;
        int corner[4], top = station.rows, left = station.columns;
        for (int k = 0; k < count; ++k) {
            corner[k] = station.IndexOf(mesh.m_dV[face.vi[k]]);
            top = std::min(top, corner[k] / station.columns), left = std::min(left, corner[k] % station.columns);
        }
        bool across = false;
        for (int k = 0; k < count; ++k) across = across || station.IsJump(corner[k], corner[(k + 1) % count]);
        facesAcross += across;
        cells.insert(top * station.columns + left);
    }
    return cells;
}

// The angle in degrees at which the scanner sees the plane of cell I's
// corners (through its diagonals).
double SeenAt(const Station& s, int i) {
    const ON_3dPoint& a = s.points[i];
    const ON_3dPoint& b = s.points[i + 1];
    const ON_3dPoint& c = s.points[i + s.columns + 1];
    const ON_3dPoint& d = s.points[i + s.columns];
    const ON_3dVector normal = ON_CrossProduct(c - a, d - b);
    const ON_3dVector ray = 0.25 * (a + b + c + d) - s.scanner;
    return std::asin(std::fabs(normal * ray) / (normal.Length() * ray.Length())) * 180 / M_PI;
}

// Cells whose four corners are present and on one surface that the cut is to
// keep: the floor everywhere, however low the angle it is seen at; anything
// else seen at more than the jump angle (with 2 degrees to spare for the
// noise). A surface seen at less, one or two points deep (the crate's top,
// seen from 0.4 m above it), is where the rule cannot tell a surface from a
// jump.
std::vector<int> OneSurfaceCells(const Station& s) {
    std::vector<int> cells;
    // The last row looks straight up: its points coincide, and the grid
    // point a vertex names there is one of them; its cells are left alone.
    for (int r = 0; r + 2 < s.rows; ++r)
        for (int c = 0; c + 1 < s.columns; ++c) {
            const int i = r * s.columns + c;
            const StationSurface first = s.surface[size_t(i)];
            bool one = first != StationSurface::None;
            for (int corner : {i + 1, i + s.columns, i + s.columns + 1})
                one = one && s.surface[size_t(corner)] == first;
            if (one && (first == StationSurface::Floor || SeenAt(s, i) > ON_kDefaultJumpAngle + 2)) cells.push_back(i);
        }
    return cells;
}

void ExpectCutAtJumps(const Station& station) {
    ASSERT_EQ(station.rows, kRows);
    ASSERT_EQ(station.columns, kColumns);
    const ON_JumpCut cut = station.Cut();

    // The whole mesh spans the jumps: the station has them.
    ON_Mesh whole;
    ASSERT_EQ(TLVPoint::PointMatrixToMesh(station.rows, station.columns, station.points, whole), 1);
    int across = 0;
    FaceCells(station, whole, across);
    EXPECT_GT(across, 100) << "the station shows no jump to cut";

    // Mesh and 3D Faces: nothing across, every cell of one surface kept,
    // the floor far away included.
    ON_Mesh mesh;
    ASSERT_EQ(TLVPoint::PointMatrixToMesh(station.rows, station.columns, station.points, cut, mesh), 1);
    const std::set<int> kept = FaceCells(station, mesh, across);
    EXPECT_EQ(across, 0);
    const std::vector<int> surfaceCells = OneSurfaceCells(station);
    int lost = 0, farFloor = 0;
    for (int cell : surfaceCells) {
        if (!kept.count(cell)) {
            ++lost;
            ADD_FAILURE() << "cell " << cell << " of one surface left out" << Describe(station, cell, cell + 1)
                          << Describe(station, cell, cell + station.columns)
                          << Describe(station, cell + 1, cell + 1 + station.columns)
                          << Describe(station, cell + station.columns, cell + 1 + station.columns);
            if (lost > 5) break;
        }
        const ON_3dPoint& p = station.points[cell];
        farFloor += station.surface[size_t(cell)] == StationSurface::Floor && p.DistanceTo(station.scanner) > 20;
    }
    EXPECT_GT(farFloor, 40) << "the floor is not seen far away at a low angle";

    // Lines: no segment across, every segment of one surface kept.
    ON_ClassArray<ON_Line> rowLines, columnLines;
    ASSERT_EQ(TLVPoint::PointMatrixToLines(station.rows, station.columns, station.points, cut, rowLines, columnLines),
              1);
    std::set<std::pair<int, int>> segments;
    for (const ON_ClassArray<ON_Line>* family : {&rowLines, &columnLines})
        for (int i = 0; i < family->Count(); ++i) {
            const int a = station.IndexOf((*family)[i].from), b = station.IndexOf((*family)[i].to);
            EXPECT_FALSE(station.IsJump(a, b)) << "a line from point " << a << " to " << b << Describe(station, a, b);
            segments.insert({std::min(a, b), std::max(a, b)});
        }
    for (int cell : surfaceCells) {
        EXPECT_TRUE(segments.count({cell, cell + 1}) && segments.count({cell, cell + station.columns}))
            << "a segment of one surface at " << cell << " left out";
        if (::testing::Test::HasFailure()) break;
    }

    // Polylines: broken at every jump; splines on the same pieces.
    ON_ClassArray<ON_Polyline> rowPolylines, columnPolylines;
    ASSERT_EQ(TLVPoint::PointMatrixToPolylines(station.rows, station.columns, station.points, cut, rowPolylines,
                                               columnPolylines),
              1);
    ON_ClassArray<ON_NurbsCurve> rowCurves, columnCurves;
    ASSERT_EQ(
        TLVPoint::PointMatrixToNurbsCurves(station.rows, station.columns, station.points, cut, rowCurves, columnCurves),
        1);
    const ON_ClassArray<ON_Polyline>* polylines[2] = {&rowPolylines, &columnPolylines};
    const ON_ClassArray<ON_NurbsCurve>* curves[2] = {&rowCurves, &columnCurves};
    // A piece's ends to a micrometre: a curve passes through its first and last points.
    auto ends = [](const ON_3dPoint& a, const ON_3dPoint& b) {
        return std::array<long long, 6>{std::llround(a.x * 1e6), std::llround(a.y * 1e6), std::llround(a.z * 1e6),
                                        std::llround(b.x * 1e6), std::llround(b.y * 1e6), std::llround(b.z * 1e6)};
    };
    for (int family = 0; family < 2; ++family) {
        std::multiset<std::array<long long, 6>> pieceEnds, curveEnds;
        for (int i = 0; i < polylines[family]->Count(); ++i) {
            const ON_Polyline& polyline = (*polylines[family])[i];
            for (int k = 0; k + 1 < polyline.Count(); ++k)
                ASSERT_FALSE(station.IsJump(station.IndexOf(polyline[k]), station.IndexOf(polyline[k + 1])))
                    << "polyline " << i << " spans a jump at its point " << k;
            pieceEnds.insert(ends(polyline[0], polyline[polyline.Count() - 1]));
        }
        for (int i = 0; i < curves[family]->Count(); ++i) {
            const ON_NurbsCurve& curve = (*curves[family])[i];
            curveEnds.insert(ends(curve.PointAtStart(), curve.PointAtEnd()));
        }
        EXPECT_EQ(curveEnds, pieceEnds) << "the splines are not fitted on the polylines' pieces";
    }
}

std::string Folder() {
    std::string folder = (std::filesystem::temp_directory_path() / "jumps-test-XXXXXX").string();
    EXPECT_NE(mkdtemp(folder.data()), nullptr);
    return folder;
}

pix::Scan ReadStation(scanfiles::SourceFormat format, const std::string& bytes) {
    std::vector<pix::Scan> scans;
    std::string error;
    EXPECT_TRUE(scanfiles::ReadSource(format, bytes, "station", scans, error)) << error;
    EXPECT_EQ(scans.size(), 1u);
    return scans.empty() ? pix::Scan() : std::move(scans[0]);
}

pix::Scan StationE57() {
    const std::string folder = Folder();
    const std::string path = folder + "/station.e57";
    std::string error;
    EXPECT_TRUE(e57gen::WriteE57(path, {e57gen::MakeScene(StationOptions())}, {}, error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::filesystem::remove_all(folder);
    return ReadStation(scanfiles::SourceFormat::E57, bytes);
}

// The same station as a PTX: the scanner's registered position and axes, the
// pose as the matrix, the points in the scanner's frame, column by column.
pix::Scan StationPtx() {
    const double a = e57gen::kTurnDegrees * M_PI / 180;
    const double* t = e57gen::kShift;
    char header[512];
    std::snprintf(header, sizeof header,
                  "%d\n%d\n%.17g %.17g %.17g\n%.17g %.17g 0\n%.17g %.17g 0\n0 0 1\n"
                  "%.17g %.17g 0 0\n%.17g %.17g 0 0\n0 0 1 0\n%.17g %.17g %.17g 1\n",
                  kColumns, kRows, t[0], t[1], t[2], std::cos(a), std::sin(a), -std::sin(a), std::cos(a), std::cos(a),
                  std::sin(a), -std::sin(a), std::cos(a), t[0], t[1], t[2]);
    std::string ptx = header;
    e57gen::SceneOptions local = StationOptions();
    local.pose = false;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            double p[3] = {0, 0, 0};
            char line[96];
            if (!e57gen::ScenePoint(local, r, c, p)) p[0] = p[1] = p[2] = 0;
            std::snprintf(line, sizeof line, "%.17g %.17g %.17g 0.5\n", p[0], p[1], p[2]);
            ptx += line;
        }
    return ReadStation(scanfiles::SourceFormat::Ptx, ptx);
}

}  // namespace

TEST(StationJumps, TheE57ScanIsCutAtItsJumpsOnly) {
    const pix::Scan scan = StationE57();
    ASSERT_TRUE(scan.grid);
    ASSERT_TRUE(scan.scanner.has_value());
    EXPECT_EQ(*scan.scanner, (std::array<double, 3>{e57gen::kShift[0], e57gen::kShift[1], e57gen::kShift[2]}));
    ExpectCutAtJumps(Station(scan));
}

TEST(StationJumps, ThePtxScanIsCutAtItsJumpsOnly) {
    const pix::Scan scan = StationPtx();
    ASSERT_TRUE(scan.grid);
    ExpectCutAtJumps(Station(scan));
}

// Simplified, the station keeps no triangle across a jump, and every point in
// a face stays within the tolerance; the points the cut leaves alone are
// counted.
TEST(StationJumps, SimplifyCutsBeforeItSimplifies) {
    pix::Scan scan = StationE57();
    const Station station(scan);
    simplify::Settings settings;
    settings.tolerance = 0.01;
    simplify::Outcome outcome;
    std::string error;
    ASSERT_TRUE(simplify::SimplifyScan(scan, simplify::Measure::Distance, settings, "station", outcome, error))
        << error;
    EXPECT_LE(outcome.largestDeviation, settings.tolerance);
    int across = 0;
    for (const pix::Mesh& mesh : scan.meshes)
        for (size_t f = 0; f < mesh.FaceCount(); ++f) {
            int corner[3];
            for (int k = 0; k < 3; ++k) {
                const double* v = &mesh.vertices[3 * size_t(mesh.faces[4 * f + size_t(k)])];
                corner[k] = station.IndexOf(ON_3dPoint(v[0], v[1], v[2]));
            }
            for (int k = 0; k < 3; ++k) across += station.IsJump(corner[k], corner[(k + 1) % 3]);
        }
    EXPECT_EQ(across, 0);

    // Kept whole, the same grid spans its jumps.
    pix::Scan whole = StationE57();
    settings.cutJumps = false;
    ASSERT_TRUE(simplify::SimplifyScan(whole, simplify::Measure::Distance, settings, "station", outcome, error))
        << error;
    int wholeAcross = 0;
    for (const pix::Mesh& mesh : whole.meshes)
        for (size_t f = 0; f < mesh.FaceCount(); ++f)
            for (int k = 0; k < 3; ++k) {
                const double* a = &mesh.vertices[3 * size_t(mesh.faces[4 * f + size_t(k)])];
                const double* b = &mesh.vertices[3 * size_t(mesh.faces[4 * f + size_t((k + 1) % 3)])];
                wholeAcross += station.IsJump(station.IndexOf(ON_3dPoint(a[0], a[1], a[2])),
                                              station.IndexOf(ON_3dPoint(b[0], b[1], b[2])));
            }
    EXPECT_GT(wholeAcross, 0);
}

// Without the scanner's position (a PIX scan without its line), nothing is
// cut: the cut overloads with no jump found give exactly the plain
// conversions, and a scan without a position is never handed a cut.
TEST(StationJumps, AGridWithoutJumpsIsConvertedAsEver) {
    const pix::Scan scan = StationE57();
    const Station station(scan);
    // At a hundredth of a degree no edge of the station is a jump.
    const ON_JumpCut none = ON_JumpCut::At(&station.scanner.x, 0.01);
    ASSERT_FALSE(HasJump(station.rows, station.columns, station.points, none));
    ON_Mesh plain, cut;
    ASSERT_EQ(TLVPoint::PointMatrixToMesh(station.rows, station.columns, station.points, plain), 1);
    ASSERT_EQ(TLVPoint::PointMatrixToMesh(station.rows, station.columns, station.points, none, cut), 1);
    ASSERT_EQ(cut.m_dV.Count(), plain.m_dV.Count());
    ASSERT_EQ(cut.m_F.Count(), plain.m_F.Count());
    for (int v = 0; v < plain.m_dV.Count(); ++v) ASSERT_EQ(cut.m_dV[v], plain.m_dV[v]);
    for (int f = 0; f < plain.m_F.Count(); ++f)
        for (int k = 0; k < 4; ++k) ASSERT_EQ(cut.m_F[f].vi[k], plain.m_F[f].vi[k]);
}
