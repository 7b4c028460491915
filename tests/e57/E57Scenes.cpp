#include "E57Scenes.h"

#include <cmath>
#include <memory>

namespace e57gen {

namespace {

enum class Cell { Point, Never, Invalid, DirectionOnly };

// The station's scanner and hall, in metres, in the hall's own frame (the
// points are written in the scanner's): the scanner 1.5 m over the floor
// (z = 0), off the hall's middle; walls at x = +-25 and y = +-18, the
// ceiling at 7; a crate and two round columns on the floor; a window (no
// return) in the wall at x = 25.
constexpr double kScanner[3] = {0.3, -0.7, 1.5};
constexpr double kHall[3] = {25.0, 18.0, 7.0};
constexpr double kCrateLow[3] = {4.0, 2.0, 0.0}, kCrateHigh[3] = {6.5, 3.2, 1.1};
constexpr double kColumns[2][3] = {{-6.0, 5.0, 0.35}, {9.0, -8.0, 0.5}};  // x, y, radius
constexpr double kNoise = 0.002;                                          // range noise, +- metres

// A number from 0 up to 1 fixed by (r, c): the noise, the same on every run.
double Hash01(int r, int c) {
    uint64_t h = uint64_t(uint32_t(r)) * 0x9E3779B97F4A7C15ull ^ (uint64_t(uint32_t(c)) + 0x632BE59BD9B4E019ull);
    h ^= h >> 31, h *= 0xBF58476D1CE4E5B9ull, h ^= h >> 29, h *= 0x94D049BB133111EBull, h ^= h >> 32;
    return double(h >> 11) * (1.0 / 9007199254740992.0);
}

// The station's direction of cell (r, c).
void StationRay(const SceneOptions& o, int r, int c, double* d) {
    const double elevation = -M_PI / 3 + (M_PI / 2 + M_PI / 3) * r / std::max(1, o.rows - 1);
    const double azimuth = 2 * M_PI * c / o.columns;
    d[0] = std::cos(elevation) * std::cos(azimuth);
    d[1] = std::cos(elevation) * std::sin(azimuth);
    d[2] = std::sin(elevation);
}

// The distance along D from the scanner to the hall, or 0 where nothing
// returns; SURFACE (when given) receives what the ray hits.
double StationRange(const double* d, StationSurface* surface = nullptr) {
    StationSurface hit = StationSurface::None;
    double best = INFINITY;
    // Floor, ceiling and walls: the inside of a box, the nearest plane ahead.
    for (int k = 0; k < 3; ++k) {
        if (d[k] == 0) continue;
        const double wall = k == 2 ? (d[k] > 0 ? kHall[2] : 0.0) : (d[k] > 0 ? kHall[k] : -kHall[k]);
        const double t = (wall - kScanner[k]) / d[k];
        if (t < best) {
            best = t;
            hit = k == 2 ? (d[k] > 0 ? StationSurface::Ceiling : StationSurface::Floor) : StationSurface::Wall;
        }
    }
    const double wallX = kScanner[0] + best * d[0], wallY = kScanner[1] + best * d[1],
                 wallZ = kScanner[2] + best * d[2];
    const bool window = std::fabs(wallX - kHall[0]) < 1e-9 && std::fabs(wallY) < 3 && wallZ > 2 && wallZ < 4;
    // The crate: the slabs' entry.
    double enter = 0, leave = INFINITY;
    for (int k = 0; k < 3; ++k) {
        if (d[k] == 0) {
            if (kScanner[k] < kCrateLow[k] || kScanner[k] > kCrateHigh[k]) leave = -1;
            continue;
        }
        double t0 = (kCrateLow[k] - kScanner[k]) / d[k], t1 = (kCrateHigh[k] - kScanner[k]) / d[k];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0), leave = std::min(leave, t1);
    }
    bool object = false;
    if (enter <= leave && enter > 0 && enter < best) best = enter, object = true, hit = StationSurface::Crate;
    // The columns, floor to ceiling: the nearer root of |p + t d - centre|^2 = radius^2 in plan.
    for (int i = 0; i < 2; ++i) {
        const auto& column = kColumns[i];
        const double px = kScanner[0] - column[0], py = kScanner[1] - column[1];
        const double a = d[0] * d[0] + d[1] * d[1], b = 2 * (px * d[0] + py * d[1]),
                     q = px * px + py * py - column[2] * column[2];
        const double disc = b * b - 4 * a * q;
        if (a == 0 || disc < 0) continue;
        const double t = (-b - std::sqrt(disc)) / (2 * a);
        if (t > 0 && t < best)
            best = t, object = true, hit = i == 0 ? StationSurface::Column1 : StationSurface::Column2;
    }
    if (window && !object) hit = StationSurface::None;
    if (surface) *surface = hit;
    return window && !object ? 0.0 : best;
}

// Cell (r, c) of the station in the scanner's frame (the scanner at its
// origin, as a pose places it), the noise along the ray, at a tenth of a
// millimetre; false where nothing returns.
bool StationRaw(const SceneOptions& o, int r, int c, int64_t* raw) {
    double d[3];
    StationRay(o, r, c, d);
    const double range = StationRange(d);
    if (!(range > 0)) return false;
    const double noisy = range + kNoise * (2 * Hash01(r, c) - 1);
    for (int k = 0; k < 3; ++k) raw[k] = int64_t(std::llround(noisy * d[k] / 1e-4));
    return true;
}

Cell CellKind(const SceneOptions& o, int r, int c) {
    if (o.station) {
        int64_t raw[3];
        if (!StationRaw(o, r, c, raw)) return Cell::Never;
    }
    if (!o.holes) return Cell::Point;
    if (r == o.rows - 1 && c == 0) return Cell::DirectionOnly;
    if (r >= 1 && r <= 2 && c >= 2 && c <= 3) return Cell::Invalid;
    // Never recorded: scattered cells, none in the first and last rows and
    // columns, so that the points span the whole grid.
    if (!o.station && r > 0 && c > 0 && r < o.rows - 1 && c < o.columns - 1 && (r + 2 * c) % 11 == 3)
        return Cell::Never;
    return Cell::Point;
}

// The raw values of cell (r, c): cartesian ScaledIntegers of scale 1e-4
// (x, y, z), or spherical: range a ScaledInteger of scale 1e-3, azimuth and
// elevation Floats.
void RawCartesian(const SceneOptions& o, int r, int c, int64_t* raw) {
    if (o.station && StationRaw(o, r, c, raw)) return;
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
    RawCartesian(o, r, c, raw);
    p[0] = double(raw[0]) * kScaleCartesian;
    p[1] = double(raw[1]) * kScaleCartesian;
    p[2] = double(raw[2]) * kScaleCartesian + (o.station ? 0.0 : kOffsetZ);
}

// The raw colour (12 bits a channel) and intensity (thousandths from -1000 to
// 1000) of cell (r, c).
void RawColour(int r, int c, int64_t* rgb, int64_t& intensity) {
    rgb[0] = (int64_t(r) * 409 + 17) % 4096;
    rgb[1] = (int64_t(c) * 613 + 101) % 4096;
    rgb[2] = int64_t(Hash01(r, c) * 4096) % 4096;
    intensity = int64_t(Hash01(c, r) * 2001) - 1000;
}

const char kColourLimits[] =
    "      <colorLimits type=\"Structure\">\n"
    "        <colorRedMinimum type=\"Integer\">0</colorRedMinimum>\n"
    "        <colorRedMaximum type=\"Integer\">4095</colorRedMaximum>\n"
    "        <colorGreenMinimum type=\"Integer\">0</colorGreenMinimum>\n"
    "        <colorGreenMaximum type=\"Integer\">4095</colorGreenMaximum>\n"
    "        <colorBlueMinimum type=\"Integer\">0</colorBlueMinimum>\n"
    "        <colorBlueMaximum type=\"Integer\">4095</colorBlueMaximum>\n"
    "      </colorLimits>\n"
    "      <intensityLimits type=\"Structure\">\n"
    "        <intensityMinimum type=\"Float\">-1</intensityMinimum>\n"
    "        <intensityMaximum type=\"Float\">1</intensityMaximum>\n"
    "      </intensityLimits>\n";

}  // namespace

