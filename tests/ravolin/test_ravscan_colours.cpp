// The colour part of PIX files: written and read back whole in each
// encoding, handed over in memory alike, left out of files of scans without
// colour, and refused, with the place, when it is damaged.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PixRead.h"
#include "PixTestFiles.h"
#include "PixWriter.h"

namespace {

// Marks a missing point in the coordinates of a grid.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// A point-grid of 2 x 3 with a hole, each point in its own colour.
pix::Scan ColouredGrid(bool rgb, bool intensity) {
    pix::Scan scan;
    scan.grid = true;
    scan.rows = 2;
    scan.columns = 3;
    // Three coordinates per point, row by row. The NaN triple is the fifth point, at row 1 and
    // column 1 counted from zero.
    scan.points = {0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, kNan, kNan, kNan, 2, 1, 0.5};
    scan.missing = true;
    // The colour arrays have entries for the hole too: 18 bytes of rgb and 6 intensities for 6
    // points. The hole's entry is zero, so the points after it keep their own colours.
    if (rgb) scan.colours.rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 0, 0, 0, 200, 100, 50};
    if (intensity) scan.colours.intensity = {-1, 0.5f, 2, 3.25f, 0, 7};
    // The limits are the smallest and largest intensity above. They are set even when no intensity
    // is asked for, so a scan can carry limits that describe nothing.
    scan.colours.intensityLimits[0] = -1;
    scan.colours.intensityLimits[1] = 7;
    return scan;
}

// Two meshes, a triangle and a cloud of two points, coloured per vertex.
pix::Scan ColouredMeshes(bool rgb, bool intensity) {
    pix::Scan scan;
    scan.meshes.resize(2);
    scan.meshes[0].vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // A face is four vertex indices, and repeating the third makes it a triangle. The second mesh
    // has vertices but no faces, which makes it a cloud.
    scan.meshes[0].faces = {0, 1, 2, 2};
    scan.meshes[1].vertices = {5, 5, 5, 6, 6, 6};
    if (rgb) {
        scan.meshes[0].colours.rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        scan.meshes[1].colours.rgb = {250, 251, 252, 0, 0, 1};
    }
    if (intensity) {
        // These fractions are exact in binary, so the float32, float64 and ASCII rounds can all be
        // compared for equality.
        scan.meshes[0].colours.intensity = {0.25f, 0.5f, 0.75f};
        scan.meshes[1].colours.intensity = {1, 0};
    }
    return scan;
}

// Gives one entry for a grid, or one per mesh in file order, which is the layout the tests expect
// from TakeColours.
std::vector<pix::PointColours> ColoursOf(const pix::Scan& scan) {
    if (scan.grid) return {scan.colours};
    std::vector<pix::PointColours> colours;
    for (const pix::Mesh& mesh : scan.meshes) colours.push_back(mesh.colours);
    return colours;
}

void ExpectSameColours(const std::vector<pix::PointColours>& got, const std::vector<pix::PointColours>& want) {
    // Must stop the helper on a mismatch, because the loop indexes got by the size of want.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].rgb, want[i].rgb);
        EXPECT_EQ(got[i].intensity, want[i].intensity);
        // Limits mean something only beside intensities, so they are skipped for rgb alone. The
        // expected pair comes from want[0] for every entry, since the file has one
        // intensity-limits line for all its meshes.
        if (!want[i].intensity.empty()) {
            EXPECT_EQ(got[i].intensityLimits[0], want[0].intensityLimits[0]);
            EXPECT_EQ(got[i].intensityLimits[1], want[0].intensityLimits[1]);
        }
    }
}

}  // namespace

TEST(RavscanColours, TheColourPartRoundTripsThroughEveryEncodingAndInMemory) {
    struct Encoding {
        const char* what;
        pix::Encoding encoding;
        pix::Scalar scalar;
    };
    const Encoding encodings[] = {{"ascii", pix::Encoding::Ascii, pix::Scalar::Float64},
                                  {"binary float32", pix::Encoding::Binary, pix::Scalar::Float32},
                                  {"binary float64", pix::Encoding::Binary, pix::Scalar::Float64}};
    // The pairs are rgb and intensity. With three encodings and two kinds of scan they make 18
    // rounds; the pair without either has its own test below.
    const bool parts[][2] = {{true, false}, {false, true}, {true, true}};
    TempFolder folder;
    for (const Encoding& e : encodings)
        for (const auto& part : parts)
            for (bool grid : {true, false}) {
                SCOPED_TRACE(std::string(e.what) + (grid ? " grid" : " meshes") + (part[0] ? " rgb" : "") +
                             (part[1] ? " intensity" : ""));
                const pix::Scan scan = grid ? ColouredGrid(part[0], part[1]) : ColouredMeshes(part[0], part[1]);
                // Taken from the scan before anything is written, as the common yardstick for the
                // three ways of reading below.
                const std::vector<pix::PointColours> want = ColoursOf(scan);
                pix::WriteOptions options;
                options.encoding = e.encoding;
                options.scalar = e.scalar;
                const std::string path = folder.Write("c.pix", pix::FormatPix(scan, options));

                ReadResult file = ReadPix(path);
                ASSERT_EQ(file.result, 1) << file.error;
                // ReadPIXFile has no output argument for colours; they wait inside Ravscan until
                // TakeColours fetches them.
                ExpectSameColours(Ravscan::TakeColours(), want);
                // Taken once: the next import starts without them.
                EXPECT_TRUE(Ravscan::TakeColours().empty());

                pix::Scan read;
                pix::Kind kind;
                std::string error;
                // The second way skips Ravscan and fills a pix::Scan, so a fault found above but
                // not here would lie in the handing over.
                ASSERT_TRUE(pix::ReadPix(path, read, kind, error)) << error;
                ExpectSameColours(ColoursOf(read), want);

                // The third way starts from a scan in memory. It gets a copy, so nothing the call
                // does to held can change scan.
                pix::Scan held = scan;
                int dataKind, rows, columns;
                ON_3dPointArray points;
                ON_ClassArray<ON_Mesh> meshes;
                ASSERT_EQ(Ravscan::ReadPIXScan(held, dataKind, rows, columns, points, meshes), 1);
                ExpectSameColours(Ravscan::TakeColours(), want);
            }
}

