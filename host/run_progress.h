#pragma once
// The progress of a run of several imports, drawn as one line on a terminal:
// a bar of the scans done of all, beside the stage of each import under way,
// read from the progress meter each import's host draws.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// Follows what a host drew of its progress meter: a series of "\rTEXT\x1b[K"
// redraws and "\r\x1b[K" erasures, fed in pieces as they arrive.
class MeterReader {
public:
    void feed(const char* data, size_t size);
    // The meter's label and how far it has come ("Reading scan 45%",
    // "Creating entities 120000"), or empty while none is shown.
    const std::string& stage() const { return m_stage; }

private:
    std::string m_pending;  // the part of a redraw still to come
    std::string m_stage;
};

// "[#####...............] 5/16 | a.pix: Reading scan 45% | b.pix: Saving
// drawing", cut to at most COLUMNS - 1 characters so that it never wraps.
// RUNNING holds a name and a stage (may be empty) for each import under way.
std::string RunBarLine(size_t done, size_t total, const std::vector<std::pair<std::string, std::string>>& running,
                       size_t columns);
