// An interrupt ends a program by its signal and leaves none of the files it
// held: each case runs in a child process that the signal ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fileio/file_replacement.h"
#include "fileio/interrupt_cleanup.h"

namespace fs = std::filesystem;

namespace {

class InterruptCleanupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is made before the fork, so parent and child use the same one, and the parent
        // can look at what the child left on disk.
        dir = fs::temp_directory_path() / ("fileio_interrupt_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs BODY in a child process and returns its wait status; BODY ends by
    // sending itself a signal, or returns (exit status 0).
    int inChild(const std::function<void()>& body) {
        const pid_t child = fork();
        if (child == 0) {
            body();
            // Leaves without running the parent's exit handlers or flushing its copied output
            // buffers a second time. Objects local to BODY have already been destroyed by then.
            _exit(0);
        }
        int status = 0;
        // Waits for the child's end, so the folder no longer changes when the caller examines it.
        waitpid(child, &status, 0);
        return status;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        // Goes into subfolders, unlike a plain listing, so a file left inside a held folder would
        // show up under its relative path.
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            all.push_back(fs::relative(entry.path(), dir).string());
        std::sort(all.begin(), all.end());
        return all;
    }
    fs::path dir;
};

TEST_F(InterruptCleanupTest, EachSignalRemovesTheHeldFilesAndFoldersAndEndsTheProgramByIt) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        // Written anew for each signal, since the folder is shared by all three rounds.
        std::ofstream(dir / "drawing.dxf") << "the earlier drawing";
        const int status = inChild([&] {
            fileio::CleanUpOnInterrupt();
            // A replacement under way, and a folder of converted scans.
            fileio::FileReplacement file;
            // Assertions failing in the child would not reach the parent's results, so each step
            // has its own exit status: 3 for a failed setup, 4 for a wrong set of files, 5 for a
            // signal that did not end the program.
            if (file.Open((dir / "drawing.dxf").string()) || file.Write("half a drawing", 14)) _exit(3);
            fs::create_directories(dir / "converted");
            std::ofstream(dir / "converted" / "scan-1.pix") << "PIX 1";
            std::ofstream(dir / "converted" / ".scan-2.pix.tmp-1-1") << "PIX";
            fileio::RemoveOnInterrupt folder((dir / "converted").string());
            // One held and released again stays.
            std::ofstream(dir / "kept.txt") << "kept";
            fileio::RemoveOnInterrupt released((dir / "kept.txt").string());
            released.Release();
            // Counts drawing.dxf, its temporary file, the folder converted, the two files in it
            // and kept.txt: six names, proving that there is something to remove before the signal
            // comes.
            if (names().size() != 6) _exit(4);
            // The signal ends the process here with the objects above still alive, so no
            // destructor does the removing.
            kill(getpid(), signal);
            _exit(5);
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(names(), (std::vector<std::string>{"drawing.dxf", "kept.txt"}));
        // The replacement was never committed, so the earlier contents must be whole.
        std::ifstream in(dir / "drawing.dxf");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the earlier drawing");
    }
}

TEST_F(InterruptCleanupTest, ASignalIgnoredFromTheStartStaysIgnored) {
    const int status = inChild([&] {
        ::signal(SIGHUP, SIG_IGN);
        // Comes after SIGHUP was set to be ignored, the state in which nohup starts a program; the
        // call must not replace that setting.
        fileio::CleanUpOnInterrupt();
        std::ofstream(dir / "held") << "x";
        fileio::RemoveOnInterrupt held((dir / "held").string());
        kill(getpid(), SIGHUP);
    });
    ASSERT_TRUE(WIFEXITED(status));
    // The child returned normally, so the holding object was destroyed too: its destructor lets go
    // of the file without removing it.
    EXPECT_TRUE(fs::exists(dir / "held"));
}

TEST_F(InterruptCleanupTest, ARelativePathIsHeldAsTheFileItNamedWhenHeld) {
    const int status = inChild([&] {
        fileio::CleanUpOnInterrupt();
        // Changes the working directory of the child alone; the parent and later tests keep
        // theirs.
        if (chdir(dir.c_str()) != 0) _exit(3);
        std::ofstream("relative.tmp") << "x";
        fileio::RemoveOnInterrupt held("relative.tmp");
        // Looked up only when the signal comes, the name would now mean /relative.tmp and the real
        // file would stay.
        if (chdir("/") != 0) _exit(3);
        kill(getpid(), SIGTERM);
        _exit(4);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(fs::exists(dir / "relative.tmp"));
}

}  // namespace
