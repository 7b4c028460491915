// Files Ravscan::ReadPIXFile accepts, and exactly what it hands back.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "PixTestFiles.h"
#include "PixWriter.h"
#include "ScanShapes.h"
#include "cad/host.h"

namespace {

// Allows the few last-place units of EXPECT_DOUBLE_EQ, for coordinates that are sums such as
// origin plus step. Tests that need the exact double compare points with EXPECT_EQ instead.
void ExpectPoint(const ON_3dPoint& p, double x, double y, double z) {
    EXPECT_DOUBLE_EQ(p.x, x);
    EXPECT_DOUBLE_EQ(p.y, y);
    EXPECT_DOUBLE_EQ(p.z, z);
}

// Compares the indices in order, so a face whose corners were rotated or turned round fails. A
// triangle is given with its third index twice.
void ExpectFace(const ON_MeshFace& face, int a, int b, int c, int d) {
    EXPECT_EQ(face.vi[0], a);
    EXPECT_EQ(face.vi[1], b);
    EXPECT_EQ(face.vi[2], c);
    EXPECT_EQ(face.vi[3], d);
}

}  // namespace

TEST(RavscanRead, FormatExampleGivesItsSixPointsInOrder) {
    ReadResult read = ReadPix(FixturePath("format-example.pix"));
    ASSERT_EQ(read.result, 1) << read.error;
    // The kinds in these tests are 1 for a height grid, 2 for a point grid and 3 for meshes.
    EXPECT_EQ(read.dataKind, 1);
    EXPECT_EQ(read.rows, 2);
    EXPECT_EQ(read.columns, 3);
    EXPECT_EQ(read.meshes.Count(), 0);
    ASSERT_EQ(read.points.Count(), 6);
    // Exactly: every coordinate here is the nearest double to the decimal.
    EXPECT_EQ(read.points[0], ON_3dPoint(10, 20, 0));
    // Points run along a row first: x grows by 0.5 from column to column, and y by 0.25 from the
    // third point to the fourth, where the second row starts.
    EXPECT_EQ(read.points[1], ON_3dPoint(10.5, 20, 0.1));
    EXPECT_EQ(read.points[2], ON_3dPoint(11, 20, 0.2));
    EXPECT_EQ(read.points[3], ON_3dPoint(10, 20.25, 1));
    EXPECT_EQ(read.points[4], ON_3dPoint(10.5, 20.25, 1.1));
    EXPECT_EQ(read.points[5], ON_3dPoint(11, 20.25, 1.2));
}

TEST(RavscanRead, BinaryHeightGridFloat64) {
    ReadResult read = ReadPix(FixturePath("valid-binary-height-float64.pix"));
    ASSERT_EQ(read.result, 1) << read.error;
    EXPECT_EQ(read.dataKind, 1);
    ASSERT_EQ(read.points.Count(), 4);
    // origin (1, 2, 3), spacing (0.5, -1), heights 0.25 -1.5 / 0.001 12345.678
    ExpectPoint(read.points[0], 1, 2, 3.25);
    // Column 1 of row 0: x is 1 + 0.5, y stays 2 and z is 3 - 1.5. The negative y spacing shows in
    // the next row, where y is 2 - 1 = 1.
    ExpectPoint(read.points[1], 1.5, 2, 1.5);
    ExpectPoint(read.points[2], 1, 1, 3.001);
    ExpectPoint(read.points[3], 1.5, 1, 12348.678);
}

TEST(RavscanRead, BinaryPointGridFloat32IsTheDefaultScalar) {
    ReadResult read = ReadPix(FixturePath("valid-binary-point-float32.pix"));
    ASSERT_EQ(read.result, 1) << read.error;
    // A point grid stores x, y and z for a point, so there is no origin or spacing to add.
    EXPECT_EQ(read.dataKind, 2);
    EXPECT_EQ(read.rows, 1);
    EXPECT_EQ(read.columns, 2);
    ASSERT_EQ(read.points.Count(), 2);
    ExpectPoint(read.points[0], 1.5, -2.25, 3);
    // These values are exact in float32, so widening them to double brings no rounding into the
    // comparison.
    ExpectPoint(read.points[1], 0.125, 1e6, -7);
}

