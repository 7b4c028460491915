// E57 (ASTM E2807): the header and pages (E57PagedFile), the XML section
// (E57Xml), each scan's compressed vector of points (E57Points), assembled
// here into scans: a structured scan (rowIndex and columnIndex in its
// prototype) as a point-grid with missing points, any other as a cloud (a
// mesh of no faces). Colour (scaled to 0..255 by its colorLimits) and
// intensity (with its intensityLimits) go with each point; time is dropped. The pose is
// applied to every point and kept as x-scanner-position and x-scanner-axes;
// a structured scan knows where the scanner stood: the pose's translation,
// the origin without a pose.
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

#include "E57PagedFile.h"
#include "E57Points.h"
#include "E57Xml.h"
#include "ScanReaders.h"
#include "on_prefault.h"

namespace scanfiles {

namespace {

using e57::Field;
using e57::FieldKind;
using e57::PagedFile;
using e57::PointStream;
using e57::ScanSpec;

// Where each role sits among a scan's fields (-1: absent).
struct Roles {
    bool spherical = false;
    int coordinate[3] = {-1, -1, -1};
    int invalid = -1;
    int row = -1;
    int column = -1;
    int colour[3] = {-1, -1, -1};  // only when all three are there
    int intensity = -1;
};

int FieldIndex(const ScanSpec& scan, const char* name) {
    for (size_t i = 0; i < scan.fields.size(); ++i)
        if (scan.fields[i].name == name) return int(i);
    return -1;
}

bool FindRoles(const ScanSpec& scan, Roles& roles) {
    const char* cartesian[] = {"cartesianX", "cartesianY", "cartesianZ"};
    const char* spherical[] = {"sphericalRange", "sphericalAzimuth", "sphericalElevation"};
    bool haveCartesian = true, haveSpherical = true;
    for (int k = 0; k < 3; ++k) {
        haveCartesian &= FieldIndex(scan, cartesian[k]) >= 0;
        haveSpherical &= FieldIndex(scan, spherical[k]) >= 0;
    }
    if (!haveCartesian && !haveSpherical) return false;
    roles.spherical = !haveCartesian;
    for (int k = 0; k < 3; ++k) roles.coordinate[k] = FieldIndex(scan, roles.spherical ? spherical[k] : cartesian[k]);
    roles.invalid = FieldIndex(scan, roles.spherical ? "sphericalInvalidState" : "cartesianInvalidState");
    roles.row = FieldIndex(scan, "rowIndex");
    roles.column = FieldIndex(scan, "columnIndex");
    const char* colour[] = {"colorRed", "colorGreen", "colorBlue"};
    int found[3];
    for (int k = 0; k < 3; ++k) found[k] = FieldIndex(scan, colour[k]);
    if (found[0] >= 0 && found[1] >= 0 && found[2] >= 0)
        for (int k = 0; k < 3; ++k) roles.colour[k] = found[k];
    roles.intensity = FieldIndex(scan, "intensity");
    return true;
}

// The pose as a rotation matrix and a translation: p' = R p + t.
struct Transform {
    bool identity = true;
    double r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double t[3] = {0, 0, 0};

