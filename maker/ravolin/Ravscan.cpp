/*
 * Gives the caller grids as points and mesh scans as ON_Mesh objects, from a PIX file or from a
 * scan in memory. Both entries empty the outputs and the kept colours, fill the outputs, and end
 * in Finish, which either records units and scanner or wipes the outputs and records the error.
 * That kept state is per thread, so GetError, GetUnits, GetScanner and TakeColours belong on the
 * thread that did the read. ReadPIXFile leaves parsing to pix::ReadPix, while ReadPIXScan checks
 * and converts the data here through TakeGrid or TakeMeshes.
 */
#include "Ravscan.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "PixHeader.h"
#include "PixRead.h"
#include "PixScan.h"

namespace {

// The state the reader keeps: the text of its last failure and the units of
// its last scan, per thread so that readers on different threads do not see
// each other's.
CString& LastError() {
    thread_local CString lastError;
    return lastError;
}
CString& LastUnits() {
    thread_local CString lastUnits;
    return lastUnits;
}
std::vector<pix::PointColours>& LastColours() {
    thread_local std::vector<pix::PointColours> lastColours;
    return lastColours;
}

// Drops what of COLOURS does not hold one entry for each of COUNT points.
void KeepMatching(pix::PointColours& colours, size_t count) {
    // Colours take three bytes per point: 4 points need 12, and a list of 11 is dropped whole.
    // Colour and intensity are judged separately, and swapping with an empty vector gives the
    // memory back too.
    if (colours.rgb.size() != 3 * count) std::vector<uint8_t>().swap(colours.rgb);
    if (colours.intensity.size() != count) std::vector<float>().swap(colours.intensity);
}

// Keeps COLOURS for TakeColours when the scan has any.
void KeepColours(std::vector<pix::PointColours> colours) {
    bool any = false;
    // One coloured mesh is enough to keep the whole list: if only the second of three has colours,
    // all three entries stay, so that indexes still match the meshes.
    for (const pix::PointColours& c : colours) any |= !c.Empty();
    LastColours() = any ? std::move(colours) : std::vector<pix::PointColours>();
}

std::optional<std::array<double, 3>>& LastScanner() {
    thread_local std::optional<std::array<double, 3>> lastScanner;
    return lastScanner;
}

// Every coordinate finite, or (a missing point) all three NaN.
bool IsReadable(const ON_3dPoint& point, bool mayBeMissing) {
    if (std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z)) return true;
    // A point with only some coordinates NaN is refused even in a grid, since it is neither a
    // position nor a missing point.
    return mayBeMissing && std::isnan(point.x) && std::isnan(point.y) && std::isnan(point.z);
}

// A grid scan's points into POINTS, row by row, a missing point
// ON_3dPoint::UnsetPoint; the scan's points are released.
bool TakeGrid(pix::Scan& scan, ON_3dPointArray& points, const ON_ProgressCallback& progress, std::string& error) {
    const size_t count = size_t(scan.rows) * size_t(scan.columns);
    // The side limits are tested before count is used. A grid of 2 rows and 3 columns needs 6
    // values as heights or 18 as points.
    if (scan.rows < 1 || scan.columns < 1 || scan.rows > pix::kMaxGridSide || scan.columns > pix::kMaxGridSide ||
        scan.points.size() != (scan.heights ? 1 : 3) * count) {
        error = "the grid's points do not match its " + std::to_string(scan.rows) + " rows and " +
                std::to_string(scan.columns) + " columns";
        return false;
    }
    points.Reserve(count);
    const double* value = scan.points.data();
    for (int r = 0; r < scan.rows; ++r) {
        for (int c = 0; c < scan.columns; ++c) {
            ON_3dPoint point;
            if (scan.heights) {
                // Columns run along x and rows along y: with origin (10, 20, 5) and spacing (0.5,
                // 2), a height of 0.25 at row 1, column 3 becomes (11.5, 22, 5.25).
                point = ON_3dPoint(scan.origin[0] + c * scan.spacing[0], scan.origin[1] + r * scan.spacing[1],
                                   scan.origin[2] + *value);
                // A NaN height makes only z NaN; copying it to x and y gives the all-NaN form that
                // IsReadable takes as missing.
                if (std::isnan(*value)) point.x = point.y = point.z;
                ++value;
            } else {
                point = ON_3dPoint(value[0], value[1], value[2]);
                value += 3;
            }
            if (!IsReadable(point, true)) {
                error = "row " + std::to_string(r) + ", column " + std::to_string(c) + ": a coordinate is not finite";
                return false;
            }
            // After IsReadable, a NaN x means that all three are NaN, so testing x is enough.
            points.Append(std::isnan(point.x) ? ON_3dPoint::UnsetPoint : point);
        }
        ON_ReportProgress(progress, size_t(r) + 1, size_t(scan.rows));
    }
    std::vector<double>().swap(scan.points);
    return true;
}

