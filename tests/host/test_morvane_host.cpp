// The host programs with the real module: morvane's own contracts (where the
// drawing goes, refusals, exit status) and cadhost loading Morvane.arx with
// its commands, menu, help and about box.
#include <filesystem>

#include "host_program_test.h"

namespace {

const std::string kCadhost = CADHOST_PATH;
const std::string kMorvane = MORVANE_PATH;
const std::filesystem::path kBin = std::filesystem::path(MORVANE_PATH).parent_path();
const std::string kModule = (kBin / "Morvane.arx").string();
const std::string kCaption = "Morvane for AutoCAD 2011 version 1.0";

// A height-grid of 2 rows and 3 columns.
const char kGrid[] =
    "PIX 1\nencoding ascii\nkind height-grid\nrows 2\ncolumns 3\norigin 10 20 0\nspacing 0.5 0.25\nend_header\n"
    "0 0.1 0.2\n1 1.1 1.2\n";
const char kSummary[] = "The PIX file contains a surface with 2 rows and 3 columns\n";

using MorvaneHostTest = HostProgramTest;

TEST_F(MorvaneHostTest, TheDrawingGoesBesideTheScanByDefault) {
    std::string scan = WriteFile("scans/grid.pix", kGrid);
    ProcessResult r = Run(kMorvane, {"--surface", "Points", "scans/grid.pix"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string(kSummary) + "Created 6 points\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadFile(scratch / "scans" / "grid.dxf").rfind("  0\nSECTION", 0), 0u);
}

TEST_F(MorvaneHostTest, TheScanIsNeverWrittenOver) {
    std::string scan = WriteFile("scan.pix", kGrid);
    std::filesystem::create_directories(scratch / "sub");
    std::filesystem::create_symlink(scan, scratch / "link.dxf");
    for (const std::string& output : {std::string("scan.pix"), std::string("sub/../scan.pix"), scan,
                                      std::string("link.dxf")}) {
        ProcessResult r = Run(kMorvane, {"-o", output, "scan.pix"});
        EXPECT_EQ(r.status, 2) << output;
        EXPECT_NE(r.err.find("over the scan"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(ReadFile(scan), kGrid);
}

TEST_F(MorvaneHostTest, AChoiceTheDialogCannotUseImportsAndStoresNothing) {
    WriteFile("grid.pix", kGrid);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--mesh", "Spaghetti", "grid.pix"}, std::vector<std::string>{"--surface", "9", "grid.pix"},
          std::vector<std::string>{"--surface", "-1", "grid.pix"}}) {
        ProcessResult r = Run(kMorvane, args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("morvane " + args[0] + ": dialog 200"), std::string::npos) << r.err;
        // The dialog was cancelled instead of confirmed, and the module said so.
        EXPECT_EQ(r.out, "Failure [Command cancelled]\n");
    }
    EXPECT_FALSE(std::filesystem::exists(scratch / "registry.reg"));
    EXPECT_FALSE(std::filesystem::exists(scratch / "grid.dxf"));
}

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
    EXPECT_EQ(PngSize(scratch / "grid.png"), std::make_pair(1280, 960));
    EXPECT_TRUE(std::filesystem::exists(scratch / "grid.dxf"));
    r = Run(kMorvane, {"--surface", "Lines", "--png=small.png", "--png-size", "320x200", "grid.pix"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(PngSize(scratch / "small.png"), std::make_pair(320, 200));
    // Another view gives another picture of the same drawing, any letter case.
    r = Run(kMorvane,
            {"--surface", "Lines", "--png=plan.png", "--png-size", "320x200", "--png-view", "Top", "grid.pix"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(PngSize(scratch / "plan.png"), std::make_pair(320, 200));
    EXPECT_NE(ReadFile(scratch / "plan.png"), ReadFile(scratch / "small.png"));
}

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
    EXPECT_FALSE(std::filesystem::exists(scratch / "scan.dxf"));
    EXPECT_FALSE(std::filesystem::exists(scratch / "out.dxf"));
}

TEST_F(MorvaneHostTest, PictureOptionsThatCannotBeUsedAreUsageErrors) {
    WriteFile("grid.pix", kGrid);
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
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
    EXPECT_FALSE(std::filesystem::exists(scratch / "grid.dxf"));
    EXPECT_FALSE(std::filesystem::exists(scratch / "p.png"));
}

TEST_F(MorvaneHostTest, APictureThatCannotBeSavedExits1AndKeepsTheDrawing) {
    WriteFile("grid.pix", kGrid);
    ProcessResult r = Run(kMorvane, {"--surface", "Points", "--png", "missing/grid.png", "grid.pix"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.find("morvane: cannot save the picture to \"missing/grid.png\""), 0u) << r.err;
    EXPECT_TRUE(std::filesystem::exists(scratch / "grid.dxf"));
    EXPECT_FALSE(std::filesystem::exists(scratch / "missing"));
}

TEST_F(MorvaneHostTest, TheVersionNamesTheReleaseInTheCaption) {
    WriteFile("empty.pix", "");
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
        EXPECT_FALSE(std::filesystem::exists(scratch / "empty.dxf"));
    }
}

TEST_F(MorvaneHostTest, WithoutTheModuleBesideItMorvaneSaysSo) {
    std::filesystem::create_directories(scratch / "bin");
    std::filesystem::copy_file(kMorvane, scratch / "bin" / "morvane");
    std::filesystem::copy_file(kBin / "libcadplatform.so", scratch / "bin" / "libcadplatform.so");
    WriteFile("grid.pix", kGrid);
    ProcessResult r = Run((scratch / "bin" / "morvane").string(), {"grid.pix"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find((scratch / "bin" / "Morvane.arx").string()), std::string::npos) << r.err;
}

TEST_F(MorvaneHostTest, HelpExplainsEveryOption) {
    ProcessResult r = Run(kMorvane, {"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* part : {"-o FILE.dxf", "--mesh REP", "--surface REP", "--warning on|off", "--vernum TEXT",
                             "Exit status", "none"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
}

TEST_F(MorvaneHostTest, CadhostLoadsTheModuleWithItsCommandsAndMenuEveryTime) {
    std::string script = WriteFile("run.scr",
                                   "ARX Load " + kModule + "\n"
                                   "ARX Commands\n"
                                   "MorvaneAbout\n"
                                   "ARX Unload Morvane.arx\n"
                                   "ARX Commands\n"
                                   "ARX Load " + kModule + "\n"
                                   "_MORVANEABOUT\n");
    ProcessResult r = Run(kCadhost, {"--set", "_VERNUM=e.54", script});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* command : {"  TLV_Morvane _Morvane Morvane\n", "  TLV_Morvane _MorvaneHelp MorvaneHelp\n",
                                "  TLV_Morvane _MorvaneAbout MorvaneAbout\n"})
        EXPECT_EQ(r.out.find(command), r.out.rfind(command)) << command << r.out;  // listed once: after the unload, gone
    const std::string menu = "Customization file loaded successfully. Customization Group: MORVANE\n";
    size_t first = r.out.find(menu);
    ASSERT_NE(first, std::string::npos) << r.out;
    EXPECT_NE(r.out.find(menu, first + 1), std::string::npos) << "the second load loads the menu again\n" << r.out;
    size_t boxes = 0;
    for (size_t at = r.err.find("Morvane for AutoCAD ???? version 1.0: "); at != std::string::npos;
         at = r.err.find("Morvane for AutoCAD ???? version 1.0: ", at + 1))
        ++boxes;
    EXPECT_EQ(boxes, 2u) << r.err;
}

TEST_F(MorvaneHostTest, TheHelpCommandHandsTheHelpFileToTheOpener) {
    env.push_back({"CADHOST_OPEN", OPENER_PATH});
    env.push_back({"OPENER_LOG", (scratch / "opener.log").string()});
    std::string script = WriteFile("run.scr", "MorvaneHelp\n");
    ProcessResult r = Run(kCadhost, {"--load", kModule, script});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(scratch / "opener.log"), (kBin / "Morvane.chm").string() + "\nend\n");
    EXPECT_EQ(r.err, "");

    // A module without its help file beside it shows one box.
    std::filesystem::create_directories(scratch / "alone");
    std::filesystem::copy_file(kModule, scratch / "alone" / "Morvane.arx");
    r = Run(kCadhost, {"--load", (scratch / "alone" / "Morvane.arx").string(), script});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, kCaption + ": Error displaying Morvane for AutoCAD help file.\n");
    // The menu beside it is missing too: the host says so on its command line.
    EXPECT_NE(r.out.find("Unable to load customization file: " + (scratch / "alone" / "Morvane.cuix").string()),
              std::string::npos)
        << r.out;
}

}  // namespace
