// The E57 reader's colours and intensities: scaled by the scan's limits (or
// the range the values show), kept in grid order with the grid's holes, in a
// cloud's vertex order, and the published files' facts.
#include <gtest/gtest.h>

#include <cmath>

#include "e57_test_files.h"

namespace {

// Holes, pose and size stay at the defaults of SceneOptions, so both colour tests also pass over
// cells without a point. With structured false the same scene is recorded as a cloud.
e57gen::SceneOptions ColourScene(bool structured) {
    e57gen::SceneOptions scene;
    scene.colour = true;
    scene.structured = structured;
    scene.name = "hall";
    return scene;
}

}  // namespace

// Expected values come from ScenePoint and SceneColour, the functions that describe the scene, and
// are compared cell by cell with what the reader returns.
TEST_F(E57Files, AStructuredScansColoursLieInItsGridWithItsHoles) {
    const e57gen::SceneOptions scene = ColourScene(true);
    E57Files::Read r = E57Files::ReadBytes(E57Files::Bytes(Write("c.e57", {e57gen::MakeScene(scene)})));
    ASSERT_TRUE(r.ok) << r.error;
    const pix::Scan& scan = r.scans.at(0);
    ASSERT_TRUE(scan.grid);
    // Sizes are asserted before the loop because it indexes both arrays without further checks.
    // They count every cell, holes included.
    ASSERT_EQ(scan.colours.rgb.size(), 3 * size_t(scan.rows) * size_t(scan.columns));
    ASSERT_EQ(scan.colours.intensity.size(), size_t(scan.rows) * size_t(scan.columns));
    // The intensity's type allows -2 to 2; its limits say -1 to 1.
    EXPECT_EQ(scan.colours.intensityLimits[0], -1.0);
    EXPECT_EQ(scan.colours.intensityLimits[1], 1.0);
    int points = 0;
    for (int r0 = 0; r0 < scene.rows; ++r0)
        for (int c = 0; c < scene.columns; ++c) {
            double world[3];
            // Cells without a point are skipped, so nothing is claimed about the colour stored
            // there.
            if (!e57gen::ScenePoint(scene, r0, c, world)) continue;
            ++points;
            uint8_t rgb[3], grey = 0;
            e57gen::SceneColour(scene, r0, c, rgb, grey);
            // Cells lie row by row: row 2, column 3 of 9 columns is cell 21, with its colour in
            // bytes 63 to 65.
            const size_t i = size_t(r0) * size_t(scan.columns) + size_t(c);
            for (int k = 0; k < 3; ++k) EXPECT_EQ(scan.colours.rgb[3 * i + size_t(k)], rgb[k]) << r0 << " " << c;
            // Maps the limits -1 to 1 onto 0 to 1 before scaling to 8 bits: an intensity of 0
            // becomes 0.5, then 127.5, which lround takes to 128.
            const double t = (scan.colours.intensity[i] + 1) / 2;
            EXPECT_EQ(uint8_t(std::lround(t * 255)), grey) << r0 << " " << c;
        }
    // Keeps the test from passing with next to nothing compared, should ScenePoint refuse most of
    // the 63 cells.
    EXPECT_GT(points, 40);
}

