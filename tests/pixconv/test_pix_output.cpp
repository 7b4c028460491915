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

#include "PixOutput.h"

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

scanfiles::Scan HeightGrid() {
    scanfiles::Scan scan;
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

scanfiles::Scan PointGrid() {
    scanfiles::Scan scan;
    scan.grid = true;
    scan.rows = 1;
    scan.columns = 2;
    scan.points = {512345.678, 5401234.567, 0.1, kNan, kNan, kNan};
    scan.extraHeader = {"x-scanner-position 0 0 0"};
    return scan;
}

scanfiles::Scan Triangle() {
    scanfiles::Scan scan;
    scan.meshes.resize(1);
    scan.meshes[0].vertices = {0.1, 0, 0, 1, 0, 0, 0, 1, 0};
    scan.meshes[0].faces = {0, 1, 2, 2};
    return scan;
}

scanfiles::WriteOptions Options(scanfiles::Encoding encoding, scanfiles::Scalar scalar, std::string units = "",
                                std::string name = "") {
    scanfiles::WriteOptions options;
    options.encoding = encoding;
    options.scalar = scalar;
    options.units = std::move(units);
    options.name = std::move(name);
    return options;
}

TEST(PixOutput, TheHeaderHasOneOrderForEveryKindAndEncoding) {
    using scanfiles::Encoding;
    using scanfiles::Scalar;
    struct Case {
        const char* what;
        scanfiles::Scan scan;
        scanfiles::WriteOptions options;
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
    for (const Case& c : cases) EXPECT_EQ(scanfiles::FormatHeader(c.scan, c.options), c.header) << c.what;
}

TEST(PixOutput, AsciiBodiesWriteRowsPointsAndFacesALineEachAtTheScalarsPrecision) {
    using scanfiles::Encoding;
    using scanfiles::Scalar;
    auto body = [](const scanfiles::Scan& scan, Scalar scalar) {
        const std::string pix = scanfiles::FormatPix(scan, Options(Encoding::Ascii, scalar));
        return pix.substr(pix.find("end_header\n") + 11);
    };
    EXPECT_EQ(body(HeightGrid(), Scalar::Float64), "0 0.1 0.2\n1 nan 1.2\n");
    EXPECT_EQ(body(PointGrid(), Scalar::Float64), "512345.678 5401234.567 0.1\nnan nan nan\n");
    // float32: the float's shortest text.
    EXPECT_EQ(body(PointGrid(), Scalar::Float32), "512345.7 5401234.5 0.1\nnan nan nan\n");
    EXPECT_EQ(body(Triangle(), Scalar::Float64), "0.1 0 0\n1 0 0\n0 1 0\n0 1 2 2\n");
}

TEST(PixOutput, BinaryBodiesHoldTheScalarTypeAndInt32Faces) {
    const scanfiles::Scan triangle = Triangle();
    for (scanfiles::Scalar scalar : {scanfiles::Scalar::Float32, scanfiles::Scalar::Float64}) {
        const std::string pix = scanfiles::FormatPix(triangle, Options(scanfiles::Encoding::Binary, scalar));
        const std::string body = pix.substr(pix.find("end_header\n") + 11);
        const size_t size = scalar == scanfiles::Scalar::Float32 ? 4 : 8;
        ASSERT_EQ(body.size(), 9 * size + 16);
        if (size == 4) {
            float first;
            std::memcpy(&first, body.data(), 4);
            EXPECT_EQ(first, 0.1f);
        } else {
            double first;
            std::memcpy(&first, body.data(), 8);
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
    scanfiles::Scan scan;
    scan.grid = true;
    scan.rows = 300;
    scan.columns = 700;
    for (size_t i = 0; i < size_t(scan.rows) * scan.columns * 3; ++i) scan.points.push_back(std::sqrt(double(i)));
    std::string pattern = (std::filesystem::temp_directory_path() / "pix-output-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path path = std::filesystem::path(pattern) / "grid.pix";
    for (scanfiles::Encoding encoding : {scanfiles::Encoding::Ascii, scanfiles::Encoding::Binary}) {
        const scanfiles::WriteOptions options = Options(encoding, scanfiles::Scalar::Float64, "m", "big");
        std::string error;
        ASSERT_TRUE(scanfiles::WritePix(scan, options, path.string(), error)) << error;
        std::ifstream in(path, std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string formatted = scanfiles::FormatPix(scan, options);
        EXPECT_GT(formatted.size(), 3u << 20);
        EXPECT_TRUE(written == formatted) << written.size() << " bytes written, " << formatted.size() << " formatted";
    }
    std::filesystem::remove_all(pattern);
}

}  // namespace
