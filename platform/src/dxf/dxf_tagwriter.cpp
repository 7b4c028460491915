// Tag writers: number formatting, the text writer and the in-memory tag list.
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

size_t FormatReal(double value, int precision, char* out) {
    if (value == 0) value = 0.0;  // no "-0"
    char* const limit = out + 32;
    const std::to_chars_result r = precision >= 16
                                       ? std::to_chars(out, limit, value)
                                       : std::to_chars(out, limit, value, std::chars_format::general, precision);
    char* end = r.ptr;
    bool integral = true;
    for (const char* p = out; p != end; ++p) {
        if (*p == '.' || *p == 'e' || *p == 'n' || *p == 'i') {
            integral = false;
            break;
        }
    }
    if (integral) {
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

// --- TextTagWriter -----------------------------------------------------------

namespace {
// Room for the longest group code line plus the longest number line.
constexpr size_t kMaxNumberTag = 8 + 40;
}  // namespace

TextTagWriter::TextTagWriter(Sink sink, int precision, size_t bufferSize)
    : m_sink(std::move(sink)),
      m_precision(precision),
      m_reals(std::make_unique<RealTextCache>()),
      m_capacity(bufferSize < 4 * kMaxNumberTag ? 4 * kMaxNumberTag : bufferSize),
      m_buffer(static_cast<char*>(cad::AllocateLargeBlock(m_capacity))) {}

TextTagWriter::~TextTagWriter() { cad::FreeLargeBlock(m_buffer, m_capacity); }

bool TextTagWriter::flush() {
    if (m_used > 0) {
        if (!m_failed && !m_sink(m_buffer, m_used)) m_failed = true;
        m_total += m_used;
        m_used = 0;
    }
    return !m_failed;
}

char* TextTagWriter::reserve(size_t n) {
    if (m_used + n > m_capacity) flush();
    return m_buffer + m_used;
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
    if (need > m_capacity) {
        char* p = reserve(8);
        m_used = static_cast<size_t>(putCode(p, code) - m_buffer);
        flush();
        if (!m_failed && !m_sink(value.data(), value.size())) m_failed = true;
        m_total += value.size();
        char* q = reserve(1);
        *q = '\n';
        ++m_used;
        return;
    }
    char* p = putCode(reserve(need), code);
    std::memcpy(p, value.data(), value.size());
    p += value.size();
    *p++ = '\n';
    m_used = static_cast<size_t>(p - m_buffer);
}

void TextTagWriter::writeInt(int code, int64_t value) {
    char* p = putCode(reserve(kMaxNumberTag), code);
    p = std::to_chars(p, p + 24, value).ptr;
    *p++ = '\n';
    m_used = static_cast<size_t>(p - m_buffer);
}

void TextTagWriter::writeDouble(int code, double value) {
    char* p = putCode(reserve(kMaxNumberTag), code);
    p = putReal(p, value);
    m_used = static_cast<size_t>(p - m_buffer);
}

void TextTagWriter::writeHandle(int code, uint64_t handle) {
    char* p = putCode(reserve(kMaxNumberTag), code);
    p += FormatHandle(handle, p);
    *p++ = '\n';
    m_used = static_cast<size_t>(p - m_buffer);
}

void TextTagWriter::writePoint(int code, double x, double y, double z) {
    char* p = putCode(reserve(3 * kMaxNumberTag), code);
    p = putReal(p, x);
    p = putCode(p, code + 10);
    p = putReal(p, y);
    p = putCode(p, code + 20);
    p = putReal(p, z);
    m_used = static_cast<size_t>(p - m_buffer);
}

namespace {
// Lists shorter than this are formatted on the calling thread; longer ones in
// chunks of this many items on every core.
constexpr size_t kListChunk = 32768;
// Raw text this long is handed to the sink as it is, not copied into the buffer.
constexpr size_t kDirectText = size_t{64} << 10;
}  // namespace

void TextTagWriter::writeRaw(std::string_view text) {
    // Short text joins the buffer; long text goes straight to the sink.
    if (text.size() <= m_capacity - m_used && text.size() < kDirectText) {
        std::memcpy(m_buffer + m_used, text.data(), text.size());
        m_used += text.size();
        return;
    }
    flush();
    if (!m_failed && !m_sink(text.data(), text.size())) m_failed = true;
    m_total += text.size();
}

void TextTagWriter::writePoints(int code, const AcGePoint3d* points, size_t count) {
    if (count <= kListChunk) return TagWriter::writePoints(code, points, count);
    const size_t chunks = (count + kListChunk - 1) / kListChunk;
    std::atomic<bool> nonFinite{false};
    FormatChunks(
        chunks, m_precision,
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
        chunks, m_precision,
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
