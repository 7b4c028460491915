/*
 * Keeps one process-wide record: event strings that the host adds, and fault switches that tests
 * set and the host asks about. Add drops its event while recording is off; stopping keeps the
 * events already gathered until ClearEvents. The switches work whether or not recording is on.
 */
#include "common/recorder.h"

#include <array>

namespace {

struct Record {
    bool on = false;
    std::vector<std::string> events;
    std::array<bool, 8> faults{};
};

Record& TheRecord() {
    static Record record;
    return record;
}

}  // namespace

namespace cad::rec {

bool On() { return TheRecord().on; }

void Add(std::string event) {
    if (TheRecord().on) TheRecord().events.push_back(std::move(event));
}

}  // namespace cad::rec

namespace cadtest {

void StartRecording() { TheRecord().on = true; }
void StopRecording() { TheRecord().on = false; }
void ClearEvents() { TheRecord().events.clear(); }
std::vector<std::string> Events() { return TheRecord().events; }

// Copies the matches in the order they were added. An event shorter than the prefix does not
// match; an empty prefix matches all.
std::vector<std::string> EventsStartingWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : TheRecord().events)
        if (e.compare(0, prefix.size(), prefix) == 0) out.push_back(e);
    return out;
}

void SetFault(Fault fault, bool on) { TheRecord().faults[static_cast<size_t>(fault)] = on; }
bool FaultActive(Fault fault) { return TheRecord().faults[static_cast<size_t>(fault)]; }
void ClearFaults() { TheRecord().faults.fill(false); }

}  // namespace cadtest
