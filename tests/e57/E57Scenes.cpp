#include "E57Scenes.h"

#include <cmath>
#include <memory>

namespace e57gen {

namespace {

enum class Cell { Point, Never, Invalid, DirectionOnly };

Cell CellKind(const SceneOptions& o, int r, int c) {
    if (!o.holes) return Cell::Point;
    if (r == o.rows - 1 && c == 0) return Cell::DirectionOnly;
    if (r >= 1 && r <= 2 && c >= 2 && c <= 3) return Cell::Invalid;
    // Never recorded: scattered cells, none in the first and last rows and
    // columns, so that the points span the whole grid.
    if (r > 0 && c > 0 && r < o.rows - 1 && c < o.columns - 1 && (r + 2 * c) % 11 == 3) return Cell::Never;
    return Cell::Point;
}

// The raw values of cell (r, c): cartesian ScaledIntegers of scale 1e-4
// (x, y, z), or spherical: range a ScaledInteger of scale 1e-3, azimuth and
// elevation Floats.
void RawCartesian(int r, int c, int64_t* raw) {
    raw[0] = 20000 + int64_t(c) * 1000 + int64_t(r) * 7;
    raw[1] = -50000 + int64_t(r) * 1000;
    raw[2] = 1000 + (int64_t(r) * c) % 500;
}
constexpr double kScaleCartesian = 1e-4, kOffsetZ = 0.5;
int64_t RawRange(int r, int c) { return 5000 + (int64_t(r) * 3 + c) % 700; }
double Azimuth(int c) { return -1.0 + c * 0.002; }
double Elevation(int r) { return -0.5 + r * 0.0015; }

void Local(const SceneOptions& o, int r, int c, double* p) {
    if (o.spherical) {
        const double range = double(RawRange(r, c)) * 1e-3, az = Azimuth(c), el = Elevation(r);
        p[0] = range * std::cos(el) * std::cos(az);
        p[1] = range * std::cos(el) * std::sin(az);
        p[2] = range * std::sin(el);
        return;
    }
    int64_t raw[3];
    RawCartesian(r, c, raw);
    p[0] = double(raw[0]) * kScaleCartesian;
    p[1] = double(raw[1]) * kScaleCartesian;
    p[2] = double(raw[2]) * kScaleCartesian + kOffsetZ;
}

}  // namespace

bool ScenePoint(const SceneOptions& o, int row, int column, double* world) {
    if (CellKind(o, row, column) != Cell::Point) return false;
    double p[3];
    Local(o, row, column, p);
    if (!o.pose) {
        world[0] = p[0], world[1] = p[1], world[2] = p[2];
        return true;
    }
    const double a = kTurnDegrees * M_PI / 180;
    world[0] = std::cos(a) * p[0] - std::sin(a) * p[1] + kShift[0];
    world[1] = std::sin(a) * p[0] + std::cos(a) * p[1] + kShift[1];
    world[2] = p[2] + kShift[2];
    return true;
}

ScanSource MakeScene(const SceneOptions& o) {
    ScanSource scan;
    scan.name = o.name;
    const int64_t lastRow = o.rows - 1 + (o.holes ? 1 : 0);  // the invalid record beyond the last row
    enum { X, Y, Z, State, Row, Column };
    if (o.spherical) {
        scan.fields = {{"sphericalRange", Kind::ScaledInteger, false, 0, 1 << 20, 1e-3, 0.0},
                       {"sphericalAzimuth", Kind::Float, false},
                       {"sphericalElevation", Kind::Float, false}};
    } else {
        scan.fields = {{"cartesianX", Kind::ScaledInteger, false, -(int64_t(1) << 31), (int64_t(1) << 31) - 1,
                        kScaleCartesian, 0.0},
                       {"cartesianY", Kind::ScaledInteger, false, -(int64_t(1) << 31), (int64_t(1) << 31) - 1,
                        kScaleCartesian, 0.0},
                       {"cartesianZ", Kind::ScaledInteger, false, 0, 99999, kScaleCartesian, kOffsetZ}};
    }
    const std::string state = o.spherical ? "sphericalInvalidState" : "cartesianInvalidState";
    if (o.stateAsFloat)
        scan.fields.push_back({state, Kind::Float, true});
    else
        scan.fields.push_back({state, Kind::Integer, false, 0, 2});
    if (o.structured) {
        scan.fields.push_back({"rowIndex", Kind::Integer, false, 0, lastRow});
        scan.fields.push_back({"columnIndex", Kind::Integer, false, 0, o.columns - 1});
    }
    // The records, column by column, skipping cells never recorded; then the
    // invalid record beyond the last row.
    uint64_t records = 0;
    for (int c = 0; c < o.columns; ++c)
        for (int r = 0; r < o.rows; ++r) records += CellKind(o, r, c) != Cell::Never;
    scan.records = records + (o.holes ? 1 : 0);
    if (o.pose) {
        const double half = kTurnDegrees * M_PI / 360;
        scan.pose = true;
        scan.rotation[0] = std::cos(half), scan.rotation[3] = std::sin(half);
        for (int i = 0; i < 3; ++i) scan.translation[i] = kShift[i];
    }
    auto cursor = std::make_shared<std::pair<int, int>>(0, 0);  // the next cell: column, row
    scan.fill = [o, cursor, records, lastRow](uint64_t i, double* real, int64_t* raw) {
        int r, c;
        Cell kind;
        if (i < records) {
            do {
                c = cursor->first, r = cursor->second;
                if (++cursor->second == o.rows) cursor->second = 0, ++cursor->first;
                kind = CellKind(o, r, c);
            } while (kind == Cell::Never);
        } else {
            r = int(lastRow), c = 0, kind = Cell::Invalid;
        }
        const int state = kind == Cell::Invalid ? 2 : kind == Cell::DirectionOnly ? 1 : 0;
        if (o.spherical) {
            raw[X] = kind == Cell::Invalid ? 0 : RawRange(r, c);
            real[Y] = Azimuth(c);
            real[Z] = Elevation(r);
        } else if (kind == Cell::Invalid) {
            raw[X] = raw[Y] = raw[Z] = 0;
        } else {
            RawCartesian(r, c, raw);
        }
        raw[State] = state;
        real[State] = state;
        if (o.structured) raw[Row] = r, raw[Column] = c;
    };
    return scan;
}

}  // namespace e57gen
