/*
 * Turns grids and meshes held in memory into the bytes of a PIX file and puts such bytes on disk.
 * Both formatters build one string: a text header that ends with end_header, then a body of
 * numbers, either as text or as little-endian binary. The header is text in both encodings and has
 * to describe the body exactly, since the body carries no marks of its own. Formatting touches no
 * file; writing is a separate step that takes the finished bytes.
 */
#include "PixWriter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "fileio/file_replacement.h"

namespace pixgen {

namespace {

// The name and comments go in unchanged, one header line each, so they must hold no line breaks.
// An empty name gives no line.
std::string HeaderStart(const WriteOptions& options, const char* kind) {
    std::string text = "PIX 1\n";
    text += options.encoding == Encoding::Ascii ? "encoding ascii\n" : "encoding binary\n";
    text += std::string("kind ") + kind + "\n";
    text += "units " + options.units + "\n";
    if (!options.name.empty()) text += "name " + options.name + "\n";
    for (const std::string& comment : options.comments) text += "comment " + comment + "\n";
    return text;
}

// Shortest text that reads back as the same value.
template <class T>
void AppendNumber(std::string& out, T value) {
    // The longest shortest-form double takes 24 characters, so 32 are enough. to_chars adds no
    // terminating zero, hence the append up to result.ptr.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Copies the value's memory as it is: the int32 1 becomes 01 00 00 00. The assertion stops the
// build on machines with another byte order.
template <class T>
void AppendLittleEndian(std::string& out, T value) {
    static_assert(std::endian::native == std::endian::little, "writer assumes a little-endian machine");
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

}  // namespace

// Expects rows times columns cells in row order, with one value each for a height-grid and three
// for a point-grid; the count is not checked here.
std::string FormatGrid(const Grid& grid, const WriteOptions& options) {
    std::string out = HeaderStart(options, grid.heights ? "height-grid" : "point-grid");
    out += "rows " + std::to_string(grid.rows) + "\ncolumns " + std::to_string(grid.columns) + "\n";
    if (options.encoding == Encoding::Binary)
        out += options.scalar == Scalar::Float32 ? "scalar float32\n" : "scalar float64\n";
    // A single NaN anywhere is enough for this line. The values are searched now because the
    // header precedes them.
    if (std::any_of(grid.values.begin(), grid.values.end(), [](double v) { return std::isnan(v); }))
        out += "missing nan\n";
    if (grid.heights) {
        out += "origin ";
        AppendNumber(out, grid.origin[0]);
        out += ' ';
        AppendNumber(out, grid.origin[1]);
        out += ' ';
        AppendNumber(out, grid.origin[2]);
        out += "\nspacing ";
        AppendNumber(out, grid.spacing[0]);
        out += ' ';
        AppendNumber(out, grid.spacing[1]);
        out += '\n';
    }
    out += "end_header\n";

    // Values on one text line: 4 columns give 4 heights or 12 coordinates.
    const size_t perRow = size_t(grid.columns) * (grid.heights ? 1 : 3);
    const bool single = options.scalar == Scalar::Float32;
    if (options.encoding == Encoding::Binary) {
        out.reserve(out.size() + grid.values.size() * (single ? 4 : 8));
        for (double v : grid.values) {
            if (single)
                AppendLittleEndian(out, static_cast<float>(v));
            else
                AppendLittleEndian(out, v);
        }
        return out;
    }
    out.reserve(out.size() + grid.values.size() * 12);
    for (size_t i = 0; i < grid.values.size(); ++i) {
        // Written by hand because to_chars may spell a NaN with a sign or a suffix.
        if (std::isnan(grid.values[i]))
            out += "nan";
        else if (single)
            AppendNumber(out, static_cast<float>(grid.values[i]));
        else
            AppendNumber(out, grid.values[i]);
        out += (i + 1) % perRow == 0 ? '\n' : ' ';
    }
    return out;
}

// The header lists every mesh's counts first, so a reader can split the body. Vertices take 3
// numbers and faces 4, so a cloud of 5 points reads "mesh 5 0".
std::string FormatMeshes(const std::vector<Mesh>& meshes, const WriteOptions& options) {
    std::string out = HeaderStart(options, "meshes");
    // Unlike a grid, a binary float32 mesh file gets no scalar line.
    if (options.encoding == Encoding::Binary && options.scalar == Scalar::Float64) out += "scalar float64\n";
    out += "meshes " + std::to_string(meshes.size()) + "\n";
    for (const Mesh& mesh : meshes)
        out += "mesh " + std::to_string(mesh.vertices.size() / 3) + " " + std::to_string(mesh.faces.size() / 4) + "\n";
    out += "end_header\n";
    const bool single = options.scalar == Scalar::Float32;
    for (const Mesh& mesh : meshes) {
        if (options.encoding == Encoding::Binary) {
            for (double v : mesh.vertices) {
                if (single)
                    AppendLittleEndian(out, static_cast<float>(v));
                else
                    AppendLittleEndian(out, v);
            }
            for (int32_t i : mesh.faces) AppendLittleEndian(out, i);
            continue;
        }
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            if (single)
                AppendNumber(out, static_cast<float>(mesh.vertices[i]));
            else
                AppendNumber(out, mesh.vertices[i]);
            out += i % 3 == 2 ? '\n' : ' ';
        }
        for (size_t i = 0; i < mesh.faces.size(); ++i) {
            AppendNumber(out, mesh.faces[i]);
            out += i % 4 == 3 ? '\n' : ' ';
        }
    }
    return out;
}

bool WriteFile(const std::string& path, const std::string& bytes, std::string& error) {
    // An outcome that tests true means failure and carries the reason; error stays untouched on
    // success.
    if (fileio::Outcome failed = fileio::ReplaceFile(path, bytes)) {
        error = path + ": cannot write: " + failed->reason;
        return false;
    }
    return true;
}

}  // namespace pixgen
