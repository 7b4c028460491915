#include "run_progress.h"

namespace {

constexpr int kBarWidth = 20;
const std::string kEraseToEnd = "\x1b[K";

// TEXT without control characters, so that it cannot move the cursor.
std::string Printable(const std::string& text) {
    std::string out = text;
    for (char& ch : out) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) ch = ' ';
    }
    return out;
}

// "Reading scan [######........]  45%" as "Reading scan 45%"; a count
// ("Creating entities 120000") stays as it is.
std::string StageOf(const std::string& drawn) {
    const size_t bar = drawn.find(" [");
    const size_t close = drawn.rfind(']');
    if (bar == std::string::npos || close == std::string::npos || close < bar || drawn.back() != '%') return drawn;
    const size_t percent = drawn.find_first_not_of(' ', close + 1);
    return drawn.substr(0, bar) + (percent == std::string::npos ? "" : " " + drawn.substr(percent));
}

// TEXT cut to at most LIMIT characters (UTF-8 sequences kept whole).
std::string Cut(const std::string& text, size_t limit) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xc0) == 0x80) continue;
        if (characters++ == limit) return text.substr(0, i);
    }
    return text;
}

}  // namespace

void MeterReader::feed(const char* data, size_t size) {
    m_pending.append(data, size);
    // Only the last complete redraw matters.
    const size_t end = m_pending.rfind(kEraseToEnd);
    if (end == std::string::npos) return;
    const size_t start = m_pending.rfind('\r', end);
    const std::string drawn = start == std::string::npos ? std::string() : m_pending.substr(start + 1, end - start - 1);
    m_stage = StageOf(Printable(drawn));
    m_pending.erase(0, end + kEraseToEnd.size());
}

std::string RunBarLine(size_t done, size_t total, const std::vector<std::pair<std::string, std::string>>& running,
                       size_t columns) {
    const size_t filled = total == 0 ? kBarWidth : done * kBarWidth / total;
    std::string line = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] " +
                       std::to_string(done) + "/" + std::to_string(total);
    for (const auto& [name, stage] : running) {
        line += " | " + Printable(name);
        if (!stage.empty()) line += ": " + stage;
    }
    return Cut(line, columns > 0 ? columns - 1 : 0);
}
