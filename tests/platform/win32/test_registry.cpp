// The settings store: registry calls over a .reg file that is read each time
// and written atomically.
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <optional>

#include "cad/host.h"
#include "cad/win32.h"
#include "host_fixture.h"

namespace {

const wchar_t kKey[] = L"Software\\Talvarin\\Morvane for AutoCAD";
// What a written store begins with, in CRLF lines. Reading is less strict: several tests below
// supply files with bare LF.
const char kHeader[] = "Windows Registry Editor Version 5.00\r\n\r\n";
const char kKeyLine[] = "[HKEY_CURRENT_USER\\Software\\Talvarin\\Morvane for AutoCAD]\r\n";

class RegistryTest : public HostTest {
protected:
    // Must be the path that HostTest::SetUp puts in CADHOST_REGISTRY, or the tests would look at a
    // file the host does not use.
    std::string storePath() const { return (scratch / "registry.reg").string(); }

    // Opens the test key, adding it when missing. A failure is recorded but does not end the test,
    // and the handle is then null.
    HKEY create() {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    static LONG SetDword(HKEY key, const wchar_t* name, DWORD value) {
        return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    // The size is in bytes and includes the closing null, so "abc" is passed as four characters.
    static LONG SetText(HKEY key, const wchar_t* name, const std::wstring& text) {
        return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    static LONG GetDword(HKEY key, const wchar_t* name, DWORD& value) {
        DWORD type = REG_NONE, size = sizeof value;
        LONG status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        // The type is only checked when a value was found; several tests call this to see an error
        // status.
        if (status == ERROR_SUCCESS) {
            EXPECT_EQ(type, REG_DWORD);
        }
        return status;
    }
    // Asks twice: first without a buffer to learn the size in bytes, then for the text itself. The
    // stored null is cut off at the end, and "(missing)" tells an absent value from an empty one.
    static std::wstring GetText(HKEY key, const wchar_t* name) {
        DWORD type = REG_NONE, size = 0;
        if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return L"(missing)";
        EXPECT_EQ(type, REG_SZ);
        std::wstring text(size / sizeof(wchar_t), L'\0');
        EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size),
                  ERROR_SUCCESS);
        return text.substr(0, text.find(L'\0'));
    }
};

TEST_F(RegistryTest, ValuesAreStoredAsARegFileAndReadBack) {
    HKEY key = create();
    ASSERT_EQ(SetDword(key, L"Mesh", 3), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, L"Surface", static_cast<DWORD>(-1)), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, L"Warning", 1), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, L"Folder", L"C:\\scans \"new\" \u00e9"), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, L"mesh", 2), ERROR_SUCCESS);  // names are not case-sensitive
    RegCloseKey(key);
    // The write under "mesh" changed the first entry in place, keeping its position and first
    // spelling but taking the value 2. The -1 is stored as ffffffff, backslashes and quotes are
    // escaped, and the accented letter is UTF-8.
    EXPECT_EQ(ReadFile(storePath()), std::string(kHeader) + kKeyLine +
                                         "\"Mesh\"=dword:00000002\r\n"
                                         "\"Surface\"=dword:ffffffff\r\n"
                                         "\"Warning\"=dword:00000001\r\n"
                                         "\"Folder\"=\"C:\\\\scans \\\"new\\\" \xC3\xA9\"\r\n\r\n");
    // The key path is matched without regard to letter case, as value names are.
    HKEY again = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"software\\talvarin\\MORVANE FOR AUTOCAD", 0, KEY_READ, &again),
              ERROR_SUCCESS);
    DWORD value = 0;
    EXPECT_EQ(GetDword(again, L"MESH", value), ERROR_SUCCESS);
    EXPECT_EQ(value, 2u);
    EXPECT_EQ(GetDword(again, L"Surface", value), ERROR_SUCCESS);
    EXPECT_EQ(static_cast<int>(value), -1);
    EXPECT_EQ(GetText(again, L"Folder"), L"C:\\scans \"new\" \u00e9");
    EXPECT_EQ(GetDword(again, L"Absent", value), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(again), ERROR_SUCCESS);
    EXPECT_EQ(windows.str(), "");
}

