/*
 * Builds the text of a run's progress line: bar and count first, then each running import, cut to
 * the terminal's width last. On a narrow terminal it is therefore the later imports that go
 * missing.
 */
#include "run_progress.h"

namespace {

constexpr int kBarWidth = 20;

// TEXT without control characters, so that it cannot move the cursor.
std::string Printable(const std::string& text) {
    std::string out = text;
    for (char& ch : out) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) ch = ' ';
    }
    return out;
}

// TEXT cut to at most LIMIT characters (UTF-8 sequences kept whole).
std::string Cut(const std::string& text, size_t limit) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes (10xxxxxx) aren't counted, so a cut falls only where a new character
        // starts.
        if ((static_cast<unsigned char>(text[i]) & 0xc0) == 0x80) continue;
        if (characters++ == limit) return text.substr(0, i);
    }
    return text;
}

}  // namespace

std::string RunBarLine(size_t done, size_t total, const std::vector<std::pair<std::string, std::string>>& running,
                       size_t columns) {
    // Rounds down, so 3 of 16 fills 60 / 16 = 3 cells; an empty run shows a full bar. DONE must
    // not exceed TOTAL, or the unsigned count of dots wraps.
    const size_t filled = total == 0 ? kBarWidth : done * kBarWidth / total;
    std::string line = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] " +
                       std::to_string(done) + "/" + std::to_string(total);
    for (const auto& [name, stage] : running) {
        line += " | " + Printable(name);
        if (!stage.empty()) line += ": " + Printable(stage);
    }
    return Cut(line, columns > 0 ? columns - 1 : 0);
}
