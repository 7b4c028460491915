// The host programs with the real module: morvane's own contracts (where the
// drawing goes, refusals, exit status) and cadhost loading Morvane.arx with
// its commands, menu, help and about box.
#include <filesystem>

#include "host_program_test.h"

namespace {

const std::string kCadhost = CADHOST_PATH;
const std::string kMorvane = MORVANE_PATH;
// The directory of the morvane program. The module, its help file and the shared libraries are
// taken from here, so the tests need them built side by side.
const std::filesystem::path kBin = std::filesystem::path(MORVANE_PATH).parent_path();
const std::string kModule = (kBin / "Morvane.arx").string();
// What a message box of the module starts with on standard error when no release is set; a colon,
// a space and the box's text follow.
const std::string kCaption = "Morvane for AutoCAD 2011 version 1.0";

// A height-grid of 2 rows and 3 columns.
const char kGrid[] =
    "PIX 1\nencoding ascii\nkind height-grid\nrows 2\ncolumns 3\norigin 10 20 0\nspacing 0.5 0.25\nend_header\n"
    "0 0.1 0.2\n1 1.1 1.2\n";
// The import's report for kGrid. Its 2 rows of 3 heights are 6 measured points, hence the "Created
// 6 points" the tests append.
const char kSummary[] = "The PIX file contains a surface with 2 rows and 3 columns\n";

using MorvaneHostTest = HostProgramTest;

// Without -o the drawing takes the scan's directory and stem, not the working directory:
// scans/grid.pix gives scans/grid.dxf.
TEST_F(MorvaneHostTest, TheDrawingGoesBesideTheScanByDefault) {
    std::string scan = WriteFile("scans/grid.pix", kGrid);
    ProcessResult r = Run(kMorvane, {"--surface", "Points", "scans/grid.pix"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string(kSummary) + "Created 6 points\n");
    EXPECT_EQ(r.err, "");
    // rfind with position 0 can match only at the very start, so this is a starts-with test, and
    // it does not search the rest of a long drawing.
    EXPECT_EQ(ReadFile(scratch / "scans" / "grid.dxf").rfind("  0\nSECTION", 0), 0u);
}

// Four spellings of one file: its relative name, a detour through sub, the path WriteFile returned
// and a symbolic link. Comparing the names as text would let the last three through, so the
// refusal has to compare files.
TEST_F(MorvaneHostTest, TheScanIsNeverWrittenOver) {
    std::string scan = WriteFile("scan.pix", kGrid);
    // sub has to exist, or the system could not resolve sub/../scan.pix to the scan.
    std::filesystem::create_directories(scratch / "sub");
    std::filesystem::create_symlink(scan, scratch / "link.dxf");
    for (const std::string& output :
         {std::string("scan.pix"), std::string("sub/../scan.pix"), scan, std::string("link.dxf")}) {
        ProcessResult r = Run(kMorvane, {"-o", output, "scan.pix"});
        EXPECT_EQ(r.status, 2) << output;
        // The message must open standard error, so nothing may be printed before it; text after
        // the usage lines would still be accepted.
        EXPECT_EQ(r.err.find("morvane: the drawing would be written over the scan scan.pix; give another file with -o\n"
                             "Usage: morvane [options] SCAN...\nTry 'morvane --help' for more information.\n"),
                  0u)
            << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(ReadFile(scan), kGrid);
}

// A choice the options dialog cannot use is refused before the scan is opened
// (the scans here do not exist, or would be converted), naming the option and
// what it takes, without the dialog's control numbers.
TEST_F(MorvaneHostTest, AChoiceTheDialogCannotUseIsAUsageErrorBeforeTheScanIsRead) {
    // The two lists number their items differently. Mesh data has no Splines or Polylines, so
    // Lines is 2 here and 4 for surfaces, and the index 4 is refused for --mesh although --surface
    // takes it.
    const std::string mesh = "--mesh takes Mesh, \"3D Faces\", Lines, Points, an index 0 to 3, or none, not ";
    const std::string surface =
        "--surface takes Mesh, \"3D Faces\", Splines, Polylines, Lines, Points, an index 0 to 5, or none, not ";
    // Each row holds the arguments and the message expected after "morvane: ". The refused value
    // is quoted in the message whether it was given as text or as a number.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--mesh", "Spaghetti", "absent.pix"}, mesh + "\"Spaghetti\""},
        {{"--mesh", "4", "absent.pix"}, mesh + "\"4\""},
        {{"--surface", "9", "absent.pix"}, surface + "\"9\""},
        {{"--surface=-1", "absent.pix"}, surface + "\"-1\""},
        {{"--surface", "Splines", "--mesh=Spline", "cloud.ply"}, mesh + "\"Spline\""},
        {{"--surface", "3D Face", "a.pix", "b.pix"}, surface + "\"3D Face\""},
    };
    // A scan that can be read, for the row where --surface is good and --mesh is not. If the
    // import began before both options were checked, cloud.dxf would appear and the check at the
    // end would fail.
    WriteFile("cloud.ply",
              "ply\nformat ascii 1.0\nelement vertex 1\nproperty double x\nproperty double y\n"
              "property double z\nend_header\n1 2 3\n");
    for (const auto& [args, message] : cases) {
        ProcessResult r = Run(kMorvane, args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "morvane: " + message +
                             "\nUsage: morvane [options] SCAN...\n"
                             "Try 'morvane --help' for more information.\n");
    }
    // A refused choice must leave nothing behind: neither a stored option nor a drawing.
    EXPECT_FALSE(std::filesystem::exists(scratch / "registry.reg"));
    EXPECT_FALSE(std::filesystem::exists(scratch / "cloud.dxf"));
}

// Every spelling the dialog takes is taken, and stores the item it names.
TEST_F(MorvaneHostTest, AChoiceIsAnItemsIndexOrTextInAnyCaseOrNone) {
    WriteFile("grid.pix", kGrid);
    // Each row holds the options and the registry line they must produce. Quotes, outer blanks and
    // a plus sign are accepted around a value, and none is stored as -1, which a 32-bit dword
    // shows as ffffffff.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--surface", "points"}, "\"Surface\"=dword:00000005"},
        {{"--surface=\"3d FACES\""}, "\"Surface\"=dword:00000001"},
        {{"--surface", " Splines "}, "\"Surface\"=dword:00000002"},
        {{"--surface=+4"}, "\"Surface\"=dword:00000004"},
        {{"--mesh", "LINES", "--surface", "0"}, "\"Mesh\"=dword:00000002"},
        {{"--mesh=NONE", "--surface=Mesh"}, "\"Mesh\"=dword:ffffffff"},
    };
    // The row is copied, not bound by reference, because the scan's name is appended to its
    // arguments and the table is const.
    for (auto [args, stored] : cases) {
        args.push_back("grid.pix");
        ProcessResult r = Run(kMorvane, args);
        EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
        // The runs share one registry file. Neighbouring rows that look at the same value expect
        // different numbers (5, 1, 2, 4 for Surface), so a number left by the run before cannot
        // satisfy the next.
        const std::string store = ReadFile(scratch / "registry.reg");
        EXPECT_NE(store.find(stored), std::string::npos) << args[0] << "\n" << store;
    }
}

// The directory missing does not exist, so only the save can fail. The import's report is already
// on standard output by then, and the status is 1, for work that failed, not the 2 of a usage
// error.
TEST_F(MorvaneHostTest, ASaveThatFailsExits1AfterTheImport) {
    WriteFile("grid.pix", kGrid);
    ProcessResult r = Run(kMorvane, {"--surface", "Points", "-o", "missing/out.dxf", "grid.pix"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, std::string(kSummary) + "Created 6 points\n");
    EXPECT_NE(r.err.find("morvane: "), std::string::npos);
    EXPECT_NE(r.err.find("missing/out.dxf"), std::string::npos) << r.err;
}

TEST_F(MorvaneHostTest, APictureIsSavedBesideTheDrawingInTheSizeAsked) {
    WriteFile("grid.pix", kGrid);
    ProcessResult r = Run(kMorvane, {"--surface", "Mesh", "--png", "grid.png", "grid.pix"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // No --png-size was given, so this is the default size.
    EXPECT_EQ(PngSize(scratch / "grid.png"), std::make_pair(1280, 960));
    EXPECT_TRUE(std::filesystem::exists(scratch / "grid.dxf"));
    // This run has no -o either, so it saves to the same grid.dxf as the one before: an existing
    // drawing is replaced without complaint. Only the scan itself is protected.
    r = Run(kMorvane, {"--surface", "Lines", "--png=small.png", "--png-size", "320x200", "grid.pix"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(PngSize(scratch / "small.png"), std::make_pair(320, 200));
    // Another view gives another picture of the same drawing, any letter case.
    r = Run(kMorvane,
            {"--surface", "Lines", "--png=plan.png", "--png-size", "320x200", "--png-view", "Top", "grid.pix"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(PngSize(scratch / "plan.png"), std::make_pair(320, 200));
    // Both pictures show the same lines at the same size, so the view is the only option that can
    // make their bytes differ.
    EXPECT_NE(ReadFile(scratch / "plan.png"), ReadFile(scratch / "small.png"));
}

// The picture is checked against the scan, against the default drawing and against a drawing named
// with -o. In the second row scan.pix implies scan.dxf, so ./scan.dxf collides although no option
// names the drawing.
TEST_F(MorvaneHostTest, APictureIsNeverWrittenOverTheScanOrTheDrawing) {
    std::string scan = WriteFile("scan.pix", kGrid);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--png", "scan.pix", "scan.pix"},
          std::vector<std::string>{"--png", "./scan.dxf", "scan.pix"},
          std::vector<std::string>{"-o", "out.dxf", "--png", "out.dxf", "scan.pix"}}) {
        ProcessResult r = Run(kMorvane, args);
        EXPECT_EQ(r.status, 2) << args[1];
        EXPECT_NE(r.err.find("the picture would be written over the"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(ReadFile(scan), kGrid);
    // The refusal comes before the import, so no drawing exists either.
    EXPECT_FALSE(std::filesystem::exists(scratch / "scan.dxf"));
    EXPECT_FALSE(std::filesystem::exists(scratch / "out.dxf"));
}

// Covers an option that depends on a missing --png, values that do not parse, and empty values. An
// empty value is an error of its own and does not count as the option being absent.
TEST_F(MorvaneHostTest, PictureOptionsThatCannotBeUsedAreUsageErrors) {
    WriteFile("grid.pix", kGrid);
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The message may stand anywhere on standard error, so a row can give just its beginning. Of
    // the sizes, 320 has no height and 0x5 has a width of zero; both get the same message.
    const Case cases[] = {
        {{"--png-size", "320x200", "grid.pix"}, "--png-size needs --png"},
        {{"--png", "p.png", "--png-size", "320", "grid.pix"}, "--png-size: a picture size is WIDTHxHEIGHT"},
        {{"--png", "p.png", "--png-size", "0x5", "grid.pix"}, "--png-size: a picture size is WIDTHxHEIGHT"},
        {{"--png", "", "grid.pix"}, "--png needs a file name"},
        {{"--png-view", "top", "grid.pix"}, "--png-view needs --png"},
        {{"--png", "p.png", "--png-view", "north", "grid.pix"},
         "--png-view: a picture view is one of se-iso, sw-iso, ne-iso, nw-iso, top, front, right, not \"north\""},
        {{"--png", "p.png", "--png-view=", "grid.pix"}, "--png-view: a picture view is one of"},
    };
    for (const Case& c : cases) {
        ProcessResult r = Run(kMorvane, c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // One check after all the rows is enough, since a file made by any of them would still be
    // there.
    EXPECT_FALSE(std::filesystem::exists(scratch / "grid.dxf"));
    EXPECT_FALSE(std::filesystem::exists(scratch / "p.png"));
}

// The drawing is saved before the picture, so a picture that fails costs only the picture. The
// message says where the drawing went, because the exit status alone would suggest that nothing
// was saved.
TEST_F(MorvaneHostTest, APictureThatCannotBeSavedExits1AndKeepsTheDrawing) {
    WriteFile("grid.pix", kGrid);
    ProcessResult r = Run(kMorvane, {"--surface", "Points", "--png", "missing/grid.png", "grid.pix"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.find("morvane: cannot save the picture to \"missing/grid.png\""), 0u) << r.err;
    EXPECT_NE(r.err.find("; the drawing was saved to grid.dxf\n"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::exists(scratch / "grid.dxf"));
    // The directory of the picture is not created on the user's behalf.
    EXPECT_FALSE(std::filesystem::exists(scratch / "missing"));
}

TEST_F(MorvaneHostTest, TheVersionNamesTheReleaseInTheCaption) {
    // An empty scan cannot be imported, which makes the module show an error box; its caption is
    // what this test reads.
    WriteFile("empty.pix", "");
    // The release comes from the version text: D.215 gives 2010, an unknown e.54 gives question
    // marks, and with no --vernum, the null row, the default is 2011.
    struct Case {
        const char* vernum;
        const char* caption;
    } cases[] = {{nullptr, "Morvane for AutoCAD 2011 version 1.0: "},
                 {"D.215.0.0 (UNICODE)", "Morvane for AutoCAD 2010 version 1.0: "},
                 {"e.54", "Morvane for AutoCAD ???? version 1.0: "}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"empty.pix"};
        if (c.vernum) args = {"--vernum", c.vernum, "empty.pix"};
        ProcessResult r = Run(kMorvane, args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind(c.caption, 0), 0u) << r.err;
        // A failed import ends the run before the save, so there is no empty drawing.
        EXPECT_FALSE(std::filesystem::exists(scratch / "empty.dxf"));
    }
}

// The program is copied to a directory without the module. The error must name Morvane.arx in the
// copy's own directory, which shows that the module is looked for beside the running program and
// not where it was built.
TEST_F(MorvaneHostTest, WithoutTheModuleBesideItMorvaneSaysSo) {
    std::filesystem::create_directories(scratch / "bin");
    std::filesystem::copy_file(kMorvane, scratch / "bin" / "morvane");
    // The libraries it loads, but not the module.
    for (const char* library : {"libcadplatform.so", "libfileio.so"})
        std::filesystem::copy_file(kBin / library, scratch / "bin" / library);
    WriteFile("grid.pix", kGrid);
    ProcessResult r = Run((scratch / "bin" / "morvane").string(), {"grid.pix"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find((scratch / "bin" / "Morvane.arx").string()), std::string::npos) << r.err;
}

TEST_F(MorvaneHostTest, HelpExplainsEveryOption) {
    ProcessResult r = Run(kMorvane, {"--help"});
    EXPECT_EQ(r.status, 0);
    // Only fragments are compared, so the help text can be reworded as long as these options and
    // values stay in it.
    for (const char* part :
         {"-o FILE.dxf", "--mesh REP", "--surface REP", "--warning on|off", "--vernum TEXT", "Exit status", "none"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
}

// A script's answer the options dialog cannot use is reported by the names the
// user sees in the dialog, not by its control numbers, and ignored.
TEST_F(MorvaneHostTest, CadhostNamesTheDialogsControlsByTheirLabels) {
    WriteFile("grid.pix", kGrid);
    std::string script = WriteFile("run.scr", "Morvane\ngrid.pix\n201=9\n200=Spline\n202=maybe\n201=Points\nok\n");
    ProcessResult r = Run(kCadhost, {"--load", kModule, script});
    // An ignored answer does not stop the import, but the session still ends with status 1 so that
    // a calling script notices it.
    EXPECT_EQ(r.status, 1);
    const std::string where = script + " line ";
    for (const std::string& message :
         {where + "3: Morvane for AutoCAD Options: list \"Import surface data as\" has no item 9 (items: 0 Mesh, "
                  "1 3D Faces, 2 Splines, 3 Polylines, 4 Lines, 5 Points); ignored\n",
          where + "4: Morvane for AutoCAD Options: list \"Import mesh data as\" has no item \"Spline\" (items: 0 Mesh, "
                  "1 3D Faces, 2 Lines, 3 Points); ignored\n",
          where + "5: Morvane for AutoCAD Options: check box \"Display polyface mesh limit warning\" takes on or off, "
                  "not \"maybe\"; ignored\n"})
        EXPECT_NE(r.err.find(message), std::string::npos) << message << r.err;
    std::string messages = r.err;  // without the script's path, which could hold any digits
    // erase shortens the text in every round, so the loop ends once no copy of the path is left.
    for (size_t at; (at = messages.find(script)) != std::string::npos;) messages.erase(at, script.size());
    for (const char* number : {"200", "201", "202"}) EXPECT_EQ(messages.find(number), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("Created 6 points\n"), std::string::npos) << r.out;
}

TEST_F(MorvaneHostTest, CadhostLoadsTheModuleWithItsCommandsAndMenuEveryTime) {
    // Loads, unloads and loads again in one session, listing the commands before and after the
    // unload. The last line calls the about box by its underscore name in capitals, so command
    // lookup has to ignore letter case.
    std::string script = WriteFile("run.scr", "ARX Load " + kModule +
                                                  "\n"
                                                  "ARX Commands\n"
                                                  "MorvaneAbout\n"
                                                  "ARX Unload Morvane.arx\n"
                                                  "ARX Commands\n"
                                                  "ARX Load " +
                                                  kModule +
                                                  "\n"
                                                  "_MORVANEABOUT\n");
    ProcessResult r = Run(kCadhost, {"--set", "_VERNUM=e.54", script});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* command : {"  TLV_Morvane _Morvane Morvane\n", "  TLV_Morvane _MorvaneHelp MorvaneHelp\n",
                                "  TLV_Morvane _MorvaneAbout MorvaneAbout\n"})
        EXPECT_EQ(r.out.find(command), r.out.rfind(command))
            << command << r.out;  // listed once: after the unload, gone
    const std::string menu = "Customization file loaded successfully. Customization Group: MORVANE\n";
    // The search for the second load starts one character after the first hit, so the same line
    // cannot be found twice.
    size_t first = r.out.find(menu);
    ASSERT_NE(first, std::string::npos) << r.out;
    EXPECT_NE(r.out.find(menu, first + 1), std::string::npos) << "the second load loads the menu again\n" << r.out;
    // Each about box prints its caption once on standard error. Two are expected, one per load:
    // fewer would mean that a command was lost with the unload, more that a box was shown twice.
    size_t boxes = 0;
    for (size_t at = r.err.find("Morvane for AutoCAD ???? version 1.0: "); at != std::string::npos;
         at = r.err.find("Morvane for AutoCAD ???? version 1.0: ", at + 1))
        ++boxes;
    EXPECT_EQ(boxes, 2u) << r.err;
}

TEST_F(MorvaneHostTest, TheHelpCommandHandsTheHelpFileToTheOpener) {
    // These reach the host through the environment of the next Run, so they must be added before
    // it. The opener stands in for the system's program that would show the help.
    env.push_back({"CADHOST_OPEN", OPENER_PATH});
    env.push_back({"OPENER_LOG", (scratch / "opener.log").string()});
    std::string script = WriteFile("run.scr", "MorvaneHelp\n");
    ProcessResult r = Run(kCadhost, {"--load", kModule, script});
    EXPECT_EQ(r.status, 0) << r.err;
    // The whole log is compared: the full path of the help file beside the module, then the
    // closing end line, so no further argument was handed over.
    EXPECT_EQ(ReadFile(scratch / "opener.log"), (kBin / "Morvane.chm").string() + "\nend\n");
    EXPECT_EQ(r.err, "");

    // A module without its help file beside it shows one box.
    std::filesystem::create_directories(scratch / "alone");
    // Only the module is copied, so both its help file and its menu are missing from this
    // directory.
    std::filesystem::copy_file(kModule, scratch / "alone" / "Morvane.arx");
    r = Run(kCadhost, {"--load", (scratch / "alone" / "Morvane.arx").string(), script});
    // Neither missing file counts as a failure of the session: the status stays 0.
    EXPECT_EQ(r.status, 0) << r.err;
    // The box must be all of standard error. The missing menu is reported on standard output
    // instead, as checked next.
    EXPECT_EQ(r.err, kCaption + ": Error displaying Morvane for AutoCAD help file.\n");
    // The menu beside it is missing too: the host says so on its command line.
    EXPECT_NE(r.out.find("Unable to load customization file: " + (scratch / "alone" / "Morvane.cuix").string()),
              std::string::npos)
        << r.out;
}

}  // namespace
