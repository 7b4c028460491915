// Fuzz target of the LAS reader. The input's first byte chooses the classes
// kept (0: every point; else the classes whose number modulo 8 equals the
// byte modulo 8); the rest is the file's bytes. What the reader accepts must
// be one cloud that PIX can hold, in units PIX names; what it refuses must be
// refused with the file's name and nothing delivered.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "PixHeader.h"
#include "PixWriter.h"
#include "ScanConvert.h"
#include "fuzz_check.h"
#include "scan_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    scanfiles::ReadSettings settings;
    if (data[0] != 0) {
        settings.classes = std::vector<bool>(256, false);
        for (size_t c = data[0] % 8; c < 256; c += 8) (*settings.classes)[c] = true;
    }
    size_t reported = 0;
    settings.progress = [&](size_t done, size_t total) {
        FUZZ_CHECK(done <= total && done >= reported, "progress moves forward to its total");
        reported = done;
    };
    const std::string name = "input";
    std::vector<pix::Scan> scans;
    std::string error;
    if (!scanfiles::ReadSource(scanfiles::SourceFormat::Las, bytes, name, scans, error, settings)) {
        FUZZ_CHECK(scans.empty(), "a refusal delivers nothing");
        FUZZ_CHECK(error.size() > name.size() + 2 && error.compare(0, name.size() + 2, name + ": ") == 0,
                   "a refusal names the file and says what is wrong");
        return 0;
    }
    FUZZ_CHECK(scans.size() == 1, "a LAS file is one scan");
    const pix::Scan& scan = scans[0];
    CheckMeshes(scan);
    FUZZ_CHECK(scan.PointsOnly() && scan.meshes.size() == 1, "a LAS file is one cloud");
    const pix::Mesh& mesh = scan.meshes[0];
    FUZZ_CHECK(mesh.colours.rgb.empty() || mesh.colours.rgb.size() == mesh.vertices.size(), "a colour per point");
    FUZZ_CHECK(mesh.colours.intensity.empty() || mesh.colours.intensity.size() == mesh.VertexCount(),
               "an intensity per point");
    FUZZ_CHECK(mesh.colours.intensity.empty() || mesh.colours.intensityLimits[0] < mesh.colours.intensityLimits[1],
               "the intensity limits hold a range");
    bool named = false;
    for (const char* units : pix::kUnitNames) named |= scan.units == units;
    FUZZ_CHECK(named, "the units are a PIX units name");
    for (const std::string& note : scan.notes)
        FUZZ_CHECK(note.compare(0, name.size() + 2, name + ": ") == 0, "a note names the file");
    const std::string header =
        pix::FormatHeader(scan, scanfiles::ConvertedWriteOptions(scan, pix::Encoding::Binary, name));
    FUZZ_CHECK(header.compare(0, 6, "PIX 1\n") == 0, "the header is framed as PIX 1");
    return 0;
}
