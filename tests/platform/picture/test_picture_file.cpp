// Writing a picture: whole or not at all, and sizes a user may give.
#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <sstream>

#include "cad/picture.h"
#include "picture_fixture.h"

namespace {

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // Copies the whole file unchanged; one that cannot be opened gives an empty string.
    text << in.rdbuf();
    return text.str();
}

void Write(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the contents are written out
    // before the test goes on.
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST_F(PictureTest, AFolderThatDoesNotExistLeavesNothingAndSaysWhere) {
    place(new AcDbLine({0, 0, 0}, {1, 1, 1}), 1);
    // Only dir exists; the folder below it is never made, so the file cannot be created there.
    const std::filesystem::path target = dir / "no-such-folder" / "picture.png";
    std::string error;
    EXPECT_EQ(cad::picture::SavePng(*db, target.string(), 64, 48, cad::picture::ViewDirection::SouthEastIso, error),
              Acad::eFileAccessErr);
    EXPECT_NE(error.find(target.string()), std::string::npos) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    EXPECT_TRUE(files().empty());
}

TEST_F(PictureTest, AWriteThatFailsKeepsTheOldFileAndLeavesNoTemporaryFile) {
    const std::filesystem::path target = dir / "picture.png";
    Write(target, "old contents");
    // A busy picture, far larger than the file size limit below.
    for (int i = 0; i < 200; ++i) place(new AcDbLine({0, 0, 0}, {double(i), 200.0 - i, i % 7 * 10.0}), 1 + i % 250);
    struct sigaction ignore {
    }, previous{};
    // Writing past the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
    // it lets the write fail with EFBIG instead, whose message is the "File too large" expected
    // below.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered to 4096 bytes; with the hard limit unchanged, the process may
    // raise it again afterwards.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string error;
    const Acad::ErrorStatus es =
        cad::picture::SavePng(*db, target.string(), 640, 480, cad::picture::ViewDirection::SouthEastIso, error);
    // Restored before any check runs, so that the limit does not affect later output or tests. The
    // limit goes first, so the signal is still ignored for as long as the limit is small.
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_EQ(es, Acad::eFileWriteError);
    EXPECT_NE(error.find(target.string()), std::string::npos) << error;
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_EQ(Read(target), "old contents");
    // A leftover temporary file would show up as a second name.
    EXPECT_EQ(files(), std::vector<std::string>{"picture.png"});
}

TEST_F(PictureTest, ASavedPictureReplacesTheOldFileWhole) {
    const std::filesystem::path target = dir / "picture.png";
    Write(target, std::string(1 << 20, 'x'));
    place(new AcDbLine({0, 0, 0}, {1, 1, 1}), 1);
    // picture() saves under its default name, which is the target. The old file is 1 MiB, far more
    // than the 64 * 48 * 3 = 9216 bytes of raw pixels, so the new picture has to replace longer
    // contents.
    const Picture shot = picture(64, 48);
    EXPECT_GT(shot.count(Picture::Reddish), 0);
    EXPECT_EQ(files(), std::vector<std::string>{"picture.png"});
}

TEST_F(PictureTest, ATargetThatIsNoRegularFileIsWrittenDirectly) {
    place(new AcDbPoint({0, 0, 0}), 1);
    std::string error;
    // Calls SavePng itself, as nothing can be read back from /dev/null. Moving a finished file
    // over this path would replace the device or fail, so success depends on writing into it.
    EXPECT_EQ(cad::picture::SavePng(*db, "/dev/null", 32, 32, cad::picture::ViewDirection::SouthEastIso, error),
              Acad::eOk)
        << error;
}

TEST_F(PictureTest, ASizeOutsideTheLimitsIsRefusedBeforeAnythingIsWritten) {
    std::string error;
    // Zero, a negative number and one more than the largest side, tried as width or height.
    for (const auto& [width, height] :
         {std::pair{0, 10}, std::pair{10, -1}, std::pair{cad::picture::kMaxSide + 1, 10}}) {
        EXPECT_EQ(cad::picture::SavePng(*db, (dir / "p.png").string(), width, height,
                                        cad::picture::ViewDirection::SouthEastIso, error),
                  Acad::eInvalidInput);
        EXPECT_NE(error.find("size"), std::string::npos) << error;
    }
    EXPECT_TRUE(files().empty());
}

TEST(PictureSize, IsReadAsWidthByHeightInPixels) {
    struct Case {
        const char* text;
        bool accepted;
        int width, height;
    };
    // The limits are tried from both sides: 1 and 8192 are accepted, 0 and 8193 refused. The whole
    // text has to match, so a leading space, a stray letter or a third number is refused too. The
    // sizes in refused rows are only fillers and are not compared.
    const Case cases[] = {
        {"1280x960", true, 1280, 960},
        {"640X480", true, 640, 480},
        {"800,600", true, 800, 600},
        {"1x1", true, 1, 1},
        {"8192x8192", true, 8192, 8192},
        {"0x10", false, 0, 0},
        {"10x0", false, 0, 0},
        {"8193x10", false, 0, 0},
        {"10x", false, 0, 0},
        {"x10", false, 0, 0},
        {"1280", false, 0, 0},
        {"12a0x960", false, 0, 0},
        {"-5x10", false, 0, 0},
        {"10x10x10", false, 0, 0},
        {" 10x10", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        // No accepted size is -1, so finding it afterwards shows that a refused text left the
        // width alone.
        int width = -1, height = -1;
        std::string error;
        EXPECT_EQ(cad::picture::ParseSize(c.text, width, height, error), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(width, c.width) << c.text;
            EXPECT_EQ(height, c.height) << c.text;
        } else {
            // The message has to quote the text that was refused.
            EXPECT_NE(error.find(c.text), std::string::npos) << error;
            EXPECT_EQ(width, -1) << c.text;
        }
    }
}