TEST_F(RegistryTest, ADeletedValueIsGoneFromTheFileAndTheOthersStay) {
    HKEY key = create();
    ASSERT_EQ(SetDword(key, L"Mesh", 3), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, L"Surface", 2), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, L"MESH"), ERROR_SUCCESS);
    EXPECT_EQ(ReadFile(storePath()), std::string(kHeader) + kKeyLine + "\"Surface\"=dword:00000002\r\n\r\n");
    DWORD value = 0;
    EXPECT_EQ(GetDword(key, L"Mesh", value), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueW(key, L"Mesh"), ERROR_FILE_NOT_FOUND);
    // Deleting straight under the root is refused outright, not answered as a missing value.
    EXPECT_EQ(RegDeleteValueW(HKEY_CURRENT_USER, L"Mesh"), ERROR_ACCESS_DENIED);
    RegCloseKey(key);
    // Surface is still stored at this point, so the error comes from the closed handle alone.
    EXPECT_EQ(RegDeleteValueW(key, L"Surface"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(windows.str(), "");
}

// Hosts that ran side by side on copies of one store: what any of them
// changed is kept, the first copy to change a value deciding it.
TEST_F(RegistryTest, CopiesOfTheStoreMergeValueByValue) {
    const std::string key = "[HKEY_CURRENT_USER\\Software\\Talvarin\\Morvane for AutoCAD]\r\n";
    const std::string other = "[HKEY_CURRENT_USER\\Software\\Other]\r\n\"Size\"=dword:00000007\r\n\r\n";
    // Builds a whole store around the given value lines. The second key is the same in each, so
    // the merge must also carry along what no copy touched.
    auto store = [&](const std::string& values) { return std::string(kHeader) + key + values + "\r\n" + other; };
    const std::string base = store("\"Mesh\"=dword:00000001\r\n\"Surface\"=dword:00000002\r\n");
    const std::vector<std::string> copies = {
        // kept the mesh choice, stored another surface choice and the warning
        store("\"Mesh\"=dword:00000001\r\n\"Surface\"=dword:00000005\r\n\"Warning\"=dword:00000000\r\n"),
        "not a store",
        // changed the mesh choice; its surface choice comes too late
        store("\"Mesh\"=dword:00000003\r\n\"Surface\"=dword:00000004\r\n"),
    };
    // Mesh is 1 in the base and in the first copy, so the 3 of the last copy counts as the first
    // change. Surface was already changed to 5 by the first copy, so the later 4 loses. The text
    // that is no store is passed over.
    EXPECT_EQ(cad::host::MergeSettingsStores(base, copies),
              store("\"Mesh\"=dword:00000003\r\n\"Surface\"=dword:00000005\r\n\"Warning\"=dword:00000000\r\n"));
    // A value one copy removed is removed; copies like the base change nothing.
    EXPECT_EQ(cad::host::MergeSettingsStores(base, {base, store("\"Surface\"=dword:00000002\r\n")}),
              store("\"Surface\"=dword:00000002\r\n"));
    // A merge without changes gives back the same text, byte for byte.
    EXPECT_EQ(cad::host::MergeSettingsStores(base, {base}), base);
}

TEST_F(RegistryTest, WithoutAFileNothingIsStoredAndNothingIsWritten) {
    HKEY key = nullptr;
    // Opening does not add a key, unlike the create call below.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, 1u);  // a new key
    DWORD value = 0;
    EXPECT_EQ(GetDword(key, L"Mesh", value), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    // A created key alone does not bring the file into being.
    EXPECT_FALSE(std::filesystem::exists(storePath()));
    EXPECT_EQ(windows.str(), "");
}

TEST_F(RegistryTest, SizesAndTypesAreAnsweredAsWindowsDoes) {
    HKEY key = create();
    SetText(key, L"Name", L"abc");
    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // Bytes, not characters, and with the closing null: three letters and the null.
    EXPECT_EQ(size, 4 * sizeof(wchar_t));
    wchar_t small[2];
    size = sizeof small;
    // There is room for two characters and four are needed. The call fails and still answers the
    // full size, so a caller can enlarge its buffer and ask again.
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, &type, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4 * sizeof(wchar_t));
    DWORD wrongSize = 7;
    // A DWORD needs four bytes and is refused with two. The next call has enough bytes but a type
    // the store does not take.
    EXPECT_EQ(RegSetValueExW(key, L"Bad", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&wrongSize), 2),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExW(key, L"Bad", 0, 11, reinterpret_cast<const BYTE*>(&wrongSize), 4),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
    // A closed handle stays invalid for a second close and for a write.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetDword(key, L"After", 1), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, ADamagedFileIsReportedOnceAndReadAsEmpty) {
    // Each content breaks the format in one place; problem is a piece of the report that must
    // point there, with lines counted from 1.
    struct Case {
        const char* content;
        const char* problem;
    } cases[] = {
        {"REGEDIT5\r\n", "line 1"},
        {"Windows Registry Editor Version 5.00\n\"Mesh\"=dword:00000001\n", "line 2"},
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Software]\n\"Mesh\"=dword:xyz\n", "line 3"},
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Software]\n\"Mesh=dword:1\n", "line 3"},
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Software\n", "line 2"},
        {"Windows Registry Editor Version 5.00\n[Software]\n", "line 2"},
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Software]\n\"A\"=\"x\" trailing\n", "line 3"},
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Software]\n\"A\"=hex:zz\n", "line 3"},
        {"\x01\x02\x03\xFF binary", "line 1"},
        {"", "does not begin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // Each case begins with a reset host and an empty stream, so that the count of reports
        // below concerns this file alone.
        cadtest::ResetHost();
        windows.str("");
        WriteFile("registry.reg", c.content);
        HKEY key = create();
        DWORD value = 0;
        EXPECT_EQ(GetDword(key, L"Mesh", value), ERROR_FILE_NOT_FOUND);
        // The second read meets the same damaged file and must not report it again.
        EXPECT_EQ(GetDword(key, L"Mesh", value), ERROR_FILE_NOT_FOUND);
        RegCloseKey(key);
        std::string report = windows.str();
        EXPECT_NE(report.find(storePath() + " is damaged"), std::string::npos) << report;
        EXPECT_NE(report.find(c.problem), std::string::npos) << report;
        // The first and the last place of the word are the same only when it occurs once. That it
        // occurs at all was checked above.
        EXPECT_EQ(report.find("damaged"), report.rfind("damaged")) << "reported more than once: " << report;
        // Neither creating the key nor reading from it may overwrite the damaged file.
        EXPECT_EQ(ReadFile(storePath()), c.content);
    }
}

