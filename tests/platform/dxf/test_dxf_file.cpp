// Saving to a file: atomic replacement, targets that are not regular files,
// and failures that leave an old file as it was.
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>

#include "cad/cstring.h"
#include "db_fixture.h"

namespace fs = std::filesystem;

namespace {

// Reads to the end of the stream. For a pipe this means until the writer closes its end; a file
// that cannot be opened gives an empty string.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream is destroyed at the end of the statement, so the text is flushed and the
// file closed before the caller goes on.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Each test works in a folder of its own, so othersThan can count every unexpected name there as a
// leftover. A save reports through its status and through lastSaveError, and most tests check both
// as well as the file on disk.
class DxfFileTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The process id and the test name keep test runs in parallel apart. The folder is removed
        // first in case an earlier process with the same id left one behind.
        dir = fs::temp_directory_path() / ("platform_db_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // A test may have taken away write permission on the folder, and without it an ordinary
        // user could not delete the files inside.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
        DbTest::TearDown();
    }
    Acad::ErrorStatus save(const fs::path& path) { return db->dxfOut(cad::FromUtf8(path.string()).c_str()); }
    // Saves as a user whom permissions stop, with the save's error text in
    // ERROR. Root passes every permission check, so as root the save runs in
    // a child process that first becomes nobody.
    Acad::ErrorStatus saveUnprivileged(const fs::path& path, std::string& error) {
        if (geteuid() != 0) {
            const Acad::ErrorStatus es = save(path);
            error = db->lastSaveError();
            return es;
        }
        int fds[2];
        if (pipe(fds) != 0) return Acad::eNotApplicable;
        // The child saves its own copy of the database, so neither its status nor its error text
        // is visible to the parent. Both are sent back through the pipe.
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            const uid_t nobody = 65534;
            // The order matters: groups and group id have to be dropped while the process is still
            // root, since after setuid it may no longer change them. _exit ends the child without
            // running the test program's exit handlers or flushing output buffers copied from the
            // parent.
            if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(1);
            const int es = static_cast<int>(save(path));
            const std::string text = db->lastSaveError();
            // The reply is the raw status followed by the text. No length is sent, because the
            // closing of the pipe marks the end.
            if (write(fds[1], &es, sizeof es) != sizeof es) _exit(1);
            if (write(fds[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(1);
            _exit(0);
        }
        // The parent must close its copy of the write end, or the read loop would never see the
        // end of the pipe.
        close(fds[1]);
        std::string reply;
        char buffer[4096];
        // The pipe is drained before waitpid. In the other order a child blocked on a full pipe
        // would never exit and both processes would wait for ever.
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) reply.append(buffer, static_cast<size_t>(n));
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        int es = 0;
        // A child that was killed, exited with an error or sent less than a whole status has no
        // usable result. The failure is recorded here, and the returned status differs from the
        // one the caller expects.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || reply.size() < sizeof es) {
            ADD_FAILURE() << "the unprivileged save did not report back";
            return Acad::eNotApplicable;
        }
        // Copied byte by byte because the string's buffer is not an int object. Whatever follows
        // the status is the error text.
        std::memcpy(&es, reply.data(), sizeof es);
        error = reply.substr(sizeof es);
        return static_cast<Acad::ErrorStatus>(es);
    }
    // Files in the folder other than NAME: temporary files left behind.
    std::vector<std::string> othersThan(const std::string& name) const {
        std::vector<std::string> others;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename() != name) others.push_back(entry.path().filename().string());
        return others;
    }
    // Point i lies at (i, i / 2, -i), so point 2 gives the 2.0, 1.0, -2.0 that
    // WritesTheWholeDrawing looks for.
    void addPoints(int n) {
        AcDbBlockTableRecord* space = openModelSpace();
        for (int i = 0; i < n; ++i) {
            auto* point = new AcDbPoint(AcGePoint3d(i, 0.5 * i, -i));
            space->appendAcDbEntity(point);
            point->close();
        }
        space->close();
    }

    fs::path dir;
};

