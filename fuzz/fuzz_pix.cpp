// Fuzz target of the PIX reader: each input is a file handed to
// Ravscan::ReadPIXFile as a user's scan would be. The file lives in memory (a
// memfd opened through /proc/self/fd), so the reader runs unchanged, from
// opening the file to its last check.
#include <cmath>
#include <cstdint>
#include <string>

#include "Ravscan.h"
#include "fuzz_check.h"
#include "memory_file.h"

namespace {

void CheckMesh(const ON_Mesh& mesh) {
    const int vertices = mesh.m_V.Count();
    FUZZ_CHECK(vertices == 0 || mesh.HasDoublePrecisionVertices(), "mesh vertices are kept in double precision");
    for (int v = 0; v < vertices; ++v) {
        const ON_3dPoint p = mesh.Vertex(v);
        FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z), "mesh vertices are finite");
    }
    for (int f = 0; f < mesh.m_F.Count(); ++f)
        for (int k = 0; k < 4; ++k)
            FUZZ_CHECK(mesh.m_F[f].vi[k] >= 0 && mesh.m_F[f].vi[k] < vertices, "face indices lie in their mesh");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MemoryFile file;
    file.Hold(data, size);

    int dataKind = -1, rows = -1, columns = -1;
    ON_3dPointArray points;
    ON_ClassArray<ON_Mesh> meshes;
    const int read = Ravscan::ReadPIXFile(file.path, dataKind, rows, columns, points, meshes);

    if (read == 0) {
        FUZZ_CHECK(dataKind == 0 && rows == 0 && columns == 0, "a refusal reports no kind and no size");
        FUZZ_CHECK(points.Count() == 0 && meshes.Count() == 0, "a refusal delivers nothing");
        const std::string error = Ravscan::GetError().ToUtf8();
        const std::string prefix = file.path.ToUtf8() + ": ";
        FUZZ_CHECK(error.size() > prefix.size() && error.compare(0, prefix.size(), prefix) == 0,
                   "a refusal names the file and says what is wrong");
        return 0;
    }
    FUZZ_CHECK(read == 1, "the reader answers 0 or 1");
    FUZZ_CHECK(size > 0, "an empty file is refused");
    if (dataKind == 3) {
        FUZZ_CHECK(rows == 0 && columns == 0 && points.Count() == 0, "meshes come without a grid");
        for (int m = 0; m < meshes.Count(); ++m) CheckMesh(meshes[m]);
        return 0;
    }
    FUZZ_CHECK(dataKind == 1 || dataKind == 2, "the data kind is 1, 2 or 3");
    FUZZ_CHECK(rows >= 1 && columns >= 1 && meshes.Count() == 0, "a grid has rows and columns");
    FUZZ_CHECK(int64_t(points.Count()) == int64_t(rows) * columns, "a grid holds rows x columns points");
    // A grid's points take at least two bytes of file each (one number and a
    // separator), so what is delivered never outgrows the file.
    FUZZ_CHECK(size_t(points.Count()) <= size, "a grid is no larger than its file");
    for (int i = 0; i < points.Count(); ++i)
        FUZZ_CHECK(std::isfinite(points[i].x) && std::isfinite(points[i].y) && std::isfinite(points[i].z),
                   "grid points are finite");
    return 0;
}
