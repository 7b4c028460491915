#pragma once
// The progress of a run of several imports, drawn as one line on a terminal:
// a bar of the scans done of all, beside the stage of each import under way,
// as each import reports it over its channel (stage_channel.h).
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// "[#####...............] 5/16 | a.pix: Reading scan 45% | b.pix: Saving
// drawing", cut to at most COLUMNS - 1 characters so that it never wraps.
// RUNNING holds a name and a stage (may be empty) for each import under way;
// their control characters are drawn as spaces.
std::string RunBarLine(size_t done, size_t total, const std::vector<std::pair<std::string, std::string>>& running,
                       size_t columns);
