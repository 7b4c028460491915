// Binary DXF: each group code in two bytes, then its value in the form the
// code's type gives, least significant byte first.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cad/dxf_tagwriter.h"

namespace cad::dxf {
namespace {

// The most one tag other than a string or a chunk takes: a code and 8 bytes.
constexpr size_t kMaxNumberTag = 2 + 8;
// 30 bytes: the three coordinates of a point are reserved in one go.
constexpr size_t kPointTag = 3 * kMaxNumberTag;
// A chunk's length is stored in one byte, and 127 fits even a signed one.
constexpr size_t kChunkBytes = 127;

template <class T>
char* PutLittle(char* p, T value) {
    static_assert(std::is_integral_v<T>);
    // Returns the position after the value, so that calls can be chained. The loop gives the same
    // byte order on a big-endian machine; it shifts an unsigned copy so that no sign bits come in.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &value, sizeof value);
    } else {
        auto bits = static_cast<std::make_unsigned_t<T>>(value);
        for (size_t i = 0; i < sizeof value; ++i, bits >>= 8) p[i] = static_cast<char>(bits & 0xFF);
    }
    return p + sizeof value;
}

// Code 1071 is 0x042F and is stored as 2F 04.
char* PutCode(char* p, int code) { return PutLittle(p, static_cast<int16_t>(code)); }

// Adding +0 turns -0 into 0 and leaves every other value as it is: zero is
// stored as the ASCII file writes it, never as -0.
char* PutDouble(char* p, double value) { return PutLittle(p, std::bit_cast<uint64_t>(value + 0.0)); }

// An integer in the form TYPE gives it (an integer type, or Double).
char* PutNumber(char* p, GroupType type, int64_t value) {
    switch (type) {
        case GroupType::Bool:
            *p++ = static_cast<char>(value != 0 ? 1 : 0);
            return p;
        case GroupType::Int16:
            return PutLittle(p, static_cast<int16_t>(value));
        case GroupType::Int32:
            return PutLittle(p, static_cast<int32_t>(value));
        case GroupType::Int64:
            return PutLittle(p, value);
        case GroupType::Double:
            return PutDouble(p, static_cast<double>(value));
        // Nothing is put for text types; writeInt and writeInts send them elsewhere before they
        // get here.
        case GroupType::String:
        case GroupType::Binary:
            break;
    }
    return p;
}

bool IsText(GroupType type) { return type == GroupType::String || type == GroupType::Binary; }

// "group 70: 'abc' is not a number", the value cut to a readable length.
std::string Refused(int code, std::string_view value, const char* what) {
    constexpr size_t kShown = 40;
    std::string shown(value.substr(0, kShown));
    if (value.size() > kShown) shown += "...";
    return "group " + std::to_string(code) + ": '" + shown + "' is " + what;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

BinaryTagWriter::BinaryTagWriter(Sink sink, size_t bufferSize) : BufferedTagWriter(std::move(sink), bufferSize) {}

std::unique_ptr<BufferedTagWriter> BinaryTagWriter::sameFormat(Sink sink, size_t bufferSize) const {
    return std::make_unique<BinaryTagWriter>(std::move(sink), bufferSize);
}

void BinaryTagWriter::writeString(int code, std::string_view value) {
    const GroupType type = TypeOfGroup(code);
    if (type == GroupType::String) {
        // A zero byte would end the string early and shift every later tag.
        value = value.substr(0, value.find('\0'));
        // A string that cannot fit the buffer goes around it: the code is committed first, then
        // the text is passed through, then its closing zero byte, so the order in the file stays
        // right.
        if (2 + value.size() + 1 > capacity()) {
            commit(PutCode(reserve(2), code));
            writeThrough(value);
            char* p = reserve(1);
            *p++ = '\0';
            commit(p);
            return;
        }
        char* p = PutCode(reserve(2 + value.size() + 1), code);
        std::memcpy(p, value.data(), value.size());
        p += value.size();
        *p++ = '\0';
        commit(p);
        return;
    }
    if (type == GroupType::Binary) {
        std::vector<uint8_t> bytes;
        bytes.reserve(value.size() / 2);
        for (size_t i = 0; i + 1 < value.size(); i += 2) {
            const int high = HexDigit(value[i]), low = HexDigit(value[i + 1]);
            // The loop stops at the first bad pair and ignores an odd last digit. Both show in the
            // size test below: "1A2" gives one byte, and 2 is not 3, so it is refused.
            if (high < 0 || low < 0) break;
            bytes.push_back(static_cast<uint8_t>(high * 16 + low));
        }
        if (2 * bytes.size() != value.size()) return refuse(Refused(code, value, "not whole hexadecimal bytes"));
        writeBinary(code, bytes.data(), bytes.size());
        return;
    }
    // A number given as text is stored as the number it reads as.
    const char* first = value.data();
    const char* last = first + value.size();
    int64_t whole = 0;
    // Whole numbers are tried first, since a double cannot hold every 64-bit integer. "12.6"
    // leaves text unread here, is read as a real below, and writeDouble rounds it to 13 for an
    // integer group.
    if (type != GroupType::Double) {
        const auto [end, ec] = std::from_chars(first, last, whole);
        if (ec == std::errc() && end == last) return writeInt(code, whole);
    }
    double real = 0;
    const auto [end, ec] = std::from_chars(first, last, real);
    if (ec != std::errc() || end != last || first == last) return refuse(Refused(code, value, "not a number"));
    writeDouble(code, real);
}

void BinaryTagWriter::writeInt(int code, int64_t value) {
    const GroupType type = TypeOfGroup(code);
    if (IsText(type)) {
        // The longest 64-bit integer takes 20 characters with its sign.
        char text[24];
        return writeString(code, std::string_view(text, std::to_chars(text, text + sizeof text, value).ptr - text));
    }
    commit(PutNumber(PutCode(reserve(kMaxNumberTag), code), type, value));
}

void BinaryTagWriter::writeDouble(int code, double value) {
    // Noted before the type is looked at, because the integer branch stores 0 for such a value and
    // the output alone would not show it.
    if (!std::isfinite(value)) m_sawNonFinite = true;
    const GroupType type = TypeOfGroup(code);
    if (type == GroupType::Double) {
        commit(PutDouble(PutCode(reserve(kMaxNumberTag), code), value));
    } else if (IsText(type)) {
        char text[40];
        writeString(code, std::string_view(text, FormatReal(value, 16, text)));
    } else {
        writeInt(code, std::isfinite(value) ? std::llround(value) : 0);
    }
}

void BinaryTagWriter::writeHandle(int code, uint64_t handle) {
    if (TypeOfGroup(code) != GroupType::String) return writeInt(code, static_cast<int64_t>(handle));
    // Up to 16 hexadecimal digits and the closing zero byte.
    char* p = PutCode(reserve(2 + 17), code);
    p += FormatHandle(handle, p);
    *p++ = '\0';
    commit(p);
}

void BinaryTagWriter::writePoint(int code, double x, double y, double z) {
    // The base class handles groups of other types; the direct path below stores doubles only. The
    // Y and Z codes are the X code plus 10 and plus 20, so 11 is followed by 21 and 31.
    if (TypeOfGroup(code) != GroupType::Double) return TagWriter::writePoint(code, x, y, z);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) m_sawNonFinite = true;
    char* p = reserve(kPointTag);
    p = PutDouble(PutCode(p, code), x);
    p = PutDouble(PutCode(p, code + 10), y);
    p = PutDouble(PutCode(p, code + 20), z);
    commit(p);
}

void BinaryTagWriter::writePoints(int code, const AcGePoint3d* points, size_t count) {
    for (size_t i = 0; i < count; ++i) writePoint(code, points[i].x, points[i].y, points[i].z);
}

void BinaryTagWriter::writeInts(int code, const int32_t* values, size_t count) {
    // One run has one code, so its type is looked up once.
    const GroupType type = TypeOfGroup(code);
    if (IsText(type)) return TagWriter::writeInts(code, values, count);
    for (size_t i = 0; i < count; ++i) commit(PutNumber(PutCode(reserve(kMaxNumberTag), code), type, values[i]));
}

void BinaryTagWriter::writeBinary(int code, const uint8_t* data, size_t size) {
    if (TypeOfGroup(code) != GroupType::Binary) return TagWriter::writeBinary(code, data, size);
    // 300 bytes become chunks of 127, 127 and 46, each under the same code. The loop runs at least
    // once, so empty data still gives one chunk of length 0 and the group is not lost.
    do {
        const size_t n = size < kChunkBytes ? size : kChunkBytes;
        char* p = PutCode(reserve(2 + 1 + kChunkBytes), code);
        *p++ = static_cast<char>(n);
        if (n > 0) std::memcpy(p, data, n);
        commit(p + n);
        data += n;
        size -= n;
    } while (size > 0);
}

}  // namespace cad::dxf
