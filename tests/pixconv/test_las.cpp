// The LAS reader beside its end-to-end tests: the progress it reports and the
// bytes it decodes, on a file made here byte by byte.
#include <cstring>

#include "reader_test.h"

namespace {

// A LAS 1.2 file of point format 0 with COUNT points, point I at (I, -I,
// 2 I) stored, scale 0.5 and offset 1000 on every axis, class I mod 3.
std::string SmallLas(uint32_t count) {
    // Zeros stand for the header fields not set here, among them the point format, which stays 0.
    std::string bytes(227, '\0');
    auto put = [&](size_t at, const void* value, size_t size) { std::memcpy(bytes.data() + at, value, size); };
    std::memcpy(bytes.data(), "LASF", 4);
    bytes[24] = 1, bytes[25] = 2;
    // Points follow the header directly, so the offset to them equals the header size of 227. The
    // 20 bytes of a record must match the records appended below.
    const uint16_t headerSize = 227, recordLength = 20;
    const uint32_t offset = 227;
    put(94, &headerSize, 2);
    put(96, &offset, 4);
    put(105, &recordLength, 2);
    put(107, &count, 4);
    const double scale = 0.5, shift = 1000;
    // The three scales come first, from byte 131, then the three offsets from byte 155, eight
    // bytes apart by axis.
    for (int a = 0; a < 3; ++a) {
        put(131 + 8 * a, &scale, 8);
        put(155 + 8 * a, &shift, 8);
    }
    for (uint32_t i = 0; i < count; ++i) {
        std::string record(20, '\0');
        const int32_t xyz[3] = {int32_t(i), -int32_t(i), 2 * int32_t(i)};
        std::memcpy(record.data(), xyz, 12);
        // Byte 15 of a point record holds its class.
        record[15] = char(i % 3);
        bytes += record;
    }
    return bytes;
}

TEST(Las, ProgressRunsToTheTotalOfPointsInOrder) {
    // Large enough that the reader has to report several times on its way.
    const uint32_t count = 200000;
    const std::string bytes = SmallLas(count);
    scanfiles::ReadSettings settings;
    std::vector<std::pair<size_t, size_t>> heard;
    // The list is filled without a lock, so the test relies on the reports coming one at a time.
    settings.progress = [&](size_t done, size_t total) { heard.emplace_back(done, total); };
    std::vector<pix::Scan> scans;
    std::string error;
    ASSERT_TRUE(scanfiles::ReadSource(scanfiles::SourceFormat::Las, bytes, "small.las", scans, error, settings))
        << error;
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(heard.back(), std::make_pair(size_t(count), size_t(count)));
    for (size_t k = 1; k < heard.size(); ++k) {
        // Equal neighbours are allowed, but the number done may not fall back.
        EXPECT_LE(heard[k - 1].first, heard[k].first);
        EXPECT_EQ(heard[k].second, size_t(count));
    }
    const pix::Mesh& mesh = scans.at(0).meshes.at(0);
    ASSERT_EQ(mesh.VertexCount(), count);
    // Point 7 is stored as (7, -7, 14), and 0.5 * 7 + 1000 is 1003.5; y and z follow as 996.5 and
    // 1007.
    EXPECT_EQ(mesh.vertices[3 * 7 + 0], 1003.5);
    EXPECT_EQ(mesh.vertices[3 * 7 + 1], 996.5);
    EXPECT_EQ(mesh.vertices[3 * 7 + 2], 1007.0);
}

TEST(Las, ClassesKeepTheirPointsInTheFilesOrder) {
    const std::string bytes = SmallLas(10);
    scanfiles::ReadSettings settings;
    // One flag for each value a class byte can have, all off; class 1 is then switched on.
    settings.classes = std::vector<bool>(256, false);
    (*settings.classes)[1] = true;
    std::vector<pix::Scan> scans;
    std::string error;
    ASSERT_TRUE(scanfiles::ReadSource(scanfiles::SourceFormat::Las, bytes, "small.las", scans, error, settings))
        << error;
    const pix::Mesh& mesh = scans.at(0).meshes.at(0);
    ASSERT_EQ(mesh.VertexCount(), 3u);  // points 1, 4 and 7
    // Points 1, 4 and 7 give x values of 1000.5, 1002 and 1003.5, so a change in their order would
    // show.
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(mesh.vertices[3 * k], 1000 + 0.5 * double(1 + 3 * k));
    EXPECT_THAT(scans[0].notes,
                ::testing::Contains("small.las: kept 3 points of class 1, left out 7 of other classes"));
}

}  // namespace
