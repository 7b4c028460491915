#pragma once
// DXF output at the level of tags: a group code and its value. Entities write
// their groups through a TagWriter; the text writer turns tags into the ASCII
// file, the binary writer into binary DXF, and the tag list keeps them in
// memory so tests can compare tags.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cad/export.h"
#include "cad/ge.h"

class AcDbDatabase;
class AcDbEntity;
class AcCmColor;

namespace cad::dxf {

class RealTextCache;

// The type of the value a group code carries, as the DXF reference's table of
// group code value types gives it and as binary DXF stores it (280-289 are
// 16-bit integers there, as ezdxf reads them).
enum class GroupType : uint8_t {
    String,  // zero-terminated text (handles too, as hexadecimal text)
    Double,  // 8-byte IEEE double
    Int16,
    Int32,
    Int64,
    Bool,    // 290-299: one byte, 0 or 1
    Binary,  // 310-319, 1004: a length byte and that many bytes
};
CAD_API GroupType TypeOfGroup(int code);

class CAD_API TagWriter {
public:
    virtual ~TagWriter();
    // VALUE must not hold a line break or a zero byte.
    virtual void writeString(int code, std::string_view value) = 0;
    virtual void writeInt(int code, int64_t value) = 0;
    virtual void writeDouble(int code, double value) = 0;
    // A handle in upper-case hexadecimal, "0" for none.
    virtual void writeHandle(int code, uint64_t handle) = 0;
    // Groups CODE, CODE + 10 and CODE + 20.
    virtual void writePoint(int code, double x, double y, double z);
    void writePoint(int code, const AcGePoint3d& p) { writePoint(code, p.x, p.y, p.z); }
    void writeVector(int code, const AcGeVector3d& v) { writePoint(code, v.x, v.y, v.z); }
    void writePoint2d(int code, double x, double y) {
        writeDouble(code, x);
        writeDouble(code + 10, y);
    }
    // COUNT points, each as writePoint(CODE, ...), and COUNT integers, each
    // as writeInt(CODE, ...): the long lists of a mesh.
    virtual void writePoints(int code, const AcGePoint3d* points, size_t count);
    virtual void writeInts(int code, const int32_t* values, size_t count);
    // SIZE bytes as binary chunks (310-319, 1004) of at most 127 bytes each, one
    // tag per chunk; text gives each as upper-case hexadecimal.
    virtual void writeBinary(int code, const uint8_t* data, size_t size);

    // True once a real value that is not a finite number has been written.
    bool sawNonFinite() const { return m_sawNonFinite; }
    void clearNonFinite() { m_sawNonFinite = false; }

    // Why a value was refused and left out, or empty: the first one since
    // clearRefusal(). A writer refuses what its format cannot hold as given
    // (binary DXF: text for a number that reads as none, text for binary data
    // that is not whole hexadecimal bytes); the file is then not to be used.
    const std::string& refusal() const { return m_refusal; }
    void clearRefusal() { m_refusal.clear(); }

protected:
    void refuse(std::string why) {
        if (m_refusal.empty()) m_refusal = std::move(why);
    }

    bool m_sawNonFinite = false;
    std::string m_refusal;
};

// Formats VALUE into OUT (at least 32 characters) and returns the length.
// PRECISION 16 gives the shortest text that reads back as the same double;
// 0 to 15 keeps at most that many decimal places, rounded, in fixed notation
// (no digit before the point is ever dropped; a whole number of 2^53 or more,
// which has no places, is written as at 16 when fixed notation would not fit).
// Whole numbers get ".0" so that the text always reads as a real, except at
// precision 0, which keeps no place after the point.
CAD_API size_t FormatReal(double value, int precision, char* out);
// Upper-case hexadecimal, no leading zeros; OUT holds at least 17 characters.
CAD_API size_t FormatHandle(uint64_t handle, char* out);

// A writer that fills a buffer and hands it to SINK whenever it fills and at
// flush(): the base of the file formats. Writing a tag allocates nothing.
class CAD_API BufferedTagWriter : public TagWriter {
public:
    // Takes DATA, SIZE; answers false when the data could not be stored.
    using Sink = std::function<bool(const char* data, size_t size)>;
    BufferedTagWriter(Sink sink, size_t bufferSize);
    ~BufferedTagWriter() override;
    BufferedTagWriter(const BufferedTagWriter&) = delete;
    BufferedTagWriter& operator=(const BufferedTagWriter&) = delete;

    // A writer of the same format and settings into SINK, whose output can
    // stand anywhere between this writer's tags: the writer of one chunk of a
    // drawing formatted on several cores (no file sentinel of its own).
    virtual std::unique_ptr<BufferedTagWriter> sameFormat(Sink sink, size_t bufferSize) const = 0;
    // True when formatting costs enough that runs of entities are best
    // formatted in chunks on every core (text); false when handing the chunks
    // between threads would cost more than it saves (binary).
    virtual bool splitAcrossCores() const = 0;

