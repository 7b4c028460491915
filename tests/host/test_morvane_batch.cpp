// morvane over several scans with the real module: the drawings, the reports
// in the order given, the summary, the exit status, and one reading and one
// storing of the settings for the whole run.
#include <filesystem>
#include <regex>

#include "host_program_test.h"

namespace {

namespace fs = std::filesystem;

const std::string kMorvane = MORVANE_PATH;
const std::string kCaption = "Morvane for AutoCAD 2011 version 1.0";

// Height-grids of 2 x 3 and 1 x 2 points.
const char kGrid6[] =
    "PIX 1\nencoding ascii\nkind height-grid\nrows 2\ncolumns 3\norigin 10 20 0\nspacing 0.5 0.25\nend_header\n"
    "0 0.1 0.2\n1 1.1 1.2\n";
// Two rows of two columns, so four points. The count differs from the other grid's six, which
// shows when drawings or reports are mixed up.
const char kGrid2[] =
    "PIX 1\nencoding ascii\nkind height-grid\nrows 2\ncolumns 2\norigin 0 0 0\nspacing 1 1\nend_header\n"
    "0 0\n1 1\n";
const char kSummary6[] = "The PIX file contains a surface with 2 rows and 3 columns\nCreated 6 points\n";
const char kSummary2[] = "The PIX file contains a surface with 2 rows and 2 columns\nCreated 4 points\n";

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search moves on by one character, so matches may overlap. Two POINT lines in a row share
    // a line break: "\nPOINT\nPOINT\n" counts as 2.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class MorvaneBatchTest : public HostProgramTest {
protected:
    // The base must go first, since it creates scratch and fills env. The new variable is added at
    // the end, which leaves the registry at index 0.
    void SetUp() override {
        HostProgramTest::SetUp();
        fs::create_directories(scratch / "tmp");
        // Where the run keeps its copies of the settings.
        env.push_back({"XDG_RUNTIME_DIR", (scratch / "tmp").string()});
    }
    // The points a drawing holds.
    size_t Points(const fs::path& drawing) { return Count(ReadFile(drawing), "\nPOINT\n"); }
};

// The refused scan stands second, so the two after it show that the run goes on. One failure is
// enough for status 1.
TEST_F(MorvaneBatchTest, ThreeGoodScansAndARefusedOneGiveThreeDrawingsTheBoxAndTheSummary) {
    WriteFile("scans/a.pix", kGrid6);
    WriteFile("scans/b.pix", kGrid2);
    WriteFile("scans/c.pix", kGrid6);
    WriteFile("bad.pix", "not a scan\n");
    ProcessResult r =
        Run(kMorvane, {"--surface", "Points", "-j", "2", "scans/a.pix", "bad.pix", "scans/b.pix", "scans/c.pix"});
    EXPECT_EQ(r.status, 1) << r.err;
    // The failure is told in the report on standard output, so nothing is left for standard error.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Points(scratch / "scans" / "a.dxf"), 6u);
    EXPECT_EQ(Points(scratch / "scans" / "b.dxf"), 4u);
    EXPECT_EQ(Points(scratch / "scans" / "c.dxf"), 6u);
    EXPECT_FALSE(fs::exists(scratch / "bad.dxf"));
    // Each report whole, under its scan's name, in the order given.
    const std::regex report("== scans/a.pix: imported into scans/a.dxf\n" + std::string(kSummary6) +
                            "== bad.pix: failed\n" + kCaption +
                            ": [^\n]+\n"
                            "== scans/b.pix: imported into scans/b.dxf\n" +
                            kSummary2 + "== scans/c.pix: imported into scans/c.dxf\n" + kSummary6 +
                            "morvane: 3 scans imported, 1 failed, in [0-9]+\\.[0-9]{2} s\n");
    EXPECT_TRUE(std::regex_match(r.out, report)) << r.out;
    // The run's own folder is gone.
    EXPECT_TRUE(fs::is_empty(scratch / "tmp"));
}

