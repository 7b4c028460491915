// Fuzz target of pixconv's readers. The input's first byte chooses the format
// ('0' PTX, '1' PLY, '2' OBJ, '3' STL, '4' OFF, other values by their
// remainder); the rest is the file's bytes. What a reader accepts must be a
// scan that PIX can hold; what it refuses must be refused with the file's
// name and nothing delivered.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "PixWriter.h"
#include "ScanConvert.h"
#include "fuzz_check.h"
#include "scan_checks.h"
#include "source_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const scanfiles::SourceFormat format = SourceFormatOf(data);
    const std::string_view bytes = SourceBytesOf(data, size);
    const std::string name = "input";
    std::vector<pix::Scan> scans;
    std::string error;
    if (!scanfiles::ReadSource(format, bytes, name, scans, error)) {
        FUZZ_CHECK(scans.empty(), "a refusal delivers nothing");
        FUZZ_CHECK(error.size() > name.size() + 2 && error.compare(0, name.size() + 2, name + ": ") == 0,
                   "a refusal names the file and says what is wrong");
        return 0;
    }
    FUZZ_CHECK(!scans.empty(), "an accepted file holds a scan");
    FUZZ_CHECK(format == scanfiles::SourceFormat::Ptx || scans.size() == 1, "a mesh file is one scan");
    for (const pix::Scan& scan : scans) {
        FUZZ_CHECK(scan.grid == (format == scanfiles::SourceFormat::Ptx), "PTX gives grids, the others meshes");
        if (scan.grid)
            CheckGrid(scan);
        else
            CheckMeshes(scan);
        const std::string header =
            pix::FormatHeader(scan, scanfiles::ConvertedWriteOptions(scan, pix::Encoding::Binary, name));
        FUZZ_CHECK(header.compare(0, 6, "PIX 1\n") == 0 && header.size() >= 11 &&
                       header.compare(header.size() - 11, 11, "end_header\n") == 0,
                   "the header is framed as PIX 1");
    }
    return 0;
}
