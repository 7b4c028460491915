// The units of a PIX file read from its header alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "PixHeader.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// Each test gets a temporary directory of its own, writes a few header bytes to one file there and
// passes the path to ReadPixUnits, which gives either the units or an error text. Two tables drive
// the tests: headers that are accepted, with the units expected, and bytes that are refused, with
// the message expected. The cases of a test share one path, so each has to be read before the next
// is written.
class PixUnits : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so it needs a string it may change, and m_dir can be
        // set only after the call.
        std::string pattern = (fs::temp_directory_path() / "pixheader-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string Write(const std::string& bytes) {
        const fs::path path = m_dir / "scan.pix";
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // a reader opens the path. Binary mode keeps "\r\n" as the case gives it.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    fs::path m_dir;
};

constexpr const char* kGridStart = "PIX 1\nencoding ascii\nkind height-grid\nrows 1\ncolumns 1\norigin 0 0 0\n";

TEST_F(PixUnits, AreTheHeadersOrMillimetresWhereItHasNone) {
    struct Case {
        std::string header;
        const char* units;
    };
    const Case cases[] = {
        {std::string(kGridStart) + "units cm\nspacing 1 1\nend_header\n", "cm"},
        {std::string(kGridStart) + "spacing 1 1\nunits  m \nend_header\n", "m"},
        {"PIX 1\r\nunits in\r\nend_header\r\n", "in"},
        {std::string(kGridStart) + "units mm\nend_header\n", "mm"},
        {std::string(kGridStart) + "comment units m\nspacing 1 1\nend_header\n", "mm"},
        // What follows the header is never read: a body that looks like a units line.
        {std::string(kGridStart) + "spacing 1 1\nend_header\nunits m\n", "mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        std::string units, error;
        ASSERT_TRUE(scanfiles::ReadPixUnits(Write(c.header), units, error)) << error;
        EXPECT_EQ(units, c.units);
    }
}

TEST_F(PixUnits, AFileThatSaysNoneOfThemIsRefusedWithItsName) {
    struct Case {
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"PLY 1\nunits m\nend_header\n", "not a PIX 1 file"},
        {"", "not a PIX 1 file"},
        {std::string(kGridStart) + "spacing 1 1\n", "the header has no end_header"},
        {std::string(kGridStart) + "units km\nend_header\n", "line 7: units must be mm, cm, m or in"},
        {std::string(kGridStart) + "units m m\nend_header\n", "line 7: units must be mm, cm, m or in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string path = Write(c.bytes);
        std::string units, error;
        EXPECT_FALSE(scanfiles::ReadPixUnits(path, units, error));
        EXPECT_THAT(error, HasSubstr(path + ": " + c.message));
    }
    std::string units, error;
    // The directory exists but nothing was written under this name, so opening is what fails.
    EXPECT_FALSE(scanfiles::ReadPixUnits((m_dir / "missing.pix").string(), units, error));
    EXPECT_THAT(error, HasSubstr("missing.pix: cannot open"));
}

}  // namespace
