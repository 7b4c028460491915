/*
 * Divides the host's running time among named stages. A change of stage normally books the time
 * since the last booking to the stage that was running, then switches; EntityAppended is the
 * exception, as it switches without booking. Because since moves forward with each booking, the
 * stages and "other" together add up to the total, apart from rounding.
 */
#include "console/stage_clock.h"

#include <chrono>
#include <cstdint>

#include "console/progress_display.h"

namespace cad::stages {

const char* const kCreatingEntities = "Creating entities";
const char* const kSavingDrawing = "Saving drawing";
const char* const kSyncingDrawing = "Syncing drawing";
const char* const kSavingPicture = "Saving picture";

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kOther = -1;

struct StageClock {
    Clock::time_point start = Clock::now();
    // Initialized from start, so it must stay declared after it.
    Clock::time_point since = start;
    int current = kOther;
    int entities = kOther;  // the index of "Creating entities", once it ran
    int64_t appended = 0;
    std::vector<host::StageTime> stages;
    double other = 0;
};

StageClock& TheClock() {
    static StageClock clock;
    return clock;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Books the time since the last change to the current stage.
void Book(StageClock& c, Clock::time_point now) {
    const double seconds = Seconds(now - c.since);
    if (c.current == kOther)
        c.other += seconds;
    else
        c.stages[static_cast<size_t>(c.current)].seconds += seconds;
    c.since = now;
}

// A stage that runs again adds to its first entry. Entries are not removed before a Reset, so the
// indexes held in current and entities stay valid.
int IndexOf(StageClock& c, const std::string& name) {
    for (size_t i = 0; i < c.stages.size(); ++i)
        if (c.stages[i].name == name) return static_cast<int>(i);
    c.stages.push_back({name, 0.0});
    return static_cast<int>(c.stages.size() - 1);
}

}  // namespace

void Reset() { TheClock() = StageClock(); }

void Reset(Clock::time_point started) {
    StageClock& c = TheClock();
    c = StageClock();
    // Moving both back puts the time since started into "other" at the next booking; a start later
    // than now is ignored.
    if (started < c.start) c.start = c.since = started;
}

void Begin(const std::string& name) {
    StageClock& c = TheClock();
    Book(c, Clock::now());
    c.current = IndexOf(c, name);
}

void End() {
    StageClock& c = TheClock();
    Book(c, Clock::now());
    c.current = kOther;
}

void EntityAppended() {
    StageClock& c = TheClock();
    if (c.current == kOther) {
        // The time since the last stage ended went into making this entity.
        if (c.entities == kOther) c.entities = IndexOf(c, kCreatingEntities);
        // Set without a call to Book: since still marks the end of the last stage, so the next
        // booking gives this stage the whole span.
        c.current = c.entities;
        c.appended = 0;
        progress::BeginCount(kCreatingEntities);
    }
    // The count is drawn at most every 1024 entities: tell it only then.
    if (c.current == c.entities && (++c.appended & 1023) == 0) progress::Move(c.appended);
}

// Books the running stage up to now but leaves it running, so this can be called at any moment and
// again later.
std::vector<host::StageTime> Times() {
    StageClock& c = TheClock();
    Book(c, Clock::now());
    std::vector<host::StageTime> times = c.stages;
    times.push_back({"other", c.other});
    times.push_back({"total", Seconds(c.since - c.start)});
    return times;
}

}  // namespace cad::stages