TEST_F(DxfFileTest, WritesTheWholeDrawing) {
    addPoints(3);
    const fs::path target = dir / "drawing.dxf";
    ASSERT_EQ(save(target), Acad::eOk) << db->lastSaveError();
    EXPECT_TRUE(db->lastSaveError().empty());
    const std::string text = Read(target);
    // rfind with position 0 can match only at the start, so this is a prefix test. The next line
    // does the same for the end: the EOF record is exactly eight characters.
    EXPECT_EQ(text.rfind("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1024\n", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 8), "  0\nEOF\n");
    EXPECT_NE(text.find(" 10\n2.0\n 20\n1.0\n 30\n-2.0\n"), std::string::npos);
    EXPECT_TRUE(othersThan("drawing.dxf").empty());
}

TEST_F(DxfFileTest, ReplacesAnOldFileKeepingItsPermissions) {
    const fs::path target = dir / "drawing.dxf";
    Write(target, "old contents");
    // Mode 0640 is chosen so that the check can fail: under the common umask of 022 a newly
    // created file would have 0644.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    addPoints(1);
    ASSERT_EQ(save(target), Acad::eOk) << db->lastSaveError();
    EXPECT_NE(Read(target), "old contents");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(othersThan("drawing.dxf").empty());
}

TEST_F(DxfFileTest, SavingThroughALinkReplacesTheFileItNames) {
    const fs::path real = dir / "real.dxf";
    const fs::path link = dir / "link.dxf";
    Write(real, "old");
    fs::create_symlink(real, link);
    ASSERT_EQ(save(link), Acad::eOk) << db->lastSaveError();
    // The link must still be a link and the file behind it hold the new drawing. Replacing the
    // path as given would turn the link into a regular file and leave the old contents in
    // real.dxf.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(Read(real).find("EOF"), std::string::npos);
}

TEST_F(DxfFileTest, AMissingFolderIsReportedWithThePathAndTheSystemsReason) {
    const fs::path target = dir / "missing" / "drawing.dxf";
    EXPECT_EQ(save(target), Acad::eFileAccessErr);
    const std::string& error = db->lastSaveError();
    EXPECT_NE(error.find(target.string()), std::string::npos) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    // The failed save must not create the missing folder either.
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(DxfFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    const fs::path target = dir / "drawing.dxf";
    Write(target, "old contents");
    addPoints(20000);  // far more than the file size limit below
    // Writes past 64 KiB fail with EFBIG instead of raising SIGXFSZ.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be restored
    // without special rights.
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    const Acad::ErrorStatus es = save(target);
    // Limit and signal handling belong to the whole process, so they are restored before any check
    // can end the test or write output.
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_EQ(es, Acad::eFileWriteError);
    EXPECT_NE(db->lastSaveError().find(target.string()), std::string::npos) << db->lastSaveError();
    EXPECT_NE(db->lastSaveError().find("File too large"), std::string::npos) << db->lastSaveError();
    EXPECT_EQ(Read(target), "old contents");
    EXPECT_TRUE(othersThan("drawing.dxf").empty());
    // The next save works again and clears the message.
    ASSERT_EQ(save(target), Acad::eOk);
    EXPECT_TRUE(db->lastSaveError().empty());
}

TEST_F(DxfFileTest, ACoordinateThatIsNotFiniteFailsTheSaveAndKeepsTheOldFile) {
    const fs::path target = dir / "drawing.dxf";
    Write(target, "old contents");
    // A NaN is accepted when the line is placed and is only refused by the save. The error names
    // the class of the entity, and the status is eInvalidInput because the data is at fault, not
    // the file.
    auto* bad = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(std::numeric_limits<double>::quiet_NaN(), 0, 0));
    ASSERT_EQ(place(bad), Acad::eOk);
    EXPECT_EQ(save(target), Acad::eInvalidInput);
    EXPECT_NE(db->lastSaveError().find("(AcDbLine)"), std::string::npos) << db->lastSaveError();
    EXPECT_EQ(Read(target), "old contents");
    EXPECT_TRUE(othersThan("drawing.dxf").empty());
}

