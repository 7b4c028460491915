// The header parser on text held in memory: what it accepts and what it
// makes of it. Refusals are covered file by file in test_ravscan_refusals.cpp.
#include <gtest/gtest.h>

#include <string>

#include "PixHeader.h"

using pix::Header;
using pix::ParseHeader;

namespace {

const std::string kGrid =
    "PIX 1\n"
    "encoding binary\n"
    "kind height-grid\n"
    "rows 2\n"
    "columns 3\n"
    "origin 10 20 -5\n"
    "spacing 0.5 0.25\n"
    "end_header\n";

}  // namespace

TEST(PixHeader, ReadsAHeightGridWithItsDefaultsAndBodyStart) {
    Header header;
    std::string error;
    const std::string file = kGrid + "BODY";
    ASSERT_TRUE(ParseHeader(file, header, error)) << error;
    EXPECT_EQ(header.encoding, pix::Encoding::Binary);
    EXPECT_EQ(header.kind, pix::Kind::HeightGrid);
    EXPECT_EQ(header.rows, 2);
    EXPECT_EQ(header.columns, 3);
    EXPECT_EQ(header.scalar, pix::Scalar::Float32);
    EXPECT_EQ(header.units, "mm");
    EXPECT_EQ(header.origin[0], 10);
    EXPECT_EQ(header.origin[1], 20);
    EXPECT_EQ(header.origin[2], -5);
    EXPECT_EQ(header.spacing[0], 0.5);
    EXPECT_EQ(header.spacing[1], 0.25);
    // The offset points at the first byte after the line end of end_header.
    EXPECT_EQ(file.substr(header.bodyOffset), "BODY");
    EXPECT_EQ(header.bodyLine, 9);
    // A height grid has one value per cell, 2 x 3 = 6, and the default float32 takes 4 bytes each,
    // which makes 24.
    EXPECT_EQ(header.BodyValueCount(), 6u);
    EXPECT_EQ(header.BinaryBodyBytes(), 24u);
}

TEST(PixHeader, BodySizesFollowKindAndScalar) {
    Header header;
    std::string error;
    ASSERT_TRUE(ParseHeader("PIX 1\nencoding binary\nkind point-grid\nrows 4\ncolumns 5\nscalar float64\nend_header\n",
                            header, error))
        << error;
    // A point grid has three coordinates per cell: 4 x 5 x 3 = 60 values, at 8 bytes each 480.
    EXPECT_EQ(header.BodyValueCount(), 60u);
    EXPECT_EQ(header.BinaryBodyBytes(), 480u);

    // Parses into the header that just held a float64 grid. The size check at the end expects 4
    // bytes per value, so the scalar must have gone back to its default. The mesh lines also stand
    // before the meshes count, which shows that the count need not come first.
    ASSERT_TRUE(
        ParseHeader("PIX 1\nkind meshes\nmesh 3 1\nencoding ascii\nmesh 8 6\nmeshes 2\nend_header\n", header, error))
        << error;
    ASSERT_EQ(header.meshes.size(), 2u);
    EXPECT_EQ(header.meshes[1].vertices, 8);
    EXPECT_EQ(header.meshes[1].faces, 6);
    // Each vertex has three values and each face four: 9 + 4 + 24 + 24 = 61 values, or 244 bytes.
    EXPECT_EQ(header.BodyValueCount(), 3u * 3 + 4 * 1 + 3 * 8 + 4 * 6);
    EXPECT_EQ(header.BinaryBodyBytes(), 4 * header.BodyValueCount());
}

TEST(PixHeader, LargestCountsFitWithoutOverflow) {
    Header header;
    std::string error;
    ASSERT_TRUE(
        ParseHeader("PIX 1\nencoding binary\nkind point-grid\nrows 100000\ncolumns 100000\n"
                    "scalar float64\nend_header\n",
                    header, error));
    // 240,000,000,000 bytes, far beyond 32 bits. The ull on the first factor makes the whole
    // product 64 bits wide; with plain int it would overflow in the test itself.
    EXPECT_EQ(header.BinaryBodyBytes(), 3ull * 8 * 100000 * 100000);
    ASSERT_TRUE(
        ParseHeader("PIX 1\nencoding binary\nkind meshes\nmeshes 2\nmesh 2147483647 2147483647\n"
                    "mesh 2147483647 2147483647\nend_header\n",
                    header, error));
    // Vertices and faces are equal in number, so each pair takes 3 + 4 = 7 values. Two meshes at 4
    // bytes per value come to 120,259,084,232 bytes.
    EXPECT_EQ(header.BinaryBodyBytes(), 2ull * 4 * 7 * 2147483647ull);
}

