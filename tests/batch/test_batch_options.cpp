// morvane's command line with several scans, and where their drawings go.
#include <gtest/gtest.h>

#include <filesystem>

#include "drawing_paths.h"
#include "morvane_options.h"

namespace {

TEST(BatchOptions, SeveralScansAreTakenInOrderWithTheirShare) {
    MorvaneOptions options;
    std::string error;
    ASSERT_TRUE(ParseMorvaneOptions({"a.pix", "--surface", "Points", "-j", "3", "b.pix", "--out-dir", "out", "--",
                                     "-c.pix"},
                                    options, error))
        << error;
    EXPECT_EQ(options.scans, (std::vector<std::string>{"a.pix", "b.pix", "-c.pix"}));
    EXPECT_EQ(options.scan, "");  // no single scan
    EXPECT_EQ(options.jobs, 3);
    EXPECT_EQ(options.outDir, "out");
    EXPECT_EQ(options.surface, "Points");
}

TEST(BatchOptions, JobsAreGivenInEveryUsualSpelling) {
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{"-j", "4", "a.pix"}, 4}, {{"-j4", "a.pix"}, 4}, {{"--jobs", "2", "a.pix"}, 2},
        {{"--jobs=7", "a.pix"}, 7}, {{"a.pix"}, 0}};
    for (const auto& [args, jobs] : cases) {
        MorvaneOptions options;
        std::string error;
        EXPECT_TRUE(ParseMorvaneOptions(args, options, error)) << args[0] << ": " << error;
        EXPECT_EQ(options.jobs, jobs) << args[0];
    }
}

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
    };
    for (const auto& [args, message] : cases) {
        MorvaneOptions options;
        std::string error;
        EXPECT_FALSE(ParseMorvaneOptions(args, options, error)) << args[0];
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(BatchOptions, OneScanKeepsItsOwnOutput) {
    MorvaneOptions options;
    std::string error;
    ASSERT_TRUE(ParseMorvaneOptions({"-o", "x.dxf", "a.pix"}, options, error)) << error;
    EXPECT_EQ(options.scan, "a.pix");
    EXPECT_EQ(options.output, "x.dxf");
}

TEST(BatchOptions, TheShortUsageIsOneLineAndTheHint) {
    EXPECT_EQ(std::string(kMorvaneShortUsage),
              "Usage: morvane [options] SCAN...\nTry 'morvane --help' for more information.\n");
}

TEST(DrawingPaths, EachScanGetsADrawingOfItsOwnInTheOrderGiven) {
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
    for (const Case& c : cases) EXPECT_EQ(DrawingPaths(c.scans, c.outDir), c.drawings) << c.scans[0];
}

}  // namespace
