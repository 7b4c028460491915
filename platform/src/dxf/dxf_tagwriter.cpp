// Tag writers: number formatting, the buffered writers' common part, the text
// writer and the in-memory tag list.
#include "cad/dxf_tagwriter.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>

#include "cad/cmcolor.h"
#include "cad/db.h"
#include "cad/large_blocks.h"
#include "dxf/dxf_chunks.h"
#include "dxf/real_text_cache.h"

namespace cad::dxf {

TagWriter::~TagWriter() = default;

void TagWriter::writePoint(int code, double x, double y, double z) {
    writeDouble(code, x);
    writeDouble(code + 10, y);
    writeDouble(code + 20, z);
}

void TagWriter::writePoints(int code, const AcGePoint3d* points, size_t count) {
    for (size_t i = 0; i < count; ++i) writePoint(code, points[i].x, points[i].y, points[i].z);
}

void TagWriter::writeInts(int code, const int32_t* values, size_t count) {
    for (size_t i = 0; i < count; ++i) writeInt(code, values[i]);
}

void TagWriter::writeBinary(int code, const uint8_t* data, size_t size) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    static constexpr size_t kChunkBytes = 127;
    char hex[2 * kChunkBytes];
    do {
        const size_t n = size < kChunkBytes ? size : kChunkBytes;
        for (size_t i = 0; i < n; ++i) {
            hex[2 * i] = kDigits[data[i] >> 4];
            hex[2 * i + 1] = kDigits[data[i] & 0xF];
        }
        writeString(code, std::string_view(hex, 2 * n));
        data += n;
        size -= n;
    } while (size > 0);
}

namespace {

// Below this magnitude a double may have digits after the point; from it on
// every double is a whole number.
constexpr double kWholeFrom = 9007199254740992.0;  // 2^53

// The text of VALUE with at most PLACES digits after the point (0 to 15), in
// fixed notation, so that no digit before the point is ever lost: the
// shortest text that reads back as VALUE when it has that few places, else
// VALUE rounded to PLACES, without trailing zeros. Whole numbers of 2^53 and
// beyond are written in full when that fits, else as their shortest text,
// which reads back as the same double. Answers the length in OUT.
size_t FormatPlaces(double value, int places, char* out) {
    char text[64];
    char* const limit = text + sizeof text;
    char* end = nullptr;
    if (std::fabs(value) >= kWholeFrom) {
        const std::to_chars_result whole = std::to_chars(text, text + 29, value, std::chars_format::fixed);
        end = whole.ec == std::errc() ? whole.ptr : std::to_chars(text, limit, value).ptr;
    } else {
        const std::to_chars_result shortest = std::to_chars(text, limit, value, std::chars_format::fixed);
        const char* point = shortest.ec == std::errc() ? std::find(text, shortest.ptr, '.') : nullptr;
        if (point && shortest.ptr - point - 1 <= places) {
            end = shortest.ptr;
        } else {
            end = std::to_chars(text, limit, value, std::chars_format::fixed, places).ptr;
            if (places > 0) {
                while (end[-1] == '0') --end;
                if (end[-1] == '.') --end;
            }
        }
        // A small negative number rounded to zero is written as zero.
        if (text[0] == '-' && std::all_of(text + 1, end, [](char c) { return c == '0' || c == '.'; })) {
            std::memmove(text, text + 1, static_cast<size_t>(end - text - 1));
            --end;
        }
    }
    const size_t length = static_cast<size_t>(end - text);
    std::memcpy(out, text, length);
    return length;
}

}  // namespace

size_t FormatReal(double value, int precision, char* out) {
    if (value == 0) value = 0.0;  // no "-0"
    char* end = out + (precision >= 16 || !std::isfinite(value) ? std::to_chars(out, out + 32, value).ptr - out
                                                                : FormatPlaces(value, std::max(precision, 0), out));
    bool integral = true;
    for (const char* p = out; p != end; ++p) {
        if (*p == '.' || *p == 'e' || *p == 'n' || *p == 'i') {
            integral = false;
            break;
        }
    }
    // A whole number reads as a real with ".0", but not where no place after
    // the point is kept.
    if (integral && precision != 0) {
        *end++ = '.';
        *end++ = '0';
    }
    return static_cast<size_t>(end - out);
}

