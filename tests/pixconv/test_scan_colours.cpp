// Colour and intensity as the text formats' readers take them: PTX's
// "x y z i", "x y z r g b" and "x y z i r g b" point lines, PLY's
// red/green/blue of any type and its intensity.
#include "reader_test.h"

using scanfiles::SourceFormat;

namespace {

// A scan of 2 columns x 1 row at the origin, without a transformation.
std::string Ptx(const char* first, const char* second) {
    // With a single row, the order of the points in the file is also their order in the scan, so
    // the expected values can be listed as written.
    return std::string("2\n1\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n") + first + "\n" +
           second + "\n";
}

}  // namespace

// The count of numbers on a line decides their meaning: four add an intensity, six a colour, and
// seven an intensity followed by a colour. Colours are expected as three bytes per point and
// intensities as one float, and a list stays empty when no line carries its value. The missing
// point still takes its place in both lists, so they stay in step with the points.
TEST(ScanColours, PtxPointLinesGiveIntensityColourOrBoth) {
    struct Case {
        const char* what;
        const char* first;
        const char* second;
        std::vector<uint8_t> rgb;
        std::vector<float> intensity;
    };
    const Case cases[] = {
        {"xyz", "1 2 3", "4 5 6", {}, {}},
        {"xyz i", "1 2 3 0.25", "4 5 6 0.75", {}, {0.25f, 0.75f}},
        {"xyz rgb", "1 2 3 10 20 30", "4 5 6 255 0 7", {10, 20, 30, 255, 0, 7}, {}},
        {"xyz i rgb", "1 2 3 0.5 1 2 3", "4 5 6 0.125 200 100 50", {1, 2, 3, 200, 100, 50}, {0.5f, 0.125f}},
        // A missing point's line may be shorter: it leaves its colour 0.
        {"missing", "1 2 3 0.5 9 8 7", "0 0 0", {9, 8, 7, 0, 0, 0}, {0.5f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadResult r = ReadText(SourceFormat::Ptx, Ptx(c.first, c.second));
        ASSERT_TRUE(r.ok) << r.error;
        // at() throws when there is no scan, which fails the test instead of reading past the end.
        const pix::PointColours& colours = r.scans.at(0).colours;
        EXPECT_EQ(colours.rgb, c.rgb);
        EXPECT_EQ(colours.intensity, c.intensity);
    }
}

TEST(ScanColours, PlyColoursOfEveryTypeBecomeBytesAndIntensityKeepsItsRange) {
    struct Case {
        const char* what;
        const char* properties;
        const char* vertices;
        std::vector<uint8_t> rgb;
    };
    // Each type is brought to 0..255 by its own full range. For ushort that is a division by 257:
    // 32896 gives 128 and 514 gives 2. For float it is a multiplication by 255, rounded and held
    // to the limits: 0.5 gives 127.5 and so 128, and 2 gives 255. Names beginning with diffuse_
    // are taken as well.
    const Case cases[] = {
        {"uchar",
         "property uchar red\nproperty uchar green\nproperty uchar blue\n",
         "0 0 0 255 128 0\n1 0 0 1 2 3\n",
         {255, 128, 0, 1, 2, 3}},
        {"ushort",
         "property ushort red\nproperty ushort green\nproperty ushort blue\n",
         "0 0 0 65535 0 32896\n1 0 0 257 514 771\n",
         {255, 0, 128, 1, 2, 3}},
        {"float",
         "property float red\nproperty float green\nproperty float blue\n",
         "0 0 0 1 0.5 0\n1 0 0 0 0 2\n",
         {255, 128, 0, 0, 0, 255}},
        {"diffuse",
         "property uchar diffuse_red\nproperty uchar diffuse_green\nproperty uchar diffuse_blue\n",
         "0 0 0 7 8 9\n1 0 0 4 5 6\n",
         {7, 8, 9, 4, 5, 6}},
        {"none", "", "0 0 0\n1 0 0\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The colour properties come after x, y and z in the header, so on each vertex line the
        // colours follow the position.
        const std::string ply = std::string(
                                    "ply\nformat ascii 1.0\nelement vertex 2\nproperty double x\n"
                                    "property double y\nproperty double z\n") +
                                c.properties + "end_header\n" + c.vertices;
        ReadResult r = ReadText(SourceFormat::Ply, ply);
        ASSERT_TRUE(r.ok) << r.error;
        // A PLY's colours belong to the mesh, where those of a PTX belong to the scan.
        EXPECT_EQ(r.scans.at(0).meshes.at(0).colours.rgb, c.rgb);
    }

    // Each vertex is 19 bytes without padding: four floats, then three colour bytes. The floats
    // are copied as the machine holds them, which matches the header on a little-endian machine.
    // The last piece needs its length of 3 because it contains a zero byte, where a plain literal
    // would end.
    const std::string binary = std::string(
                                   "ply\nformat binary_little_endian 1.0\nelement vertex 2\nproperty float x\n"
                                   "property float y\nproperty float z\nproperty float intensity\nproperty uchar red\n"
                                   "property uchar green\nproperty uchar blue\nend_header\n") +
                               std::string(reinterpret_cast<const char*>(std::vector<float>{0, 0, 0, -3}.data()), 16) +
                               "\x0a\x14\x1e" +
                               std::string(reinterpret_cast<const char*>(std::vector<float>{1, 0, 0, 5}.data()), 16) +
                               std::string("\xff\x00\x01", 3);
    ReadResult r = ReadText(SourceFormat::Ply, binary);
    ASSERT_TRUE(r.ok) << r.error;
    const pix::PointColours& colours = r.scans.at(0).meshes.at(0).colours;
    EXPECT_EQ(colours.rgb, (std::vector<uint8_t>{10, 20, 30, 255, 0, 1}));
    // Unlike the colours, intensity is neither scaled nor clamped: -3 and 5 come back as they are.
    EXPECT_EQ(colours.intensity, (std::vector<float>{-3, 5}));
    // PLY states no limits: the values' own range.
    EXPECT_EQ(colours.intensityLimits[0], -3);
    EXPECT_EQ(colours.intensityLimits[1], 5);
}