TEST(PixHeader, AcceptsCrLfBlanksEmptyLinesCommentsAndWritersKeywords) {
    // Mixes what writers may vary: CR LF line ends, tabs and leading blanks, empty lines, a
    // comment without text, and a keyword starting with x- that is repeated, which an ordinary
    // keyword may not be.
    const std::string file =
        "PIX 1\r\n"
        "\r\n"
        "   \t\r\n"
        "x-scanner Dr. Picza 3000 serial 17\r\n"
        "encoding\t\tascii  \r\n"
        "x-scanner repeated, any values\r\n"
        "comment\r\n"
        "comment ünïcödé ≠ ascii\r\n"
        "  kind   point-grid\r\n"
        "name  Vase für Åsa, 三号  \r\n"
        "units cm\r\n"
        "rows 1\r\n"
        "columns 1\r\n"
        "end_header\r\n"
        "1 2 3\r\n";
    Header header;
    std::string error;
    ASSERT_TRUE(ParseHeader(file, header, error)) << error;
    EXPECT_EQ(header.kind, pix::Kind::PointGrid);
    EXPECT_EQ(header.encoding, pix::Encoding::Ascii);
    EXPECT_EQ(header.units, "cm");
    // Blanks around the name are dropped, while the blanks and the non-ASCII bytes inside it are
    // kept.
    EXPECT_EQ(header.name, "Vase für Åsa, 三号");
    EXPECT_EQ(file.substr(header.bodyOffset), "1 2 3\r\n");
    EXPECT_EQ(header.bodyLine, 15);
}

TEST(PixHeader, EndHeaderOnTheLastLineWithoutLineEnd) {
    Header header;
    std::string error;
    const std::string file = "PIX 1\nencoding ascii\nkind meshes\nmeshes 0\nend_header";
    ASSERT_TRUE(ParseHeader(file, header, error)) << error;
    // With no line end to skip, the body starts at the end of the file and is empty, which suits a
    // file that declares zero meshes.
    EXPECT_EQ(header.bodyOffset, file.size());
    EXPECT_TRUE(header.meshes.empty());
}

TEST(PixHeader, OverlongLineIsRefusedWithItsNumber) {
    Header header;
    std::string error;
    const std::string file =
        "PIX 1\nencoding ascii\ncomment " + std::string(pix::kMaxHeaderLineBytes, 'a') + "\nend_header\n";
    EXPECT_FALSE(ParseHeader(file, header, error));
    EXPECT_EQ(error, "header line 3: line is longer than 65536 bytes");
}

TEST(PixHeader, KeywordsAreCaseSensitiveAndValuesExact) {
    Header header;
    std::string error;
    EXPECT_FALSE(ParseHeader("PIX 1\nEncoding ascii\n", header, error));
    EXPECT_EQ(error, "header line 2: unknown keyword 'Encoding'");
    EXPECT_FALSE(ParseHeader("PIX 1\nencoding ASCII\n", header, error));
    EXPECT_EQ(error, "header line 2: 'encoding' value 'ASCII' is not one of ascii, binary");
}

TEST(PixHeader, ScannerPositionIsOptionalAndExact) {
    Header header;
    std::string error;
    ASSERT_TRUE(ParseHeader(kGrid, header, error)) << error;
    // An absent position is an empty optional, so it cannot be confused with a scanner standing at
    // 0, 0, 0.
    EXPECT_FALSE(header.scanner.has_value());

    const std::string withScanner =
        "PIX 1\nencoding ascii\nkind point-grid\nrows 1\ncolumns 1\nscanner 512345.678 -5401234.567 "
        "1.5e2\nend_header\n";
    ASSERT_TRUE(ParseHeader(withScanner, header, error)) << error;
    ASSERT_TRUE(header.scanner.has_value());
    // Coordinates this large keep their decimals only as doubles, hence the exact comparison.
    EXPECT_EQ((*header.scanner)[0], 512345.678);
    EXPECT_EQ((*header.scanner)[1], -5401234.567);
    EXPECT_EQ((*header.scanner)[2], 150.0);

    // The expected text is only a part of the message, which may carry a line number before it and
    // more detail after it.
    const struct {
        const char* line;
        const char* error;
    } refused[] = {
        {"scanner 1 2", "keyword 'scanner' takes 3 values, found 2"},
        {"scanner 1 2 nan", "'scanner' value 'nan'"},
        {"scanner 1 2 3\nscanner 1 2 3", "keyword 'scanner' repeated (first on line 6)"},
    };
    for (const auto& c : refused) {
        const std::string file =
            "PIX 1\nencoding ascii\nkind point-grid\nrows 1\ncolumns 1\n" + std::string(c.line) + "\nend_header\n";
        EXPECT_FALSE(ParseHeader(file, header, error)) << c.line;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}
