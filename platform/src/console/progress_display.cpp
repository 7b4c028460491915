#include "console/progress_display.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <utility>

namespace cad::progress {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBarWidth = 30;
constexpr int64_t kCountCheck = 1024;

struct Display {
    std::ostream* out = nullptr;
    Clock::duration interval = std::chrono::milliseconds(100);
    ClockFunction clock;
    cad::host::MeterListener listener;
    // Unset until the first draw, which therefore never waits: no clock value
    // (the steady clock counts from boot) can be taken for an earlier draw.
    std::optional<Clock::time_point> lastDraw;
    bool lineShown = false;

    bool active = false;
    bool counting = false;
    std::string label;
    int64_t min = 0, max = 1, position = 0;
    // The tenth of a percent last drawn, -1 when the line does not show the
    // meter as it is.
    int64_t drawnPermille = -1;
};

Display& TheDisplay() {
    static Display display;
    return display;
}

// The label without control characters, so that it cannot move the cursor.
std::string Printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        out += (c < 0x20 || c == 0x7f) ? ' ' : ch;
    }
    return out;
}

int64_t Permille(const Display& d) { return (d.position - d.min) * 1000 / (d.max - d.min); }

// Somewhere to show the meter: a stream or a listener.
bool Shown(const Display& d) { return d.out || d.listener; }

void Draw(Display& d, Clock::time_point now) {
    const std::string label = Printable(d.label);
    std::string line = "\r" + label;
    int64_t reached = d.position;
    if (d.counting) {
        line += ' ' + std::to_string(d.position);
    } else {
        const int64_t permille = Permille(d);
        const int filled = static_cast<int>(permille * kBarWidth / 1000);
        line += " [" + std::string(static_cast<size_t>(filled), '#') +
                std::string(static_cast<size_t>(kBarWidth - filled), '.') + "] ";
        const std::string percent = std::to_string(permille / 10);
        line += std::string(3 - std::min<size_t>(3, percent.size()), ' ') + percent + '%';
        d.drawnPermille = permille;
        reached = permille;
    }
    line += "\x1b[K";
    if (d.out) {
        *d.out << line;
        d.out->flush();
    }
    if (d.listener) d.listener(cad::host::Meter{label, d.counting, reached});
    d.lineShown = true;
    d.lastDraw = now;
}

// Draws the meter when the line would change and the interval has passed.
void MaybeDraw(Display& d, bool force) {
    if (!Shown(d) || !d.active) return;
    if (!force) {
        if (d.counting ? d.position % kCountCheck != 0 : Permille(d) == d.drawnPermille) return;
    }
    const Clock::time_point now = d.clock ? d.clock() : Clock::now();
    if (d.lastDraw && now - *d.lastDraw < d.interval) return;
    Draw(d, now);
}

void Erase(Display& d) {
    if (!Shown(d) || !d.lineShown) return;
    if (d.out) {
        *d.out << "\r\x1b[K";
        d.out->flush();
    }
    if (d.listener) d.listener(std::nullopt);
    d.lineShown = false;
    d.drawnPermille = -1;
}

void Start(Display& d, const std::string& label, bool counting, int64_t min, int64_t max) {
    d.active = true;
    d.counting = counting;
    d.label = label;
    d.min = min;
    d.max = max;
    d.position = min;
    d.drawnPermille = -1;
    MaybeDraw(d, true);
}

}  // namespace

void Configure(std::ostream* display, std::chrono::milliseconds interval, ClockFunction clock,
               cad::host::MeterListener listener) {
    Display& d = TheDisplay();
    Erase(d);
    d.out = display;
    d.interval = interval;
    d.clock = std::move(clock);
    d.listener = std::move(listener);
    d.lastDraw.reset();
}

void Begin(const std::string& label, int64_t min, int64_t max) { Start(TheDisplay(), label, false, min, max); }

void BeginCount(const std::string& label) { Start(TheDisplay(), label, true, 0, 1); }

void Move(int64_t position) {
    Display& d = TheDisplay();
    if (!d.active) return;
    d.position = d.counting ? position : std::clamp(position, d.min, d.max);
    if (Shown(d)) MaybeDraw(d, false);
}

int64_t Position() { return TheDisplay().position; }

bool Active() { return TheDisplay().active; }

void End() {
    Display& d = TheDisplay();
    Erase(d);
    d.active = false;
}

void Clear() { Erase(TheDisplay()); }

}  // namespace cad::progress
