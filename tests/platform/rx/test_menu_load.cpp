// Running the host's own commands: "_cuiload" reads the menu group a
// customization file names.
#include <cstdlib>

#include "cad/cstring.h"
#include "cad/ed.h"
#include "host_fixture.h"

namespace {

// Builds customization packages in memory, writes them to the scratch folder and passes their
// paths to the host through acedCommand. StoredZip lays out the zip records with the checksum and
// byte-order helpers, so most tests need no outside tool; one test uses the system's zip for a
// compressed package and is skipped without it. Results are read from the list of loaded menus and
// the "menuload" events. Messages go to the window text or, for a console host, to the transcript,
// and tests check that the other one stays empty.
uint32_t Crc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFFu;
    // Read as unsigned, or bytes from 0x80 up would be sign-extended and spoil the upper bits of
    // the checksum.
    for (unsigned char c : data) {
        crc ^= c;
        // 0 minus the low bit is all ones when that bit is set and zero otherwise, so the
        // polynomial is mixed in only when a 1 is shifted out.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void Put16(std::string& out, uint32_t v) {
    // Zip fields are stored low byte first, whatever the machine's own order.
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
    // Low half first: 0x04034b50 comes out as the bytes 50 4b 03 04.
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A zip package of stored (uncompressed) parts.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& parts) {
    // Parts go straight to the output while their directory entries collect separately, because
    // the directory has to follow the last part.
    std::string out, directory;
    for (const auto& [name, data] : parts) {
        // Taken before the header is written, since the directory entry must point at its start.
        // With a first part of a 19-character name and 8 bytes of data, the second starts at 30 +
        // 19 + 8 = 57.
        uint32_t offset = static_cast<uint32_t>(out.size());
        Put32(out, 0x04034b50u);
        Put16(out, 20), Put16(out, 0), Put16(out, 0), Put16(out, 0), Put16(out, 0);
        // Both sizes are the same because stored data is not compressed.
        Put32(out, Crc32(data)), Put32(out, static_cast<uint32_t>(data.size())),
            Put32(out, static_cast<uint32_t>(data.size()));
        Put16(out, static_cast<uint32_t>(name.size())), Put16(out, 0);
        out += name + data;
        Put32(directory, 0x02014b50u);
        Put16(directory, 20), Put16(directory, 20), Put16(directory, 0), Put16(directory, 0), Put16(directory, 0),
            Put16(directory, 0);
        Put32(directory, Crc32(data)), Put32(directory, static_cast<uint32_t>(data.size())),
            Put32(directory, static_cast<uint32_t>(data.size()));
        Put16(directory, static_cast<uint32_t>(name.size())), Put16(directory, 0), Put16(directory, 0);
        Put16(directory, 0), Put16(directory, 0), Put32(directory, 0), Put32(directory, offset);
        directory += name;
    }
    // Must be read before the directory is appended; the end record tells readers where to find
    // it.
    uint32_t directoryOffset = static_cast<uint32_t>(out.size());
    out += directory;
    Put32(out, 0x06054b50u);
    // The part count appears twice, once for this disk and once for the whole archive.
    Put16(out, 0), Put16(out, 0), Put16(out, static_cast<uint32_t>(parts.size())),
        Put16(out, static_cast<uint32_t>(parts.size()));
    Put32(out, static_cast<uint32_t>(directory.size())), Put32(out, directoryOffset), Put16(out, 0);
    return out;
}

// The inner element has a Name of its own, so a reader that takes the wrong element would report
// OTHER.
const char kMenuGroupPart[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<MenuGroup Name=\"MORVANE\">\n  <MacroGroup "
    "Name=\"OTHER\"/>\n</MenuGroup>\n";

int CuiLoad(const std::string& path) {
    // Kept in a variable because the call gets a bare pointer into it. RTNONE ends the argument
    // list.
    std::wstring wide = cad::FromUtf8(path);
    return acedCommand(RTSTR, L"_cuiload", RTSTR, wide.c_str(), RTNONE);
}

using MenuLoadTest = HostTest;

TEST_F(MenuLoadTest, APackageNamesItsMenuGroup) {
    std::string path =
        WriteFile("Menu.cuix", StoredZip({{"[Content_Types].xml", "<Types/>"}, {"MenuGroup.cui", kMenuGroupPart}}));
    EXPECT_EQ(CuiLoad(path), RTNORM);
    EXPECT_EQ(cad::host::LoadedMenus(), std::vector<std::string>{"MORVANE " + path});
    EXPECT_EQ(cadtest::EventsStartingWith("menuload"), std::vector<std::string>{"menuload " + path});
    EXPECT_EQ(transcript.str(), "");
    EXPECT_EQ(windows.str(), "");
}

TEST_F(MenuLoadTest, GroupNamesFromEveryFormOfFile) {
    // The name may be a child element with an escaped character in a part inside a folder, or a
    // single-quoted attribute in plain XML. A package with no menu part falls back to its file
    // name without extension.
    struct Case {
        const char* name;
        std::string content;
        std::string group;
    } cases[] = {
        {"child.cuix",
         StoredZip({{"parts/MenuGroup.cui", "<MenuGroup UID=\"x\">\n<Name>Tom &amp; Jerry</Name></MenuGroup>"}}),
         "Tom & Jerry"},
        {"nogroup.cuix", StoredZip({{"other.xml", "<x/>"}}), "nogroup"},
        {"plain.cui", "<?xml version=\"1.0\"?><MenuGroup Name='PLAIN'></MenuGroup>", "PLAIN"},
    };
    for (const Case& c : cases) {
        std::string path = WriteFile(c.name, c.content);
        EXPECT_EQ(CuiLoad(path), RTNORM);
        // Guards back(), which is undefined on an empty list.
        ASSERT_FALSE(cad::host::LoadedMenus().empty());
        EXPECT_EQ(cad::host::LoadedMenus().back(), c.group + " " + path);
    }
    EXPECT_EQ(cad::host::LoadedMenus().size(), 3u);
}

TEST_F(MenuLoadTest, ADeflatedPackageIsRead) {
    if (std::system("command -v zip >/dev/null 2>&1") != 0) GTEST_SKIP() << "zip is not installed";
    WriteFile("parts/MenuGroup.cui", kMenuGroupPart);
    // Run from inside the folder so that the part is stored under its bare name. The quotes keep a
    // path with blanks in one piece.
    std::string command = "cd '" + (scratch / "parts").string() + "' && zip -q -X -D ../deflated.cuix MenuGroup.cui";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string path = (scratch / "deflated.cuix").string();
    EXPECT_EQ(CuiLoad(path), RTNORM);
    EXPECT_EQ(cad::host::LoadedMenus(), std::vector<std::string>{"MORVANE " + path});
}

TEST_F(MenuLoadTest, AFileThatCannotBeLoadedIsReportedAndNothingElseHappens) {
    std::string missing = (scratch / "Missing.cuix").string();
    std::string text = WriteFile("text.cuix", "just some text\n");
    // 60 bytes hold the 30-byte header, the 13-character name and 17 bytes of data, so the package
    // ends mid-part with no directory.
    std::string broken = WriteFile("broken.cuix", StoredZip({{"MenuGroup.cui", kMenuGroupPart}}).substr(0, 60));
    for (const std::string& path : {missing, text, broken}) {
        // Emptied for each file, so that an earlier message cannot satisfy the check.
        windows.str("");
        // The command counts as run even when the file is bad; the failure shows only in the
        // message.
        EXPECT_EQ(CuiLoad(path), RTNORM);
        EXPECT_NE(windows.str().find("Unable to load customization file: " + path), std::string::npos) << windows.str();
    }
    EXPECT_TRUE(cad::host::LoadedMenus().empty());
    // Attempts are logged whether or not they succeed.
    EXPECT_EQ(cadtest::EventsStartingWith("menuload").size(), 3u);
    EXPECT_EQ(transcript.str(), "");
}

TEST_F(MenuLoadTest, AConsoleHostReportsOnTheCommandLine) {
    // From here messages go to the transcript, for failures and for successes, and no window is
    // shown.
    EchoPrompts(true);
    std::string missing = (scratch / "Missing.cuix").string();
    CuiLoad(missing);
    std::string good = WriteFile("Menu.cuix", StoredZip({{"MenuGroup.cui", kMenuGroupPart}}));
    CuiLoad(good);
    EXPECT_NE(transcript.str().find("Unable to load customization file: " + missing), std::string::npos);
    EXPECT_NE(transcript.str().find("Customization Group: MORVANE"), std::string::npos);
    EXPECT_EQ(windows.str(), "");
}

TEST_F(MenuLoadTest, OnlyTheHostsOwnCommandsRun) {
    // An unknown command and a list that starts with a number are errors, while an empty list is
    // accepted.
    EXPECT_EQ(acedCommand(RTSTR, L"_NOSUCHCOMMAND", RTNONE), RTERROR);
    EXPECT_EQ(acedCommand(RTSHORT, 3, RTNONE), RTERROR);
    EXPECT_EQ(acedCommand(RTNONE), RTNORM);
    std::string path = WriteFile("Menu.cuix", StoredZip({{"MenuGroup.cui", kMenuGroupPart}}));
    std::wstring wide = cad::FromUtf8(path);
    EXPECT_EQ(acedCommand(RTSTR, L"CUILOAD", RTSTR, wide.c_str(), RTNONE), RTNORM);
    EXPECT_EQ(cad::host::LoadedMenus().size(), 1u);
}

TEST_F(MenuLoadTest, ALoadWithoutAPathAsksForIt) {
    std::string path = WriteFile("Menu.cuix", StoredZip({{"MenuGroup.cui", kMenuGroupPart}}));
    // Queued beforehand, because the command asks for the missing path while it runs.
    cadtest::SetAnswers({path});
    EXPECT_EQ(acedCommand(RTSTR, L"_cuiload", RTNONE), RTNORM);
    EXPECT_EQ(cad::host::LoadedMenus(), std::vector<std::string>{"MORVANE " + path});
}

}  // namespace