TEST(RavscanRead, BinaryMeshesKeepOrderTrianglesAndQuads) {
    ReadResult read = ReadPix(FixturePath("valid-binary-meshes.pix"));
    ASSERT_EQ(read.result, 1) << read.error;
    EXPECT_EQ(read.dataKind, 3);
    // A meshes file has no grid, so rows, columns and points come back as zero and empty, not as
    // the -1 that ReadResult starts with.
    EXPECT_EQ(read.rows, 0);
    EXPECT_EQ(read.columns, 0);
    EXPECT_EQ(read.points.Count(), 0);
    ASSERT_EQ(read.meshes.Count(), 2);
    const ON_Mesh& triangle = read.meshes[0];
    ASSERT_EQ(triangle.m_V.Count(), 3);
    ASSERT_EQ(triangle.m_F.Count(), 1);
    EXPECT_EQ(triangle.m_V[1], ON_3fPoint(1, 0, 0));
    // The repeated last index is how openNURBS stores a triangle in a face of four, and IsTriangle
    // goes by it.
    ExpectFace(triangle.m_F[0], 0, 1, 2, 2);
    EXPECT_TRUE(triangle.m_F[0].IsTriangle());
    const ON_Mesh& square = read.meshes[1];
    ASSERT_EQ(square.m_V.Count(), 4);
    ASSERT_EQ(square.m_F.Count(), 2);
    EXPECT_EQ(square.m_V[2], ON_3fPoint(2, 2, 5));
    ExpectFace(square.m_F[0], 0, 1, 2, 3);
    EXPECT_TRUE(square.m_F[0].IsQuad());
    // A triangle after a quad in the same mesh, with falling indices: the reader must not sort
    // them or start the face at another corner.
    ExpectFace(square.m_F[1], 3, 2, 1, 1);
}

// Meshes keep every digit of their coordinates in double precision: binary
// float64, and ASCII whatever the magnitude; the floats of m_V follow.
TEST(RavscanRead, MeshVerticesKeepTheFilesDoubles) {
    // Coordinates of this size are too coarse as floats. Near 5401234 neighbouring floats are 0.5
    // apart and near 512345 about 0.03, so steps of 1 cm are lost.
    const ON_3dPoint georeferenced[] = {{512345.678, 5401234.567, 300.0},
                                        {512345.688, 5401234.567, 300.0},
                                        {512345.678, 5401234.577, 300.004},
                                        {512345.688, 5401234.577, 300.01}};
    TempFolder folder;
    const std::string ascii =
        folder.Write("ascii.pix",
                     "PIX 1\nencoding ascii\nkind meshes\nmeshes 1\nmesh 4 2\nend_header\n"
                     "512345.678 5401234.567 300\n512345.688 5401234.567 300\n512345.678 5401234.577 300.004\n"
                     "512345.688 5401234.577 300.01\n0 1 3 2\n0 1 3 3\n");
    // The binary fixture and the ASCII text describe the same mesh, so one set of expected values
    // serves both.
    for (const std::string& path : {FixturePath("valid-binary-meshes-float64.pix"), ascii}) {
        SCOPED_TRACE(path);
        ReadResult read = ReadPix(path);
        ASSERT_EQ(read.result, 1) << read.error;
        ASSERT_EQ(read.meshes.Count(), 1);
        const ON_Mesh& mesh = read.meshes[0];
        // Without double vertices Vertex would have just the floats of m_V to offer, and the exact
        // comparisons below could not hold.
        ASSERT_TRUE(mesh.HasDoublePrecisionVertices());
        ASSERT_EQ(mesh.m_V.Count(), 4);
        for (int v = 0; v < 4; ++v) {
            EXPECT_EQ(mesh.Vertex(v), georeferenced[v]) << "vertex " << v;
            // The float copy must be the double rounded once, as the ON_3fPoint conversion does
            // it.
            EXPECT_EQ(mesh.m_V[v], ON_3fPoint(georeferenced[v])) << "vertex " << v;
        }
        // Neighbours 1 cm apart stay apart (as floats they would be one point).
        EXPECT_EQ(mesh.m_V[0], mesh.m_V[1]);
        // The x values 512345.678 and 512345.688 round to the same float, which is why m_V agrees
        // above while the doubles differ.
        EXPECT_NE(mesh.Vertex(0), mesh.Vertex(1));
        ExpectFace(mesh.m_F[0], 0, 1, 3, 2);
        ExpectFace(mesh.m_F[1], 0, 1, 3, 3);
    }
}

