// The status bar's progress meter as modules call it, and how the host draws
// it: one line redrawn in place, erased when the meter goes or other text is
// written, throttled, and nothing at all without a display.
#include <string>

#include "cad/ed.h"
#include "cad/rxmfcapi.h"
#include "progress_fixture.h"

namespace {

using StatusBarTest = ProgressTest;

TEST_F(StatusBarTest, TheMeterShowsItsLabelBarAndPercentage) {
    ASSERT_EQ(acedSetStatusBarProgressMeter(L"Reading scan", 0, 200), 0);
    EXPECT_EQ(progress.str(), "\rReading scan [..............................]   0%\x1b[K");
    progress.str("");
    ASSERT_EQ(acedSetStatusBarProgressMeterPos(100), 0);
    EXPECT_EQ(progress.str(), "\rReading scan [###############...............]  50%\x1b[K");
    progress.str("");
    acedRestoreStatusBar();
    EXPECT_EQ(progress.str(), kErase);
}

TEST_F(StatusBarTest, PositionsAreKeptInRangeAndNegativeOnesMoveBy) {
    ASSERT_EQ(acedSetStatusBarProgressMeter(L"Work", 10, 20), 0);
    struct Case {
        int pos;
        const char* percent;
    } cases[] = {{15, " 50%"}, {-2, " 70%"}, {-10, "100%"}, {5, "  0%"}, {500, "100%"}};
    for (const Case& c : cases) {
        progress.str("");
        ASSERT_EQ(acedSetStatusBarProgressMeterPos(c.pos), 0) << c.pos;
        EXPECT_NE(progress.str().find(std::string("] ") + c.percent), std::string::npos) << c.pos << progress.str();
    }
    acedRestoreStatusBar();
}

TEST_F(StatusBarTest, CallsWithoutAMeterOrWithAnEmptyRangeAreRefused) {
    EXPECT_EQ(acedSetStatusBarProgressMeter(L"Empty", 5, 5), -1);
    EXPECT_EQ(acedSetStatusBarProgressMeter(L"Backwards", 5, 1), -1);
    EXPECT_EQ(acedSetStatusBarProgressMeterPos(1), -1);
    acedRestoreStatusBar();
    EXPECT_EQ(progress.str(), "");
    // A meter without a label is still a meter.
    EXPECT_EQ(acedSetStatusBarProgressMeter(nullptr, 0, 1), 0);
    EXPECT_EQ(acedSetStatusBarProgressMeterPos(1), 0);
    acedRestoreStatusBar();
    EXPECT_EQ(acedSetStatusBarProgressMeterPos(1), -1);
}

TEST_F(StatusBarTest, TextWrittenMeanwhileFirstErasesTheLine) {
    ASSERT_EQ(acedSetStatusBarProgressMeter(L"Work", 0, 10), 0);
    transcript.str("");
    acutPrintf(L"Created 3 points\n");
    // The bar was drawn, then erased before the text went out; a later move
    // draws it again.
    EXPECT_EQ(progress.str().substr(progress.str().size() - kErase.size()), kErase);
    EXPECT_EQ(transcript.str(), "Created 3 points\n");
    progress.str("");
    acedSetStatusBarProgressMeterPos(5);
    EXPECT_NE(progress.str().find(" 50%"), std::string::npos);
    acedRestoreStatusBar();
}

TEST_F(StatusBarTest, ControlCharactersOfALabelAreNotDrawn) {
    ASSERT_EQ(acedSetStatusBarProgressMeter(L"a\x1b[2Jb\nc", 0, 10), 0);
    EXPECT_EQ(progress.str().find("\x1b[2J"), std::string::npos);
    EXPECT_NE(progress.str().find("a [2Jb c ["), std::string::npos) << progress.str();
    acedRestoreStatusBar();
}

TEST_F(StatusBarTest, RedrawsWaitForTheInterval) {
    Start(3600 * 1000);
    // The first draw is at once, though the clock reads less than one interval
    // since its epoch.
    ASSERT_EQ(acedSetStatusBarProgressMeter(L"Work", 0, 1000), 0);
    const std::string first = progress.str();
    EXPECT_NE(first.find("Work ["), std::string::npos);
    now += std::chrono::minutes(59);
    for (int pos = 1; pos <= 500; ++pos) acedSetStatusBarProgressMeterPos(pos);
    EXPECT_EQ(progress.str(), first);
    // Once the interval has passed, the next change is drawn.
    now += std::chrono::minutes(1);
    acedSetStatusBarProgressMeterPos(501);
    EXPECT_NE(progress.str().find(" 50%", first.size()), std::string::npos) << progress.str();
    const std::string second = progress.str();
    acedSetStatusBarProgressMeterPos(1000);
    EXPECT_EQ(progress.str(), second);
    acedRestoreStatusBar();
    EXPECT_EQ(progress.str(), second + kErase);
}

TEST_F(StatusBarTest, AMeterAfterAnotherWaitsOnlyForTheInterval) {
    Start(1000);
    ASSERT_EQ(acedSetStatusBarProgressMeter(L"First", 0, 10), 0);
    acedRestoreStatusBar();
    progress.str("");
    // A second meter within the interval of the last draw is held back ...
    ASSERT_EQ(acedSetStatusBarProgressMeter(L"Second", 0, 10), 0);
    EXPECT_EQ(progress.str(), "");
    // ... and drawn at its first change once the interval is over.
    now += std::chrono::seconds(1);
    acedSetStatusBarProgressMeterPos(1);
    EXPECT_NE(progress.str().find("Second ["), std::string::npos) << progress.str();
    acedRestoreStatusBar();
}

TEST_F(StatusBarTest, WithoutADisplayNothingIsDrawnAnywhere) {
    Start(0, false);
    ASSERT_EQ(acedSetStatusBarProgressMeter(L"Work", 0, 10), 0);
    for (int pos = 0; pos <= 10; ++pos) EXPECT_EQ(acedSetStatusBarProgressMeterPos(pos), 0);
    acutPrintf(L"text\n");
    acedRestoreStatusBar();
    EXPECT_EQ(progress.str(), "");
    EXPECT_EQ(transcript.str(), "text\n");
    EXPECT_EQ(windows.str(), "");
}

// A host program that passes the stages on hears the meter as records, at
// the times it would be drawn, with or without a line drawn beside.
TEST_F(StatusBarTest, AListenerHearsEachRedrawAndErasureAsARecord) {
    for (bool drawn : {false, true}) {
        SCOPED_TRACE(drawn);
        Start(1000, drawn, true);
        ASSERT_EQ(acedSetStatusBarProgressMeter(L"Read\x1bing", 0, 200), 0);
        for (int pos = 1; pos <= 90; ++pos) acedSetStatusBarProgressMeterPos(pos);
        now += std::chrono::seconds(1);
        acedSetStatusBarProgressMeterPos(91);
        acutPrintf(L"text\n");
        acedRestoreStatusBar();
        ASSERT_EQ(heard.size(), 3u);
        ASSERT_TRUE(heard[0] && heard[1]);
        EXPECT_EQ(heard[0]->label, "Read ing");
        EXPECT_FALSE(heard[0]->counting);
        EXPECT_EQ(heard[0]->reached, 0);
        EXPECT_EQ(heard[1]->reached, 455);
        EXPECT_FALSE(heard[2]);
        EXPECT_EQ(progress.str().empty(), !drawn);
    }
}

}  // namespace
