#pragma once
// How far a long piece of work has come, told to whoever asked: the caller
// hands the work a callback, and the work calls it with DONE of TOTAL parts
// finished, as often as it likes, from the thread it was called on. What the
// caller makes of it (a meter on a status bar, nothing) is the caller's.
#include <cstddef>
#include <functional>

// Hears DONE of TOTAL parts finished. Empty: nobody listens.
using ON_ProgressCallback = std::function<void(std::size_t done, std::size_t total)>;

// Tells PROGRESS that DONE of TOTAL parts are finished; nothing when it is empty.
inline void ON_ReportProgress(const ON_ProgressCallback& progress, std::size_t done, std::size_t total) {
    if (progress) progress(done, total);
}
