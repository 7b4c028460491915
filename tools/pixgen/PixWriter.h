#pragma once
// Writes PIX 1 files: grids and meshes, ASCII or binary.
#include <cstdint>
#include <string>
#include <vector>

namespace pixgen {

enum class Encoding { Ascii, Binary };
enum class Scalar { Float32, Float64 };

// A height-grid (one height per point) or a point-grid (x, y, z per point),
// row-major. A missing point is a NaN height, or three NaN coordinates; a
// grid holding any is written with `missing nan`.
struct Grid {
    bool heights = true;
    int rows = 0;
    int columns = 0;
    double origin[3] = {0, 0, 0};  // height-grid only
    double spacing[2] = {1, 1};    // height-grid only
    std::vector<double> values;    // rows * columns heights, or 3 * rows * columns coordinates
};

struct Mesh {
    std::vector<double> vertices;  // x, y, z per vertex
    std::vector<int32_t> faces;   // four indices per face; a triangle repeats its third
};

struct WriteOptions {
    Encoding encoding = Encoding::Ascii;
    Scalar scalar = Scalar::Float32;  // binary bodies; ASCII bodies are rounded to it too
    std::string units = "mm";
    std::string name;                   // UTF-8; none when empty
    std::vector<std::string> comments;  // one `comment` line each
};

// The whole file as bytes.
std::string FormatGrid(const Grid& grid, const WriteOptions& options);
std::string FormatMeshes(const std::vector<Mesh>& meshes, const WriteOptions& options);

// Replaces `path` with `bytes` whole (fileio::ReplaceFile); on failure returns
// false with `error` set and `path` as it was.
bool WriteFile(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace pixgen
