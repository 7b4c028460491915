// Fuzz target of the conversion's round trip: what a converter's reader
// accepts (the input's first byte chooses the format as in the pixconv target:
// '0' PTX, '1' PLY, '2' OBJ, '3' STL, '4' OFF, other values by their
// remainder; the rest is the file's bytes) is written by the PIX writer as
// pixconv writes it, in ASCII and in binary, and read by the module's PIX
// reader. The reader must accept the file and give back the same numbers bit
// for bit: every grid point (a missing one as the unset point), every mesh
// vertex as a double, every face. The scan handed to the module in memory
// (Ravscan::ReadPIXScan) must give the same.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "PixWriter.h"
#include "Ravscan.h"
#include "ScanConvert.h"
#include "fuzz_check.h"
#include "memory_file.h"
#include "source_input.h"

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SamePoint(const ON_3dPoint& read, const double* written) {
    return SameBits(read.x, written[0]) && SameBits(read.y, written[1]) && SameBits(read.z, written[2]);
}

void CheckGrid(const pix::Scan& scan, int dataKind, int rows, int columns, const ON_3dPointArray& points) {
    FUZZ_CHECK(dataKind == 2 && rows == scan.rows && columns == scan.columns, "a point-grid keeps its size");
    FUZZ_CHECK(size_t(points.Count()) * 3 == scan.points.size(), "a point-grid keeps its points");
    for (int i = 0; i < points.Count(); ++i) {
        const double* written = &scan.points[3 * size_t(i)];
        if (std::isnan(written[0]))
            FUZZ_CHECK(points[i] == ON_3dPoint::UnsetPoint, "a missing point reads back missing");
        else
            FUZZ_CHECK(SamePoint(points[i], written), "a grid point reads back bit for bit");
    }
}

void CheckMeshes(const pix::Scan& scan, int dataKind, const ON_ClassArray<ON_Mesh>& meshes) {
    FUZZ_CHECK(dataKind == 3 && size_t(meshes.Count()) == scan.meshes.size(), "the meshes come back, all of them");
    for (int m = 0; m < meshes.Count(); ++m) {
        const ON_Mesh& read = meshes[m];
        const pix::Mesh& written = scan.meshes[size_t(m)];
        FUZZ_CHECK(size_t(read.m_V.Count()) == written.VertexCount() && size_t(read.m_F.Count()) == written.FaceCount(),
                   "a mesh keeps its vertex and face counts");
        FUZZ_CHECK(read.m_V.Count() == 0 || read.HasDoublePrecisionVertices(), "mesh vertices come back as doubles");
        for (int v = 0; v < read.m_V.Count(); ++v)
            FUZZ_CHECK(SamePoint(read.m_dV[v], &written.vertices[3 * size_t(v)]), "a vertex reads back bit for bit");
        for (int f = 0; f < read.m_F.Count(); ++f)
            for (int k = 0; k < 4; ++k)
                FUZZ_CHECK(read.m_F[f].vi[k] == written.faces[4 * size_t(f) + size_t(k)], "a face keeps its corners");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const scanfiles::SourceFormat format = SourceFormatOf(data);
    const std::string_view bytes = SourceBytesOf(data, size);
    std::vector<pix::Scan> scans;
    std::string error;
    if (!scanfiles::ReadSource(format, bytes, "input", scans, error)) return 0;

    static MemoryFile file;
    for (const pix::Scan& scan : scans) {
        for (pix::Encoding encoding : {pix::Encoding::Ascii, pix::Encoding::Binary}) {
            const std::string pix = pix::FormatPix(scan, scanfiles::ConvertedWriteOptions(scan, encoding, "input"));
            file.Hold(reinterpret_cast<const uint8_t*>(pix.data()), pix.size());
            int dataKind = 0, rows = 0, columns = 0;
            ON_3dPointArray points;
            ON_ClassArray<ON_Mesh> meshes;
            const int read = Ravscan::ReadPIXFile(file.path, dataKind, rows, columns, points, meshes);
            if (read != 1) std::fprintf(stderr, "refused: %s\n", Ravscan::GetError().ToUtf8().c_str());
            FUZZ_CHECK(read == 1, "the module's reader accepts what the writer wrote");
            if (scan.grid)
                CheckGrid(scan, dataKind, rows, columns, points);
            else
                CheckMeshes(scan, dataKind, meshes);
        }
        // The same scan handed to the module in memory, as morvane hands it.
        pix::Scan handed = scan;
        int dataKind = 0, rows = 0, columns = 0;
        ON_3dPointArray points;
        ON_ClassArray<ON_Mesh> meshes;
        const int read = Ravscan::ReadPIXScan(handed, dataKind, rows, columns, points, meshes);
        if (read != 1) std::fprintf(stderr, "refused: %s\n", Ravscan::GetError().ToUtf8().c_str());
        FUZZ_CHECK(read == 1, "the module takes in memory what the writer would write");
        if (scan.grid)
            CheckGrid(scan, dataKind, rows, columns, points);
        else
            CheckMeshes(scan, dataKind, meshes);
    }
    return 0;
}