size_t FormatHandle(uint64_t handle, char* out) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char reversed[16];
    size_t n = 0;
    do {
        reversed[n++] = kDigits[handle & 0xF];
        handle >>= 4;
    } while (handle != 0);
    for (size_t i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
    return n;
}

// --- BufferedTagWriter -------------------------------------------------------

namespace {
// The least room a buffer has: a few of the longest number tags.
constexpr size_t kMinBuffer = 256;
}  // namespace

BufferedTagWriter::BufferedTagWriter(Sink sink, size_t bufferSize)
    : m_sink(std::move(sink)),
      m_capacity(bufferSize < kMinBuffer ? kMinBuffer : bufferSize),
      m_buffer(static_cast<char*>(cad::AllocateLargeBlock(m_capacity))) {}

BufferedTagWriter::~BufferedTagWriter() { cad::FreeLargeBlock(m_buffer, m_capacity); }

bool BufferedTagWriter::flush() {
    if (m_used > 0) {
        if (!m_failed && !m_sink(m_buffer, m_used)) m_failed = true;
        m_total += m_used;
        m_used = 0;
    }
    return !m_failed;
}

void BufferedTagWriter::writeThrough(std::string_view data) {
    flush();
    if (!m_failed && !m_sink(data.data(), data.size())) m_failed = true;
    m_total += data.size();
}

namespace {
// Raw data this long is handed to the sink as it is, not copied into the buffer.
constexpr size_t kDirectData = size_t{64} << 10;
}  // namespace

void BufferedTagWriter::writeRaw(std::string_view data) {
    // Short data joins the buffer; long data goes straight to the sink.
    if (data.size() <= m_capacity - m_used && data.size() < kDirectData) {
        std::memcpy(m_buffer + m_used, data.data(), data.size());
        m_used += data.size();
        return;
    }
    writeThrough(data);
}

// --- TextTagWriter -----------------------------------------------------------

namespace {
// Room for the longest group code line plus the longest number line.
constexpr size_t kMaxNumberTag = 8 + 40;
}  // namespace

TextTagWriter::TextTagWriter(Sink sink, int precision, size_t bufferSize)
    : BufferedTagWriter(std::move(sink), bufferSize),
      m_precision(precision),
      m_reals(std::make_unique<RealTextCache>()) {}

TextTagWriter::~TextTagWriter() = default;

std::unique_ptr<BufferedTagWriter> TextTagWriter::sameFormat(Sink sink, size_t bufferSize) const {
    return std::make_unique<TextTagWriter>(std::move(sink), m_precision, bufferSize);
}

// Group codes right-aligned in three columns, as AutoCAD writes them.
char* TextTagWriter::putCode(char* p, int code) const {
    if (code < 10) {
        *p++ = ' ';
        *p++ = ' ';
        *p++ = static_cast<char>('0' + code);
    } else if (code < 100) {
        *p++ = ' ';
        *p++ = static_cast<char>('0' + code / 10);
        *p++ = static_cast<char>('0' + code % 10);
    } else {
        p = std::to_chars(p, p + 8, code).ptr;
    }
    *p++ = '\n';
    return p;
}

char* TextTagWriter::putReal(char* p, double value) {
    if (!std::isfinite(value)) m_sawNonFinite = true;
    size_t length = m_reals->find(value, p);
    if (length == 0) {
        length = FormatReal(value, m_precision, p);
        m_reals->keep(value, p, length);
    }
    p += length;
    *p++ = '\n';
    return p;
}

void TextTagWriter::writeString(int code, std::string_view value) {
    const size_t need = 8 + value.size() + 1;
    if (need > capacity()) {
        commit(putCode(reserve(8), code));
        writeThrough(value);
        char* q = reserve(1);
        *q++ = '\n';
        commit(q);
        return;
    }
    char* p = putCode(reserve(need), code);
    std::memcpy(p, value.data(), value.size());
    p += value.size();
    *p++ = '\n';
    commit(p);
}