StationSurface StationCellSurface(const SceneOptions& o, int row, int column) {
    if (!o.station || CellKind(o, row, column) != Cell::Point) return StationSurface::None;
    double d[3];
    StationRay(o, row, column, d);
    StationSurface surface = StationSurface::None;
    StationRange(d, &surface);
    return surface;
}

void SceneColour(const SceneOptions&, int row, int column, uint8_t* rgb, uint8_t& grey) {
    int64_t raw[3], intensity;
    RawColour(row, column, raw, intensity);
    for (int k = 0; k < 3; ++k) rgb[k] = uint8_t(std::lround(double(raw[k]) / 4095 * 255));
    grey = uint8_t(std::lround((double(intensity) / 1000 + 1) / 2 * 255));
}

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
                       {"cartesianZ", Kind::ScaledInteger, false, o.station ? -(int64_t(1) << 31) : 0,
                        o.station ? (int64_t(1) << 31) - 1 : 99999, kScaleCartesian, o.station ? 0.0 : kOffsetZ}};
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
    const size_t colourField = scan.fields.size();
    if (o.colour) {
        for (const char* name : {"colorRed", "colorGreen", "colorBlue"})
            scan.fields.push_back({name, Kind::Integer, false, 0, 4095});
        // A wider raw range than the limits: the limits, not the type, scale it.
        scan.fields.push_back({"intensity", Kind::ScaledInteger, false, -2000, 2000, 1e-3, 0.0});
        scan.extraXml = kColourLimits;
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
    scan.fill = [o, cursor, records, lastRow, colourField](uint64_t i, double* real, int64_t* raw) {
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
            RawCartesian(o, r, c, raw);
        }
        raw[State] = state;
        real[State] = state;
        if (o.structured) raw[Row] = r, raw[Column] = c;
        if (o.colour) RawColour(r, c, raw + colourField, raw[colourField + 3]);
    };
    return scan;
}

}  // namespace e57gen
