// The PTX reader: scanner grids with their transformation, missing points and
// several scans per file.
#include <array>
#include <cmath>

#include "reader_test.h"

using scanfiles::SourceFormat;

namespace {

// Header of a scan of COLUMNS x ROWS, rotated a quarter turn about Z and
// moved to a survey position.
std::string Header(int columns, int rows, const char* translation = "512000 5401000 200") {
    return std::to_string(columns) + "\n" + std::to_string(rows) +
           "\n512000 5401000 200\n0 1 0\n-1 0 0\n0 0 1\n"
           "0 1 0 0\n-1 0 0 0\n0 0 1 0\n" +
           translation + " 1\n";
}

// The coordinates are flat triples, and a point counts as missing only when all three are NaN.
bool Missing(const std::vector<double>& p, size_t point) {
    return std::isnan(p[point * 3]) && std::isnan(p[point * 3 + 1]) && std::isnan(p[point * 3 + 2]);
}

// The file lists points down each column, while the scan holds them row by row. With three rows
// and two columns, point k of the file lands at (k % 3) * 2 + k / 3: the third line, "1.25 2 3",
// has k = 2 and is found at index 4.
TEST(PtxReader, AppliesTheTransformationAndLaysColumnsOutAsTheScannersColumns) {
    // Two columns of three rows, listed column by column; one point not measured.
    const std::string ptx = Header(2, 3) +
                            "1 0 0 0.5\n"
                            "0 0 0 0.5\n"
                            "1.25 2 3 0.5 10 20 30\n"
                            "4 5 6 0.1\n"
                            "7 8 9 0.1\n"
                            "0.001 0.002 0.003 0.3\r\n";
    ReadResult r = ReadText(SourceFormat::Ptx, ptx);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.scans.size(), 1u);
    const pix::Scan& scan = r.scans[0];
    EXPECT_TRUE(scan.grid);
    // The file gives columns before rows, so the 2 and 3 passed to Header come back as three rows
    // of two.
    EXPECT_EQ(scan.rows, 3);
    EXPECT_EQ(scan.columns, 2);
    EXPECT_TRUE(scan.missing);
    // Floats near 5401000 lie 0.5 apart and could not hold 5401000.001.
    EXPECT_TRUE(scan.needsDoubles);
    // p' = [x y z 1] M: x' = -y + 512000, y' = x + 5401000, z' = z + 200.
    const std::vector<std::vector<double>> want = {
        {512000, 5401001, 200},       {512000 - 5.0, 5401004, 206},    {0, 0, 0} /* missing */,
        {512000 - 8.0, 5401007, 209}, {512000 - 2.0, 5401001.25, 203}, {512000 - 0.002, 5401000.001, 200.003},
    };
    ASSERT_EQ(scan.points.size(), want.size() * 3);
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        // NaN equals nothing, itself included, so this point needs its own check. Its line is "0 0
        // 0", which must not turn into the bare translation.
        if (i == 2) {
            EXPECT_TRUE(Missing(scan.points, i));
            continue;
        }
        for (int k = 0; k < 3; ++k) EXPECT_EQ(scan.points[i * 3 + k], want[i][k]);
    }
    EXPECT_THAT(scan.extraHeader,
                ::testing::ElementsAre("x-scanner-position 512000 5401000 200", "x-scanner-axes 0 1 0 -1 0 0 0 0 1"));
    EXPECT_EQ(scan.scanner, (std::array<double, 3>{512000, 5401000, 200}));
}

TEST(PtxReader, AScannerLeftAtTheOriginStandsWhereTheMatrixTakesIt) {
    const std::string ptx = "1\n1\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n0 1 0 0\n-1 0 0 0\n0 0 1 0\n10 20 1.5 1\n1 2 3\n";
    ReadResult r = ReadText(SourceFormat::Ptx, ptx);
    ASSERT_TRUE(r.ok) << r.error;
    // A position of 0 0 0 does go through the matrix, which leaves just the translation row.
    EXPECT_EQ(r.scans[0].scanner, (std::array<double, 3>{10, 20, 1.5}));
    // The quarter turn takes 1 2 3 to -2 1 3, and adding 10 20 1.5 gives 8 21 4.5.
    EXPECT_EQ(r.scans[0].points, (std::vector<double>{8, 21, 4.5}));
}