// A scan's meshes into MESHES, each released once it has moved.
bool TakeMeshes(pix::Scan& scan, ON_ClassArray<ON_Mesh>& meshes, std::vector<pix::PointColours>& colours,
                const ON_ProgressCallback& progress, std::string& error) {
    const size_t count = scan.meshes.size();
    colours.reserve(count);
    meshes.Reserve(count);
    for (size_t m = 0; m < count; ++m) {
        pix::Mesh& source = scan.meshes[m];
        const size_t vertices = source.VertexCount();
        ON_Mesh& mesh = meshes.AppendNew();
        mesh.m_dV.SetCapacity(vertices);
        for (size_t v = 0; v < vertices; ++v) {
            const ON_3dPoint point(source.vertices[3 * v], source.vertices[3 * v + 1], source.vertices[3 * v + 2]);
            if (!IsReadable(point, false)) {
                error = "mesh " + std::to_string(m + 1) + ", vertex " + std::to_string(v + 1) +
                        ": a coordinate is not finite";
                return false;
            }
            mesh.m_dV.Append(point);
        }
        const size_t faces = source.FaceCount();
        mesh.m_F.Reserve(faces);
        for (size_t f = 0; f < faces; ++f) {
            ON_MeshFace face;
            for (int k = 0; k < 4; ++k) {
                face.vi[k] = source.faces[4 * f + size_t(k)];
                if (face.vi[k] < 0 || size_t(face.vi[k]) >= vertices) {
                    error = "mesh " + std::to_string(m + 1) + ", face " + std::to_string(f + 1) + ": index " +
                            std::to_string(face.vi[k]) + " is not a vertex of the mesh";
                    return false;
                }
            }
            mesh.m_F.Append(face);
        }
        // The colours must move out before the source mesh is replaced, or they would be lost with
        // it. Replacing it frees each mesh once converted, which keeps the overlap between source
        // and result to one mesh at a time.
        colours.push_back(std::move(source.colours));
        source = pix::Mesh();
        ON_ReportProgress(progress, m + 1, count);
    }
    scan.meshes.clear();
    return true;
}

// What both entries do with the outcome of a read.
int Finish(bool ok, const std::string& error, const std::string& units,
           const std::optional<std::array<double, 3>>& scanner, int& dataKind, int& rows, int& columns,
           ON_3dPointArray& points, ON_ClassArray<ON_Mesh>& meshes) {
    // Success leaves the last error text alone, and failure leaves the units and scanner of the
    // last good read.
    if (ok) {
        LastUnits() = CString(units.c_str());
        LastScanner() = scanner;
        return 1;
    }
    dataKind = rows = columns = 0;
    points.Destroy();
    meshes.Destroy();
    LastError() = CString(error.c_str());
    return 0;
}

}  // namespace

int Ravscan::ReadPIXFile(const CString& path, int& dataKind, int& rows, int& columns, ON_3dPointArray& points,
                         ON_ClassArray<ON_Mesh>& meshes, const ON_ProgressCallback& progress) {
    dataKind = rows = columns = 0;
    points.Destroy();
    meshes.Destroy();
    // Cleared before reading, so that a failed read cannot hand out the colours of an earlier
    // scan.
    LastColours().clear();
    pix::Header header;
    std::string error;
    std::vector<pix::PointColours> colours;
    const bool ok = pix::ReadPix(path.ToUtf8(), header, points, meshes, colours, error, progress);
    if (ok) {
        KeepColours(std::move(colours));
        // The numeric values of Kind are the caller's codes, so renumbering that enum would change
        // what callers see.
        dataKind = static_cast<int>(header.kind);
        if (header.kind != pix::Kind::Meshes) {
            rows = header.rows;
            columns = header.columns;
        }
    }
    return Finish(ok, error, header.units, header.scanner, dataKind, rows, columns, points, meshes);
}

int Ravscan::ReadPIXScan(pix::Scan& scan, int& dataKind, int& rows, int& columns, ON_3dPointArray& points,
                         ON_ClassArray<ON_Mesh>& meshes, const ON_ProgressCallback& progress) {
    dataKind = rows = columns = 0;
    points.Destroy();
    meshes.Destroy();
    LastColours().clear();
    // Moving alone may leave plain members such as rows and columns as they were; the fresh Scan
    // resets them. Whatever held still owns is freed on return, after a failure too.
    pix::Scan held = std::move(scan);
    scan = pix::Scan();
    std::string error;
    bool ok = false;
    std::vector<pix::PointColours> colours;
    try {
        if (held.grid) {
            ok = TakeGrid(held, points, progress, error);
            colours.push_back(std::move(held.colours));
            KeepMatching(colours.back(), size_t(points.Count()));
        } else {
            ok = TakeMeshes(held, meshes, colours, progress, error);
            for (size_t m = 0; ok && m < colours.size(); ++m)
                KeepMatching(colours[m], size_t(meshes[int(m)].m_dV.Count()));
        }
    } catch (const std::bad_alloc&) {
        error = "not enough memory to hold the data";
    }
    if (ok) KeepColours(std::move(colours));
    if (ok) {
        dataKind = static_cast<int>(!held.grid     ? pix::Kind::Meshes
                                    : held.heights ? pix::Kind::HeightGrid
                                                   : pix::Kind::PointGrid);
        if (held.grid) {
            rows = held.rows;
            columns = held.columns;
        }
    }
    // A scan without units takes the default of a fresh Header, so scans from memory and from
    // files share one default.
    const std::string units = held.units.empty() ? pix::Header().units : held.units;
    const std::string name = held.name.empty() ? "the scan" : held.name;
    return Finish(ok, name + ": " + error, units, held.scanner, dataKind, rows, columns, points, meshes);
}

CString Ravscan::GetError() { return LastError(); }

CString Ravscan::GetUnits() { return LastUnits(); }

bool Ravscan::GetScanner(double xyz[3]) {
    const std::optional<std::array<double, 3>>& scanner = LastScanner();
    if (!scanner) return false;
    for (int k = 0; k < 3; ++k) xyz[k] = (*scanner)[size_t(k)];
    return true;
}

// The move empties the kept list, so a second call before the next read returns nothing.
std::vector<pix::PointColours> Ravscan::TakeColours() { return std::move(LastColours()); }
