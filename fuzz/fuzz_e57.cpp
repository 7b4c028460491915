// Fuzz target of the E57 reader. The input's first byte chooses whether the
// pages' checksums are made right before reading (even: so that the fuzzer
// reaches the header, the XML and the packets behind them) or left as they
// come (odd: the checks themselves); the rest is the file's bytes. What the
// reader accepts must be scans that PIX can hold; what it refuses must be
// refused with the file's name and nothing delivered.
#include <cstdint>
#include <string>
#include <vector>

#include "PixWriter.h"
#include "ScanConvert.h"
#include "e57/E57PagedFile.h"
#include "fuzz_check.h"
#include "scan_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0)
        for (size_t page = 0; (page + 1) * 1024 <= bytes.size(); ++page) {
            auto* p = reinterpret_cast<uint8_t*>(bytes.data()) + page * 1024;
            const uint32_t crc = scanfiles::e57::Crc32c(p, 1020);
            p[1020] = uint8_t(crc >> 24), p[1021] = uint8_t(crc >> 16), p[1022] = uint8_t(crc >> 8),
            p[1023] = uint8_t(crc);
        }
    const std::string name = "input";
    std::vector<pix::Scan> scans;
    std::string error;
    if (!scanfiles::ReadSource(scanfiles::SourceFormat::E57, bytes, name, scans, error)) {
        FUZZ_CHECK(scans.empty(), "a refusal delivers nothing");
        FUZZ_CHECK(error.size() > name.size() + 2 && error.compare(0, name.size() + 2, name + ": ") == 0,
                   "a refusal names the file and says what is wrong");
        return 0;
    }
    FUZZ_CHECK(!scans.empty(), "an accepted file holds a scan");
    for (const pix::Scan& scan : scans) {
        if (scan.grid) {
            CheckGrid(scan);
        } else {
            CheckMeshes(scan);
            for (const pix::Mesh& mesh : scan.meshes) FUZZ_CHECK(mesh.faces.empty(), "an E57 cloud has no faces");
        }
        for (const std::string& note : scan.notes)
            FUZZ_CHECK(note.compare(0, name.size() + 2, name + ": ") == 0, "a note names the file");
        const std::string header =
            pix::FormatHeader(scan, scanfiles::ConvertedWriteOptions(scan, pix::Encoding::Binary, name));
        FUZZ_CHECK(header.compare(0, 6, "PIX 1\n") == 0, "the header is framed as PIX 1");
    }
    std::vector<std::string> layers = scanfiles::LayerNames("input.e57", scans);
    FUZZ_CHECK(layers.size() == scans.size(), "a layer per scan");
    return 0;
}
