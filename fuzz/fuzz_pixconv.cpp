// Fuzz target of pixconv's readers. The input's first byte chooses the format
// ('0' PTX, '1' PLY, '2' OBJ, '3' STL, '4' OFF, other values by their
// remainder); the rest is the file's bytes. What a reader accepts must be a
// scan that PIX can hold; what it refuses must be refused with the file's
// name and nothing delivered.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "PixOutput.h"
#include "ScanConvert.h"
#include "fuzz_check.h"
#include "source_input.h"

namespace {

void CheckGrid(const scanfiles::Scan& scan) {
    FUZZ_CHECK(scan.rows >= 1 && scan.rows <= 100000 && scan.columns >= 1 && scan.columns <= 100000,
               "a grid has rows and columns within PIX's range");
    FUZZ_CHECK(scan.points.size() == size_t(scan.rows) * size_t(scan.columns) * 3,
               "a grid holds rows x columns points");
    FUZZ_CHECK(scan.meshes.empty(), "a grid comes without meshes");
    bool missing = false;
    for (size_t i = 0; i < scan.points.size(); i += 3) {
        const int nan = std::isnan(scan.points[i]) + std::isnan(scan.points[i + 1]) + std::isnan(scan.points[i + 2]);
        FUZZ_CHECK(nan == 0 || nan == 3, "a missing point is missing in all three coordinates");
        missing |= nan == 3;
        for (int k = 0; k < 3; ++k)
            FUZZ_CHECK(std::isnan(scan.points[i + k]) || std::isfinite(scan.points[i + k]), "grid points are finite");
    }
    FUZZ_CHECK(missing == scan.missing, "the grid says whether points are missing");
}

void CheckMeshes(const scanfiles::Scan& scan) {
    FUZZ_CHECK(!scan.meshes.empty() && scan.meshes.size() <= 1000000, "meshes come in a number PIX can hold");
    size_t vertices = 0;
    for (const scanfiles::Mesh& mesh : scan.meshes) {
        FUZZ_CHECK(mesh.vertices.size() % 3 == 0 && mesh.faces.size() % 4 == 0, "vertices and faces are whole");
        for (double v : mesh.vertices) FUZZ_CHECK(std::isfinite(v), "mesh vertices are finite");
        for (int32_t i : mesh.faces)
            FUZZ_CHECK(i >= 0 && size_t(i) < mesh.VertexCount(), "face indices lie in their mesh");
        vertices += mesh.VertexCount();
    }
    FUZZ_CHECK(vertices > 0, "a mesh file holds vertices");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const scanfiles::SourceFormat format = SourceFormatOf(data);
    const std::string_view bytes = SourceBytesOf(data, size);
    const std::string name = "input";
    std::vector<scanfiles::Scan> scans;
    std::string error;
    if (!scanfiles::ReadSource(format, bytes, name, scans, error)) {
        FUZZ_CHECK(scans.empty(), "a refusal delivers nothing");
        FUZZ_CHECK(error.size() > name.size() + 2 && error.compare(0, name.size() + 2, name + ": ") == 0,
                   "a refusal names the file and says what is wrong");
        return 0;
    }
    FUZZ_CHECK(!scans.empty(), "an accepted file holds a scan");
    FUZZ_CHECK(format == scanfiles::SourceFormat::Ptx || scans.size() == 1, "a mesh file is one scan");
    for (const scanfiles::Scan& scan : scans) {
        FUZZ_CHECK(scan.grid == (format == scanfiles::SourceFormat::Ptx), "PTX gives grids, the others meshes");
        if (scan.grid)
            CheckGrid(scan);
        else
            CheckMeshes(scan);
        const std::string header =
            scanfiles::FormatHeader(scan, scanfiles::ConvertedWriteOptions(scan, scanfiles::Encoding::Binary, name));
        FUZZ_CHECK(header.compare(0, 6, "PIX 1\n") == 0 && header.size() >= 11 &&
                       header.compare(header.size() - 11, 11, "end_header\n") == 0,
                   "the header is framed as PIX 1");
    }
    return 0;
}