    explicit Transform(const e57::Pose& pose) {
        if (!pose.present) return;
        identity = false;
        const double w = pose.rotation[0], x = pose.rotation[1], y = pose.rotation[2], z = pose.rotation[3];
        const double m[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                                {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                                {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) r[i][j] = m[i][j];
            t[i] = pose.translation[i];
        }
    }
    void Apply(const double* p, double* out) const {
        if (identity) {
            out[0] = p[0], out[1] = p[1], out[2] = p[2];
            return;
        }
        for (int i = 0; i < 3; ++i) out[i] = r[i][0] * p[0] + r[i][1] * p[1] + r[i][2] * p[2] + t[i];
    }
};

// A row or column index: a whole number well inside 64 bits.
bool IsIndex(double v) { return std::fabs(v) < 4e18 && std::floor(v) == v; }

std::string Numbers(const char* key, std::initializer_list<double> values) {
    std::string text = key;
    for (double v : values) {
        char buffer[32];
        auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
        text += ' ';
        text.append(buffer, r.ptr);
    }
    return text;
}

// The range a field's values may take: the scan's LIMITS, else the range its
// type declares; absent when neither says (a Float without limits).
e57::Limits FieldRange(const e57::Limits& limits, const Field& field) {
    if (limits.present) return limits;
    e57::Limits range;
    if (field.kind == FieldKind::Float || field.minimum == INT64_MIN || field.maximum == INT64_MAX) return range;
    const double scale = field.kind == FieldKind::ScaledInteger ? field.scale : 1.0;
    const double offset = field.kind == FieldKind::ScaledInteger ? field.offset : 0.0;
    range.minimum = double(field.minimum) * scale + offset;
    range.maximum = double(field.maximum) * scale + offset;
    if (range.minimum > range.maximum) std::swap(range.minimum, range.maximum);
    range.present = range.maximum > range.minimum;
    return range;
}

// VALUE within RANGE as 0 to 255.
uint8_t ColourByte(double value, const e57::Limits& range) {
    const double t = (value - range.minimum) / (range.maximum - range.minimum);
    if (!(t > 0)) return 0;
    if (t >= 1) return 255;
    return uint8_t(std::lround(t * 255));
}

// What a scan records beside its points, gathered point by point.
class ColourGatherer {
public:
    ColourGatherer(const ScanSpec& spec, const Roles& roles) : m_roles(roles) {
        if (roles.colour[0] >= 0)
            for (int k = 0; k < 3; ++k) {
                m_range[k] = FieldRange(spec.colour[k], spec.fields[size_t(roles.colour[k])]);
                // Colour without limits of any kind is taken as 8-bit.
                if (!m_range[k].present) m_range[k] = {true, 0, 255};
            }
        if (roles.intensity >= 0) m_intensity = FieldRange(spec.intensity, spec.fields[size_t(roles.intensity)]);
    }

    // Sets COLOURS aside for COUNT points.
    void Reserve(pix::PointColours& colours, size_t count, bool fill) const {
        if (m_roles.colour[0] >= 0) {
            colours.rgb.reserve(count * 3);
            on_prefault::HugePages(colours.rgb.data(), count * 3);
            if (fill) colours.rgb.assign(count * 3, 0);
        }
        if (m_roles.intensity >= 0) {
            colours.intensity.reserve(count);
            on_prefault::HugePages(colours.intensity.data(), count * sizeof(float));
            if (fill) colours.intensity.assign(count, 0.0f);
        }
    }

    // The record VALUES's colour and intensity, as point INDEX of COLOURS
    // (appended when INDEX is the count so far).
    void Put(const std::vector<double>& values, pix::PointColours& colours, size_t index) {
        if (m_roles.colour[0] >= 0) {
            if (colours.rgb.size() == index * 3) colours.rgb.resize(index * 3 + 3);
            for (int k = 0; k < 3; ++k)
                colours.rgb[index * 3 + size_t(k)] = ColourByte(values[size_t(m_roles.colour[k])], m_range[k]);
        }
        if (m_roles.intensity >= 0) {
            const double v = values[size_t(m_roles.intensity)];
            if (colours.intensity.size() == index) colours.intensity.resize(index + 1);
            colours.intensity[index] = float(v);
            m_seen[0] = std::min(m_seen[0], v);
            m_seen[1] = std::max(m_seen[1], v);
        }
    }

    // The intensity limits: the scan's, else those its values show.
    void Finish(pix::PointColours& colours) const {
        if (m_roles.intensity < 0) return;
        if (m_intensity.present) {
            colours.intensityLimits[0] = m_intensity.minimum;
            colours.intensityLimits[1] = m_intensity.maximum;
        } else if (m_seen[0] <= m_seen[1]) {
            colours.intensityLimits[0] = m_seen[0];
            colours.intensityLimits[1] = m_seen[1];
        }
    }

private:
    const Roles& m_roles;
    e57::Limits m_range[3];
    e57::Limits m_intensity;
    double m_seen[2] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
};

class ScanAssembler {
public:
    ScanAssembler(PagedFile& file, const ScanSpec& spec, size_t number, const std::string& name)
        : m_file(file), m_spec(spec), m_number(number), m_name(name), m_transform(spec.pose) {}