// Two scans share the name scan.pix, so the second drawing becomes scan-2.dxf. Their point counts,
// 6 and 4, prove which scan went into which drawing. The folder does not exist beforehand, and
// neither does its parent.
TEST_F(MorvaneBatchTest, OutDirPlacesEachDrawingUnderItsScansNameAndNoneOverAnother) {
    WriteFile("one/scan.pix", kGrid6);
    WriteFile("two/scan.pix", kGrid2);
    WriteFile("x.pix", kGrid2);
    ProcessResult r =
        Run(kMorvane, {"--surface", "Points", "--out-dir", "drawings/new", "one/scan.pix", "two/scan.pix", "x.pix"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("== two/scan.pix: imported into drawings/new/scan-2.dxf\n"), std::string::npos) << r.out;
    EXPECT_EQ(Points(scratch / "drawings" / "new" / "scan.dxf"), 6u);
    EXPECT_EQ(Points(scratch / "drawings" / "new" / "scan-2.dxf"), 4u);
    EXPECT_EQ(Points(scratch / "drawings" / "new" / "x.dxf"), 4u);
    EXPECT_FALSE(fs::exists(scratch / "one" / "scan.dxf"));

    // A single scan goes there too, and reports as it always did.
    r = Run(kMorvane, {"--out-dir", "single", "one/scan.pix"});
    EXPECT_EQ(r.status, 0) << r.err;
    // A single scan prints its summary alone, without the heading and the closing count. No
    // --surface is given here; the run above chose Points with the same store.
    EXPECT_EQ(r.out, kSummary6);
    EXPECT_EQ(Points(scratch / "single" / "scan.dxf"), 6u);
}

// The whole of standard error is compared, so each mistake gives one line of its own and then the
// same two lines of usage.
TEST_F(MorvaneBatchTest, UsageErrorsPrintOneShortUsageLineAndTheHint) {
    WriteFile("a.pix", kGrid6);
    WriteFile("b.pix", kGrid6);
    const std::string usage = "Usage: morvane [options] SCAN...\nTry 'morvane --help' for more information.\n";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-o", "x.dxf", "a.pix", "b.pix"},
         "morvane: -o names the drawing of a single scan; with several scans, use --out-dir\n"},
        {{"--no-such-option", "a.pix"}, "morvane: unknown option --no-such-option\n"},
        {{}, "morvane: no scan file given\n"},
    };
    for (const auto& [args, error] : cases) {
        ProcessResult r = Run(kMorvane, args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, error + usage);
    }
    // The case with -o names good scans, so a run that went on after the error would have left one
    // of these drawings.
    EXPECT_FALSE(fs::exists(scratch / "x.dxf"));
    EXPECT_FALSE(fs::exists(scratch / "a.dxf"));
}

