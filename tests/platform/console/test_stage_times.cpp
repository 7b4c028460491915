// Where the host's time goes: the stages named by progress meters, entities
// appended after them, the drawing saved, and the rest; and the running count
// of entities on the progress display.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cad/cstring.h"
#include "cad/db.h"
#include "cad/dbents.h"
#include "cad/rxmfcapi.h"
#include "progress_fixture.h"

namespace {

using StageTimesTest = ProgressTest;

// Progress meters are raised and taken down, points appended and the drawing saved, and then the
// host is asked which stages it booked its time to. The fixture draws the meters into a string, so
// the same actions can also be checked by the text they put on the display. Names drops the
// seconds, which vary from run to run, and leaves the order of the stages to compare.
std::vector<std::string> Names(const std::vector<cad::host::StageTime>& times) {
    std::vector<std::string> names;
    for (const auto& t : times) names.push_back(t.name);
    return names;
}

// Opens model space through the block table, which can be closed once the record is open. It
// returns void because the ASSERT macros leave the function they stand in with a plain return.
void AppendPoints(int count) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTable* blocks = nullptr;
    ASSERT_EQ(db->getBlockTable(blocks, AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(blocks->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite), Acad::eOk);
    blocks->close();
    for (int i = 0; i < count; ++i) {
        auto* point = new AcDbPoint(AcGePoint3d(i, 0, 0));
        ASSERT_EQ(space->appendAcDbEntity(point), Acad::eOk);
        // The database owns the point once it is appended, so it is closed here and not deleted.
        point->close();
    }
    space->close();
}

// The process id keeps test programs running side by side apart. Within one process the name stays
// the same, so the file removed is the one saved.
std::string TemporaryDxf() { return "/tmp/progress_tests_" + std::to_string(getpid()) + ".dxf"; }

TEST_F(StageTimesTest, StagesFollowTheMetersTheEntitiesAndTheSave) {
    ASSERT_EQ(acedSetStatusBarProgressMeter(L"Reading scan", 0, 10), 0);
    acedRestoreStatusBar();
    ASSERT_EQ(acedSetStatusBarProgressMeter(L"Converting grid", 0, 10), 0);
    acedRestoreStatusBar();
    // No meter is up at this point, so the time goes to "Creating entities".
    AppendPoints(3);
    // A second read: its stage is booked again under its name.
    ASSERT_EQ(acedSetStatusBarProgressMeter(L"Reading scan", 0, 10), 0);
    acedRestoreStatusBar();
    AppendPoints(2);
    std::string error;
    ASSERT_TRUE(cad::host::SaveDxf(TemporaryDxf(), error)) << error;
    std::remove(TemporaryDxf().c_str());

    const std::vector<cad::host::StageTime> times = cad::host::StageTimes();
    EXPECT_EQ(Names(times), (std::vector<std::string>{"Reading scan", "Converting grid", "Creating entities",
                                                      "Saving drawing", "Syncing drawing", "other", "total"}));
    double sum = 0;
    // Stops before the last entry, the total, against which the sum of the others is checked.
    for (size_t i = 0; i + 1 < times.size(); ++i) {
        EXPECT_GE(times[i].seconds, 0.0) << times[i].name;
        sum += times[i].seconds;
    }
    // Every moment is booked to exactly one stage.
    EXPECT_NEAR(sum, times.back().seconds, 1e-9 + 1e-9 * sum);
}

// The meter is still up while the points are appended, so no "Creating entities" stage appears.
TEST_F(StageTimesTest, EntitiesAppendedUnderAMeterCountInIt) {
    ASSERT_EQ(acedSetStatusBarProgressMeter(L"Importing", 0, 10), 0);
    AppendPoints(3);
    acedRestoreStatusBar();
    EXPECT_EQ(Names(cad::host::StageTimes()), (std::vector<std::string>{"Importing", "other", "total"}));
}

TEST_F(StageTimesTest, AppendedEntitiesAreCountedOnTheDisplay) {
    AppendPoints(2048);
    // The fixture sets no least interval, so each redraw is in this text. The escape after a count
    // marks where it ends: without it, a search for 1 would also find 1024.
    const std::string drawn = progress.str();
    for (const char* count :
         {"\rCreating entities 0\x1b[K", "\rCreating entities 1024\x1b[K", "\rCreating entities 2048\x1b[K"})
        EXPECT_NE(drawn.find(count), std::string::npos) << count;
    // The count is drawn only every 1024 entities.
    EXPECT_EQ(drawn.find("Creating entities 1\x1b"), std::string::npos);
}

TEST_F(StageTimesTest, TheSaveShowsAMeterOverTheEntitiesAndErasesIt) {
    AppendPoints(1000);
    // Drops the counts drawn while appending, so that the text starts with the save's own meter.
    progress.str("");
    std::string error;
    ASSERT_TRUE(cad::host::SaveDxf(TemporaryDxf(), error)) << error;
    std::remove(TemporaryDxf().c_str());
    const std::string drawn = progress.str();
    // rfind from position 0 can match only at the very start, which makes this a test of the
    // prefix.
    EXPECT_EQ(drawn.rfind("\rSaving drawing [", 0), 0u) << drawn;
    EXPECT_NE(drawn.find("] 100%"), std::string::npos);
    EXPECT_EQ(drawn.substr(drawn.size() - kErase.size()), kErase);
}

TEST_F(StageTimesTest, AFreshHostCountsFromNothing) {
    ASSERT_EQ(acedSetStatusBarProgressMeter(L"Earlier", 0, 10), 0);
    acedRestoreStatusBar();
    // Start stops the host and starts another, so "Earlier" is gone; the two closing entries are
    // listed even when no stage was named.
    Start(0);
    EXPECT_EQ(Names(cad::host::StageTimes()), (std::vector<std::string>{"other", "total"}));
}

}  // namespace
