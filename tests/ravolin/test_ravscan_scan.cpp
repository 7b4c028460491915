// Ravscan::ReadPIXScan: a scan held in memory gives the module exactly what
// the PIX file of that scan gives, and the units travel with it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "PixTestFiles.h"
#include "PixWriter.h"
#include "ScanShapes.h"

namespace {

// The numbers start at -1, which is neither the 0 of a refusal nor the 1 of a success, so an
// output that was never written cannot pass for a real one.
struct Read {
    int result = -1, dataKind = -1, rows = -1, columns = -1;
    ON_3dPointArray points;
    ON_ClassArray<ON_Mesh> meshes;
};

// Takes the scan by value because the read empties what it is given; the caller's own scan stays
// whole and can be compared or read again. The emptiness check runs for refused scans too, so a
// refusal must also leave the scan empty.
Read ReadScan(pix::Scan scan) {
    Read read;
    read.result = Ravscan::ReadPIXScan(scan, read.dataKind, read.rows, read.columns, read.points, read.meshes);
    // Whatever was handed over has moved: the scan holds nothing any more.
    EXPECT_TRUE(scan.points.empty() && scan.meshes.empty());
    return read;
}

// Reads SCAN through its binary float64 PIX file and from memory, and
// expects the same outputs, bit for bit.
void ExpectSameAsItsFile(const pix::Scan& scan) {
    // Float64 keeps the scan's doubles exactly. Float32 would round them in the file and the exact
    // comparisons would fail.
    pix::WriteOptions options;
    options.scalar = pix::Scalar::Float64;
    TempFolder folder;
    ReadResult file = ReadPix(folder.Write("scan.pix", pix::FormatPix(scan, options)));
    // A failed ASSERT returns from this helper alone, and the calling test carries on with its
    // next shape.
    ASSERT_EQ(file.result, 1) << file.error;
    Read memory = ReadScan(scan);
    ASSERT_EQ(memory.result, 1) << Ravscan::GetError().ToUtf8();
    EXPECT_EQ(memory.dataKind, file.dataKind);
    EXPECT_EQ(memory.rows, file.rows);
    EXPECT_EQ(memory.columns, file.columns);
    // The counts must agree first, since the loop uses the file's count to index both arrays.
    ASSERT_EQ(memory.points.Count(), file.points.Count());
    // Compares without tolerance. A NaN equals nothing, itself included, so a NaN coordinate on
    // either side would fail here.
    for (int i = 0; i < file.points.Count(); ++i) ASSERT_EQ(memory.points[i], file.points[i]) << "point " << i;
    ASSERT_EQ(memory.meshes.Count(), file.meshes.Count());
    for (int m = 0; m < file.meshes.Count(); ++m) {
        const ON_Mesh& a = memory.meshes[m];
        const ON_Mesh& b = file.meshes[m];
        ASSERT_EQ(a.m_dV.Count(), b.m_dV.Count());
        ASSERT_EQ(a.m_F.Count(), b.m_F.Count());
        for (int v = 0; v < b.m_dV.Count(); ++v) ASSERT_EQ(a.m_dV[v], b.m_dV[v]) << "mesh " << m << " vertex " << v;
        // Each face has four indices, and a triangle repeats its third as the fourth, so all four
        // are compared.
        for (int f = 0; f < b.m_F.Count(); ++f)
            for (int k = 0; k < 4; ++k) ASSERT_EQ(a.m_F[f].vi[k], b.m_F[f].vi[k]) << "mesh " << m << " face " << f;
    }
}

}  // namespace

TEST(RavscanScan, EveryKindGivesWhatItsFileGives) {
    {
        SCOPED_TRACE("height-grid with holes");
        ExpectSameAsItsFile(pixgen::MakeRelief(7, 5, 3, pixgen::kReliefNoise, 30));
    }
    {
        SCOPED_TRACE("point-grid with holes");
        ExpectSameAsItsFile(pixgen::MakeTurntable(4, 9, 3, pixgen::kTurntableNoise, 30));
    }
    {
        SCOPED_TRACE("georeferenced meshes");
        pix::Scan scan;
        scan.meshes = pixgen::MakeMeshes(4, 30, 5);
        // Near 5401234.567 a float moves in steps of 0.5, so a vertex carried in single precision
        // on just one of the two ways would differ in m_dV.
        const double georeferenced[3] = {512345.678, 5401234.567, 300.0};
        pixgen::MoveMeshes(scan.meshes, georeferenced);
        ExpectSameAsItsFile(scan);
    }
}