TEST(RavscanRead, MeshCoordinatesBeyondFloat32AndScalarInAMeshesFile) {
    // Once refused as beyond a float32 vertex: a double holds it.
    ReadResult large = ReadPix(FixturePath("valid-ascii-vertex-beyond-float32.pix"));
    ASSERT_EQ(large.result, 1) << large.error;
    ASSERT_EQ(large.meshes.Count(), 1);
    // The largest float is about 3.4e38, so 1e300 can come back from the double vertices alone.
    EXPECT_EQ(large.meshes[0].Vertex(1), ON_3dPoint(1e300, 0, 0));
    // `scalar` is a meshes keyword now; float32 stays the default.
    ReadResult none = ReadPix(FixturePath("valid-binary-meshes-none-scalar-float32.pix"));
    ASSERT_EQ(none.result, 1) << none.error;
    EXPECT_EQ(none.dataKind, 3);
    // A file of no meshes is a success with an empty array, not a failure.
    EXPECT_EQ(none.meshes.Count(), 0);
}

TEST(RavscanRead, CrLfBlankLinesWritersKeywordsUtf8AndTrailingWhiteSpace) {
    ReadResult read = ReadPix(FixturePath("valid-crlf-extras.pix"));
    ASSERT_EQ(read.result, 1) << read.error;
    EXPECT_EQ(read.dataKind, 2);
    ASSERT_EQ(read.points.Count(), 2);
    ExpectPoint(read.points[0], 1, 2, 3);
    ExpectPoint(read.points[1], -4.5, 5, 0.6);
}

TEST(RavscanRead, AsciiBodyMayEndWithoutLineEndAndNoMeshesIsData) {
    TempFolder folder;
    // The body is three numbers spread over lines, after a blank line and a tab. White space of
    // any length separates them, and the last one, "3.", ends with the file. 1e2 gives 100 and
    // -2E-1 gives -0.2.
    ReadResult grid = ReadPix(folder.Write(
        "grid.pix", "PIX 1\nencoding ascii\nkind point-grid\nrows 1\ncolumns 1\nend_header\n\n\t1e2   -2E-1\n3."));
    ASSERT_EQ(grid.result, 1) << grid.error;
    ASSERT_EQ(grid.points.Count(), 1);
    ExpectPoint(grid.points[0], 100, -0.2, 3);

    // With no meshes the file ends at its header. The empty body must be accepted in both
    // encodings and not taken for a truncated one.
    for (const char* encoding : {"ascii", "binary"}) {
        ReadResult none = ReadPix(folder.Write(
            "none.pix", std::string("PIX 1\nencoding ") + encoding + "\nkind meshes\nmeshes 0\nend_header\n"));
        ASSERT_EQ(none.result, 1) << none.error;
        EXPECT_EQ(none.dataKind, 3);
        EXPECT_EQ(none.meshes.Count(), 0);
    }
}

TEST(RavscanRead, LargestFiniteCoordinatesAreAccepted) {
    pix::Scan grid;
    grid.grid = true;
    grid.rows = 1;
    grid.columns = 2;
    // Two points close to the largest double, about 1.797e308, and the smallest positive one,
    // 4.9e-324. The distance in x between them is itself too large for a double, so a reader that
    // relied on such differences would meet infinity.
    grid.points = {1.7e308, 1.7e308, -1.7e308, -1.7e308, -1.7e308, 4.9e-324};
    pix::WriteOptions options;
    // Float64 is required here, because these coordinates are far outside what a float32 can hold.
    options.scalar = pix::Scalar::Float64;
    TempFolder folder;
    for (pix::Encoding encoding : {pix::Encoding::Ascii, pix::Encoding::Binary}) {
        options.encoding = encoding;
        ReadResult read = ReadPix(folder.Write("large.pix", pix::FormatPix(grid, options)));
        ASSERT_EQ(read.result, 1) << read.error;
        ASSERT_EQ(read.points.Count(), 2);
        // Compared exactly: neither writer nor reader may round the tiny value to zero or the
        // large ones to infinity.
        EXPECT_EQ(read.points[0], ON_3dPoint(1.7e308, 1.7e308, -1.7e308));
        EXPECT_EQ(read.points[1], ON_3dPoint(-1.7e308, -1.7e308, 4.9e-324));
    }
}

