// The PIX writer: the header's lines and order, the body's layout in ASCII and
// binary, and the file written to disk holding exactly the formatted bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "PixWriter.h"

namespace {

// Small scans built by hand are formatted by FormatHeader and FormatPix, and the text or bytes are
// compared with literals worked out beforehand. The builders HeightGrid, PointGrid and Triangle
// supply one scan of each kind, and Options sets how it is written. The last test formats a large
// grid and compares it with what WritePix leaves on disk.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// One number per point, row after row: 2 x 3 gives six, with the middle of the second row missing.
// The third origin value is not set here and appears as 0 in the header.
pix::Scan HeightGrid() {
    pix::Scan scan;
    scan.grid = scan.heights = true;
    scan.rows = 2;
    scan.columns = 3;
    scan.points = {0, 0.1, 0.2, 1, kNan, 1.2};
    scan.origin[0] = 10;
    scan.origin[1] = 20;
    scan.spacing[0] = 0.5;
    scan.spacing[1] = 0.25;
    return scan;
}

// Three numbers per point, so a missing point is three NaNs.
pix::Scan PointGrid() {
    pix::Scan scan;
    scan.grid = true;
    scan.rows = 1;
    scan.columns = 2;
    scan.points = {512345.678, 5401234.567, 0.1, kNan, kNan, kNan};
    scan.extraHeader = {"x-scanner-position 0 0 0"};
    return scan;
}

// Vertices are flat triples and a face is four indices, so 9 and 4 numbers give the header's "mesh
// 3 1". The triangle fills its fourth place by repeating its last corner.
pix::Scan Triangle() {
    pix::Scan scan;
    scan.meshes.resize(1);
    scan.meshes[0].vertices = {0.1, 0, 0, 1, 0, 0, 0, 1, 0};
    scan.meshes[0].faces = {0, 1, 2, 2};
    return scan;
}

pix::WriteOptions Options(pix::Encoding encoding, pix::Scalar scalar, std::string units = "", std::string name = "") {
    pix::WriteOptions options;
    options.encoding = encoding;
    options.scalar = scalar;
    options.units = std::move(units);
    options.name = std::move(name);
    return options;
}

// The scalar line stands only in binary headers, even for float32, and "missing nan" in those of
// the two grids, which hold NaNs. Empty units or names give no line. In the last case a line break
// inside the units would otherwise put a second "kind" line into the header.
TEST(PixOutput, TheHeaderHasOneOrderForEveryKindAndEncoding) {
    using pix::Encoding;
    using pix::Scalar;
    struct Case {
        const char* what;
        pix::Scan scan;
        pix::WriteOptions options;
        std::string header;
    } cases[] = {
        {"height-grid, ASCII, units, name and a comment", HeightGrid(),
         [] {
             auto o = Options(Encoding::Ascii, Scalar::Float32, "mm", "Relief");
             o.comments = {"made by hand"};
             return o;
         }(),
         "PIX 1\nencoding ascii\nkind height-grid\nunits mm\nname Relief\ncomment made by hand\nrows 2\ncolumns 3\n"
         "missing nan\norigin 10 20 0\nspacing 0.5 0.25\nend_header\n"},
        {"point-grid, binary, the writer's own lines last", PointGrid(), Options(Encoding::Binary, Scalar::Float64),
         "PIX 1\nencoding binary\nkind point-grid\nrows 1\ncolumns 2\nscalar float64\nmissing nan\n"
         "x-scanner-position 0 0 0\nend_header\n"},
        {"meshes, binary float32 says so", Triangle(), Options(Encoding::Binary, Scalar::Float32, "in"),
         "PIX 1\nencoding binary\nkind meshes\nunits in\nscalar float32\nmeshes 1\nmesh 3 1\nend_header\n"},
        {"a name or units of more than one line are left out", Triangle(),
         Options(Encoding::Ascii, Scalar::Float64, "mm\nkind x", "two\nlines"),
         "PIX 1\nencoding ascii\nkind meshes\nmeshes 1\nmesh 3 1\nend_header\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(pix::FormatHeader(c.scan, c.options), c.header) << c.what;
}

TEST(PixOutput, AsciiBodiesWriteRowsPointsAndFacesALineEachAtTheScalarsPrecision) {
    using pix::Encoding;
    using pix::Scalar;
    auto body = [](const pix::Scan& scan, Scalar scalar) {
        const std::string pix = pix::FormatPix(scan, Options(Encoding::Ascii, scalar));
        // "end_header\n" is 11 characters long, so the body starts 11 past the place where it is
        // found.
        return pix.substr(pix.find("end_header\n") + 11);
    };
    EXPECT_EQ(body(HeightGrid(), Scalar::Float64), "0 0.1 0.2\n1 nan 1.2\n");
    EXPECT_EQ(body(PointGrid(), Scalar::Float64), "512345.678 5401234.567 0.1\nnan nan nan\n");
    // float32: the float's shortest text.
    EXPECT_EQ(body(PointGrid(), Scalar::Float32), "512345.7 5401234.5 0.1\nnan nan nan\n");
    EXPECT_EQ(body(Triangle(), Scalar::Float64), "0.1 0 0\n1 0 0\n0 1 0\n0 1 2 2\n");
}

TEST(PixOutput, BinaryBodiesHoldTheScalarTypeAndInt32Faces) {
    const pix::Scan triangle = Triangle();
    for (pix::Scalar scalar : {pix::Scalar::Float32, pix::Scalar::Float64}) {
        const std::string pix = pix::FormatPix(triangle, Options(pix::Encoding::Binary, scalar));
        const std::string body = pix.substr(pix.find("end_header\n") + 11);
        const size_t size = scalar == pix::Scalar::Float32 ? 4 : 8;
        // Nine coordinates, then four int32 indices of 16 bytes together: 52 bytes for float32 and
        // 88 for float64.
        ASSERT_EQ(body.size(), 9 * size + 16);
        if (size == 4) {
            float first;
            std::memcpy(&first, body.data(), 4);
            EXPECT_EQ(first, 0.1f);
        } else {
            double first;
            std::memcpy(&first, body.data(), 8);
            // 0.1 has no exact binary form, so a value that had passed through a float would
            // differ from this double.
            EXPECT_EQ(first, 0.1);
        }
        int32_t face[4];
        std::memcpy(face, body.data() + 9 * size, 16);
        EXPECT_THAT(face, ::testing::ElementsAre(0, 1, 2, 2));
    }
}

// The file is written in pieces of a megabyte; what reaches it is the bytes
// FormatPix gives, for a body larger than several pieces.
TEST(PixOutput, TheFileHoldsExactlyTheFormattedBytes) {
    pix::Scan scan;
    scan.grid = true;
    scan.rows = 300;
    scan.columns = 700;
    // 300 x 700 points of three coordinates are 630000 numbers. Most of the roots are irrational
    // and take many digits as text; in binary they fill 5040000 bytes.
    for (size_t i = 0; i < size_t(scan.rows) * scan.columns * 3; ++i) scan.points.push_back(std::sqrt(double(i)));
    std::string pattern = (std::filesystem::temp_directory_path() / "pix-output-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path path = std::filesystem::path(pattern) / "grid.pix";
    // Both encodings go to the same path, the longer ASCII file first, so bytes left over from it
    // would show in the binary comparison.
    for (pix::Encoding encoding : {pix::Encoding::Ascii, pix::Encoding::Binary}) {
        const pix::WriteOptions options = Options(encoding, pix::Scalar::Float64, "m", "big");
        std::string error;
        ASSERT_TRUE(pix::WritePix(scan, options, path.string(), error)) << error;
        std::ifstream in(path, std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string formatted = pix::FormatPix(scan, options);
        // Guards the test itself: below three megabytes the body would no longer span several
        // pieces.
        EXPECT_GT(formatted.size(), 3u << 20);
        // Compared as a bool because EXPECT_EQ would print megabytes of data on a failure; the two
        // sizes are enough.
        EXPECT_TRUE(written == formatted) << written.size() << " bytes written, " << formatted.size() << " formatted";
    }
    std::filesystem::remove_all(pattern);
}

}  // namespace