TEST_F(DxfFileTest, AReadOnlyFolderKeepsTheOldFile) {
    // The save may run as nobody, who needs execute permission on every folder above the target.
    // If one lacks it, the save would be denied for a reason this test is not about, so the test
    // is skipped.
    for (fs::path folder = dir.parent_path(); folder != folder.root_path(); folder = folder.parent_path())
        if ((fs::status(folder).permissions() & fs::perms::others_exec) == fs::perms::none)
            GTEST_SKIP() << "other users cannot enter " << folder << ", which holds the test's folder";
    const fs::path target = dir / "drawing.dxf";
    Write(target, "old contents");
    fs::permissions(target, fs::perms::owner_read | fs::perms::others_read);
    // Everyone, the owner included, may list and enter the folder but not create files in it. The
    // save then fails the same way whether it runs directly or in the child process.
    fs::permissions(dir,
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
    std::string error;
    EXPECT_EQ(saveUnprivileged(target, error), Acad::eFileAccessErr);
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    EXPECT_EQ(Read(target), "old contents");
    EXPECT_TRUE(othersThan("drawing.dxf").empty());
}

TEST_F(DxfFileTest, DevicesAreWrittenDirectlyNeverReplaced) {
    ASSERT_EQ(save("/dev/null"), Acad::eOk) << db->lastSaveError();
    // Were the target replaced like an ordinary file, a save as root would leave a regular file in
    // place of the device.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    // A full device: the write error is the device's.
    EXPECT_EQ(save("/dev/full"), Acad::eFileWriteError);
    EXPECT_NE(db->lastSaveError().find("/dev/full"), std::string::npos);
    EXPECT_NE(db->lastSaveError().find("No space left on device"), std::string::npos) << db->lastSaveError();
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(DxfFileTest, APipeIsWrittenDirectly) {
    const fs::path fifo = dir / "pipe.dxf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    addPoints(1000);
    std::string received;
    // Opening a pipe for writing waits for a reader, so the reader needs a thread of its own and
    // has to start before the save. The text may be used only after join, when the thread has
    // finished with it.
    std::thread reader([&] { received = Read(fifo); });
    const Acad::ErrorStatus es = save(fifo);
    reader.join();
    EXPECT_EQ(es, Acad::eOk) << db->lastSaveError();
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(received.substr(received.size() - 8), "  0\nEOF\n");
    EXPECT_TRUE(othersThan("pipe.dxf").empty());
}

TEST_F(DxfFileTest, AFolderAsTargetIsRefused) {
    EXPECT_EQ(save(dir), Acad::eFileAccessErr);
    EXPECT_NE(db->lastSaveError().find("Is a directory"), std::string::npos) << db->lastSaveError();
    EXPECT_TRUE(fs::is_directory(dir));
}

TEST_F(DxfFileTest, ArgumentsAreChecked) {
    // A null and an empty path are refused with a message, as are the precisions just outside the
    // range, -2 and 17. The loop at the end takes both limits, -1 and 16, as valid.
    EXPECT_EQ(db->dxfOut(nullptr), Acad::eInvalidInput);
    EXPECT_FALSE(db->lastSaveError().empty());
    EXPECT_EQ(db->dxfOut(L""), Acad::eInvalidInput);
    const std::wstring target = cad::FromUtf8((dir / "drawing.dxf").string());
    EXPECT_EQ(db->dxfOut(target.c_str(), -2), Acad::eInvalidInput);
    EXPECT_NE(db->lastSaveError().find("precision -2"), std::string::npos);
    EXPECT_EQ(db->dxfOut(target.c_str(), 17), Acad::eInvalidInput);
    EXPECT_NE(db->lastSaveError().find("precision 17"), std::string::npos);
    // Checked before the loop below, which does create the file: refused arguments must leave
    // nothing on disk.
    EXPECT_FALSE(fs::exists(dir / "drawing.dxf"));
    for (const int precision : {-1, 0, 6, 16}) EXPECT_EQ(db->dxfOut(target.c_str(), precision), Acad::eOk) << precision;
}

TEST_F(DxfFileTest, LowerPrecisionShortensNumbers) {
    auto* point = new AcDbPoint(AcGePoint3d(1.0 / 3, 0, 0));
    ASSERT_EQ(place(point), Acad::eOk);
    const fs::path full = dir / "full.dxf", short6 = dir / "short.dxf";
    ASSERT_EQ(db->dxfOut(cad::FromUtf8(full.string()).c_str()), Acad::eOk);
    ASSERT_EQ(db->dxfOut(cad::FromUtf8(short6.string()).c_str(), 6), Acad::eOk);
    // The default precision writes 1/3 with 16 decimal places, while precision 6 cuts it to
    // 0.333333.
    EXPECT_NE(Read(full).find("\n 10\n0.3333333333333333\n"), std::string::npos);
    EXPECT_NE(Read(short6).find("\n 10\n0.333333\n"), std::string::npos);
}

TEST_F(DxfFileTest, PrecisionZeroKeepsNoPlaceAndMinusOneWritesBinary) {
    // The large y shows that precision counts decimal places, not significant digits: at 0,
    // 512345.678 is rounded to 512346 with all its whole digits, and no ".0" is added.
    ASSERT_EQ(place(new AcDbPoint(AcGePoint3d(1.0 / 3, 512345.678, 0))), Acad::eOk);
    const fs::path zero = dir / "zero.dxf", binary = dir / "binary.dxf";
    ASSERT_EQ(db->dxfOut(cad::FromUtf8(zero.string()).c_str(), 0), Acad::eOk);
    ASSERT_EQ(db->dxfOut(cad::FromUtf8(binary.string()).c_str(), -1), Acad::eOk);
    EXPECT_NE(Read(zero).find("\n 10\n0\n 20\n512346\n 30\n0\n"), std::string::npos);
    const std::string bytes = Read(binary);
    // The length of 21 takes the signature without the literal's own terminator, and the zero byte
    // that belongs to the format is added explicitly.
    EXPECT_EQ(bytes.rfind(std::string("AutoCAD Binary DXF\r\n\x1A", 21) + '\0', 0), 0u);
    // The point's x as the double's own eight bytes after group code 10.
    const double third = 1.0 / 3;
    // A binary group code is two bytes, low byte first, so 10 is 0A 00. The explicit length keeps
    // the zero byte, at which a plain C string would end.
    std::string x("\x0A\x00", 2);
    x.append(reinterpret_cast<const char*>(&third), sizeof third);
    EXPECT_NE(bytes.find(x), std::string::npos);
    // The file ends with group code 0 as two zero bytes, then the text EOF and its terminating
    // zero: six bytes in all.
    EXPECT_EQ(bytes.substr(bytes.size() - 6), std::string("\0\0EOF\0", 6));
}

// A binary save is as careful as an ASCII one: a write that fails or a value
// that is not finite keeps the old file and leaves nothing behind.
TEST_F(DxfFileTest, AFailedBinarySaveKeepsTheOldFile) {
    const fs::path target = dir / "drawing.dxf";
    const std::wstring path = cad::FromUtf8(target.string());
    Write(target, "old contents");
    addPoints(20000);
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    // Precision -1 selects the binary format. The limit and the signal handling are set and
    // restored as in the ASCII test above.
    const Acad::ErrorStatus es = db->dxfOut(path.c_str(), -1);
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(es, Acad::eFileWriteError);
    EXPECT_NE(db->lastSaveError().find("File too large"), std::string::npos) << db->lastSaveError();
    EXPECT_EQ(Read(target), "old contents");
    EXPECT_TRUE(othersThan("drawing.dxf").empty());

    // The file size limit is lifted again by now, so this second failure comes from the infinite
    // coordinate alone. The ASCII test uses a NaN, so between them the two tests cover both kinds
    // of value that are not finite.
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, std::numeric_limits<double>::infinity(), 0));
    ASSERT_EQ(place(line), Acad::eOk);
    EXPECT_EQ(db->dxfOut(path.c_str(), -1), Acad::eInvalidInput);
    EXPECT_NE(db->lastSaveError().find("(AcDbLine)"), std::string::npos) << db->lastSaveError();
    EXPECT_EQ(Read(target), "old contents");
    EXPECT_TRUE(othersThan("drawing.dxf").empty());
}

}  // namespace
