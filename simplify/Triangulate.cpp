// The full mesh of a scan, tile by tile: the faces a mesh of the grid has,
// or the faces of a mesh, a quad split along its first diagonal. A grid's
// cells are looked at once, on the cores, and each keeps one byte, the
// corners that make its faces; a tile's triangles are made from those bytes
// each time the tile is asked for.
#include <algorithm>
#include <cmath>

#include "Surface.h"
#include "on_cores.h"

namespace simplify {

namespace {

// Appends the faces of a cell whose corners CORNER make faces where BITS
// has their bits (in turning order: this row's two, then the next row's).
inline void AppendCell(uint8_t bits, const uint32_t (&corner)[4], std::vector<uint32_t>& out) {
    uint32_t present[4];
    int count = 0;
    for (int k = 0; k < 4; ++k)
        if (bits & (1 << k)) present[count++] = corner[k];
    out.insert(out.end(), {present[0], present[1], present[2]});
    if (count == 4) out.insert(out.end(), {present[0], present[2], present[3]});
}

}  // namespace

FullMesh FullMesh::OfGrid(const double* xyz, int rows, int columns, const ON_JumpCut* cut) {
    FullMesh mesh;
    const size_t width = size_t(columns);
    auto missing = [&](size_t point) { return std::isnan(xyz[3 * point]); };
    const size_t cellRows = rows > 1 ? size_t(rows) - 1 : 0, cellColumns = width > 1 ? width - 1 : 0;
    mesh.width_ = uint32_t(width);
    mesh.cellColumns_ = cellColumns;
    mesh.tilesAcross_ = (width + kTileSide - 1) / kTileSide;
    // Each cell's corners that make faces, none for a cell of fewer than
    // three or across a depth jump: found on the cores, a band of rows each,
    // with the faces of each tile counted.
    mesh.cells_.assign(cellRows * cellColumns, 0);
    const size_t bands = (cellRows + kTileSide - 1) / kTileSide;
    std::vector<size_t> tileFaces(bands * mesh.tilesAcross_, 0);
    on_cores::ParallelFor(int(bands), bands > 1 ? on_cores::Threads() : 1u, [&](int band) {
        for (size_t r = size_t(band) * kTileSide; r < std::min(cellRows, (size_t(band) + 1) * kTileSide); ++r)
            for (size_t c = 0; c < cellColumns; ++c) {
                const uint32_t corner[4] = {uint32_t(r * width + c), uint32_t(r * width + c + 1),
                                            uint32_t((r + 1) * width + c + 1), uint32_t((r + 1) * width + c)};
                uint32_t present[4];
                uint8_t bits = 0;
                int count = 0;
                for (int k = 0; k < 4; ++k)
                    if (!missing(corner[k])) present[count++] = corner[k], bits |= uint8_t(1 << k);
                // A cell with an edge across a depth jump gives no face (grid_holes.h's rule):
                // ON_JumpCut::JoinsInGrid, its rows and columns known here.
                if (cut && count >= 3) {
                    using Index = long long;
                    Index at[4][2];
                    int seen = 0;
                    for (int k = 0; k < 4; ++k)
                        if (bits & (1 << k)) {
                            at[seen][0] = Index(r) + (k >= 2 ? 1 : 0);
                            at[seen][1] = Index(c) + (k == 1 || k == 2 ? 1 : 0);
                            ++seen;
                        }
                    auto point = [&](Index row, Index column) -> const double* {
                        if (row < 0 || column < 0 || row >= rows || column >= columns) return nullptr;
                        const double* p = xyz + 3 * (row * columns + column);
                        return std::isnan(p[0]) ? nullptr : p;
                    };
                    for (int k = 0; k < count && bits; ++k) {
                        const Index* a = at[k];
                        const Index* b = at[(k + 1) % count];
                        const Index dr = b[0] - a[0], dc = b[1] - a[1];
                        if (!cut->Joins(point(a[0] - dr, a[1] - dc), xyz + 3 * present[k],
                                        xyz + 3 * present[(k + 1) % count], point(b[0] + dr, b[1] + dc)))
                            bits = 0;
                    }
                }
                if (count < 3 || !bits) continue;
                mesh.cells_[r * cellColumns + c] = bits;
                tileFaces[size_t(band) * mesh.tilesAcross_ + c / kTileSide] += count == 4 ? 2 : 1;
            }
    });
    size_t last = tileFaces.size();
    while (last > 0 && tileFaces[last - 1] == 0) --last;
    if (last == 0) return mesh;
    mesh.start_.assign(last + 1, 0);
    for (size_t i = 0; i < last; ++i) mesh.start_[i + 1] = mesh.start_[i] + tileFaces[i];
    return mesh;
}

FullMesh FullMesh::OfList(std::vector<uint32_t> triangles) {
    FullMesh mesh;
    const size_t count = triangles.size() / 3;
    for (size_t from = 0; from < count; from += kTileTriangles) mesh.start_.push_back(from);
    if (count) mesh.start_.push_back(count);
    mesh.list_ = std::move(triangles);
    return mesh;
}

void FullMesh::AppendTile(size_t i, std::vector<uint32_t>& out) const {
    if (cells_.empty()) {
        out.insert(out.end(), list_.begin() + ptrdiff_t(3 * start_[i]), list_.begin() + ptrdiff_t(3 * start_[i + 1]));
        return;
    }
    const size_t cellRows = cells_.size() / cellColumns_, width = width_;
    const size_t band = i / tilesAcross_ * kTileSide, across = i % tilesAcross_ * kTileSide;
    out.reserve(out.size() + 3 * (start_[i + 1] - start_[i]));
    for (size_t r = band; r < std::min(cellRows, band + kTileSide); ++r)
        for (size_t c = across; c < std::min(cellColumns_, across + kTileSide); ++c) {
            const uint8_t bits = cells_[r * cellColumns_ + c];
            if (!bits) continue;
            const uint32_t corner[4] = {uint32_t(r * width + c), uint32_t(r * width + c + 1),
                                        uint32_t((r + 1) * width + c + 1), uint32_t((r + 1) * width + c)};
            AppendCell(bits, corner, out);
        }
}

bool FullMesh::WholeTile(size_t i, uint32_t& firstRow, uint32_t& lastRow, uint32_t& firstColumn,
                         uint32_t& lastColumn) const {
    if (cells_.empty()) return false;
    const size_t cellRows = cells_.size() / cellColumns_;
    const size_t band = i / tilesAcross_ * kTileSide, across = i % tilesAcross_ * kTileSide;
    const size_t rows = std::min(cellRows, band + kTileSide) - band;
    const size_t columns = across < cellColumns_ ? std::min(cellColumns_, across + kTileSide) - across : 0;
    if (start_[i + 1] - start_[i] != 2 * rows * columns || rows == 0 || columns == 0) return false;
    firstRow = uint32_t(band), lastRow = uint32_t(band + rows);
    firstColumn = uint32_t(across), lastColumn = uint32_t(across + columns);
    return true;
}

void FullMesh::MarkTilesOf(uint32_t point, std::vector<uint8_t>& tiles) const {
    if (cells_.empty()) {
        std::fill(tiles.begin(), tiles.end(), 1);
        return;
    }
    const size_t cellRows = cells_.size() / cellColumns_;
    const size_t row = point / width_, column = point % width_;
    // The cells with the point as a corner: those of its row and the one above,
    // of its column and the one before.
    for (size_t r = row ? row - 1 : 0; r <= std::min(row, cellRows - 1); ++r)
        for (size_t c = column ? column - 1 : 0; c <= std::min(column, cellColumns_ - 1); ++c) {
            const size_t tile = r / kTileSide * tilesAcross_ + c / kTileSide;
            if (tile < tiles.size()) tiles[tile] = 1;
        }
}

std::vector<uint32_t> FullMesh::All() const {
    std::vector<uint32_t> triangles;
    triangles.reserve(3 * TriangleCount());
    for (size_t i = 0; i < TileCount(); ++i) AppendTile(i, triangles);
    return triangles;
}

Triangles GridTriangles(const double* xyz, int rows, int columns, const ON_JumpCut* cut) {
    return FullMesh::OfGrid(xyz, rows, columns, cut).All();
}

Triangles MeshTriangles(const pix::Mesh& mesh) {
    Triangles triangles;
    triangles.reserve(mesh.faces.size() / 4 * 3);
    auto add = [&](int32_t a, int32_t b, int32_t c) {
        if (a != b && b != c && a != c) triangles.insert(triangles.end(), {uint32_t(a), uint32_t(b), uint32_t(c)});
    };
    for (size_t f = 0; f + 3 < mesh.faces.size(); f += 4) {
        const int32_t* v = &mesh.faces[f];
        if (v[2] == v[3]) {
            add(v[0], v[1], v[2]);
        } else {
            add(v[0], v[1], v[2]);
            add(v[0], v[2], v[3]);
        }
    }
    return triangles;
}

}  // namespace simplify