TEST(PtxReader, ScanWithoutInvalidPointsHasNoMissingPointsAndKeepsEveryDigit) {
    const std::string ptx = std::string("1\n2\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n") +
                            "512345.678 5401234.567 0.000001\n-0.125 0 0\n";
    ReadResult r = ReadText(SourceFormat::Ptx, ptx);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.scans[0].missing);
    // The matrix is the identity, so the numbers must come back exactly as parsed. The second
    // point has two zero coordinates but is still measured: only three zeros mark a missing one.
    EXPECT_EQ(r.scans[0].points, (std::vector<double>{512345.678, 5401234.567, 0.000001, -0.125, 0, 0}));
}

TEST(PtxReader, EachScanOfTheFileIsAGridOfItsOwn) {
    // Blank lines between the scans and after the last one are passed over.
    const std::string ptx = Header(1, 2, "0 0 0") + "1 1 1\n2 2 2\n\n" + Header(2, 1, "10 0 0") + "3 3 3\n0 0 0\n\n";
    ReadResult r = ReadText(SourceFormat::Ptx, ptx);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.scans.size(), 2u);
    EXPECT_EQ(r.scans[0].rows, 2);
    EXPECT_EQ(r.scans[0].columns, 1);
    EXPECT_FALSE(r.scans[0].missing);
    EXPECT_EQ(r.scans[0].points, (std::vector<double>{-1, 1, 1, -2, 2, 2}));
    EXPECT_EQ(r.scans[1].rows, 1);
    EXPECT_EQ(r.scans[1].columns, 2);
    EXPECT_TRUE(r.scans[1].missing);
    // The second scan uses its own matrix: x' = -3 + 10 = 7.
    EXPECT_EQ(r.scans[1].points[0], 7);
    EXPECT_TRUE(Missing(r.scans[1].points, 1));
}

TEST(PtxReader, RefusesDamagedFilesSayingWhere) {
    const std::string head = Header(2, 2);                    // 10 lines
    // Appended after a faulty line so that the 2 x 2 points claimed are all there, and the refusal
    // can come only from the faulty line.
    const std::string fill = "9 9 9\n9 9 9\n9 9 9\n9 9 9\n";  // enough lines for the points claimed
    ExpectRefusals(
        SourceFormat::Ptx,
        {
            {"empty", "", "the file is empty"},
            {"blank", "\n  \n", "holds no scan"},
            {"columns not a number", "two\n2\n", "line 1: expected the number of columns"},
            {"zero rows", "2\n0\n", "line 2: the number of rows 0 is not from 1 to 100000"},
            {"too many columns", "100001\n1\n", "line 1: the number of columns 100001"},
            {"position short", "2\n2\n1 2\n", "line 3: the scanner position needs 3 numbers"},
            {"axis word", "2\n2\n0 0 0\n1 0 x\n", "line 4: the scanner X axis holds \"x\", not a number"},
            {"matrix row long", "2\n2\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0 0\n",
             "line 7: the transformation row has more than 4"},
            {"ends in header", "2\n2\n0 0 0\n1 0 0\n0 1 0\n", "line 6: the file ends before scanner Z axis"},
            {"claims more than file",
             "1000\n1000\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n1 2 3\n",
             "line 10: the scan claims 1000 x 1000 points, more than the rest of the file can hold"},
            {"truncated points", head + "1 2 3\n4 5 6\n7 8 9\n",
             "line 14: the file ends before all its points are listed"},
            {"coordinate nan", head + "1 2 3\nnan 0 0\n" + fill, "line 12: point coordinate \"nan\" is not a number"},
            {"coordinate inf", head + "1 2 3\n1 inf 0\n" + fill, "line 12: point coordinate \"inf\""},
            {"coordinate overflow", head + "1e999 2 3\n" + fill, "line 11: point coordinate \"1e999\""},
            {"two coordinates", head + "1 2\n" + fill, "line 11: a point line needs x, y and z"},
            {"intensity word", head + "1 2 3 bright\n" + fill, "line 11: point value \"bright\" is not a number"},
            {"eight numbers", head + "1 2 3 4 5 6 7 8\n" + fill, "line 11: a point line holds more than 7 numbers"},
            {"blank point line", head + "1 2 3\n\n4 5 6\n7 8 9\n", "line 12: a point line needs x, y and z"},
            {"transformed beyond range",
             "1\n1\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1e308 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n1e10 1 1\n",
             "line 11: the transformation takes this point beyond the range of numbers"},
            {"garbage after scan", head + "1 2 3\n4 5 6\n7 8 9\n1 1 1\nrest\n",
             "line 15: expected the number of columns"},
        });
}

}  // namespace
