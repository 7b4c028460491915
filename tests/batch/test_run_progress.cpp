// The run's progress line, and what it reads of each import's meter: the
// meter as the host really draws it, fed in the pieces a pipe may cut it into.
#include <gtest/gtest.h>

#include <sstream>

#include "cad/host.h"
#include "cad/rxmfcapi.h"
#include "run_progress.h"

namespace {

// What a host draws for a meter taken through these moves.
std::string Drawn(int position, bool restore) {
    std::ostringstream transcript, windows, progress;
    cad::host::Options options;
    options.commandLine = &transcript;
    options.windows = &windows;
    options.progress = &progress;
    options.progressIntervalMs = 0;
    cad::host::Start(options);
    acedSetStatusBarProgressMeter(L"Reading scan", 0, 200);
    acedSetStatusBarProgressMeterPos(position);
    if (restore) acedRestoreStatusBar();
    cad::host::Stop();
    return progress.str();
}

TEST(MeterReader, ReadsTheLatestStageAHostDrew) {
    const std::string drawn = Drawn(90, false);
    for (size_t piece : {drawn.size(), size_t{1}, size_t{7}}) {
        MeterReader reader;
        for (size_t at = 0; at < drawn.size(); at += piece)
            reader.feed(drawn.data() + at, std::min(piece, drawn.size() - at));
        // The host erases its meter when it stops: read up to before that.
        const size_t erased = drawn.rfind("\r\x1b[K");
        MeterReader before;
        before.feed(drawn.data(), erased);
        EXPECT_EQ(before.stage(), "Reading scan 45%") << piece;
        EXPECT_EQ(reader.stage(), "") << piece;
    }
}

TEST(MeterReader, KeepsACountAndForgetsAnErasedMeter) {
    MeterReader reader;
    const std::string text = "\rCreating entities 120832\x1b[K";
    reader.feed(text.data(), text.size());
    EXPECT_EQ(reader.stage(), "Creating entities 120832");
    const std::string erase = "\r\x1b[K";
    reader.feed(erase.data(), erase.size());
    EXPECT_EQ(reader.stage(), "");
    // Half a redraw leaves the stage as it was.
    const std::string half = "\rSaving dra";
    reader.feed(half.data(), half.size());
    EXPECT_EQ(reader.stage(), "");
    const std::string rest = "wing [###...]  10%\x1b[K";
    reader.feed(rest.data(), rest.size());
    EXPECT_EQ(reader.stage(), "Saving drawing 10%");
}

TEST(RunBarLine, ShowsScansDoneOfAllBesideEachImportUnderWay) {
    EXPECT_EQ(RunBarLine(0, 4, {}, 80), "[....................] 0/4");
    EXPECT_EQ(RunBarLine(3, 4, {{"a.pix", "Reading scan 45%"}, {"b.pix", ""}}, 80),
              "[###############.....] 3/4 | a.pix: Reading scan 45% | b.pix");
    EXPECT_EQ(RunBarLine(4, 4, {}, 80), "[####################] 4/4");
}

TEST(RunBarLine, NeverWrapsAndCutsNoCharacterInTwo) {
    const std::string line = RunBarLine(1, 2, {{"\xc3\xa9t\xc3\xa9.pix", "Reading scan 5%"}}, 32);
    EXPECT_EQ(line, "[##########..........] 1/2 | \xc3\xa9t");
    // A name cannot move the cursor.
    EXPECT_EQ(RunBarLine(0, 1, {{"a\rb\x1b.pix", ""}}, 80), "[....................] 0/1 | a b .pix");
}

}  // namespace