TEST(RavscanRead, SuccessReplacesWhatTheArraysHeld) {
    int dataKind = 0, rows = 0, columns = 0;
    ON_3dPointArray points;
    // Old content in both arrays. A reader that appended would give 7 points and 1 mesh instead of
    // 6 and none.
    points.Append(ON_3dPoint(9, 9, 9));
    ON_ClassArray<ON_Mesh> meshes;
    meshes.AppendNew();
    ASSERT_EQ(Ravscan::ReadPIXFile(CString(FixturePath("format-example.pix").c_str()), dataKind, rows, columns, points,
                                   meshes),
              1);
    EXPECT_EQ(points.Count(), 6);
    ExpectPoint(points[0], 10, 20, 0);
    EXPECT_EQ(meshes.Count(), 0);
}

TEST(RavscanRead, NonAsciiPathIsOpened) {
    TempFolder folder;
    const std::string path =
        folder.Write("Scan für Åsa 三号.pix", "PIX 1\nencoding ascii\nkind meshes\nmeshes 0\nend_header\n");
    // The path goes in as a wide string, the way the file prompt hands it over.
    const CString wide(path.c_str());
    int dataKind = 0, rows = 0, columns = 0;
    ON_3dPointArray points;
    ON_ClassArray<ON_Mesh> meshes;
    // Called directly so that the wide path goes straight in. The error text is evaluated just for
    // the failure message.
    EXPECT_EQ(Ravscan::ReadPIXFile(wide, dataKind, rows, columns, points, meshes), 1) << Ravscan::GetError().ToUtf8();
    EXPECT_EQ(dataKind, 3);
}