    bool Read(Scan& scan, std::string& error) {
        if (!FindRoles(m_spec, m_roles))
            return Fail("has neither cartesianX, Y and Z nor sphericalRange, Azimuth and Elevation", error);
        m_values.assign(m_spec.fields.size(), 0.0);
        scan.name = m_spec.name;
        if (m_spec.pose.present) {
            const auto& r = m_transform.r;
            scan.extraHeader.push_back(
                Numbers("x-scanner-position", {m_transform.t[0], m_transform.t[1], m_transform.t[2]}));
            scan.extraHeader.push_back(Numbers(
                "x-scanner-axes", {r[0][0], r[1][0], r[2][0], r[0][1], r[1][1], r[2][1], r[0][2], r[1][2], r[2][2]}));
        }
        // Single-precision cartesian coordinates without a pose stay as float32 holds them.
        scan.needsDoubles = true;
        if (!m_roles.spherical && !m_spec.pose.present) {
            bool single = true;
            for (int k = 0; k < 3; ++k) {
                const Field& f = m_spec.fields[size_t(m_roles.coordinate[k])];
                single &= f.kind == FieldKind::Float && f.single;
            }
            scan.needsDoubles = !single;
        }
        const bool structured = m_roles.row >= 0 && m_roles.column >= 0;
        // A first pass finds the index range the points use and counts them,
        // so that only the grid or cloud itself is ever set aside.
        uint64_t points = 0;
        int64_t rows[2] = {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()};
        int64_t columns[2] = {rows[0], rows[1]};
        if (!EachPoint(error, false, [&](const double*) {
                ++points;
                if (!structured) return true;
                const double rv = m_values[size_t(m_roles.row)], cv = m_values[size_t(m_roles.column)];
                if (!IsIndex(rv) || !IsIndex(cv)) {
                    error = Where() + "a point's rowIndex or columnIndex is not a whole number within range";
                    return false;
                }
                const int64_t r = int64_t(rv), c = int64_t(cv);
                rows[0] = std::min(rows[0], r), rows[1] = std::max(rows[1], r);
                columns[0] = std::min(columns[0], c), columns[1] = std::max(columns[1], c);
                return true;
            }))
            return false;
        if (points == 0) {
            scan.notes.push_back(Where() + "holds no valid point: left out");
            return true;
        }
        if (structured) {
            const uint64_t height = uint64_t(rows[1]) - uint64_t(rows[0]) + 1;
            const uint64_t width = uint64_t(columns[1]) - uint64_t(columns[0]) + 1;
            const std::string size = std::to_string(height) + " x " + std::to_string(width);
            if (height > uint64_t(kMaxGridSide) || width > uint64_t(kMaxGridSide) || height == 0 || width == 0) {
                scan.notes.push_back(Where() + "its " + size +
                                     " rows and columns are more than a PIX point-grid holds (" +
                                     std::to_string(kMaxGridSide) + " a side): read as a cloud of points");
            } else if (double(points) * 100 < double(height) * double(width)) {
                scan.notes.push_back(Where() + "only " + std::to_string(points) + " of the " + size +
                                     " grid's cells hold a point (under 1 %): read as a cloud of points");
            } else {
                // The pose's translation is where the scanner stood; without a pose, the origin.
                scan.scanner = std::array<double, 3>{m_transform.t[0], m_transform.t[1], m_transform.t[2]};
                return ReadGrid(scan, rows[0], columns[0], int(height), int(width), error);
            }
        }
        return ReadCloud(scan, points, error);
    }

private:
    std::string Where() const {
        std::string shown = m_spec.name.substr(0, 80);
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
        return m_name + ": scan " + std::to_string(m_number) + (shown.empty() ? "" : " (" + shown + ")") + ": ";
    }
    bool Fail(const std::string& what, std::string& error) const {
        error = Where() + what;
        return false;
    }

    // Calls VISIT(point) for each record holding a valid point, the pose
    // applied; with COORDINATES false, VISIT(nullptr) (a pass that counts and
    // looks at the indices only: the points are checked on the next).
    template <class Visit>
    bool EachPoint(std::string& error, bool coordinates, Visit visit) {
        PointStream stream(m_file, m_spec, m_number);
        if (!stream.Start(error)) return false;
        double local[3], world[3];
        for (uint64_t i = 0; i < m_spec.recordCount; ++i) {
            if (!stream.Next(m_values.data(), error)) return false;
            // 1: a direction only, 2: no measurement (also where a writer stored the state as a float).
            if (m_roles.invalid >= 0 && m_values[size_t(m_roles.invalid)] != 0) continue;
            if (!coordinates) {
                if (!visit(nullptr)) return false;
                continue;
            }
            const double* v = m_values.data();
            if (m_roles.spherical) {
                const double range = v[m_roles.coordinate[0]], azimuth = v[m_roles.coordinate[1]],
                             elevation = v[m_roles.coordinate[2]];
                local[0] = range * std::cos(elevation) * std::cos(azimuth);
                local[1] = range * std::cos(elevation) * std::sin(azimuth);
                local[2] = range * std::sin(elevation);
            } else {
                for (int k = 0; k < 3; ++k) local[k] = v[m_roles.coordinate[k]];
            }
            m_transform.Apply(local, world);
            if (!std::isfinite(world[0]) || !std::isfinite(world[1]) || !std::isfinite(world[2]))
                return Fail("record " + std::to_string(i + 1) + " is a point whose coordinates are not finite numbers",
                            error);
            if (!visit(world)) return false;  // VISIT has said why in ERROR
        }
        return true;
    }

