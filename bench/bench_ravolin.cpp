// Reading PIX scans with Ravscan::ReadPIXFile, next to a plain read of the same
// file's bytes, so that the cost of parsing and converting shows as the ratio
// between the two. Links ravolin and benchmark::benchmark.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "PixWriter.h"
#include "Ravscan.h"

namespace {

constexpr int kRows = 1000;
constexpr int kColumns = 1000;

enum class Body { Float32, Float64, Ascii, PointsFloat32 };

// A smooth relief of kRows x kColumns, so the numbers look like a scan's.
double Height(int r, int c) { return 5.0 * std::sin(r * 0.01) * std::cos(c * 0.013) + 0.001 * ((r * 7 + c * 13) % 17); }

// The file of BODY, written by the PIX library's writer.
std::string MakeFile(Body body) {
    pix::Scan scan;
    scan.grid = true;
    scan.rows = kRows;
    scan.columns = kColumns;
    scan.heights = body != Body::PointsFloat32;
    scan.spacing[0] = scan.spacing[1] = 0.1;
    scan.points.reserve(size_t(kRows) * kColumns * (scan.heights ? 1 : 3));
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            if (!scan.heights) scan.points.insert(scan.points.end(), {double(float(c * 0.1)), double(float(r * 0.1))});
            scan.points.push_back(Height(r, c));
        }
    }
    pix::WriteOptions options;
    options.encoding = body == Body::Ascii ? pix::Encoding::Ascii : pix::Encoding::Binary;
    options.scalar = body == Body::Float64 ? pix::Scalar::Float64 : pix::Scalar::Float32;
    return pix::FormatPix(scan, options);
}

// The benchmark files, written once into a temporary folder and removed at exit.
class BenchFiles {
public:
    static const std::string& Path(Body body) {
        static BenchFiles files;
        return files.m_paths[static_cast<int>(body)];
    }

private:
    BenchFiles() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-ravolin-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        m_folder = pattern;
        const char* names[] = {"grid-float32.pix", "grid-float64.pix", "grid-ascii.pix", "points-float32.pix"};
        for (int i = 0; i < 4; ++i) {
            m_paths[i] = (m_folder / names[i]).string();
            const std::string bytes = MakeFile(static_cast<Body>(i));
            std::FILE* file = std::fopen(m_paths[i].c_str(), "wb");
            if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
            std::fclose(file);
        }
    }
    ~BenchFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::filesystem::path m_folder;
    std::string m_paths[4];
};

// The floor: open, size and read the whole file into one buffer.
void RawRead(benchmark::State& state, Body body) {
    const std::string& path = BenchFiles::Path(body);
    int64_t bytes = 0;
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        struct stat info {};
        ::fstat(fd, &info);
        auto buffer = std::make_unique_for_overwrite<char[]>(size_t(info.st_size));
        size_t done = 0;
        while (done < size_t(info.st_size)) {
            const ssize_t got = ::read(fd, buffer.get() + done, size_t(info.st_size) - done);
            if (got <= 0) break;
            done += size_t(got);
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.get());
        bytes += int64_t(done);
    }
    state.SetBytesProcessed(bytes);
}

void ReadPix(benchmark::State& state, Body body) {
    const CString path(BenchFiles::Path(body).c_str());
    int64_t bytes = 0;
    for (auto _ : state) {
        int dataKind = 0, rows = 0, columns = 0;
        ON_3dPointArray points;
        ON_ClassArray<ON_Mesh> meshes;
        if (!Ravscan::ReadPIXFile(path, dataKind, rows, columns, points, meshes)) {
            state.SkipWithError(Ravscan::GetError().ToUtf8().c_str());
            break;
        }
        benchmark::DoNotOptimize(points.Array());
        bytes += int64_t(std::filesystem::file_size(BenchFiles::Path(body)));
    }
    state.SetBytesProcessed(bytes);
    state.counters["points"] = kRows * kColumns;
}

// What handing over a million points costs on its own: the 24 MB of the point
// array, allocated and written once, with no file involved.
void FillPointArray(benchmark::State& state) {
    for (auto _ : state) {
        ON_3dPointArray points;
        points.Reserve(size_t(kRows) * kColumns);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) points.Append(ON_3dPoint(c * 0.1, r * 0.1, 1.0));
        benchmark::DoNotOptimize(points.Array());
    }
}

}  // namespace

BENCHMARK(FillPointArray)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RawRead, HeightGridFloat32, Body::Float32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadPix, HeightGridFloat32, Body::Float32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RawRead, HeightGridFloat64, Body::Float64)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadPix, HeightGridFloat64, Body::Float64)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RawRead, PointGridFloat32, Body::PointsFloat32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadPix, PointGridFloat32, Body::PointsFloat32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RawRead, HeightGridAscii, Body::Ascii)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadPix, HeightGridAscii, Body::Ascii)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