void TextTagWriter::writeInt(int code, int64_t value) {
    char* p = putCode(reserve(kMaxNumberTag), code);
    p = std::to_chars(p, p + 24, value).ptr;
    *p++ = '\n';
    commit(p);
}

void TextTagWriter::writeDouble(int code, double value) {
    char* p = putCode(reserve(kMaxNumberTag), code);
    commit(putReal(p, value));
}

void TextTagWriter::writeHandle(int code, uint64_t handle) {
    char* p = putCode(reserve(kMaxNumberTag), code);
    p += FormatHandle(handle, p);
    *p++ = '\n';
    commit(p);
}

void TextTagWriter::writePoint(int code, double x, double y, double z) {
    m_reals->prefetch(x);
    m_reals->prefetch(y);
    m_reals->prefetch(z);
    char* p = putCode(reserve(3 * kMaxNumberTag), code);
    p = putReal(p, x);
    p = putCode(p, code + 10);
    p = putReal(p, y);
    p = putCode(p, code + 20);
    p = putReal(p, z);
    commit(p);
}

namespace {
// Lists shorter than this are formatted on the calling thread; longer ones in
// chunks of this many items on every core.
constexpr size_t kListChunk = 32768;
}  // namespace

void TextTagWriter::writePoints(int code, const AcGePoint3d* points, size_t count) {
    if (count <= kListChunk) return TagWriter::writePoints(code, points, count);
    const size_t chunks = (count + kListChunk - 1) / kListChunk;
    std::atomic<bool> nonFinite{false};
    FormatChunks(
        chunks, *this,
        [&](size_t i, TagWriter& out) {
            const size_t first = i * kListChunk;
            out.writePoints(code, points + first, std::min(kListChunk, count - first));
            if (out.sawNonFinite()) nonFinite = true;
            return true;
        },
        [&](size_t, std::string_view text) { writeRaw(text); });
    if (nonFinite) m_sawNonFinite = true;
}

void TextTagWriter::writeInts(int code, const int32_t* values, size_t count) {
    if (count <= kListChunk) return TagWriter::writeInts(code, values, count);
    const size_t chunks = (count + kListChunk - 1) / kListChunk;
    FormatChunks(
        chunks, *this,
        [&](size_t i, TagWriter& out) {
            const size_t first = i * kListChunk;
            out.writeInts(code, values + first, std::min(kListChunk, count - first));
            return true;
        },
        [&](size_t, std::string_view text) { writeRaw(text); });
}

// --- TagListWriter -----------------------------------------------------------

void TagListWriter::writeString(int code, std::string_view value) { tags.push_back({code, std::string(value)}); }

void TagListWriter::writeInt(int code, int64_t value) { tags.push_back({code, std::to_string(value)}); }

void TagListWriter::writeDouble(int code, double value) {
    if (!std::isfinite(value)) m_sawNonFinite = true;
    char text[40];
    tags.push_back({code, std::string(text, FormatReal(value, m_precision, text))});
}

void TagListWriter::writeHandle(int code, uint64_t handle) {
    char text[20];
    tags.push_back({code, std::string(text, FormatHandle(handle, text))});
}

// --- entities ----------------------------------------------------------------

void WriteEntityHeader(TagWriter& out, const char* type, uint64_t handle, uint64_t owner, std::string_view layer,
                       const AcCmColor& color, bool paperSpace) {
    out.writeString(0, type);
    out.writeHandle(5, handle);
    out.writeHandle(330, owner);
    out.writeString(100, "AcDbEntity");
    if (paperSpace) out.writeInt(67, 1);
    out.writeString(8, layer);
    if (color.isByBlock() || color.isByACI()) {
        out.writeInt(62, color.colorIndex());
    } else if (color.isByColor()) {
        out.writeInt(62, color.colorIndex());
        out.writeInt(420, color.rgb());
    }
}

void WriteEntity(TagWriter& out, const AcDbEntity& entity) {
    WriteEntityHeader(out, entity.dxfName(), entity.handle(), entity.ownerId().handle(), entity.layerNameUtf8(),
                      entity.color(), entity.isInPaperSpace());
    entity.dxfOutFields(out);
}

}  // namespace cad::dxf
