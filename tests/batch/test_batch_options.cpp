// morvane's command line with several scans, and where their drawings go.
#include <gtest/gtest.h>

#include <filesystem>

#include "cad/cstring.h"
#include "cad/resources.h"
#include "drawing_paths.h"
#include "morvane_contract.h"
#include "morvane_options.h"

// Only declared here, so the test program must link the object that defines it; the dialog test at
// the end of the BatchOptions tests reads it.
extern "C" const cad::ResourceTable cadModuleResources;

namespace {

// Options may stand between scans without disturbing their order, and after "--" even a name
// starting with a dash, "-c.pix", counts as a scan.
TEST(BatchOptions, SeveralScansAreTakenInOrderWithTheirShare) {
    MorvaneOptions options;
    std::string error;
    ASSERT_TRUE(ParseMorvaneOptions(
        {"a.pix", "--surface", "Points", "-j", "3", "b.pix", "--out-dir", "out", "--", "-c.pix"}, options, error))
        << error;
    EXPECT_EQ(options.scans, (std::vector<std::string>{"a.pix", "b.pix", "-c.pix"}));
    EXPECT_EQ(options.scan, "");  // no single scan
    EXPECT_EQ(options.jobs, 3);
    EXPECT_EQ(options.outDir, "out");
    EXPECT_EQ(options.surface, "Points");
}

// The last case fixes 0 as the value when no number of jobs is given. It cannot be confused with a
// request, since "-j 0" is refused as a usage error.
TEST(BatchOptions, JobsAreGivenInEveryUsualSpelling) {
    const std::pair<std::vector<std::string>, int> cases[] = {{{"-j", "4", "a.pix"}, 4},
                                                              {{"-j4", "a.pix"}, 4},
                                                              {{"--jobs", "2", "a.pix"}, 2},
                                                              {{"--jobs=7", "a.pix"}, 7},
                                                              {{"a.pix"}, 0}};
    for (const auto& [args, jobs] : cases) {
        MorvaneOptions options;
        std::string error;
        EXPECT_TRUE(ParseMorvaneOptions(args, options, error)) << args[0] << ": " << error;
        EXPECT_EQ(options.jobs, jobs) << args[0];
    }
}

// Messages are matched as substrings, so the text around them may change. The values sit at the
// edges of what is accepted: 17 is one above the highest precision, and 0 and 90 are both excluded
// for the jump angle. The pair -o and --out-dir is refused even with one scan.
TEST(BatchOptions, UsageErrorsSayWhatIsWrong) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"-o", "x.dxf", "a.pix", "b.pix"}, "-o names the drawing of a single scan"},
        {{"a.pix", "b.pix", "--output=x.dxf"}, "-o names the drawing of a single scan"},
        {{"-o", "x.dxf", "--out-dir", "d", "a.pix"}, "-o and --out-dir"},
        {{"-j", "0", "a.pix", "b.pix"}, "-j takes a number"},
        {{"-j", "two", "a.pix"}, "-j takes a number"},
        {{"-j-1", "a.pix"}, "-j takes a number"},
        {{"--jobs"}, "--jobs needs a value"},
        {{"--out-dir", "", "a.pix"}, "--out-dir needs a folder"},
        {{"--surface", "Points"}, "no scan file given"},
        {{"--timings=yes", "a.pix"}, "--timings takes no value"},
        {{"--binary=1", "a.pix"}, "--binary takes no value"},
        {{"--warning=maybe", "a.pix"}, "--warning takes on or off, not \"maybe\""},
        {{"--precision=17", "a.pix"}, "--precision takes 0 to 16, not \"17\""},
        {{"--precision", "+3", "a.pix"}, "--precision takes 0 to 16, not \"+3\""},
        {{"--mesh=", "a.pix"}, "--mesh takes Mesh, \"3D Faces\", Lines, Points, an index 0 to 3, or none, not \"\""},
        {{"--jumps", "drop", "a.pix"}, "--jumps takes cut or keep, not \"drop\""},
        {{"--jump-angle", "90", "a.pix"}, "--jump-angle takes an angle in degrees above 0 and below 90, not \"90\""},
        {{"--jump-angle=0", "a.pix"}, "--jump-angle takes an angle in degrees above 0 and below 90, not \"0\""},
        {{"--jump-angle", "6x", "a.pix"}, "--jump-angle takes an angle in degrees above 0 and below 90, not \"6x\""},
    };
    for (const auto& [args, message] : cases) {
        MorvaneOptions options;
        std::string error;
        // EXPECT rather than ASSERT, so one failing case does not hide those after it.
        EXPECT_FALSE(ParseMorvaneOptions(args, options, error)) << args[0];
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

// Both settings are optionals, so "not given" stays distinct from any given value. KEEP in
// capitals shows that the word is matched without regard to case.
TEST(BatchOptions, TheCutAtDepthJumpsIsTheOptionsOrTheDefaults) {
    MorvaneOptions options;
    std::string error;
    ASSERT_TRUE(ParseMorvaneOptions({"a.pix"}, options, error)) << error;
    EXPECT_FALSE(options.cutJumps.has_value());
    EXPECT_FALSE(options.jumpAngle.has_value());
    ASSERT_TRUE(ParseMorvaneOptions({"--jumps", "KEEP", "--jump-angle=2.5", "a.pix"}, options, error)) << error;
    // An empty optional never equals false, so this checks both that a value was set and that it
    // is false.
    EXPECT_EQ(options.cutJumps, false);
    EXPECT_EQ(options.jumpAngle, 2.5);
}

// The counterpart of the test with several scans: a lone scan also fills SCAN, which stays empty
// there, and -o is accepted.
TEST(BatchOptions, OneScanKeepsItsOwnOutput) {
    MorvaneOptions options;
    std::string error;
    ASSERT_TRUE(ParseMorvaneOptions({"-o", "x.dxf", "a.pix"}, options, error)) << error;
    EXPECT_EQ(options.scan, "a.pix");
    EXPECT_EQ(options.output, "x.dxf");
}

// Compared in full, so the usage wording, the hint and the final newline are all pinned.
TEST(BatchOptions, TheShortUsageIsOneLineAndTheHint) {
    EXPECT_EQ(cmdline::ShortUsage(kMorvaneUsage),
              "Usage: morvane [options] SCAN...\nTry 'morvane --help' for more information.\n");
}

// --mesh and --surface are checked against the contract's lists: the options
// dialog the module shows must hold them, item for item, in the same order.
TEST(BatchOptions, TheChoicesAreTheOptionsDialogsListItems) {
    // The dialog is looked up by its id, not its position. The ASSERT after the loop has to come
    // before the first call of ITEMS, which reads through the pointer.
    const cad::ResourceTable& resources = cadModuleResources;
    const cad::DialogTemplate* dialog = nullptr;
    for (int d = 0; d < resources.dialogCount; ++d)
        if (resources.dialogs[d].id == contract::kOptionsDialog) dialog = &resources.dialogs[d];
    ASSERT_NE(dialog, nullptr);
    // The dialog keeps the items of all its lists in one array, marked by control id. Filtering
    // preserves their order, so comparing the vectors catches a missing, extra or moved item.
    auto items = [&](int list) {
        std::vector<std::string> texts;
        for (int i = 0; i < dialog->listItemCount; ++i)
            if (dialog->listItems[i].controlId == list) texts.push_back(cad::ToUtf8(dialog->listItems[i].text));
        return texts;
    };
    EXPECT_EQ(items(contract::kMeshList), ListItemNames(contract::kMeshItems));
    EXPECT_EQ(items(contract::kSurfaceList), ListItemNames(contract::kSurfaceItems));
}

// Without an output folder a drawing goes beside its scan; with one, equal names collide and later
// ones are numbered from 2. In the third case b/x.pix would get x-2, but the last scan owns that
// name, so it becomes x-3.
TEST(DrawingPaths, EachScanGetsADrawingOfItsOwnInTheOrderGiven) {
    // The absolute spelling has to be built at run time, as it depends on where the tests run. It
    // names the same file as x.pix and ./x.pix, so all three need different drawings, yet each
    // keeps the folder as it was written.
    const std::string cwd = std::filesystem::current_path().string();
    struct Case {
        std::vector<std::string> scans;
        std::string outDir;
        std::vector<std::string> drawings;
    } cases[] = {
        {{"a/scan.pix", "b/scan.pix"}, "", {"a/scan.dxf", "b/scan.dxf"}},
        {{"a/scan.pix", "b/scan.pix", "c/scan.pix"}, "out", {"out/scan.dxf", "out/scan-2.dxf", "out/scan-3.dxf"}},
        // A later scan's own name is kept free of the numbering.
        {{"a/x.pix", "b/x.pix", "x-2.pix"}, "out", {"out/x.dxf", "out/x-3.dxf", "out/x-2.dxf"}},
        // The same file by two spellings, or twice.
        {{"x.pix", "./x.pix", cwd + "/x.pix"}, "", {"x.dxf", "./x-2.dxf", cwd + "/x-3.dxf"}},
        {{"noext", "noext.pix"}, "", {"noext.dxf", "noext-2.dxf"}},
        {{"d.v2/scan"}, "", {"d.v2/scan.dxf"}},
    };
    // The last two cases cover the extension: noext and noext.pix both lead to noext.dxf, so the
    // second is numbered, and the dot in the folder d.v2 is not taken for the start of one.
    for (const Case& c : cases) EXPECT_EQ(DrawingPaths(c.scans, c.outDir), c.drawings) << c.scans[0];
}

}  // namespace