TEST_F(RegistryTest, AnUnreadableStoreIsReportedAndReadAsEmpty) {
    std::filesystem::create_directories(storePath());  // a folder where the file should be
    HKEY key = create();
    DWORD value = 0;
    EXPECT_EQ(GetDword(key, L"Mesh", value), ERROR_FILE_NOT_FOUND);
    EXPECT_NE(windows.str().find("cannot be read"), std::string::npos) << windows.str();
    // A write must fail as well; which error it answers is left open.
    EXPECT_NE(SetDword(key, L"Mesh", 1), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(RegistryTest, WhatOthersWroteInTheFileSurvivesAWrite) {
    // Holds what this host's own writes do not produce: a comment, a default value, a hex value
    // continued on a second line and a multi-string, all with bare LF.
    WriteFile("registry.reg",
              "Windows Registry Editor Version 5.00\n\n; kept by hand\n"
              "[HKEY_CURRENT_USER\\Software\\Other]\n@=\"default\"\n\"Blob\"=hex:01,02,\\\n  ff\n"
              "\"Multi\"=hex(7):41,00,00,00,00,00\n\n"
              "[HKEY_CURRENT_USER\\Software\\Talvarin\\Morvane for AutoCAD]\n\"Mesh\"=dword:00000001\n");
    HKEY key = create();
    DWORD value = 0;
    EXPECT_EQ(GetDword(key, L"Mesh", value), ERROR_SUCCESS);
    EXPECT_EQ(value, 1u);
    ASSERT_EQ(SetDword(key, L"Surface", 4), ERROR_SUCCESS);
    RegCloseKey(key);
    // The values of both keys survive, but not the layout: the comment is gone, the continued hex
    // value is joined into one line and the line ends are CRLF. The new Surface follows Mesh in
    // its key.
    EXPECT_EQ(ReadFile(storePath()), std::string(kHeader) +
                                         "[HKEY_CURRENT_USER\\Software\\Other]\r\n@=\"default\"\r\n"
                                         "\"Blob\"=hex:01,02,ff\r\n\"Multi\"=hex(7):41,00,00,00,00,00\r\n\r\n" +
                                         kKeyLine + "\"Mesh\"=dword:00000001\r\n\"Surface\"=dword:00000004\r\n\r\n");
    HKEY other = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Other", 0, KEY_READ, &other), ERROR_SUCCESS);
    // A null name asks for the key's default value, the @ line of the file.
    EXPECT_EQ(GetText(other, nullptr), L"default");
    BYTE blob[8];
    DWORD type = 0, size = sizeof blob;
    ASSERT_EQ(RegQueryValueExW(other, L"Blob", nullptr, &type, blob, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, 3u);
    // The third byte, ff, stood on the continuation line, so a size of 3 shows that both lines
    // were read as one value.
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(blob[2], 0xFF);
    RegCloseKey(other);
    EXPECT_EQ(windows.str(), "");
}

// Bytes that are no character (an encoded surrogate, an overlong form, a lone
// UTF-16 surrogate in a hex text) read as U+FFFD, and the file written from
// them reads back to the same text: a second write changes nothing.
TEST_F(RegistryTest, TextThatIsNoCharacterIsReadAsReplacementAndKeptStable) {
    // In the hex text the low byte comes first: 41,00 is A, 00,d8 is the high surrogate D800 with
    // no partner, and 00,00 ends the text.
    WriteFile("registry.reg", std::string("Windows Registry Editor Version 5.00\n") + kKeyLine +
                                  "\"Surrogate\"=\"\x02\xed\xa4\xb7\"\n"
                                  "\"Overlong\"=\"a\xc0\x80z\"\n"
                                  "\"Lone\"=hex(1):41,00,00,d8,00,00\n");
    HKEY key = create();
    // Three bytes that encode one surrogate give one replacement character, not three; the two
    // overlong bytes below likewise give one.
    EXPECT_EQ(GetText(key, L"Surrogate"), L"\x02\uFFFD");
    EXPECT_EQ(GetText(key, L"Overlong"), L"a\uFFFDz");
    EXPECT_EQ(GetText(key, L"Lone"), L"A\uFFFD");
    ASSERT_EQ(SetDword(key, L"Mesh", 1), ERROR_SUCCESS);
    const std::string once = ReadFile(storePath());
    // The same value is written again, so a difference in the file could only come from reading
    // and rewriting the other texts.
    ASSERT_EQ(SetDword(key, L"Mesh", 1), ERROR_SUCCESS);
    EXPECT_EQ(ReadFile(storePath()), once);
    EXPECT_EQ(GetText(key, L"Surrogate"), L"\x02\uFFFD");
    EXPECT_EQ(GetText(key, L"Lone"), L"A\uFFFD");
    RegCloseKey(key);
}

TEST_F(RegistryTest, AFileExportedByRegeditIsRead) {
    std::string utf8 =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Talvarin\\Morvane for AutoCAD]\r\n\"Warning\"=dword:00000000\r\n";
    // Regedit exports UTF-16 with the low byte first, after the mark FF FE. Adding a zero byte to
    // each character is enough here because the text is plain ASCII.
    std::string utf16 = "\xFF\xFE";
    for (char c : utf8) utf16 += std::string{c, '\0'};
    WriteFile("registry.reg", utf16);
    HKEY key = create();
    // Starts at 9 so that a stored 0 can be told from a value that was never filled in.
    DWORD value = 9;
    EXPECT_EQ(GetDword(key, L"Warning", value), ERROR_SUCCESS);
    EXPECT_EQ(value, 0u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, AStoreThatCannotBeWrittenAnswersAnErrorAndKeepsTheOldFile) {
    // Where a folder is needed there is a file: nothing can be created there.
    WriteFile("blocked", "a file");
    setenv("CADHOST_REGISTRY", (scratch / "blocked" / "registry.reg").c_str(), 1);
    // Creating the key still succeeds; the trouble shows only when a value has to be written.
    HKEY key = create();
    EXPECT_EQ(SetDword(key, L"Mesh", 1), ERROR_WRITE_FAULT);
    EXPECT_EQ(SetDword(key, L"Surface", 1), ERROR_WRITE_FAULT);
    RegCloseKey(key);
    std::string report = windows.str();
    EXPECT_NE(report.find("cannot be written"), std::string::npos) << report;
    // Two writes failed, but the report is made once.
    EXPECT_EQ(report.find("cannot be written"), report.rfind("cannot be written"));

    // A write that fails half way (the file size limit) leaves the old file
    // whole and no temporary file behind.
    setenv("CADHOST_REGISTRY", storePath().c_str(), 1);
    // The host is not restarted: the path is taken from the environment again, so this key works
    // on the new place.
    key = create();
    ASSERT_EQ(SetDword(key, L"Mesh", 1), ERROR_SUCCESS);
    std::string before = ReadFile(storePath());
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tiny = old;
    // The file header alone takes 40 bytes, so the write breaks off before the key line. Only the
    // soft limit is lowered, because a process may raise that again up to the hard one.
    tiny.rlim_cur = 40;
    // By default this signal ends the process. When it is ignored, the write past the limit
    // returns an error instead, which is the case wanted here.
    auto previous = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    LONG status = SetDword(key, L"Surface", 5);
    // The limit holds for the whole process, so it is lifted straight after the one write and
    // before any check that might print or write.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    RegCloseKey(key);
    EXPECT_NE(status, ERROR_SUCCESS);
    EXPECT_EQ(ReadFile(storePath()), before);
    int files = 0;
    // Each regular file adds one, so a temporary file left behind would make three.
    for (const auto& entry : std::filesystem::directory_iterator(scratch)) files += entry.is_regular_file();
    EXPECT_EQ(files, 2);  // registry.reg and "blocked"
}

TEST_F(RegistryTest, TheStoreLivesWhereTheEnvironmentSays) {
    const char* home = std::getenv("HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, since a pointer from getenv may not outlive the setenv calls below. For the
    // second variable the optional keeps unset apart from empty.
    std::string savedHome = home ? home : "";
    std::optional<std::string> savedConfig = config ? std::optional<std::string>(config) : std::nullopt;
    // The places are tried in turn: CADHOST_REGISTRY, then XDG_CONFIG_HOME, then .config under
    // HOME. Each has to be unset for the next to be used.
    unsetenv("CADHOST_REGISTRY");
    setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
    HKEY key = create();
    // The config folder does not exist yet, so the write has to create the folders on the way.
    EXPECT_EQ(SetDword(key, L"Mesh", 1), ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(scratch / "config" / "cadhost" / "registry.reg"));
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", (scratch / "home").c_str(), 1);
    // The same open key now writes to another file: the place is worked out at the write, not when
    // the key was opened.
    EXPECT_EQ(SetDword(key, L"Mesh", 2), ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(scratch / "home" / ".config" / "cadhost" / "registry.reg"));
    RegCloseKey(key);
    // The environment is shared with the tests that follow, so it is put back. CADHOST_REGISTRY
    // needs no care here, since the fixture sets it for each test.
    setenv("HOME", savedHome.c_str(), 1);
    if (savedConfig) setenv("XDG_CONFIG_HOME", savedConfig->c_str(), 1);
}

}  // namespace
