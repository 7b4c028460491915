#pragma once
// A fresh host whose progress meters are drawn into a string, redrawn at every
// change (no least interval) unless a test asks for one.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cad/host.h"
#include "cad/testing.h"

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override { Start(0); }
    void TearDown() override { cad::host::Stop(); }

    // A clock the test moves by hand; it starts a minute after the clock's
    // epoch, as the steady clock reads on a machine booted a minute ago.
    using Clock = std::chrono::steady_clock;
    Clock::time_point now = Clock::time_point{} + std::chrono::minutes(1);

    // LISTENED: the meter's records go to HEARD too.
    void Start(int intervalMs, bool drawn = true, bool listened = false) {
        cad::host::Stop();
        cad::host::Options options;
        options.commandLine = &transcript;
        options.windows = &windows;
        options.echoPrompts = false;
        options.progress = drawn ? &progress : nullptr;
        options.progressIntervalMs = intervalMs;
        options.progressClock = [this] { return now; };
        if (listened) options.meterListener = [this](const std::optional<cad::host::Meter>& m) { heard.push_back(m); };
        cad::host::Start(options);
        cadtest::ResetHost();
        progress.str("");
        heard.clear();
    }

    std::ostringstream transcript, windows, progress;
    std::vector<std::optional<cad::host::Meter>> heard;
};

// The erasing of a drawn line: back to its start, clear to its end.
inline const std::string kErase = "\r\x1b[K";
