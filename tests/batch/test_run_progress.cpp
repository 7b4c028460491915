// The run's progress line, and the channel each import's stages reach it
// through: records as a host's meter really gives them, fed in the pieces a
// pipe may cut them into.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <sstream>

#include "cad/host.h"
#include "cad/rxmfcapi.h"
#include "run_progress.h"
#include "stage_channel.h"

namespace {

// The records a host's meter listener hears for a meter taken through these
// moves, written as an import writes them to its channel.
std::string Records(int position, bool restore) {
    std::ostringstream transcript, windows, channel;
    StageWriter writer(channel);
    cad::host::Options options;
    options.commandLine = &transcript;
    options.windows = &windows;
    options.meterListener = writer.Listener();
    options.progressIntervalMs = 0;
    cad::host::Start(options);
    acedSetStatusBarProgressMeter(L"Reading scan", 0, 200);
    acedSetStatusBarProgressMeterPos(position);
    if (restore) acedRestoreStatusBar();
    cad::host::Stop();
    return channel.str();
}

// Feeds TEXT to READER in pieces of PIECE bytes, as a pipe may cut it.
void FeedInPieces(StageReader& reader, const std::string& text, size_t piece) {
    for (size_t at = 0; at < text.size(); at += piece) reader.feed(text.data() + at, std::min(piece, text.size() - at));
}

TEST(StageChannel, CarriesTheLatestStageOfAHostsMeterInAnyPieces) {
    const std::string records = Records(90, false);
    // The host takes its meter away when it stops: the last record says so.
    const size_t gone = records.rfind("none\n");
    ASSERT_NE(gone, std::string::npos) << records;
    ASSERT_EQ(gone + 5, records.size()) << records;
    for (size_t piece : {records.size(), size_t{1}, size_t{7}}) {
        StageReader before, reader;
        FeedInPieces(before, records.substr(0, gone), piece);
        FeedInPieces(reader, records, piece);
        EXPECT_EQ(before.stage(), "Reading scan 45%") << piece;
        EXPECT_EQ(reader.stage(), "") << piece;
    }
}

TEST(StageChannel, KeepsACountAndForgetsAMeterTakenAway) {
    std::ostringstream channel;
    StageWriter writer(channel);
    writer.Write(cad::host::Meter{"Creating entities", true, 120832});
    StageReader reader;
    FeedInPieces(reader, channel.str(), 3);
    EXPECT_EQ(reader.stage(), "Creating entities 120832");
    channel.str("");
    writer.Write(std::nullopt);
    writer.Write(cad::host::Meter{"Saving drawing", false, 1000});
    const std::string text = channel.str();
    const size_t second = text.find('\n') + 1;
    reader.feed(text.data(), second);
    EXPECT_EQ(reader.stage(), "");
    reader.feed(text.data() + second, text.size() - second);
    EXPECT_EQ(reader.stage(), "Saving drawing 100%");
}

// An import that ends in the middle of a record (a crash, a signal) leaves
// the stage of its last whole record; lines that are no record change nothing.
TEST(StageChannel, OnlyWholeRecordsCount) {
    std::ostringstream channel;
    StageWriter writer(channel);
    writer.Write(cad::host::Meter{"Reading scan", false, 450});
    writer.Write(cad::host::Meter{"Converting grid", false, 120});
    const std::string text = channel.str();
    const std::string cutOff = text.substr(0, text.size() - 6);
    for (size_t piece : {cutOff.size(), size_t{1}}) {
        StageReader reader;
        FeedInPieces(reader, cutOff, piece);
        EXPECT_EQ(reader.stage(), "Reading scan 45%") << piece;
    }
    StageReader reader;
    reader.feed(text.data(), text.size());
    const std::vector<std::string> noRecords = {"meter 45x Label\n", "meter 1001 Label\n", "meter -1 Label\n",
                                                "count 12\n",        "bar 10 Label\n",     "\n"};
    for (const std::string& line : noRecords) reader.feed(line.data(), line.size());
    EXPECT_EQ(reader.stage(), "Converting grid 12%");
    // A line too long to be a record is skipped to its end, in whatever pieces.
    const std::string runaway = std::string(5000, 'm') + " count 10 Long\ncount 3 After\n";
    FeedInPieces(reader, runaway, 1000);
    EXPECT_EQ(reader.stage(), "After 3");
}

TEST(StageChannel, AChildThatDiesMidRecordLeavesItsLastWholeStage) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        const std::string whole = "count 7 Creating entities\nmeter 5";
        if (write(fds[1], whole.data(), whole.size()) != static_cast<ssize_t>(whole.size())) _exit(2);
        raise(SIGKILL);
    }
    close(fds[1]);
    StageReader reader;
    char buffer[3];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        ASSERT_GT(n, 0);
        reader.feed(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(reader.stage(), "Creating entities 7");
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
    // A name or a stage cannot move the cursor.
    EXPECT_EQ(RunBarLine(0, 1, {{"a\rb\x1b.pix", ""}}, 80), "[....................] 0/1 | a b .pix");
    EXPECT_EQ(RunBarLine(0, 1, {{"a.pix", "Read\x1b[2Jing 5%"}}, 80),
              "[....................] 0/1 | a.pix: Read [2Jing 5%");
}

}  // namespace
