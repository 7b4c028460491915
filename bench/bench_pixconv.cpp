// Reading the source formats of pixconv: our PLY reader next to assimp's on
// the same bytes (binary float and ASCII), and the PTX reader, each on a
// 1000 x 1000 grid held in memory. Links scanfiles and assimp.
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ScanReaders.h"

namespace {

// Makes scan files in memory and times parsing them. MakePly and MakePtx take their points from
// Coordinate and write them as file bytes, once per benchmark and before its loop. The loop then
// parses those bytes into new objects each time, so freeing the result is timed as well.
// Throughput is reported in input bytes, which makes readers comparable on the same input but not
// across formats of different size.
constexpr int kSide = 1000;

// k picks x, y or z. Neighbours are 0.01 apart on a large offset, finer than a float can resolve
// there: near 512000 its steps are about 0.03.
double Coordinate(int r, int c, int k) {
    const double values[3] = {512000.0 + c * 0.01, 5401000.0 + r * 0.01,
                              100.0 + std::sin(r * 0.01) * std::cos(c * 0.013)};
    return values[k];
}

void AppendNumber(std::string& out, double v) {
    char text[32];
    // to_chars adds no terminator, so the length comes from its end pointer. The shortest exact
    // form of a double fits easily in 32 characters.
    out.append(text, size_t(std::to_chars(text, text + sizeof text, v).ptr - text));
}

// A grid of kSide x kSide vertices and its quads.
std::string MakePly(bool binary) {
    // The header has to announce exactly the faces written below: 999 * 999 = 998001.
    const int faces = (kSide - 1) * (kSide - 1);
    std::string out = std::string("ply\nformat ") + (binary ? "binary_little_endian" : "ascii") + " 1.0\n";
    out += "element vertex " + std::to_string(kSide * kSide) + "\n";
    out += binary ? "property float x\nproperty float y\nproperty float z\n"
                  : "property double x\nproperty double y\nproperty double z\n";
    out += "element face " + std::to_string(faces) + "\nproperty list uchar int vertex_indices\nend_header\n";
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)
            for (int k = 0; k < 3; ++k) {
                if (binary) {
                    // Takes the offsets off x and y before narrowing to float, so the 0.01 steps
                    // survive. For y the two parts add up to 5401000, and row 2 is stored as 0.02;
                    // z has no offset removed.
                    const float f = float(Coordinate(r, c, k) - (k < 2 ? 512000.0 + (k == 1 ? 4889000.0 : 0) : 0));
                    out.append(reinterpret_cast<const char*>(&f), 4);
                } else {
                    AppendNumber(out, Coordinate(r, c, k));
                    out += k == 2 ? '\n' : ' ';
                }
            }
    for (int r = 0; r + 1 < kSide; ++r)
        for (int c = 0; c + 1 < kSide; ++c) {
            // Corners go round the quad; the first is 0, 1, 1001, 1000.
            const int32_t quad[4] = {r * kSide + c, r * kSide + c + 1, (r + 1) * kSide + c + 1, (r + 1) * kSide + c};
            if (binary) {
                // One count byte and four 32-bit indices, 17 bytes per face, as the header's list
                // property declares.
                out += char(4);
                out.append(reinterpret_cast<const char*>(quad), sizeof quad);
            } else {
                out += "4";
                for (int32_t i : quad) out += " " + std::to_string(i);
                out += '\n';
            }
        }
    return out;
}

std::string MakePtx() {
    std::string out = std::to_string(kSide) + "\n" + std::to_string(kSide) + "\n";
    // Scanner position and axes, then the 4 x 4 transform, all identity, so the coordinates stand
    // as written.
    out += "0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n";
    // PTX stores points column by column, so the column is the outer loop here, unlike in MakePly.
    for (int c = 0; c < kSide; ++c)
        for (int r = 0; r < kSide; ++r) {
            for (int k = 0; k < 3; ++k) {
                AppendNumber(out, Coordinate(r, c, k));
                out += ' ';
            }
            // Intensity, then red, green and blue.
            out += "0.5 120 130 140\n";
        }
    return out;
}

void OurPly(benchmark::State& state, bool binary) {
    const std::string bytes = MakePly(binary);
    for (auto _ : state) {
        std::vector<pix::Scan> scans;
        std::string error;
        if (!scanfiles::ReadPly(bytes, "bench.ply", scans, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(scans.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void AssimpPly(benchmark::State& state, bool binary) {
    const std::string bytes = MakePly(binary);
    for (auto _ : state) {
        Assimp::Importer importer;
        // The bytes carry no file name, so the hint names the format; flags of 0 ask for no
        // post-processing. The importer owns the scene and frees it at the end of the iteration.
        const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), 0, "ply");
        if (!scene) state.SkipWithError(importer.GetErrorString());
        benchmark::DoNotOptimize(scene);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void OurPtx(benchmark::State& state) {
    const std::string bytes = MakePtx();
    for (auto _ : state) {
        std::vector<pix::Scan> scans;
        std::string error;
        if (!scanfiles::ReadPtx(bytes, "bench.ptx", scans, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(scans.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

}  // namespace

BENCHMARK_CAPTURE(OurPly, binary_float, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AssimpPly, binary_float, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OurPly, ascii_double, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AssimpPly, ascii_double, false)->Unit(benchmark::kMillisecond);
BENCHMARK(OurPtx)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