TEST_F(E57Files, ACloudsColoursFollowItsVertices) {
    const e57gen::SceneOptions scene = ColourScene(false);
    E57Files::Read r = E57Files::ReadBytes(E57Files::Bytes(Write("c.e57", {e57gen::MakeScene(scene)})));
    ASSERT_TRUE(r.ok) << r.error;
    const pix::Mesh& mesh = r.scans.at(0).meshes.at(0);
    ASSERT_EQ(mesh.colours.rgb.size(), 3 * mesh.VertexCount());
    ASSERT_EQ(mesh.colours.intensity.size(), mesh.VertexCount());
    // The records run column by column: vertex v is the v-th valid cell so.
    size_t v = 0;
    // Columns must be the outer loop here, the reverse of the grid test, and v moves on only at
    // cells that hold a point.
    for (int c = 0; c < scene.columns; ++c)
        for (int r0 = 0; r0 < scene.rows; ++r0) {
            double world[3];
            if (!e57gen::ScenePoint(scene, r0, c, world)) continue;
            uint8_t rgb[3], grey = 0;
            e57gen::SceneColour(scene, r0, c, rgb, grey);
            ASSERT_LT(v, mesh.VertexCount());
            // Ties the vertex to its cell through x, so a shift between positions and colours
            // cannot go unnoticed behind equal colours.
            EXPECT_NEAR(mesh.vertices[3 * v], world[0], 1e-6);
            for (int k = 0; k < 3; ++k) EXPECT_EQ(mesh.colours.rgb[3 * v + size_t(k)], rgb[k]) << v;
            ++v;
        }
    // Together with the bound inside the loop this shows that the cloud has one vertex per point,
    // with none left over.
    EXPECT_EQ(v, mesh.VertexCount());
}

TEST_F(E57Files, AScanWithoutColourCarriesNone) {
    e57gen::SceneOptions scene;
    E57Files::Read r = E57Files::ReadBytes(E57Files::Bytes(Write("c.e57", {e57gen::MakeScene(scene)})));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.scans.at(0).colours.Empty());
}

TEST_F(E57Files, PublishedColourAndIntensityFiles) {
    E57Files::Read r = E57Files::ReadBytes(E57Files::Bytes(E57_FIXTURES "/tinyCartesianFloatRgb.e57"));
    ASSERT_TRUE(r.ok) << r.error;
    // Refers into r.scans, so it must not be used once r is assigned again in the loop below.
    const pix::PointColours& tiny = r.scans.at(0).meshes.at(0).colours;
    ASSERT_EQ(tiny.rgb.size(), 3 * 2090u);
    EXPECT_TRUE(tiny.intensity.empty());
    EXPECT_EQ(tiny.rgb[0], 219);
    EXPECT_EQ(tiny.rgb[1], 218);
    EXPECT_EQ(tiny.rgb[2], 222);

    // Intensity limits as the files give them, or (none given) the values' own range.
    struct Case {
        const char* file;
        double low, high;
        // When set, low and high are ignored and the expected limits are taken from the
        // intensities themselves.
        bool fromValues;
    };
    for (const Case& c :
         {Case{"integer_intensity.e57", -66, 66, false}, Case{"scaled_integer_intensity.e57", -66.6, 66.6, false},
          Case{"float_intensity_without_min_max.e57", 0, 0, true}}) {
        r = E57Files::ReadBytes(E57Files::Bytes(std::string(E57_FIXTURES "/") + c.file));
        ASSERT_TRUE(r.ok) << c.file << ": " << r.error;
        const pix::PointColours& colours = r.scans.at(0).meshes.at(0).colours;
        ASSERT_FALSE(colours.intensity.empty()) << c.file;
        EXPECT_TRUE(colours.rgb.empty()) << c.file;
        double low = colours.intensity[0], high = low;
        for (float v : colours.intensity) low = std::min(low, double(v)), high = std::max(high, double(v));
        if (c.fromValues) {
            // Exact equality is fair because the limits must be the smallest and largest of these
            // very values, and widening a float to double loses nothing.
            EXPECT_EQ(colours.intensityLimits[0], low) << c.file;
            EXPECT_EQ(colours.intensityLimits[1], high) << c.file;
        } else {
            // The float nearest to 66.6 is off by about 1.5e-6, so limits kept in single precision
            // would fail this tolerance.
            EXPECT_NEAR(colours.intensityLimits[0], c.low, 1e-9) << c.file;
            EXPECT_NEAR(colours.intensityLimits[1], c.high, 1e-9) << c.file;
            EXPECT_GE(low, c.low - 1e-6) << c.file;
            EXPECT_LE(high, c.high + 1e-6) << c.file;
        }
    }
}
