#include "scan_colours.h"

#include <cmath>
#include <unordered_map>
#include <utility>

namespace {

using Colouring = contract::ImportSettings::Colouring;

uint8_t Grey(double value, const double* limits) {
    const double t = (value - limits[0]) / (limits[1] - limits[0]);
    if (!(t > 0)) return 0;
    if (t >= 1) return 255;
    return uint8_t(std::lround(t * 255));
}

struct PointHash {
    size_t operator()(const ON_3dPoint& p) const {
        const std::hash<double> h;
        return h(p.x) ^ (h(p.y) * 31) ^ (h(p.z) * 131);
    }
};

// Finds grid points by their place: in the order the conversions made what is
// looked up (from a cursor that only moves on), and by a map of every point
// for the few that come out of that order (a segment across a ring's seam).
class GridPointFinder {
public:
    GridPointFinder(const ON_3dPointArray& grid, int columns, bool columnOrder)
        : m_grid(grid), m_columns(columns), m_columnOrder(columnOrder) {}

    // The index of a grid point at POINT; -1 when none is.
    int Find(const ON_3dPoint& point) {
        const int count = m_grid.Count();
        for (int tried = 0; m_cursor < count && tried < 2 * m_columns + 2; ++m_cursor, ++tried)
            if (m_grid[Index(m_cursor)] == point) return Index(m_cursor);
        if (m_map.empty())
            for (int i = count - 1; i >= 0; --i)
                if (m_grid[i] != ON_3dPoint::UnsetPoint) m_map[m_grid[i]] = i;
        const auto found = m_map.find(point);
        return found == m_map.end() ? -1 : found->second;
    }

    // Steps back to where the next search begins for a point after INDEX.
    void After(int index) { m_cursor = Position(index); }

private:
    // The grid index of place N in the order of search, and back.
    int Index(int n) const {
        if (!m_columnOrder) return n;
        const int rows = m_grid.Count() / m_columns;
        return (n % rows) * m_columns + n / rows;
    }
    int Position(int index) const {
        if (!m_columnOrder) return index;
        const int rows = m_grid.Count() / m_columns;
        return (index % m_columns) * rows + index / m_columns;
    }

    const ON_3dPointArray& m_grid;
    int m_columns;
    bool m_columnOrder;
    int m_cursor = 0;
    std::unordered_map<ON_3dPoint, int, PointHash> m_map;
};

}  // namespace

std::vector<uint8_t> ChooseColours(pix::PointColours& colours, Colouring colouring) {
    pix::PointColours held = std::move(colours);
    colours = pix::PointColours();
    if (colouring == Colouring::Rgb) return std::move(held.rgb);
    std::vector<uint8_t> rgb;
    if (colouring != Colouring::Intensity || held.intensity.empty()) return rgb;
    std::vector<uint8_t>().swap(held.rgb);
    rgb.reserve(held.intensity.size() * 3);
    for (float value : held.intensity) rgb.insert(rgb.end(), 3, Grey(value, held.intensityLimits));
    return rgb;
}

void DropUnusedColours(pix::Scan& scan, Colouring colouring) {
    auto drop = [colouring](pix::PointColours& colours) {
        if (colouring != Colouring::Rgb) std::vector<uint8_t>().swap(colours.rgb);
        if (colouring != Colouring::Intensity) std::vector<float>().swap(colours.intensity);
    };
    drop(scan.colours);
    for (pix::Mesh& mesh : scan.meshes) drop(mesh.colours);
}

std::vector<uint8_t> GridMeshColours(const ON_3dPointArray& grid, const std::vector<uint8_t>& gridRgb,
                                     const ON_Mesh& mesh) {
    const int vertices = mesh.VertexCount();
    std::vector<uint8_t> rgb;
    if (vertices == grid.Count()) return rgb;
    rgb.reserve(size_t(vertices) * 3);
    int at = 0;
    for (int v = 0; v < vertices; ++v) {
        const ON_3dPoint point = mesh.Vertex(v);
        while (at < grid.Count() && grid[at] != point) ++at;
        const size_t from = at < grid.Count() ? size_t(at) * 3 : 0;
        rgb.insert(rgb.end(), gridRgb.begin() + long(from), gridRgb.begin() + long(from) + 3);
    }
    return rgb;
}

std::vector<uint8_t> GridLineColours(const ON_3dPointArray& grid, int columns, const std::vector<uint8_t>& gridRgb,
                                     const ON_ClassArray<ON_Line>& lines, bool alongRows) {
    std::vector<uint8_t> rgb;
    rgb.reserve(size_t(lines.Count()) * 3);
    GridPointFinder finder(grid, columns, !alongRows);
    for (int i = 0; i < lines.Count(); ++i) {
        const int from = finder.Find(lines[i].from);
        if (from >= 0) finder.After(from);
        int to = finder.Find(lines[i].to);
        if (from >= 0) finder.After(from);
        // Every end is a grid point; should one not be found, the other stands for both.
        const int a = from >= 0 ? from : to >= 0 ? to : 0;
        if (to < 0) to = a;
        for (int k = 0; k < 3; ++k)
            rgb.push_back(uint8_t((gridRgb[size_t(a) * 3 + size_t(k)] + gridRgb[size_t(to) * 3 + size_t(k)] + 1) / 2));
    }
    return rgb;
}