    // Bytes that are already in this writer's format (whole tags), as they are.
    void writeRaw(std::string_view data);
    // Hands what is buffered to the sink. False once the sink has refused
    // anything; later data is dropped.
    bool flush();
    bool failed() const { return m_failed; }
    // Bytes written so far, flushed or not.
    uint64_t bytesWritten() const { return m_total + m_used; }

protected:
    // Room for N bytes at the end of the buffer (N at most the capacity);
    // the caller fills them and moves the end with commit().
    char* reserve(size_t n) {
        if (m_used + n > m_capacity) flush();
        return m_buffer + m_used;
    }
    void commit(char* end) { m_used = static_cast<size_t>(end - m_buffer); }
    // Writes a value longer than the buffer: what is buffered, then DATA
    // straight to the sink.
    void writeThrough(std::string_view data);
    size_t capacity() const { return m_capacity; }

private:
    Sink m_sink;
    size_t m_capacity;
    char* m_buffer;  // a large block (cad/large_blocks.h) of m_capacity
    size_t m_used = 0;
    uint64_t m_total = 0;
    bool m_failed = false;
};

// Writes tags as DXF ASCII text. Numbers are formatted in place. Group codes
// are right-aligned in three columns as AutoCAD writes them; lines end with
// "\n".
class CAD_API TextTagWriter : public BufferedTagWriter {
public:
    explicit TextTagWriter(Sink sink, int precision = 16, size_t bufferSize = size_t{1} << 20);
    ~TextTagWriter() override;

    std::unique_ptr<BufferedTagWriter> sameFormat(Sink sink, size_t bufferSize) const override;
    bool splitAcrossCores() const override { return true; }
    void writeString(int code, std::string_view value) override;
    void writeInt(int code, int64_t value) override;
    void writeDouble(int code, double value) override;
    void writeHandle(int code, uint64_t handle) override;
    void writePoint(int code, double x, double y, double z) override;
    // Long lists are formatted on every core (the text is the same).
    void writePoints(int code, const AcGePoint3d* points, size_t count) override;
    void writeInts(int code, const int32_t* values, size_t count) override;
    int precision() const { return m_precision; }

private:
    char* putCode(char* p, int code) const;
    char* putReal(char* p, double value);

    int m_precision;
    std::unique_ptr<RealTextCache> m_reals;
};

// The 22 bytes every binary DXF file begins with.
inline constexpr std::string_view kBinaryDxfSentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};

// Writes tags as binary DXF (AutoCAD R13 and later): each group code in two
// bytes, then its value in the form its code's type gives (TypeOfGroup), all
// little-endian. Doubles are stored whole, so every number reads back as it
// was. writeSentinel() begins a file.
class CAD_API BinaryTagWriter : public BufferedTagWriter {
public:
    explicit BinaryTagWriter(Sink sink, size_t bufferSize = size_t{1} << 20);

    std::unique_ptr<BufferedTagWriter> sameFormat(Sink sink, size_t bufferSize) const override;
    // Storing a double is a copy of its bytes: one core keeps up with the disk.
    bool splitAcrossCores() const override { return false; }
    void writeSentinel() { writeRaw(kBinaryDxfSentinel); }
    // A string for a numeric code is read as that number (as the ASCII file
    // would be read); one for a binary chunk code as hexadecimal.
    void writeString(int code, std::string_view value) override;
    void writeInt(int code, int64_t value) override;
    void writeDouble(int code, double value) override;
    void writeHandle(int code, uint64_t handle) override;
    void writePoint(int code, double x, double y, double z) override;
    void writePoints(int code, const AcGePoint3d* points, size_t count) override;
    void writeInts(int code, const int32_t* values, size_t count) override;
    void writeBinary(int code, const uint8_t* data, size_t size) override;
};

// One tag as the text writer would put it: the code and the value's text.
struct Tag {
    int code;
    std::string value;
    bool operator==(const Tag& o) const { return code == o.code && value == o.value; }
};

// Keeps the tags in memory, formatted as the text writer formats them.
class CAD_API TagListWriter : public TagWriter {
public:
    explicit TagListWriter(int precision = 16) : m_precision(precision) {}
    void writeString(int code, std::string_view value) override;
    void writeInt(int code, int64_t value) override;
    void writeDouble(int code, double value) override;
    void writeHandle(int code, uint64_t handle) override;

    std::vector<Tag> tags;

private:
    int m_precision;
};

// The common part every entity starts with: type, handle, owner, the
// AcDbEntity marker, paper-space flag, layer and colour (ByLayer writes none).
CAD_API void WriteEntityHeader(TagWriter& out, const char* type, uint64_t handle, uint64_t owner,
                               std::string_view layer, const AcCmColor& color, bool paperSpace = false);
// One database-resident entity: the common part, then its own groups.
CAD_API void WriteEntity(TagWriter& out, const AcDbEntity& entity);
// The whole drawing, HEADER to EOF. Answers false with ERROR filled when an
// entity holds a value that is not a finite number.
CAD_API bool WriteDrawing(TagWriter& out, const AcDbDatabase& db, std::string& error);

}  // namespace cad::dxf