// Missing points come through as ON_3dPoint::UnsetPoint in their place, the
// grid keeping its rows and columns; every other point as without holes.
TEST(RavscanRead, MissingPointsAreUnsetPointsInTheirPlace) {
    const ON_3dPoint unset = ON_3dPoint::UnsetPoint;
    struct Case {
        const char* fixture;
        int dataKind, rows, columns;
        std::vector<ON_3dPoint> points;
    };
    // In a height grid the file lacks just the height, yet the whole point becomes unset: the
    // second point of the first case has a known place, x 10.5 and y 20, and still loses it. Holes
    // may come first, last or fill the grid, which is still accepted.
    const Case cases[] = {
        {"valid-missing-ascii-height.pix",
         1,
         2,
         3,
         {{10, 20, 0}, unset, {11, 20, 0.2}, unset, {10.5, 20.25, 1.1}, unset}},
        {"valid-missing-binary-point-float32.pix", 2, 2, 2, {{1, 2, 3}, unset, {4, 5, 6}, unset}},
        {"valid-missing-binary-height-float64.pix", 1, 1, 3, {unset, {1, 0, 3.5}, {2, 0, 0}}},
        {"valid-missing-ascii-all.pix", 2, 1, 3, {unset, unset, unset}},
        {"valid-missing-none.pix", 1, 2, 3, {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {0, 1, 3}, {1, 1, 4}, {2, 1, 5}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fixture);
        ReadResult read = ReadPix(FixturePath(test.fixture));
        ASSERT_EQ(read.result, 1) << read.error;
        EXPECT_EQ(read.dataKind, test.dataKind);
        EXPECT_EQ(read.rows, test.rows);
        EXPECT_EQ(read.columns, test.columns);
        // Holes count as points, so the 2 x 3 grid has 6 even with three of them missing.
        ASSERT_EQ(read.points.Count(), int(test.points.size()));
        for (int i = 0; i < read.points.Count(); ++i)
            EXPECT_EQ(read.points[i], test.points[size_t(i)]) << "point " << i;
    }
}

// Files written by pixgen's writer, read back: every kind, encoding and scalar.
struct RoundTrip {
    // Chooses the generator and the branch of the test. Anything but "meshes" and "relief" is
    // treated as a turntable.
    const char* shape;  // relief, turntable or meshes
    pix::Encoding encoding;
    pix::Scalar scalar;
    // The default lets the parameter rows without holes leave this out.
    double holes = 0;  // percent of the grid's points missing
};

class RavscanRoundTrip : public testing::TestWithParam<RoundTrip> {};

// Builds a scan, writes it with the chosen options, reads it back and compares it with the source
// in memory. The source keeps its doubles, so the expected values first go through stored, which
// applies the loss the file format causes. Meshes are checked first and return early; the two
// grids share the rest.
TEST_P(RavscanRoundTrip, ReadsBackWhatWasWritten) {
    const RoundTrip& trip = GetParam();
    pix::WriteOptions options;
    options.units = "mm";
    options.encoding = trip.encoding;
    options.scalar = trip.scalar;
    options.name = "round trip";
    TempFolder folder;
    // What the file holds of a value: float64 keeps it; binary float32 rounds it
    // to a float; ASCII float32 writes the float's shortest decimal text.
    auto stored = [&trip](double v) {
        // A float64 file keeps the value in both encodings, because ASCII writes enough digits to
        // give the same double back.
        if (trip.scalar == pix::Scalar::Float64) return v;
        if (trip.encoding == pix::Encoding::Binary) return double(float(v));
        // The shortest text of a float fits easily in 32 characters. to_chars adds no terminating
        // zero, so the string below is built from the returned end.
        char text[32];
        auto end = std::to_chars(text, text + sizeof text, float(v)).ptr;
        // The text is read as a double, not as a float. The float nearest 0.1 is written "0.1" and
        // comes back as the double 0.1, whereas binary float32 gives 0.10000000149011612.
        return std::strtod(std::string(text, end).c_str(), nullptr);
    };

    if (std::string(trip.shape) == "meshes") {
        std::vector<pixgen::Mesh> source = pixgen::MakeMeshes(4, 30, 5);
        const double georeferenced[3] = {512345.678, 5401234.567, 300.0};
        // The meshes are moved to far coordinates for float64 only; as floats, neighbouring
        // vertices there could fall together.
        if (trip.scalar == pix::Scalar::Float64) pixgen::MoveMeshes(source, georeferenced);
        pix::Scan scan;
        scan.meshes = source;
        ReadResult read = ReadPix(folder.Write("meshes.pix", pix::FormatPix(scan, options)));
        ASSERT_EQ(read.result, 1) << read.error;
        EXPECT_EQ(read.dataKind, 3);
        ASSERT_EQ(read.meshes.Count(), 4);
        for (int m = 0; m < 4; ++m) {
            const ON_Mesh& mesh = read.meshes[m];
            // The source arrays are flat, three numbers per vertex and four indices per face.
            // Checking the counts first keeps the loops below inside them.
            ASSERT_EQ(size_t(mesh.m_V.Count()) * 3, source[m].vertices.size());
            ASSERT_EQ(size_t(mesh.m_F.Count()) * 4, source[m].faces.size());
            for (int v = 0; v < mesh.m_V.Count(); ++v)
                ASSERT_EQ(mesh.Vertex(v),
                          ON_3dPoint(stored(source[m].vertices[3 * v]), stored(source[m].vertices[3 * v + 1]),
                                     stored(source[m].vertices[3 * v + 2])));
            for (int f = 0; f < mesh.m_F.Count(); ++f)
                for (int k = 0; k < 4; ++k) ASSERT_EQ(mesh.m_F[f].vi[k], source[m].faces[4 * f + k]);
        }
        // The rest of the test needs a grid.
        return;
    }

    const bool relief = std::string(trip.shape) == "relief";
    const pixgen::Grid grid = relief ? pixgen::MakeRelief(7, 5, 3, pixgen::kReliefNoise, trip.holes)
                                     : pixgen::MakeTurntable(4, 9, 3, pixgen::kTurntableNoise, trip.holes);
    ReadResult read = ReadPix(folder.Write("grid.pix", pix::FormatPix(grid, options)));
    ASSERT_EQ(read.result, 1) << read.error;
    EXPECT_EQ(read.dataKind, relief ? 1 : 2);
    EXPECT_EQ(read.rows, grid.rows);
    EXPECT_EQ(read.columns, grid.columns);
    // Missing points keep their place, so the count is rows times columns with or without holes.
    // It also guards the indexing below.
    ASSERT_EQ(read.points.Count(), grid.rows * grid.columns);
    int missing = 0;
    for (int r = 0; r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            // The index of the point in row order. It is widened to size_t before multiplying, and
            // the source array is indexed with it or with three times it.
            const size_t i = size_t(r) * grid.columns + c;
            const ON_3dPoint& p = read.points[int(i)];
            // A relief holds one height per point and a turntable three coordinates, so the hole
            // is looked up at i or at the x in 3 * i. With i = 5 that is entry 5 or entry 15.
            if (std::isnan(grid.points[relief ? i : 3 * i])) {
                ASSERT_EQ(p, ON_3dPoint::UnsetPoint) << "row " << r << ", column " << c;
                ++missing;
            } else if (relief) {
                // Only the height goes through stored. x and y are never in the body but come from
                // origin and spacing, and the exact comparison asks the reader for the same sum in
                // double.
                ASSERT_EQ(p, ON_3dPoint(grid.origin[0] + c * grid.spacing[0], grid.origin[1] + r * grid.spacing[1],
                                        grid.origin[2] + stored(grid.points[i])))
                    << "row " << r << ", column " << c;
            } else {
                // Here all three coordinates are in the body, so all three go through stored.
                ASSERT_EQ(p, ON_3dPoint(stored(grid.points[3 * i]), stored(grid.points[3 * i + 1]),
                                        stored(grid.points[3 * i + 2])))
                    << "row " << r << ", column " << c;
            }
        }
        if (!relief) {
            // A turntable row is a ring that ends on its first point. This holds with holes as
            // well: both ends must be there or both must be unset.
            EXPECT_EQ(read.points[r * grid.columns], read.points[r * grid.columns + grid.columns - 1]);
        }
    }
    if (trip.holes > 0) {
        // A lower bound, cut to a whole number: 30 percent of 35 points is 10.5, so at least 10
        // must be missing. It keeps the test from passing with holes that were never made.
        EXPECT_GE(missing, int(trip.holes / 100 * grid.rows * grid.columns));
    } else {
        // Without holes in the source no point may come back unset.
        EXPECT_EQ(missing, 0);
    }
}

