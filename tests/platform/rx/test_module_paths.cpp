// Module file names and path splitting, as the module finds files beside
// itself.
#include <unistd.h>

#include <cwchar>

#include "cad/cstring.h"
#include "cad/resources.h"
#include "cad/win32.h"
#include "host_fixture.h"

namespace {

using ModulePathsTest = HostTest;

// Covers the steps by which a module finds what belongs to it: asking for its own file name,
// splitting it, building a neighbour's path, and looking up dialogs by module handle. The modules
// are made with invented paths and no such files are needed. The host program is the exception:
// its path is compared with what the system reports for the running process.
TEST_F(ModulePathsTest, SplittingGivesDriveFolderNameAndExtension) {
    // Both kinds of slash separate folders, and the folder keeps its last one. The extension
    // starts at the last dot of the file name: "b.tar.gz" gives "b.tar" and ".gz", ".hidden" is
    // all extension, and the dot in "cad.d" is ignored.
    struct Case {
        const wchar_t *path, *drive, *dir, *fname, *ext;
    } cases[] = {
        {L"/opt/cad/bin/Morvane.arx", L"", L"/opt/cad/bin/", L"Morvane", L".arx"},
        {L"Morvane.arx", L"", L"", L"Morvane", L".arx"},
        {L"/opt/cad.d/bin/Morvane", L"", L"/opt/cad.d/bin/", L"Morvane", L""},
        {L"/a/b.tar.gz", L"", L"/a/", L"b.tar", L".gz"},
        {L"/a/.hidden", L"", L"/a/", L"", L".hidden"},
        {L"/folder/", L"", L"/folder/", L"", L""},
        {L"C:\\Program Files\\Morvane\\Morvane.arx", L"C:", L"\\Program Files\\Morvane\\", L"Morvane", L".arx"},
        {L"c:/mixed\\seps/x.y", L"c:", L"/mixed\\seps/", L"x", L".y"},
        {L"", L"", L"", L"", L""},
    };
    for (const Case& c : cases) {
        wchar_t drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
        _wsplitpath(c.path, drive, dir, fname, ext);
        std::string at = cad::ToUtf8(c.path);
        EXPECT_STREQ(drive, c.drive) << at;
        EXPECT_STREQ(dir, c.dir) << at;
        EXPECT_STREQ(fname, c.fname) << at;
        EXPECT_STREQ(ext, c.ext) << at;
    }
    // Any output may be left out.
    wchar_t dir[_MAX_DIR];
    _wsplitpath(L"/x/y.z", nullptr, dir, nullptr, nullptr);
    EXPECT_STREQ(dir, L"/x/");
}

TEST_F(ModulePathsTest, FolderAndNameRebuildThePath) {
    HINSTANCE module = cadtest::MakeInstance(L"/opt/cad/bin/Morvane.arx");
    wchar_t path[MAX_PATH];
    // The result counts characters without the terminator, and this path has 24.
    ASSERT_EQ(GetModuleFileNameW(module, path, MAX_PATH), 24u);
    wchar_t drive[_MAX_DRIVE], dir[_MAX_DIR];
    _wsplitpath(path, drive, dir, nullptr, nullptr);
    CString help;
    // No separator is added, because the folder part already ends in one.
    help.Format(L"%s%sMorvane.chm", drive, dir);
    EXPECT_EQ(help, CString(L"/opt/cad/bin/Morvane.chm"));
}

TEST_F(ModulePathsTest, ModuleFileNamesAreTruncatedToTheBuffer) {
    HINSTANCE module = cadtest::MakeInstance(L"/opt/Morvane.arx");
    wchar_t buffer[8];
    // Filled with a marker so that the terminator has to come from the call and not from leftover
    // zeros.
    std::wmemset(buffer, L'#', 8);
    // Eight places hold seven characters and the terminator. With a size of 0 there is no room
    // even for that, and the result is 0.
    EXPECT_EQ(GetModuleFileNameW(module, buffer, 8), 7u);
    EXPECT_STREQ(buffer, L"/opt/Mo");
    EXPECT_EQ(GetModuleFileNameW(module, buffer, 0), 0u);
    int notAModule = 0;
    // The address of an unrelated variable must be turned away, not read as a module.
    EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(&notAModule), buffer, 8), 0u);
}

TEST_F(ModulePathsTest, TheHostProgramIsTheNullModule) {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    ASSERT_GT(n, 0u);
    char self[4096];
    // readlink adds no terminator, so the string below is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    EXPECT_EQ(cad::ToUtf8(path), std::string(self, static_cast<size_t>(length)));
}

TEST_F(ModulePathsTest, ResourcesAreFoundThroughTheirModule) {
    // The table only points at these entries, so both must live as long as the lookups.
    const cad::DialogTemplate dialogs[] = {{7, L"Seven", L"MS Sans Serif", 8, 0, 0, 10, 10, 0, nullptr, 0, nullptr, 0}};
    const cad::ResourceTable table = {dialogs, 1, nullptr, 0};
    HINSTANCE module = cadtest::MakeInstance(L"/m.arx", &table);
    EXPECT_EQ(cad::FindResourceTable(module), &table);
    // Addresses are compared: the lookup hands back the module's own entry, not a copy.
    EXPECT_EQ(cad::FindDialogTemplate(module, 7), &dialogs[0]);
    EXPECT_EQ(cad::FindDialogTemplate(module, 8), nullptr);
    // A module made without a table, an unknown dialog number and a null module all give null.
    EXPECT_EQ(cad::FindResourceTable(cadtest::MakeInstance(L"/bare.arx")), nullptr);
    EXPECT_EQ(cad::FindDialogTemplate(nullptr, 7), nullptr);
}

}  // namespace
