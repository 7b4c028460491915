#pragma once
// The text header of a PIX 1 file and its parser.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pix {

enum class Encoding { Ascii, Binary };

// The values are the data kinds the reader reports.
enum class Kind { HeightGrid = 1, PointGrid = 2, Meshes = 3 };

enum class Scalar { Float32, Float64 };

// One `mesh V F` line.
struct MeshSize {
    int32_t vertices = 0;
    int32_t faces = 0;
};

struct Header {
    Encoding encoding = Encoding::Ascii;
    Kind kind = Kind::HeightGrid;
    int32_t rows = 0;     // grids only
    int32_t columns = 0;  // grids only
    Scalar scalar = Scalar::Float32;
    double origin[3] = {0, 0, 0};  // height-grid only
    double spacing[2] = {0, 0};    // height-grid only
    std::vector<MeshSize> meshes;  // meshes only, in body order
    bool missingNan = false;       // grids only: `missing nan`, NaN marks a missing point
    std::string units = "mm";
    std::string name;  // UTF-8
    // The colour part after the body (`colour rgb`, `colour intensity`,
    // `colour rgb intensity`) and the intensities' limits
    // (`intensity-limits LO HI`).
    bool rgb = false;
    bool intensity = false;
    double intensityLimits[2] = {0, 1};
    std::optional<std::array<double, 3>> scanner;  // `scanner X Y Z`, where the scanner stood
    size_t bodyOffset = 0;                         // byte offset of the body in the file
    int bodyLine = 0;                              // file line on which the body starts (1-based)

    // Numbers the body holds: heights, coordinates and face indices.
    uint64_t BodyValueCount() const;
    // Exact size of a binary body in bytes, the colour part left out.
    uint64_t BinaryBodyBytes() const;
    // Points the colour part holds an entry for: a grid's points, or the
    // meshes' vertices.
    uint64_t ColourPointCount() const;
    // Exact size of a binary colour part in bytes (0 without one).
    uint64_t BinaryColourBytes() const;
};

// The values of the header's `units` keyword: what a scan's coordinates
// measure ("ft" the international foot of 0.3048 m, "us-ft" the US survey
// foot of 1200/3937 m), or "unitless" for a scan whose source says no units.
inline constexpr const char* kUnitNames[] = {"mm", "cm", "m", "in", "ft", "us-ft", "unitless"};
inline constexpr int kUnitCount = 7;

// Longest header line accepted, line end included.
constexpr size_t kMaxHeaderLineBytes = 64 * 1024;
// Upper bounds from the format.
constexpr int32_t kMaxGridSide = 100000;
constexpr int32_t kMaxMeshes = 1000000;

// Checks that `fileStart`, the first bytes of a file (at least
// kSignatureBytes of them, or the whole file, of `fileSize` bytes: 0 when
// unknown), opens with the line "PIX 1". On failure returns false and sets
// `error` ("file is empty", "header line 1: expected 'PIX 1' ...", or for a
// file of another format its name and what reads it: "this is a LAS file, not
// a PIX file: pixconv converts it ..."); bytes that are not text are never
// quoted.
bool CheckFirstLine(std::string_view fileStart, std::string& error, uint64_t fileSize = 0);

// Parses the header at the start of `file`. On success fills `header` (its
// bodyOffset says where the body starts) and returns true. On failure returns
// false and sets `error` to what is wrong and where ("header line 4: unknown
// keyword 'texture'"), without the file name.
bool ParseHeader(std::string_view file, Header& header, std::string& error);

}  // namespace pix
