// Files of several scans: one PIX per scan, each with the layer it goes on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e57_test_files.h"

namespace {

// Fills in the name alone and leaves the rest of each scan at its defaults, which is enough for
// checking how layers are named.
std::vector<pix::Scan> Named(const std::vector<std::string>& names) {
    std::vector<pix::Scan> scans(names.size());
    for (size_t i = 0; i < names.size(); ++i) scans[i].name = names[i];
    return scans;
}

}  // namespace

TEST(E57Layers, EachScanOfAFileGetsALayerOfItsOwn) {
    struct Case {
        const char* what;
        std::string input;
        std::vector<std::string> names, layers;
    };
    // In the repeated case "a" collides with "A" and becomes "a-2"; the next "A" finds both taken
    // and becomes "A-3"; the scan really named "A-2" then collides with "a-2" and becomes "A-2-2".
    // In the last case the unnamed second scan would be "site-2", which the first scan holds, so
    // it moves on to "site-3".
    const Case cases[] = {
        {"one scan: the current layer", "site.e57", {"North"}, {""}},
        {"names as they are", "site.e57", {"North", "South"}, {"North", "South"}},
        {"no name: the file and the scan's number", "/data/site.ptx", {"", ""}, {"site-1", "site-2"}},
        {"what a layer name cannot hold", "site.e57", {"N/E: 1", " a<b> ", "\x01x"}, {"N_E_ 1", "a_b_", "_x"}},
        {"repeated in any letter case", "site.e57", {"A", "a", "A", "A-2"}, {"A", "a-2", "A-3", "A-2-2"}},
        {"a number taken by another scan", "site.e57", {"site-2", ""}, {"site-2", "site-3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scanfiles::LayerNames(c.input, Named(c.names)), c.layers);
    }
    // Names are cut to 240 characters before the suffix is added, so the second one is 242 long
    // and the two still differ.
    const std::vector<std::string> longName =
        scanfiles::LayerNames("s.e57", Named({std::string(300, 'x'), std::string(300, 'x')}));
    EXPECT_EQ(longName[0], std::string(240, 'x'));
    EXPECT_EQ(longName[1], std::string(240, 'x') + "-2");
}

TEST_F(E57Files, ATwoScanFileGivesTwoPixFilesWithTheirLayers) {
    e57gen::SceneOptions first, second;
    first.name = "North: 1";
    // Only the first scan is given a name, so the second must fall back to the file's name and its
    // own number.
    second.spherical = true;
    const std::string input = Write("site.e57", {e57gen::MakeScene(first), e57gen::MakeScene(second)});
    scanfiles::ConvertRequest request;
    request.input = input;
    std::vector<scanfiles::ConvertedFile> written;
    std::string error;
    ASSERT_TRUE(scanfiles::ConvertScanFile(request, written, error)) << error;
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].path, Path("site-1.pix"));
    EXPECT_EQ(written[1].path, Path("site-2.pix"));
    // The colon is replaced, while the space inside the name stays.
    EXPECT_EQ(written[0].layer, "North_ 1");
    EXPECT_EQ(written[1].layer, "site-2");
    // 8 = the invalid block of 4, the direction-only cell and 3 cells never recorded
    EXPECT_EQ(written[0].summary, "point-grid of 7 rows and 9 columns, 8 missing points");
    for (const auto& file : written) {
        const std::string pix = Bytes(file.path);
        EXPECT_THAT(pix, ::testing::StartsWith("PIX 1\nencoding binary\nkind point-grid\n"));
        EXPECT_THAT(pix, ::testing::HasSubstr("\nmissing nan\n"));
        EXPECT_THAT(pix, ::testing::HasSubstr("\nx-scanner-position 500123.4567 5412345.6789 312.25\n"));
    }

    // A damaged second scan: nothing stays written.
    std::string bytes = Bytes(input);
    // Changes one bit at byte 724 of the last page but one and leaves the stored checksum as it
    // was, so the page no longer matches it.
    bytes[bytes.size() - 1024 - 300] ^= 1;
    const std::string damaged = Path("damaged.e57");
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the conversion opens it.
    std::ofstream(damaged, std::ios::binary) << bytes;
    request.input = damaged;
    EXPECT_FALSE(scanfiles::ConvertScanFile(request, written, error));
    EXPECT_THAT(error, ::testing::HasSubstr("damaged.e57: page "));
    // The first scan is undamaged, so its output must be absent because the conversion as a whole
    // failed.
    EXPECT_FALSE(std::filesystem::exists(Path("damaged-1.pix")));
}