TEST(RavscanColours, AScanWithoutColourWritesNoColourPartAndCarriesNone) {
    for (bool grid : {true, false}) {
        const pix::Scan scan = grid ? ColouredGrid(false, false) : ColouredMeshes(false, false);
        for (pix::Encoding encoding : {pix::Encoding::Ascii, pix::Encoding::Binary}) {
            pix::WriteOptions options;
            options.encoding = encoding;
            const std::string bytes = pix::FormatPix(scan, options);
            // The word is searched for in the whole file, so it rules out both the header line
            // "colour" and the body line "colours".
            EXPECT_EQ(bytes.find("colour"), std::string::npos);
            TempFolder folder;
            // The read has to succeed first, because a refused file leaves no colours either and
            // would make the next check pass for the wrong reason.
            ASSERT_EQ(ReadPix(folder.Write("c.pix", bytes)).result, 1);
            EXPECT_TRUE(Ravscan::TakeColours().empty());
        }
    }
    // Colours that do not match the points (one short) are neither written nor handed on.
    pix::Scan scan = ColouredGrid(true, true);
    // Takes away one point's colour: rgb drops from 18 values to 15 and intensity from 6 to 5,
    // while the grid still has 6 points.
    scan.colours.rgb.resize(scan.colours.rgb.size() - 3);
    scan.colours.intensity.pop_back();
    EXPECT_EQ(pix::FormatPix(scan, pix::WriteOptions()).find("colour"), std::string::npos);
    int dataKind, rows, columns;
    ON_3dPointArray points;
    ON_ClassArray<ON_Mesh> meshes;
    // The mismatch costs the scan its colours only; its points are still accepted.
    ASSERT_EQ(Ravscan::ReadPIXScan(scan, dataKind, rows, columns, points, meshes), 1);
    EXPECT_TRUE(Ravscan::TakeColours().empty());
}

TEST(RavscanColours, ADamagedColourPartIsRefusedWithItsPlace) {
    // One mesh of two vertices and no faces, with its body complete. A case that starts with it
    // adds just the colour part: a line "colours", two rgb triples, then two intensities.
    const std::string header =
        "PIX 1\nencoding ascii\nkind meshes\nmeshes 1\nmesh 2 0\ncolour rgb intensity\nintensity-limits 0 1\n"
        "end_header\n0 0 0\n1 1 1\n";
    struct Case {
        const char* what;
        std::string bytes;
        const char* fault;
    };
    const Case cases[] = {
        {"a colour beyond a byte", header + "colours\n1 2 3\n4 5 256\n0.5 0.5\n", "colour 256 is not from 0 to 255"},
        {"no colours line", header + "1 2 3\n4 5 6\n0.5 0.5\n", "no line 'colours' follows the body"},
        {"an intensity that is no number", header + "colours\n1 2 3\n4 5 6\n0.5 nan\n", "'nan'"},
        {"a value after the part", header + "colours\n1 2 3\n4 5 6\n0.5 0.5 9\n", "trailing data '9'"},
        {"the part cut short", header + "colours\n1 2 3\n4 5 6\n0.5\n", "body truncated"},
        {"limits without intensity",
         "PIX 1\nencoding ascii\nkind meshes\nmeshes 1\nmesh 1 0\ncolour rgb\nintensity-limits 0 1\nend_header\n"
         "0 0 0\ncolours\n1 2 3\n",
         "header line 7: keyword 'intensity-limits' needs 'colour' to name intensity"},
        {"limits the wrong way round",
         "PIX 1\nencoding ascii\nkind meshes\nmeshes 1\nmesh 1 0\ncolour intensity\nintensity-limits 1 1\n"
         "end_header\n0 0 0\ncolours\n0.5\n",
         "header line 7: 'intensity-limits' needs its lower limit below its upper"},
        {"an unknown part", "PIX 1\nencoding ascii\nkind meshes\nmeshes 1\nmesh 1 0\ncolour alpha\nend_header\n0 0 0\n",
         "header line 6: 'colour' value 'alpha' is not one of rgb, intensity"},
        {"binary cut short by a byte",
         std::string("PIX 1\nencoding binary\nkind meshes\nscalar float32\nmeshes 1\nmesh 1 0\ncolour rgb\n"
                     "end_header\n") +
             std::string(12, '\0') + std::string(2, '\x7f'),
         "body truncated"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadResult r = ReadPix(folder.Write("bad.pix", c.bytes));
        EXPECT_EQ(r.result, 0);
        // The fault is looked for as a part of the message, so the words around it may change. The
        // file's name must be in it as well.
        EXPECT_NE(r.error.find(c.fault), std::string::npos) << r.error;
        EXPECT_NE(r.error.find("bad.pix"), std::string::npos) << r.error;
        // A file may fail after some colours were already read, and none of them may reach the
        // next import.
        EXPECT_TRUE(Ravscan::TakeColours().empty());
    }
}
