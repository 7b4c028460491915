#pragma once
// The text of numbers a writer formatted lately, by their bits. A scan's
// coordinates repeat: every x and y of a height-grid is one of a thousand
// values, and a grid point is a corner of four faces and the end of four
// lines. Formatting a double as its shortest text is most of the cost of a
// save; copying the text of the same number formatted before is a tenth of
// it. The text is the same either way.
#include <cstdint>
#include <cstring>
#include <memory>

namespace cad::dxf {

class RealTextCache {
public:
    // Text of at most this many characters is kept (every double's shortest
    // text fits).
    static constexpr size_t kMaxText = 31;

    RealTextCache() : m_entries(new Entry[kEntries]()) {}

    // Copies the text kept for VALUE's bits to OUT (which has room for 32
    // characters) and answers its length, or 0 when none is kept.
    size_t find(double value, char* out) const {
        const uint64_t bits = Bits(value);
        const Entry& e = m_entries[Slot(bits)];
        if (e.length == 0 || e.bits != bits) return 0;
        std::memcpy(out, e.text, sizeof e.text);
        return e.length;
    }
    // Starts loading the entry of VALUE, so that the finds of several
    // numbers written together wait for memory side by side, not in turn.
    void prefetch(double value) const { __builtin_prefetch(&m_entries[Slot(Bits(value))]); }
    void keep(double value, const char* text, size_t length) {
        if (length > kMaxText) return;
        const uint64_t bits = Bits(value);
        Entry& e = m_entries[Slot(bits)];
        e.bits = bits;
        e.length = static_cast<uint8_t>(length);
        std::memcpy(e.text, text, length);
    }

private:
    static constexpr int kBits = 13;  // 8192 entries of 40 bytes
    static constexpr size_t kEntries = size_t{1} << kBits;
    struct Entry {
        uint64_t bits;
        uint8_t length;  // 0: empty
        char text[kMaxText];
    };
    static uint64_t Bits(double value) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    static size_t Slot(uint64_t bits) { return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - kBits)); }

    std::unique_ptr<Entry[]> m_entries;
};

}  // namespace cad::dxf