// Fifteen combinations, with holes tried for both grids in both encodings. A new row needs its own
// mix of shape, encoding, scalar and holes, because its test name is made from these.
INSTANTIATE_TEST_SUITE_P(KindsEncodingsScalars, RavscanRoundTrip,
                         testing::Values(RoundTrip{"relief", pix::Encoding::Ascii, pix::Scalar::Float32},
                                         RoundTrip{"relief", pix::Encoding::Ascii, pix::Scalar::Float64},
                                         RoundTrip{"relief", pix::Encoding::Binary, pix::Scalar::Float32},
                                         RoundTrip{"relief", pix::Encoding::Binary, pix::Scalar::Float64},
                                         RoundTrip{"turntable", pix::Encoding::Ascii, pix::Scalar::Float64},
                                         RoundTrip{"turntable", pix::Encoding::Binary, pix::Scalar::Float32},
                                         RoundTrip{"turntable", pix::Encoding::Binary, pix::Scalar::Float64},
                                         RoundTrip{"relief", pix::Encoding::Ascii, pix::Scalar::Float64, 30},
                                         RoundTrip{"relief", pix::Encoding::Binary, pix::Scalar::Float32, 30},
                                         RoundTrip{"turntable", pix::Encoding::Ascii, pix::Scalar::Float32, 30},
                                         RoundTrip{"turntable", pix::Encoding::Binary, pix::Scalar::Float64, 30},
                                         RoundTrip{"meshes", pix::Encoding::Ascii, pix::Scalar::Float32},
                                         RoundTrip{"meshes", pix::Encoding::Binary, pix::Scalar::Float32},
                                         RoundTrip{"meshes", pix::Encoding::Ascii, pix::Scalar::Float64},
                                         RoundTrip{"meshes", pix::Encoding::Binary, pix::Scalar::Float64}),
                         [](const testing::TestParamInfo<RoundTrip>& info) {
                             // GoogleTest wants unique names of letters, digits and underscores.
                             // The ending WithHoles separates rows that are otherwise the same, as
                             // in reliefAsciiFloat64 and reliefAsciiFloat64WithHoles.
                             return std::string(info.param.shape) +
                                    (info.param.encoding == pix::Encoding::Ascii ? "Ascii" : "Binary") +
                                    (info.param.scalar == pix::Scalar::Float32 ? "Float32" : "Float64") +
                                    (info.param.holes > 0 ? "WithHoles" : "");
                         });

