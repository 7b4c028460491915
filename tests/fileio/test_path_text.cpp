// Paths and text: extensions, letter case and whether two paths are one file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fileio/path_text.h"

namespace fs = std::filesystem;

namespace {

TEST(PathText, Extensions) {
    // Each row gives a path, whether it has an extension, the path without it, and the path with
    // dxf in its place. Only the last dot of the last component counts, so the dot in a.b/scan is
    // no extension and scan.tar.gz loses just .gz. A leading dot belongs to the name, while a
    // trailing one is an empty extension that is still removed.
    struct Case {
        const char* path;
        bool has;
        const char* without;
        const char* dxf;
    };
    const Case cases[] = {
        {"scan.ptx", true, "scan", "scan.dxf"},
        {"a/b/scan.PIX", true, "a/b/scan", "a/b/scan.dxf"},
        {"a.b/scan", false, "a.b/scan", "a.b/scan.dxf"},
        {"scan.tar.gz", true, "scan.tar", "scan.tar.dxf"},
        {"scan.", true, "scan", "scan.dxf"},
        {"a/.profile", false, "a/.profile", "a/.profile.dxf"},
        {".profile", false, ".profile", ".profile.dxf"},
        {"scan", false, "scan", "scan.dxf"},
        {"", false, "", ".dxf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fileio::HasExtension(c.path), c.has);
        EXPECT_EQ(fileio::WithoutExtension(c.path), c.without);
        // The new extension is given without its dot. A path that had none gains one, so even the
        // empty path becomes .dxf.
        EXPECT_EQ(fileio::ReplaceExtension(c.path, "dxf"), c.dxf);
    }
    // Letter case is ignored on either side, but the whole extension must match: pix2 is not pix,
    // and a name that is just pix or .pix has no extension.
    EXPECT_TRUE(fileio::ExtensionIs("a/b/scan.PiX", "pix"));
    EXPECT_TRUE(fileio::ExtensionIs("scan.pix", "PIX"));
    EXPECT_FALSE(fileio::ExtensionIs("scan.pix2", "pix"));
    EXPECT_FALSE(fileio::ExtensionIs("a/.pix", "pix"));
    EXPECT_FALSE(fileio::ExtensionIs("pix", "pix"));
}

TEST(PathText, LetterCaseIsAsciisAndLeavesOtherBytes) {
    // The signs @, [ and ` stand right beside the letter ranges, so a range one too wide would
    // change them: @ plus 32 is `. The bytes of Ä lie above ASCII and stay as they are.
    EXPECT_EQ(fileio::Lower("Se-ISO Ä 09 Z@[`"), "se-iso Ä 09 z@[`");
    EXPECT_TRUE(fileio::EqualNoCase("Binary", "bINARY"));
    EXPECT_FALSE(fileio::EqualNoCase("binary", "binar"));
    EXPECT_FALSE(fileio::EqualNoCase("Ä", "ä"));
    EXPECT_FALSE(fileio::EqualNoCase("@", "`"));  // one apart from 'A' - 1 and 'a' - 1
}

class SameFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("path_text_" + std::to_string(getpid()));
        // The subfolder must exist, because the system resolves sub/../a.pix by going through it.
        fs::create_directories(dir / "sub");
        std::ofstream(dir / "a.pix") << "a";
        std::ofstream(dir / "b.pix") << "b";
        fs::create_symlink(dir / "a.pix", dir / "link.pix");
        fs::create_hard_link(dir / "a.pix", dir / "hard.pix");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Joins without tidying, so dots in NAME reach the function under test as written.
    std::string At(const std::string& name) const { return (dir / name).string(); }
    fs::path dir;
};

TEST_F(SameFileTest, OneFileByAnyPathOrLinkAndOnePathWhenNeitherExists) {
    EXPECT_TRUE(fileio::SameFile(At("a.pix"), At("sub/../a.pix")));
    EXPECT_TRUE(fileio::SameFile(At("a.pix"), At("link.pix")));
    // A hard link is a second name of equal standing, with nothing to follow; resolving the two
    // paths still leaves them different, and only the file's identity shows that they are one.
    EXPECT_TRUE(fileio::SameFile(At("a.pix"), At("hard.pix")));
    EXPECT_FALSE(fileio::SameFile(At("a.pix"), At("b.pix")));
    // Neither exists: one path however spelled, two paths are two files.
    EXPECT_TRUE(fileio::SameFile(At("new.dxf"), At("sub/./../new.dxf")));
    EXPECT_FALSE(fileio::SameFile(At("new.dxf"), At("new.png")));
    // One exists and the other does not: never one file.
    EXPECT_FALSE(fileio::SameFile(At("a.pix"), At("new.pix")));
    // The same pair the other way round, as the answer must not depend on which argument is
    // missing.
    EXPECT_FALSE(fileio::SameFile(At("new.pix"), At("a.pix")));
}

}  // namespace