TEST(RavscanScan, UnitsAreTheScansOrMillimetresAsAFileWithoutAUnitsLine) {
    TempFolder folder;
    const std::string body = "PIX 1\nencoding ascii\nkind point-grid\n%units\nrows 1\ncolumns 1\nend_header\n1 2 3\n";
    auto file = [&](const std::string& units) {
        std::string text = body;
        // The marker "%units\n" is 7 characters long, line break included, so without units the
        // whole line disappears and no blank line is left in the header.
        text.replace(text.find("%units\n"), 7, units.empty() ? "" : "units " + units + "\n");
        return folder.Write("units-" + units + ".pix", text);
    };
    ReadResult read = ReadPix(file("cm"));
    ASSERT_EQ(read.result, 1) << read.error;
    EXPECT_EQ(Ravscan::GetUnits().ToUtf8(), "cm");
    read = ReadPix(file(""));
    ASSERT_EQ(read.result, 1) << read.error;
    // GetUnits answers for the latest read, so getting "mm" right after a file in "cm" shows that
    // the earlier unit does not linger.
    EXPECT_EQ(Ravscan::GetUnits().ToUtf8(), "mm");

    for (const char* units : {"in", "m", ""}) {
        pix::Scan scan;
        scan.grid = true;
        scan.rows = scan.columns = 1;
        scan.points = {1, 2, 3};
        scan.units = units;
        ASSERT_EQ(ReadScan(scan).result, 1);
        EXPECT_EQ(Ravscan::GetUnits().ToUtf8(), *units ? units : "mm");
    }
}

TEST(RavscanScan, TheScannersPositionTravelsThroughItsFileAndInMemory) {
    pix::Scan scan;
    scan.grid = true;
    scan.rows = scan.columns = 1;
    scan.points = {1, 2, 3};
    // 0.1 + 0.2 is 0.30000000000000004 as a double and needs 17 significant digits, so a header
    // written with fewer would bring back 0.3 and fail.
    const std::array<double, 3> where = {512345.678, 5401234.567, 0.1 + 0.2};
    double xyz[3] = {0, 0, 0};
    // The unknown position comes between two known ones, so a position left over from the read
    // before would be noticed.
    for (bool known : {true, false, true}) {
        scan.scanner.reset();
        if (known) scan.scanner = where;
        TempFolder folder;
        const std::string text = pix::FormatPix(scan, pix::WriteOptions());
        // The line break in front ties the match to the start of a header line.
        EXPECT_EQ(text.find("\nscanner ") != std::string::npos, known);
        ReadResult file = ReadPix(folder.Write("scan.pix", text));
        ASSERT_EQ(file.result, 1) << file.error;
        ASSERT_EQ(Ravscan::GetScanner(xyz), known);
        if (known) {
            // The outer parentheses keep the preprocessor from taking the commas inside the braces
            // as separators of macro arguments.
            EXPECT_EQ((std::array<double, 3>{xyz[0], xyz[1], xyz[2]}), where);
        }
        ASSERT_EQ(ReadScan(scan).result, 1);
        ASSERT_EQ(Ravscan::GetScanner(xyz), known);
        if (known) {
            EXPECT_EQ((std::array<double, 3>{xyz[0], xyz[1], xyz[2]}), where);
        }
        scan.points = {1, 2, 3};
    }
}

TEST(RavscanScan, WhatItsFileCouldNotHoldIsRefusedWithTheScansName) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        pix::Scan scan;
        const char* error;
    };
    auto grid = [](std::vector<double> points, int rows, int columns) {
        pix::Scan scan;
        scan.name = "site.e57 scan 2";
        scan.grid = true;
        scan.rows = rows;
        scan.columns = columns;
        scan.points = std::move(points);
        return scan;
    };
    auto mesh = [](std::vector<double> vertices, std::vector<int32_t> faces) {
        pix::Scan scan;
        scan.name = "site.e57 scan 2";
        pix::Mesh m;
        m.vertices = std::move(vertices);
        m.faces = std::move(faces);
        scan.meshes.push_back(std::move(m));
        return scan;
    };
    // Rows and columns count from 0, but meshes, vertices and faces count from 1. In a grid of 1
    // row and 2 columns the second triple is row 0, column 1, while the second triple of a mesh is
    // vertex 2. The last case has 3 vertices, so indices 0 to 2 are valid and 3 is refused.
    const Case cases[] = {
        {"infinite coordinate", grid({0, 0, 0, 1, kInf, 0}, 1, 2), "row 0, column 1: a coordinate is not finite"},
        {"partly missing point", grid({0, 0, 0, 1, kNan, 0}, 1, 2), "row 0, column 1: a coordinate is not finite"},
        {"points short of the grid", grid({0, 0, 0}, 1, 2), "the grid's points do not match its 1 rows and 2 columns"},
        {"infinite vertex", mesh({0, 0, 0, 0, -kInf, 0}, {}), "mesh 1, vertex 2: a coordinate is not finite"},
        {"face beyond the vertices", mesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 3, 3}),
         "mesh 1, face 1: index 3 is not a vertex of the mesh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read read = ReadScan(c.scan);
        EXPECT_EQ(read.result, 0);
        EXPECT_EQ(read.dataKind, 0);
        EXPECT_EQ(read.points.Count(), 0);
        EXPECT_EQ(read.meshes.Count(), 0);
        // The whole text is compared here, with the scan's name standing where a file's message
        // has its path.
        EXPECT_EQ(Ravscan::GetError().ToUtf8(), std::string("site.e57 scan 2: ") + c.error);
    }
}