// The committed samples, as samples/README.md describes them.
TEST(RavscanSamples, EachSampleReadsAsDescribed) {
    struct Sample {
        const char* file;
        int dataKind, rows, columns, meshes;
    };
    // The two sizes in a file name do not have one fixed order: relief-40x30 has 30 rows and 40
    // columns, while vase-turntable-24x37 has 24 rows and 37 columns. The expected values follow
    // the files, so check the order when adding a sample.
    const Sample samples[] = {
        {"relief-40x30-ascii.pix", 1, 30, 40, 0},
        {"vase-turntable-24x37-binary.pix", 2, 24, 37, 0},
        {"cylinder-section-20x25-binary-float64.pix", 1, 20, 25, 0},
        {"meshes-3-ascii.pix", 3, 0, 0, 3},
        {"relief-holes-40x30-ascii.pix", 1, 30, 40, 0},
        {"vase-holes-24x37-binary.pix", 2, 24, 37, 0},
        {"vase-georeferenced-24x37-binary-float64.pix", 2, 24, 37, 0},
    };
    for (const Sample& sample : samples) {
        ReadResult read = ReadPix(SamplePath(sample.file));
        ASSERT_EQ(read.result, 1) << read.error;
        EXPECT_EQ(read.dataKind, sample.dataKind) << sample.file;
        EXPECT_EQ(read.rows, sample.rows) << sample.file;
        EXPECT_EQ(read.columns, sample.columns) << sample.file;
        // This also covers the meshes sample, where 0 times 0 asks for no points.
        EXPECT_EQ(read.points.Count(), sample.rows * sample.columns) << sample.file;
        EXPECT_EQ(read.meshes.Count(), sample.meshes) << sample.file;
    }
}

TEST(RavscanSamples, TurntableRowsAreClosedRingsAtOneHeightEach) {
    ReadResult read = ReadPix(SamplePath("vase-turntable-24x37-binary.pix"));
    ASSERT_EQ(read.result, 1) << read.error;
    for (int r = 0; r < read.rows; ++r) {
        // Points lie row after row in one array, so this is the first point of ring r, and row[c]
        // stays inside the ring for c below columns.
        const ON_3dPoint* row = read.points.Array() + r * read.columns;
        // The 37 columns hold 36 positions, with the last repeating the first. The comparison is
        // exact, so closing the ring by a nearly equal point would fail.
        EXPECT_EQ(row[0], row[read.columns - 1]) << "row " << r;
        // Guards against a ring shrunk to one point, which would pass the closing check as well.
        EXPECT_NE(row[0], row[1]) << "row " << r;
        for (int c = 1; c < read.columns; ++c) EXPECT_EQ(row[c].z, row[0].z);
    }
}

