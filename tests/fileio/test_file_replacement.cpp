// Replacing a file: what each kind of target becomes, and what a failure
// leaves (the writers' shared fault table is tests/faults/test_file_writers.py).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fileio/file_replacement.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a missing file shows up as a mismatch
// with the expected bytes and not as an error of its own.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The unnamed stream is destroyed at the end of the statement, so the bytes are flushed and the
// file closed before the caller's next step.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Keeps the permission, set-id and sticky bits and drops the file type. stat follows links, so a
// link reports its target's mode; if stat fails, the zeroed struct gives 0, which no case expects.
mode_t Mode(const fs::path& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Gives each test a folder of its own, named by process id and test name, so that test processes
// running side by side do not meet in it.
class FileReplacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fileio_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left under the same name by an earlier run would add entries to names() and
        // spoil the exact comparisons.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Every name in the folder, links and hidden files too.
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const auto& entry : fs::directory_iterator(dir)) all.push_back(entry.path().filename().string());
        // The iterator's order is unspecified, so the list is sorted and expected lists must be
        // written in sorted order. The listing does not descend: a subfolder counts as one name.
        std::sort(all.begin(), all.end());
        return all;
    }
    fs::path dir;
};

TEST_F(FileReplacementTest, EachKindOfTargetEndsAsItShould) {
    // Fixes the mode a new file should get whatever the caller's umask: 0666 with the bits of 027
    // cleared is 0640. The umask belongs to the whole process, hence the value kept for putting
    // back.
    const mode_t umaskBefore = umask(027);
    struct Case {
        const char* what;
        // Run inside the loop, after the folder has been emptied; the table itself creates no
        // files while it is being built.
        std::function<fs::path()> prepare;  // the target to give
        fs::path file;                      // where the bytes must land
        mode_t mode;
        std::vector<std::string> names;  // the folder afterwards
    };
    const Case cases[] = {
        {"a new file gets 0666 less the umask", [&] { return dir / "new.dat"; }, dir / "new.dat", 0640, {"new.dat"}},
        {"an old file keeps its permissions",
         [&] {
             Write(dir / "old.dat", "old");
             // 0604 has a bit that the umask would clear (0604 less 027 is 0600), so the case
             // tells a mode carried over from the old file from one worked out afresh.
             fs::permissions(dir / "old.dat", fs::perms(0604));
             return dir / "old.dat";
         },
         dir / "old.dat",
         0604,
         {"old.dat"}},
        {"a link is followed and stays a link",
         [&] {
             Write(dir / "real.dat", "old");
             fs::permissions(dir / "real.dat", fs::perms(0600));
             // A relative link is resolved from the folder holding the link, not from the working
             // directory.
             fs::create_symlink("real.dat", dir / "link.dat");
             return dir / "link.dat";
         },
         dir / "real.dat",
         0600,
         {"link.dat", "real.dat"}},
        {"links to a file not made yet lead to it",
         [&] {
             fs::create_directories(dir / "sub");
             fs::create_symlink("sub/later.dat", dir / "second");
             // The chain mixes an absolute link with a relative one: first leads to second, which
             // leads to sub/later.dat. As that file does not exist yet, it gets the 0640 of a new
             // file.
             fs::create_symlink(dir / "second", dir / "first");
             return dir / "first";
         },
         dir / "sub" / "later.dat",
         0640,
         {"first", "second", "sub"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path target = c.prepare();
        // An Outcome that tests true carries a failure; success is the empty one.
        const fileio::Outcome failed = fileio::ReplaceFile(target.string(), "new bytes");
        ASSERT_FALSE(failed) << failed->Text();
        EXPECT_EQ(Read(c.file), "new bytes");
        EXPECT_EQ(Mode(c.file), c.mode);
        EXPECT_EQ(names(), c.names);
        EXPECT_FALSE(fs::is_symlink(c.file));
    }
    // Looks at what the last case left in the folder, so the chained links must stay the last
    // entry of the table.
    EXPECT_TRUE(fs::is_symlink(dir / "first"));
    umask(umaskBefore);
}

TEST_F(FileReplacementTest, AFailureNamesThePathAndTheReasonAndLeavesNothing) {
    // A link may be made before its target exists, which lets these two point at each other;
    // following either one never ends.
    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    Write(dir / "plain", "a file");
    const struct {
        fs::path target;
        const char* reason;
    } cases[] = {
        {dir / "no-such-folder" / "a.dat", "No such file or directory"},
        {dir / "plain" / "a.dat", "Not a directory"},
        {dir / "loop-a", "Too many levels of symbolic links"},
        {dir, "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const fileio::Outcome failed = fileio::ReplaceFile(c.target.string(), "bytes");
        ASSERT_TRUE(failed);
        // The path reported is the one the caller gave, not a resolved target or the name of a
        // temporary file.
        EXPECT_EQ(failed->path, c.target.string());
        EXPECT_EQ(failed->reason, c.reason);
        EXPECT_EQ(failed->Text(), "\"" + c.target.string() + "\": " + c.reason);
        EXPECT_NE(failed->code, 0);
    }
    // The exact list shows that no temporary file stayed behind in the folder after the four
    // failures.
    EXPECT_EQ(names(), (std::vector<std::string>{"loop-a", "loop-b", "plain"}));
    EXPECT_EQ(Read(dir / "plain"), "a file");
}

TEST_F(FileReplacementTest, AReplacementNotCommittedLeavesTheOldFileAndNoTemporaryFile) {
    Write(dir / "kept.dat", "old");
    {
        // The inner block ends the object's life without Commit, so the checks after it see what
        // its destructor leaves.
        fileio::FileReplacement file;
        ASSERT_FALSE(file.Open((dir / "kept.dat").string()));
        ASSERT_FALSE(file.Write("half", 4));
        EXPECT_EQ(names().size(), 2u);  // the old file and the temporary one
    }
    EXPECT_EQ(names(), std::vector<std::string>{"kept.dat"});
    EXPECT_EQ(Read(dir / "kept.dat"), "old");
}

TEST_F(FileReplacementTest, DevicesAndPipesAreWrittenWhereTheyStand) {
    fileio::FileReplacement file;
    ASSERT_FALSE(file.Open("/dev/null"));
    EXPECT_TRUE(file.InPlace());
    ASSERT_FALSE(file.Write("x", 1));
    ASSERT_FALSE(file.Commit());
    struct stat st {};
    // Had a finished file been moved over the path, it would now be a regular file; it must still
    // be a character device.
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

}  // namespace