    bool ReadGrid(Scan& scan, int64_t firstRow, int64_t firstColumn, int rows, int columns, std::string& error) {
        scan.grid = true;
        scan.rows = rows;
        scan.columns = columns;
        const size_t cells = size_t(rows) * size_t(columns);
        // Filled on huge pages: one fault per 2 MB of a grid of hundreds of megabytes.
        scan.points.reserve(cells * 3);
        on_prefault::HugePages(scan.points.data(), cells * 3 * sizeof(double));
        scan.points.assign(cells * 3, std::numeric_limits<double>::quiet_NaN());
        ColourGatherer colours(m_spec, m_roles);
        colours.Reserve(scan.colours, cells, true);
        uint64_t filled = 0, repeated = 0;
        const bool ok = EachPoint(error, true, [&](const double* p) {
            const int64_t r = int64_t(m_values[size_t(m_roles.row)]) - firstRow;
            const int64_t c = int64_t(m_values[size_t(m_roles.column)]) - firstColumn;
            double* out = &scan.points[(size_t(r) * size_t(columns) + size_t(c)) * 3];
            if (!std::isnan(out[0])) {
                ++repeated;
                return true;
            }
            out[0] = p[0], out[1] = p[1], out[2] = p[2];
            colours.Put(m_values, scan.colours, size_t(r) * size_t(columns) + size_t(c));
            ++filled;
            return true;
        });
        if (!ok) return false;
        colours.Finish(scan.colours);
        scan.missing = filled < cells;
        if (repeated)
            scan.notes.push_back(Where() + std::to_string(repeated) +
                                 " points fell on a cell that already held one (later returns): the first was kept");
        return true;
    }

    bool ReadCloud(Scan& scan, uint64_t points, std::string& error) {
        scan.grid = false;
        Mesh mesh;
        mesh.vertices.reserve(size_t(points) * 3);
        ColourGatherer colours(m_spec, m_roles);
        colours.Reserve(mesh.colours, size_t(points), false);
        if (!EachPoint(error, true, [&](const double* p) {
                colours.Put(m_values, mesh.colours, mesh.VertexCount());
                mesh.vertices.insert(mesh.vertices.end(), p, p + 3);
                return true;
            }))
            return false;
        colours.Finish(mesh.colours);
        scan.meshes.push_back(std::move(mesh));
        return true;
    }

    PagedFile& m_file;
    const ScanSpec& m_spec;
    size_t m_number;
    const std::string& m_name;
    Transform m_transform;
    Roles m_roles;
    std::vector<double> m_values;
};

}  // namespace

bool ReadE57(std::string_view bytes, const std::string& name, std::vector<Scan>& scans, std::string& error) {
    PagedFile file(bytes, name);
    if (!file.ReadHeader(error)) return false;
    uint64_t xmlStart = 0;
    if (!file.ToLogical(file.XmlOffset(), "the XML section", xmlStart, error)) return false;
    std::string xml(size_t(file.XmlLength()), '\0');
    if (!file.Read(xmlStart, file.XmlLength(), reinterpret_cast<uint8_t*>(xml.data()), error)) return false;
    std::vector<ScanSpec> specs;
    if (!e57::ReadXmlScans(xml, name, specs, error)) return false;
    xml.clear();
    xml.shrink_to_fit();
    std::vector<Scan> read;
    std::vector<std::string> notes;
    for (size_t i = 0; i < specs.size(); ++i) {
        Scan scan;
        if (!ScanAssembler(file, specs[i], i + 1, name).Read(scan, error)) return false;
        if (scan.grid || !scan.meshes.empty()) {
            read.push_back(std::move(scan));
        } else {
            notes.insert(notes.end(), scan.notes.begin(), scan.notes.end());
        }
    }
    if (read.empty()) {
        error = name + ": holds no valid point in any scan";
        return false;
    }
    // What was said of scans left out goes with the first scan read.
    read.front().notes.insert(read.front().notes.begin(), notes.begin(), notes.end());
    for (Scan& scan : read) scans.push_back(std::move(scan));
    return true;
}

}  // namespace scanfiles