// The first run stores Points and the warning turned off. The second names just a mesh choice, so
// its points can only come from the stored settings, and storing its own choice must not lose the
// earlier ones.
TEST_F(MorvaneBatchTest, EveryScanIsImportedWithTheStoredChoicesWhichAreStoredOnce) {
    WriteFile("a.pix", kGrid6);
    WriteFile("b.pix", kGrid2);
    ProcessResult r = Run(kMorvane, {"--surface", "Points", "--warning", "off", "a.pix"});
    // The rest builds on the store this run writes, so a failure here ends the test.
    ASSERT_EQ(r.status, 0) << r.err;
    // Another program's key in the same store stays.
    const fs::path store = scratch / "registry.reg";
    WriteFile("registry.reg",
              ReadFile(store) + "[HKEY_CURRENT_USER\\Software\\Other]\r\n\"Kept\"=dword:00000007\r\n\r\n");

    r = Run(kMorvane, {"--mesh", "Lines", "-j", "2", "a.pix", "b.pix"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("== a.pix: imported into a.dxf\n" + std::string(kSummary6)), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("== b.pix: imported into b.dxf\n" + std::string(kSummary2)), std::string::npos) << r.out;
    const std::string stored = ReadFile(store);
    // Mesh comes from the second run, Surface and Warning from the first, and Kept from neither.
    EXPECT_NE(stored.find("\"Mesh\"=dword:00000002"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"Surface\"=dword:00000005"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"Warning\"=dword:00000000"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"Kept\"=dword:00000007"), std::string::npos) << stored;
    // Only the store itself beside it: no copy of it was written there.
    size_t files = 0;
    // The folder is listed without its subfolders, so copies kept under tmp are not counted.
    for (const auto& entry : fs::directory_iterator(scratch)) files += entry.path().extension() == ".reg" ? 1 : 0;
    EXPECT_EQ(files, 1u);
}

// With two scans, a store read anew for each would be reported twice. The count of 1 on standard
// error and 0 in the reports shows one reading for the run. The damage does not stop the imports,
// so the status is 0.
TEST_F(MorvaneBatchTest, ADamagedStoreIsReportedOnceForTheRunAndThenStoredAnew) {
    WriteFile("a.pix", kGrid6);
    WriteFile("b.pix", kGrid2);
    WriteFile("registry.reg", "not a store\n");
    ProcessResult r = Run(kMorvane, {"--surface", "Points", "a.pix", "b.pix"});
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string report = "The settings store " + (scratch / "registry.reg").string() + " is damaged";
    EXPECT_EQ(Count(r.err, report), 1u) << r.err;
    EXPECT_EQ(Count(r.out, "is damaged"), 0u) << r.out;
    // The damaged text has been replaced by a store that holds this run's choice.
    EXPECT_NE(ReadFile(scratch / "registry.reg").find("\"Surface\"=dword:00000005"), std::string::npos);
}

// The imports succeed and just the storing fails, so the status stays 0 and the trouble is told on
// standard error.
TEST_F(MorvaneBatchTest, AStoreThatCannotBeWrittenAtTheEndIsSaidWithItsReason) {
    WriteFile("a.pix", kGrid6);
    WriteFile("b.pix", kGrid2);
    // Where the store's folder should be there is a file.
    WriteFile("plain", "a file");
    const std::string store = (scratch / "plain" / "registry.reg").string();
    // Entry 0 is the registry path set by the base fixture. Its parent is now a plain file, which
    // the system reports as "Not a directory".
    env[0].second = store;
    ProcessResult r = Run(kMorvane, {"--surface", "Points", "a.pix", "b.pix"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("morvane: 2 scans imported, 0 failed"), std::string::npos) << r.out;
    // The message is counted, not just found, so that a report for each scan would fail the test.
    EXPECT_EQ(Count(r.err, "The settings store " + store +
                               " cannot be written: Not a directory; "
                               "the settings are not saved.\n"),
              1u)
        << r.err;
    EXPECT_NE(r.err.find("morvane: the options of this run are not stored for the next runs\n"), std::string::npos)
        << r.err;
    // The file in the way must be left as it was, not replaced by a folder.
    EXPECT_EQ(ReadFile(scratch / "plain"), "a file");
}

// The choice holds for the whole run, so it gives one usage error with status 2 and not a failure
// for each scan. Neither a store nor a drawing may be left behind.
TEST_F(MorvaneBatchTest, AChoiceTheDialogCannotUseIsAUsageErrorOfTheRunAndImportsNothing) {
    WriteFile("a.pix", kGrid6);
    WriteFile("b.pix", kGrid2);
    ProcessResult r = Run(kMorvane, {"--surface", "Spaghetti", "a.pix", "b.pix"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");  // refused before any import began
    // The message must start this way, while the rest of the list of choices is left open.
    EXPECT_EQ(r.err.find("morvane: --surface takes Mesh, "), 0u) << r.err;
    EXPECT_FALSE(fs::exists(scratch / "registry.reg"));
    EXPECT_FALSE(fs::exists(scratch / "a.dxf"));
}

// The drawing of a.pix would by default be a.dxf, which is itself a scan of this run. Writing it
// would destroy input, so that scan is reported as failed and the status is 1.
TEST_F(MorvaneBatchTest, ADrawingThatWouldBeWrittenOverAScanOfTheRunIsRefused) {
    WriteFile("a.pix", kGrid6);
    WriteFile("a.dxf", kGrid2);  // a scan, though its name says otherwise
    ProcessResult r = Run(kMorvane, {"--surface", "Points", "a.pix", "a.dxf"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("== a.pix: failed: its drawing a.dxf would be written over the scan a.dxf\n"),
              std::string::npos)
        << r.out;
    // The whole text is compared, so a drawing written over the scan by either import would show.
    EXPECT_EQ(ReadFile(scratch / "a.dxf"), kGrid2);
}

}  // namespace
