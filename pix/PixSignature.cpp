/*
 * Tells a file's kind from its first bytes and size, and words the message for a file of another
 * kind than was wanted. RecogniseFile tries fixed signatures first, then the size rule of binary
 * STL, then the shape of the text, and the first match wins. The text tests walk the start through
 * Lines, whose views point into the caller's bytes. Names and extensions come from one table,
 * looked up through TextOf.
 */
#include "PixSignature.h"

#include <cctype>
#include <cstring>

namespace pix {

namespace {

struct KindText {
    FileKind kind;
    const char* name;
    const char* extension;  // of the formats pixconv reads, else null
};

constexpr KindText kKinds[] = {
    {FileKind::Pix, "PIX", nullptr}, {FileKind::Las, "LAS", "las"}, {FileKind::Laz, "LAZ", nullptr},
    {FileKind::E57, "E57", "e57"},   {FileKind::Ply, "PLY", "ply"}, {FileKind::Ptx, "PTX", "ptx"},
    {FileKind::Obj, "OBJ", "obj"},   {FileKind::Stl, "STL", "stl"}, {FileKind::Off, "OFF", "off"},
};

const KindText& TextOf(FileKind kind) {
    for (const KindText& text : kKinds)
        if (text.kind == kind) return text;
    // A kind without a row falls back on the first one, so the order of the table matters here.
    return kKinds[0];
}

// The lines of START, one at a time, without their line ends.
class Lines {
public:
    explicit Lines(std::string_view text) : m_text(text) {}
    // A line end closes a line and opens no further one: "a\n\nb\n" gives "a", "" and "b", then
    // false. The last line may be cut where the sample ends.
    bool Next(std::string_view& line) {
        if (m_text.empty()) return false;
        const size_t lf = m_text.find('\n');
        line = m_text.substr(0, lf);
        m_text = lf == std::string_view::npos ? std::string_view() : m_text.substr(lf + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
    }

private:
    std::string_view m_text;
};

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// How many blank-separated numbers LINE holds, or -1 when it holds anything else.
int NumberCount(std::string_view line) {
    int count = 0;
    line = Trimmed(line);
    while (!line.empty()) {
        size_t end = 0;
        while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
        const std::string_view word = line.substr(0, end);
        // Tests the characters, not the grammar: "-1.5e3" passes, "nan" fails on its letters and
        // "-" for want of a digit.
        if (word.find_first_not_of("0123456789+-.eE") != std::string_view::npos ||
            word.find_first_of("0123456789") == std::string_view::npos)
            return -1;
        ++count;
        line = Trimmed(line.substr(end));
    }
    return count;
}

// Digits alone: a sign, a point or a second number refuses the line. The value is not computed, so
// a long run of digits cannot overflow.
bool IsWhole(std::string_view line) {
    line = Trimmed(line);
    return !line.empty() && line.find_first_not_of("0123456789") == std::string_view::npos;
}

// PTX: the columns and the rows, each alone on its line, then the scanner's
// position: three numbers.
bool IsPtx(std::string_view start) {
    Lines lines(start);
    std::string_view columns, rows, position;
    return lines.Next(columns) && lines.Next(rows) && lines.Next(position) && IsWhole(columns) && IsWhole(rows) &&
           NumberCount(position) == 3;
}

// OFF: a first line "OFF", with the vertex variants ST, C, N and 4 before it.
bool IsOff(std::string_view start) {
    Lines lines(start);
    std::string_view first;
    if (!lines.Next(first)) return false;
    first = Trimmed(first);
    const std::string_view keyword = first.substr(0, first.find_first_of(" \t"));
    const size_t off = keyword.rfind("OFF");
    // In "COFF" the keyword is found at 1, and 1 + 3 is the length 4, so "C" is checked as the
    // prefix; "OFFSET" fails because 0 + 3 is not 6.
    return off != std::string_view::npos && off + 3 == keyword.size() &&
           keyword.substr(0, off).find_first_not_of("STCN4n") == std::string_view::npos;
}

// OBJ: before any other line, comments and blank lines only, then a line of
// one of OBJ's own statements.
bool IsObj(std::string_view start) {
    static const char* const kStatements[] = {"v", "vn", "vt", "f", "o", "g", "mtllib", "usemtl", "s"};
    Lines lines(start);
    std::string_view line;
    while (lines.Next(line)) {
        line = Trimmed(line);
        if (line.empty() || line.front() == '#') continue;
        const std::string_view word = line.substr(0, line.find_first_of(" \t"));
        // The line is trimmed, so being longer than its first word means an argument follows: "v 0
        // 0 0" is taken, a lone "v" is not.
        for (const char* statement : kStatements)
            if (word == statement && word.size() < line.size()) return true;
        return false;
    }
    return false;
}

// A binary STL: an 80-byte header, then the triangle count, then 50 bytes a
// triangle, to the end of the file.
bool IsBinaryStl(std::string_view start, uint64_t fileSize) {
    // Keeps the read of bytes 80 to 83 inside START, and turns away an unknown size of 0.
    if (fileSize < 84 || start.size() < 84) return false;
    const auto* count = reinterpret_cast<const unsigned char*>(start.data() + 80);
    const uint64_t triangles =
        uint64_t(count[0]) | uint64_t(count[1]) << 8 | uint64_t(count[2]) << 16 | uint64_t(count[3]) << 24;
    // With 12 triangles the size must be exactly 84 + 600 = 684 bytes. In 64 bits the product
    // cannot overflow, even at the largest count.
    return 84 + 50 * triangles == fileSize;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::optional<FileKind> RecogniseFile(std::string_view start, uint64_t fileSize) {
    if (StartsWith(start, "PIX 1\n") || StartsWith(start, "PIX 1\r\n")) return FileKind::Pix;
    if (StartsWith(start, "LASF")) {
        // The point data format's id: bit 7 or 6 set marks a compressed one.
        constexpr size_t kFormatId = 104;
        // 0x83 & 0xC0 gives 0x80, a compressed file; 0x03 gives 0. A start too short to hold the
        // byte counts as LAS.
        if (start.size() > kFormatId && (static_cast<unsigned char>(start[kFormatId]) & 0xC0) != 0)
            return FileKind::Laz;
        return FileKind::Las;
    }
    if (StartsWith(start, "ASTM-E57")) return FileKind::E57;
    if (StartsWith(start, "ply\n") || StartsWith(start, "ply\r\n")) return FileKind::Ply;
    // The 80 header bytes are free and could look like an OFF or OBJ line, so the size rule goes
    // before those tests.
    if (IsBinaryStl(start, fileSize)) return FileKind::Stl;
    if (StartsWith(start, "solid") && (start.size() == 5 || std::isspace(static_cast<unsigned char>(start[5]))))
        return FileKind::Stl;
    // The order of these three does not change the result, as their first lines exclude each
    // other: OFF needs its keyword, PTX digits, OBJ a statement, comment or blank.
    if (IsOff(start)) return FileKind::Off;
    if (IsPtx(start)) return FileKind::Ptx;
    if (IsObj(start)) return FileKind::Obj;
    return std::nullopt;
}

bool HasOwnSignature(FileKind kind) {
    return kind == FileKind::Pix || kind == FileKind::Las || kind == FileKind::Laz || kind == FileKind::E57 ||
           kind == FileKind::Ply;
}

const char* FileKindName(FileKind kind) { return TextOf(kind).name; }

std::string WhatReads(FileKind kind) {
    switch (kind) {
        case FileKind::Pix:
            return "morvane imports it, and pixconv --simplify simplifies it when its name ends in .pix";
        case FileKind::Laz:
            return "LAZ (compressed LAS) files cannot be read: decompress it to LAS first, for example with laszip or "
                   "PDAL";
        // A kind that gets here needs an extension in the table, since adding a null pointer to a
        // string is undefined; Pix and Laz have null and so their own cases.
        default:
            return std::string("pixconv converts it into PIX, and morvane imports it, when its name ends in .") +
                   TextOf(kind).extension;
    }
}

std::string DescribeFile(FileKind kind, std::optional<FileKind> expected) {
    auto named = [](FileKind of) {
        return std::string(of == FileKind::E57 ? "an " : "a ") + FileKindName(of) + " file";
    };
    // An E57 file where PIX was expected gives "this is an E57 file, not a PIX file: " and then
    // the sentence from WhatReads.
    return "this is " + named(kind) + (expected ? ", not " + named(*expected) : std::string()) + ": " + WhatReads(kind);
}

}  // namespace pix
