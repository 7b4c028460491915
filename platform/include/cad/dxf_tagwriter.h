#pragma once
// DXF output at the level of tags: a group code and its value. Entities write
// their groups through a TagWriter; the text writer turns tags into the ASCII
// file, the tag list keeps them in memory so tests can compare tags.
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

class CAD_API TagWriter {
public:
    virtual ~TagWriter();
    // VALUE must not hold a line break.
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

    // True once a real value that is not a finite number has been written.
    bool sawNonFinite() const { return m_sawNonFinite; }
    void clearNonFinite() { m_sawNonFinite = false; }

protected:
    bool m_sawNonFinite = false;
};

// Formats VALUE into OUT (at least 32 characters) and returns the length.
// PRECISION 16 gives the shortest text that reads back as the same double;
// 1 to 15 keeps that many significant digits. Whole numbers get ".0" so that
// the text always reads as a real.
CAD_API size_t FormatReal(double value, int precision, char* out);
// Upper-case hexadecimal, no leading zeros; OUT holds at least 17 characters.
CAD_API size_t FormatHandle(uint64_t handle, char* out);

// Writes tags as DXF ASCII text into a buffer that is handed to SINK whenever
// it fills and at flush(). Numbers are formatted in place, so writing a tag
// allocates nothing. Group codes are right-aligned in three columns as AutoCAD
// writes them; lines end with "\n".
class CAD_API TextTagWriter : public TagWriter {
public:
    // Takes DATA, SIZE; answers false when the text could not be stored.
    using Sink = std::function<bool(const char* data, size_t size)>;
    explicit TextTagWriter(Sink sink, int precision = 16, size_t bufferSize = size_t{1} << 20);
    ~TextTagWriter() override;
    TextTagWriter(const TextTagWriter&) = delete;
    TextTagWriter& operator=(const TextTagWriter&) = delete;

    void writeString(int code, std::string_view value) override;
    void writeInt(int code, int64_t value) override;
    void writeDouble(int code, double value) override;
    void writeHandle(int code, uint64_t handle) override;
    void writePoint(int code, double x, double y, double z) override;
    // Long lists are formatted on every core (the text is the same).
    void writePoints(int code, const AcGePoint3d* points, size_t count) override;
    void writeInts(int code, const int32_t* values, size_t count) override;
    // Text that is already DXF (whole lines), as it is.
    void writeRaw(std::string_view text);
    int precision() const { return m_precision; }

    // Hands what is buffered to the sink. False once the sink has refused
    // anything; later text is dropped.
    bool flush();
    bool failed() const { return m_failed; }
    // Characters written so far, flushed or not.
    uint64_t bytesWritten() const { return m_total + m_used; }

private:
    char* reserve(size_t n);
    char* putCode(char* p, int code) const;
    char* putReal(char* p, double value);

    Sink m_sink;
    int m_precision;
    std::unique_ptr<RealTextCache> m_reals;
    size_t m_capacity;
    char* m_buffer;  // a large block (cad/large_blocks.h) of m_capacity
    size_t m_used = 0;
    uint64_t m_total = 0;
    bool m_failed = false;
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