// The samples with holes miss the share of points their README line gives;
// the vase's broken rings still end on their first point.
TEST(RavscanSamples, HolesSamplesMissTheirShareOfPoints) {
    const struct {
        const char* file;
        double percent;
    } samples[] = {{"relief-holes-40x30-ascii.pix", 8}, {"vase-holes-24x37-binary.pix", 6}};
    for (const auto& sample : samples) {
        ReadResult read = ReadPix(SamplePath(sample.file));
        ASSERT_EQ(read.result, 1) << read.error;
        int missing = 0;
        // The comparison counts as 1 for an unset point and 0 for any other.
        for (int i = 0; i < read.points.Count(); ++i) missing += read.points[i] == ON_3dPoint::UnsetPoint;
        // The share is rounded to whole points: 8 percent of 30 x 40 = 1200 gives 96, and 6
        // percent of 24 x 37 = 888 is 53.28, which gives 53.
        EXPECT_EQ(missing, int(std::lround(sample.percent / 100 * read.points.Count()))) << sample.file;
    }
    // Read again for the rings alone. The first and last points of a row must agree even where
    // they are missing, so a hole has to take both ends together.
    ReadResult vase = ReadPix(SamplePath("vase-holes-24x37-binary.pix"));
    ASSERT_EQ(vase.result, 1) << vase.error;
    for (int r = 0; r < vase.rows; ++r)
        EXPECT_EQ(vase.points[r * vase.columns], vase.points[r * vase.columns + vase.columns - 1]) << "row " << r;
}

TEST(RavscanSamples, MeshesSampleMixesTrianglesAndQuadsWithValidIndices) {
    ReadResult read = ReadPix(SamplePath("meshes-3-ascii.pix"));
    ASSERT_EQ(read.result, 1) << read.error;
    int triangles = 0, quads = 0;
    for (int m = 0; m < read.meshes.Count(); ++m) {
        const ON_Mesh& mesh = read.meshes[m];
        // The validity check of openNURBS covers the face indices, so one pointing past the
        // vertices would fail here.
        EXPECT_TRUE(mesh.IsValid()) << "mesh " << m;
        // The conditional picks the counter itself, and the addition goes to whichever was picked.
        for (int f = 0; f < mesh.m_F.Count(); ++f) (mesh.m_F[f].IsTriangle() ? triangles : quads) += 1;
    }
    EXPECT_GT(triangles, 0);
    EXPECT_GT(quads, 0);
}

// The reader tells the callback its caller hands it how far the body has been
// read, from the calling thread, up to the whole body; it draws no meter of
// its own, and a refused file is reported as before.
TEST(RavscanRead, ProgressGoesToTheCallerUntilTheBodyIsRead) {
    // Covers both encodings, both kinds of grid and meshes, since the body is read differently for
    // them.
    const std::string files[] = {SamplePath("relief-40x30-ascii.pix"), SamplePath("vase-turntable-24x37-binary.pix"),
                                 SamplePath("meshes-3-ascii.pix"), FixturePath("valid-binary-meshes.pix")};
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::vector<std::pair<size_t, size_t>> reports;
        bool elsewhere = false;
        // Remembered before the call, to compare with the thread each report comes from.
        const std::thread::id caller = std::this_thread::get_id();
        int dataKind = 0, rows = 0, columns = 0;
        ON_3dPointArray points;
        ON_ClassArray<ON_Mesh> meshes;
        ASSERT_EQ(Ravscan::ReadPIXFile(CString(file.c_str()), dataKind, rows, columns, points, meshes,
                                       [&](size_t done, size_t total) {
                                           reports.push_back({done, total});
                                           // Once true this stays true, so a single report from
                                           // another thread is enough to fail the test.
                                           elsewhere = elsewhere || std::this_thread::get_id() != caller;
                                       }),
                  1);
        EXPECT_FALSE(elsewhere);
        // Needed before back() below, and it also makes a reader that never reports fail.
        ASSERT_FALSE(reports.empty());
        // Compares the fractions done / total of two neighbouring reports by cross-multiplying,
        // which avoids division and still works if the totals differ. From 1 of 4 to 2 of 4 the
        // check is 1 * 4 <= 2 * 4. Equal reports are allowed; going back is not.
        for (size_t i = 1; i < reports.size(); ++i)
            EXPECT_LE(reports[i - 1].first * reports[i].second, reports[i].first * reports[i - 1].second) << i;
        // The last report must be the complete body, or a caller's meter would stop short of its
        // end.
        EXPECT_EQ(reports.back().first, reports.back().second);
    }
    // The reader itself must not have timed a stage of this name with the host; showing progress
    // is left to the caller.
    for (const cad::host::StageTime& stage : cad::host::StageTimes()) EXPECT_NE(stage.name, "Reading scan");
}
