// The shell: a file handed to the opener as one argument, never through a
// shell, with the answers of Windows.
#include "cad/cstring.h"
#include "cad/win32.h"
#include "host_fixture.h"

namespace {

class ShellTest : public HostTest {
protected:
    // The base SetUp comes first because log is a path inside the fixture's scratch folder.
    void SetUp() override {
        HostTest::SetUp();
        log = (scratch / "opener.log").string();
        setenv("CADHOST_OPEN", RT_SOURCE_DIR "/opener.sh", 1);
        setenv("OPENER_LOG", log.c_str(), 1);
        // Status 0 makes the opener succeed unless a test sets another. TearDown leaves OPENER_LOG
        // and OPENER_STATUS set, and the next SetUp overwrites both.
        setenv("OPENER_STATUS", "0", 1);
    }
    void TearDown() override {
        unsetenv("CADHOST_OPEN");
        HostTest::TearDown();
    }
    // ShellExecuteW returns a handle that is really a number: above 32 means success, and 32 or
    // less is an error code. The cast lets the tests compare it.
    static uintptr_t Open(const std::string& path, const wchar_t* directory = nullptr) {
        std::wstring wide = cad::FromUtf8(path);
        return reinterpret_cast<uintptr_t>(ShellExecuteW(nullptr, L"open", wide.c_str(), L"", directory, SW_SHOW));
    }
    std::string log;
};

TEST_F(ShellTest, ThePathArrivesAsOneArgumentWhateverItHolds) {
    const char* names[] = {"Morvane.chm",       "with space.chm",     "quote\"s and 'single'.chm", "semi;colon; ls.chm",
                           "-leading-dash.chm", "$(touch pwned).chm", "back\\slash`tick`.chm",     "caf\xC3\xA9.chm"};
    std::string expected;
    for (const char* name : names) {
        std::string path = WriteFile(name, "help");
        EXPECT_GT(Open(path), 32u) << name;
        // One launch must log its path and then a line "end", so a name split at a space or
        // changed by quoting breaks the comparison.
        expected += path + "\nend\n";
    }
    EXPECT_EQ(ReadFile(log), expected);
    // A shell expanding the name "$(touch pwned).chm" would run touch, so the absence of this file
    // shows that the name stayed plain text.
    EXPECT_FALSE(std::filesystem::exists(scratch / "pwned"));
    EXPECT_EQ(cadtest::EventsStartingWith("shell").size(), std::size(names));
}

TEST_F(ShellTest, ARelativePathIsHandedOnInFull) {
    // The leading dash could pass for an option if the bare name were handed on. Joined to the
    // folder, the argument starts with the folder's path instead.
    std::string path = WriteFile("-dash.chm", "help");
    std::wstring folder = cad::FromUtf8(scratch.string());
    EXPECT_GT(Open("-dash.chm", folder.c_str()), 32u);
    EXPECT_EQ(ReadFile(log), path + "\nend\n");
}

TEST_F(ShellTest, AnswersAsWindowsDoes) {
    std::string file = WriteFile("Morvane.chm", "help");
    EXPECT_EQ(Open((scratch / "absent.chm").string()), 2u);
    // No log means the opener was never started for the absent file.
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_EQ(Open(""), 2u);
    setenv("OPENER_STATUS", "3", 1);
    EXPECT_EQ(Open(file), 31u);
    setenv("CADHOST_OPEN", (scratch / "no-such-opener").c_str(), 1);
    EXPECT_EQ(Open(file), 31u);
    setenv("CADHOST_OPEN", "", 1);
    // PATH is saved here and put back below, because the change would otherwise reach later tests
    // in the same process.
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", "/nonexistent", 1);  // no xdg-open to be found either
    EXPECT_EQ(Open(file), 31u);
    setenv("PATH", path.c_str(), 1);
    // The three are the failing opener, the missing one and none at all. A failed attempt is
    // recorded too, while the absent and empty paths do not match this prefix.
    EXPECT_EQ(cadtest::EventsStartingWith("shell open " + file).size(), 3u);
}

TEST_F(ShellTest, OnlyTheOpenVerbOpens) {
    std::string file = WriteFile("Morvane.chm", "help");
    std::wstring wide = cad::FromUtf8(file);
    // Another verb is refused with 31 even though the file exists. Case does not matter, and a
    // null verb counts as open.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(ShellExecuteW(nullptr, L"print", wide.c_str(), L"", nullptr, SW_SHOW)), 31u);
    EXPECT_GT(reinterpret_cast<uintptr_t>(ShellExecuteW(nullptr, L"OPEN", wide.c_str(), L"", nullptr, SW_SHOW)), 32u);
    EXPECT_GT(reinterpret_cast<uintptr_t>(ShellExecuteW(nullptr, nullptr, wide.c_str(), nullptr, nullptr, SW_SHOW)),
              32u);
}

}  // namespace
