/*
 * Checks the first line of a PIX file and parses the keyword lines below it into a Header, up to
 * `end_header`, where the body starts. HeaderParser goes line by line: a line is split into words,
 * its keyword is looked up in a table, and its values are checked and stored. It notes the line of
 * each keyword's first use, and CheckComplete uses those notes at the end to find missing and
 * misplaced keywords, since the keywords may come in any order. The first fault ends the parse
 * with its line number. The Header's own methods derive the body and colour sizes that other code
 * checks and reads by.
 */
#include "PixHeader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PixMessage.h"
#include "PixNumber.h"
#include "PixSignature.h"

namespace pix {

// A mesh has three coordinates per vertex and four indices per face: 8 vertices and 6 faces give
// 24 + 24 = 48 values. The counts are widened to 64 bits before multiplying, because a product of
// two 32-bit counts may not fit an int.
uint64_t Header::BodyValueCount() const {
    switch (kind) {
        case Kind::HeightGrid:
            return uint64_t(rows) * uint64_t(columns);
        case Kind::PointGrid:
            return 3 * uint64_t(rows) * uint64_t(columns);
        case Kind::Meshes:
            break;
    }
    uint64_t count = 0;
    for (const MeshSize& mesh : meshes) count += 3 * uint64_t(mesh.vertices) + 4 * uint64_t(mesh.faces);
    return count;
}

uint64_t Header::BinaryBodyBytes() const {
    const uint64_t scalarBytes = scalar == Scalar::Float64 ? 8 : 4;
    // In a grid the values share one size, so their count is enough. For meshes the two sizes are
    // added up apart: 8 vertices and 6 faces take 96 + 96 bytes as float32, 192 + 96 as float64.
    if (kind != Kind::Meshes) return BodyValueCount() * scalarBytes;
    // Coordinates of the scalar type, int32 indices.
    uint64_t bytes = 0;
    for (const MeshSize& mesh : meshes) bytes += 3 * uint64_t(mesh.vertices) * scalarBytes + 16 * uint64_t(mesh.faces);
    return bytes;
}

uint64_t Header::ColourPointCount() const {
    if (kind != Kind::Meshes) return uint64_t(rows) * uint64_t(columns);
    uint64_t count = 0;
    for (const MeshSize& mesh : meshes) count += uint64_t(mesh.vertices);
    return count;
}

// Three bytes of rgb and a four-byte float: 10 points with both take 70 bytes. Zero if the header
// names neither.
uint64_t Header::BinaryColourBytes() const { return ColourPointCount() * ((rgb ? 3 : 0) + (intensity ? 4 : 0)); }

namespace {

// The values index kKeywordNames, m_firstLine and the `used` table of CheckComplete. A new keyword
// goes before kKeywordCount, and its name to the same position in kKeywordNames.
enum Keyword {
    kEncoding,
    kKind,
    kRows,
    kColumns,
    kScalar,
    kOrigin,
    kSpacing,
    kMeshes,
    kMesh,
    kMissing,
    kUnits,
    kName,
    kComment,
    kColour,
    kIntensityLimits,
    kScanner,
    kKeywordCount
};

const char* const kKeywordNames[kKeywordCount] = {
    "encoding", "kind",    "rows",  "columns", "scalar",  "origin", "spacing",          "meshes",
    "mesh",     "missing", "units", "name",    "comment", "colour", "intensity-limits", "scanner",
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The blank-separated words of a line; more than kMaxWords are counted, not kept.
struct Words {
    // The longest keyword lines have a keyword and three values; the fifth slot keeps a first
    // extra word, which ExpectValues quotes.
    static constexpr int kMaxWords = 5;
    std::string_view word[kMaxWords];
    int count = 0;
};

// The words are views into LINE, not copies, so the text must stay alive while they are used.
Words SplitWords(std::string_view line) {
    Words words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i == line.size()) break;
        size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        if (words.count < Words::kMaxWords) words.word[words.count] = line.substr(start, i - start);
        // Counted even when not kept, so that surplus words are still noticed.
        ++words.count;
    }
    return words;
}

// Decodes each sequence and checks the result, as well-formed bytes alone are not enough. E2 82 AC
// gives 0x02, then 0x82, then 0x20AC, and passes; E0 80 80 has the right shape but decodes to 0,
// which belongs in one byte, and is refused. Empty text is valid.
bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        size_t len;
        uint32_t c;
        if (b < 0x80) {
            ++i;
            // C0 and C1 could only start overlong forms, and F5 upwards would lie beyond U+10FFFF,
            // so neither is a lead byte here.
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            c = b & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text; without this test the loop below would read
        // past it.
        if (i + len > text.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            auto cb = static_cast<unsigned char>(text[i + k]);
            if ((cb & 0xC0) != 0x80) return false;
            c = (c << 6) | (cb & 0x3F);
        }
        // Refuses overlong forms, code points above U+10FFFF and the surrogates D800 to DFFF.
        if ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

// Serves for a single Parse. It keeps references to the caller's header and error, which must
// outlive it. Its helpers report a fault through Fail and return its false, so a caller just
// passes the result on.
class HeaderParser {
public:
    HeaderParser(std::string_view file, Header& header, std::string& error)
        : m_file(file), m_header(header), m_error(error) {}

    bool Parse();

private:
    bool Fail(const std::string& what) {
        m_error = "header line " + std::to_string(m_line) + ": " + what;
        return false;
    }
    // For faults found after their line has gone by. It moves m_line for good, which does no harm
    // as a failure ends the parse.
    bool FailAt(int line, const std::string& what) {
        m_line = line;
        return Fail(what);
    }

    bool ParseKeywordLine(std::string_view line, const Words& words);
    bool ExpectValues(const Words& words, int values);
    bool ParseChoice(std::string_view value, const char* const* choices, int count, int& chosen);
    bool ParseCount(std::string_view value, int64_t low, int64_t high, int32_t& out);
    bool ParseNumber(std::string_view value, double& out);
    bool CheckComplete();

    std::string_view m_file;
    Header& m_header;
    std::string& m_error;
    int m_line = 0;
    // The keyword being parsed, for the messages of the helpers; ParseKeywordLine sets it before
    // calling any of them.
    const char* m_keyword = "";
    int m_firstLine[kKeywordCount] = {};  // line of each keyword's first use, 0 if unused
    // What `meshes` declares. It is compared with the `mesh` lines at the end, because those may
    // stand before it.
    int32_t m_meshCount = 0;
};

bool HeaderParser::Parse() {
    if (!CheckFirstLine(m_file, m_error, m_file.size())) return false;
    // CheckFirstLine has made sure of a line end near the start, so find cannot return npos here.
    size_t pos = m_file.find('\n') + 1;
    m_line = 1;
    while (pos < m_file.size()) {
        ++m_line;
        const char* start = m_file.data() + pos;
        size_t rest = m_file.size() - pos;
        // The search stops at the length limit, so a file without line ends is not scanned to its
        // end. The limit includes the line end itself.
        const void* lf = std::memchr(start, '\n', rest < kMaxHeaderLineBytes ? rest : kMaxHeaderLineBytes);
        if (!lf && rest >= kMaxHeaderLineBytes)
            return Fail("line is longer than " + std::to_string(kMaxHeaderLineBytes) + " bytes");
        // Without a line end the rest of the file is the last line, taken whole.
        size_t length = lf ? size_t(static_cast<const char*>(lf) - start) : rest;
        std::string_view line(start, length);
        pos += length + (lf ? 1 : 0);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        Words words = SplitWords(line);
        // Handled before ParseKeywordLine, whose table does not hold this word.
        if (words.count > 0 && words.word[0] == "end_header") {
            if (words.count > 1) return Fail("keyword 'end_header' takes no values");
            // POS is already past the line end. If the file stops right after `end_header`, it
            // equals the file size and the body is empty.
            m_header.bodyOffset = pos;
            m_header.bodyLine = m_line + 1;
            return CheckComplete();
        }
        if (!ParseKeywordLine(line, words)) return false;
    }
    return Fail("the file ends without 'end_header'");
}

// Stores the values of one line in the header. LINE is needed beside WORDS because a name is taken
// from the raw text. What depends on several keywords is left to CheckComplete.
bool HeaderParser::ParseKeywordLine(std::string_view line, const Words& words) {
    if (words.count == 0) return true;  // empty line
    std::string_view keyword = words.word[0];
    // Skipped before the lookup, so such lines may repeat and hold anything up to the line length
    // limit.
    if (keyword.substr(0, 2) == "x-") return true;  // writers' own keywords

    int id = 0;
    while (id < kKeywordCount && keyword != kKeywordNames[id]) ++id;
    if (id == kKeywordCount) {
        // A number here most likely is the body of a header that lacks its end.
        const char c = keyword[0];
        const bool numeric = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
        return Fail("unknown keyword " + QuoteToken(keyword) + (numeric ? " (is 'end_header' missing?)" : ""));
    }
    m_keyword = kKeywordNames[id];
    bool repeatable = id == kComment || id == kMesh;
    if (m_firstLine[id] != 0 && !repeatable)
        return Fail("keyword '" + std::string(m_keyword) + "' repeated (first on line " +
                    std::to_string(m_firstLine[id]) + ")");
    // Repeated `comment` and `mesh` lines leave the first line number in place.
    if (m_firstLine[id] == 0) m_firstLine[id] = m_line;

    static const char* const kEncodings[] = {"ascii", "binary"};
    static const char* const kKinds[] = {"height-grid", "point-grid", "meshes"};
    static const char* const kScalars[] = {"float32", "float64"};
    static const char* const kMissingMarks[] = {"nan"};
    int chosen = 0;
    switch (id) {
        case kEncoding:
            if (!ExpectValues(words, 1) || !ParseChoice(words.word[1], kEncodings, 2, chosen)) return false;
            m_header.encoding = chosen == 0 ? Encoding::Ascii : Encoding::Binary;
            return true;
        case kKind:
            if (!ExpectValues(words, 1) || !ParseChoice(words.word[1], kKinds, 3, chosen)) return false;
            // Rests on the values of Kind running from 1 in the order of kKinds; change one and
            // the other must follow.
            m_header.kind = static_cast<Kind>(chosen + 1);
            return true;
        case kRows:
            return ExpectValues(words, 1) && ParseCount(words.word[1], 1, kMaxGridSide, m_header.rows);
        case kColumns:
            return ExpectValues(words, 1) && ParseCount(words.word[1], 1, kMaxGridSide, m_header.columns);
        case kScalar:
            if (!ExpectValues(words, 1) || !ParseChoice(words.word[1], kScalars, 2, chosen)) return false;
            m_header.scalar = chosen == 0 ? Scalar::Float32 : Scalar::Float64;
            return true;
        case kOrigin:
            return ExpectValues(words, 3) && ParseNumber(words.word[1], m_header.origin[0]) &&
                   ParseNumber(words.word[2], m_header.origin[1]) && ParseNumber(words.word[3], m_header.origin[2]);
        case kSpacing:
            return ExpectValues(words, 2) && ParseNumber(words.word[1], m_header.spacing[0]) &&
                   ParseNumber(words.word[2], m_header.spacing[1]);
        case kMeshes:
            return ExpectValues(words, 1) && ParseCount(words.word[1], 0, kMaxMeshes, m_meshCount);
        case kMesh: {
            MeshSize size;
            if (!ExpectValues(words, 2) || !ParseCount(words.word[1], 0, INT32_MAX, size.vertices) ||
                !ParseCount(words.word[2], 0, INT32_MAX, size.faces))
                return false;
            // Checked before adding, so the list stays bounded even when no `meshes` line has been
            // seen.
            if (m_header.meshes.size() == size_t(kMaxMeshes))
                return Fail("more than " + std::to_string(kMaxMeshes) + " 'mesh' lines");
            m_header.meshes.push_back(size);
            return true;
        }
        case kMissing:
            if (!ExpectValues(words, 1) || !ParseChoice(words.word[1], kMissingMarks, 1, chosen)) return false;
            m_header.missingNan = true;
            return true;
        case kUnits:
            if (!ExpectValues(words, 1) || !ParseChoice(words.word[1], kUnitNames, kUnitCount, chosen)) return false;
            m_header.units = kUnitNames[chosen];
            return true;
        case kName: {
            if (words.count < 2) return Fail("keyword 'name' has no value");
            // Cut from the line rather than joined from the words: blanks inside the name survive,
            // and so do words beyond the fifth.
            std::string_view text = TrimBlanks(TrimBlanks(line).substr(keyword.size()));
            if (!IsValidUtf8(text)) return Fail("'name' is not valid UTF-8");
            m_header.name = std::string(text);
            return true;
        }
        case kColour: {
            // rgb, intensity, or both in that order.
            static const char* const kParts[] = {"rgb", "intensity"};
            // Both counts are known to be wrong here; ExpectValues is called for its message and
            // returns false.
            if (words.count < 2) return ExpectValues(words, 1);
            if (words.count > 3) return ExpectValues(words, 2);
            int last = -1;
            for (int i = 1; i < words.count; ++i) {
                if (!ParseChoice(words.word[i], kParts, 2, chosen)) return false;
                // The index has to rise from one word to the next: `intensity rgb` gives 1 then 0,
                // `rgb rgb` gives 0 twice, and both fail.
                if (chosen <= last) return Fail("'colour' names rgb before intensity, each once");
                last = chosen;
                (chosen == 0 ? m_header.rgb : m_header.intensity) = true;
            }
            return true;
        }
        case kIntensityLimits:
            if (!ExpectValues(words, 2) || !ParseNumber(words.word[1], m_header.intensityLimits[0]) ||
                !ParseNumber(words.word[2], m_header.intensityLimits[1]))
                return false;
            // Equal limits are refused as well.
            if (!(m_header.intensityLimits[0] < m_header.intensityLimits[1]))
                return Fail("'intensity-limits' needs its lower limit below its upper");
            return true;
        case kScanner: {
            // Parsed into a local first, so the header gets a position once all three numbers are
            // good.
            std::array<double, 3> position{};
            if (!ExpectValues(words, 3) || !ParseNumber(words.word[1], position[0]) ||
                !ParseNumber(words.word[2], position[1]) || !ParseNumber(words.word[3], position[2]))
                return false;
            m_header.scanner = position;
            return true;
        }
        default:  // comment
            return true;
    }
}

// WORDS must hold at least the keyword. VALUES may be at most 3: the first extra word is then at
// index 4 or below, within the words kept.
bool HeaderParser::ExpectValues(const Words& words, int values) {
    int found = words.count - 1;
    if (found == values) return true;
    std::string what = "keyword '" + std::string(m_keyword) + "' takes " + std::to_string(values) +
                       (values == 1 ? " value" : " values") + ", found ";
    if (found == 0) return Fail(what + "none");
    if (found < values) return Fail(what + std::to_string(found));
    // `rows 10 20` reports that it found 2 and quotes 20. Beyond five words it says `more` in
    // place of a number.
    return Fail(what + (words.count > Words::kMaxWords ? "more" : std::to_string(found)) + " (extra " +
                QuoteToken(words.word[values + 1]) + ")");
}

// The match is exact, letter case included. COUNT must be the length of CHOICES. The names tried
// so far are gathered on the way, so the list is complete when nothing has matched.
bool HeaderParser::ParseChoice(std::string_view value, const char* const* choices, int count, int& chosen) {
    std::string list;
    for (int i = 0; i < count; ++i) {
        if (value == choices[i]) {
            chosen = i;
            return true;
        }
        list += (i == 0 ? "" : ", ") + std::string(choices[i]);
    }
    return Fail("'" + std::string(m_keyword) + "' value " + QuoteToken(value) + " is not one of " + list);
}

// LOW and HIGH are both allowed values. HIGH must fit an int32_t, as the cast at the end relies on
// the range test; OUT is left alone on failure.
bool HeaderParser::ParseCount(std::string_view value, int64_t low, int64_t high, int32_t& out) {
    int64_t number = 0;
    WholeStatus status = ParseWhole(value, number);
    std::string range = " (" + std::to_string(low) + " to " + std::to_string(high) + ")";
    if (status == WholeStatus::NotWhole)
        return Fail("'" + std::string(m_keyword) + "' value " + QuoteToken(value) + " is not a whole number");
    if (status == WholeStatus::OutOfRange || number < low || number > high)
        return Fail("'" + std::string(m_keyword) + "' value " + QuoteToken(value) + " is out of range" + range);
    out = static_cast<int32_t>(number);
    return true;
}

bool HeaderParser::ParseNumber(std::string_view value, double& out) {
    NumberStatus status = ParseDecimal(value, out);
    if (status == NumberStatus::Ok) return true;
    return Fail("'" + std::string(m_keyword) + "' value " + QuoteToken(value) + " " + NumberProblem(status));
}

// Runs once `end_header` is reached. The order of the checks decides which fault is reported: the
// encoding and the kind first, since the rest depends on the kind, then keywords that do not
// belong, then those still missing.
bool HeaderParser::CheckComplete() {
    const int endLine = m_line;
    // Reports against the `end_header` line, as a missing keyword has no line of its own.
    auto require = [&](Keyword id) {
        if (m_firstLine[id] != 0) return true;
        return FailAt(endLine,
                      "required keyword '" + std::string(kKeywordNames[id]) + "' is missing before 'end_header'");
    };
    if (!require(kEncoding) || !require(kKind)) return false;

    const char* kindName = m_header.kind == Kind::HeightGrid  ? "height-grid"
                           : m_header.kind == Kind::PointGrid ? "point-grid"
                                                              : "meshes";
    // Which keywords this kind accepts. A new keyword needs an entry here, or it is refused
    // wherever it appears.
    bool used[kKeywordCount] = {};
    used[kEncoding] = used[kKind] = used[kUnits] = used[kName] = used[kComment] = used[kColour] = true;
    used[kScanner] = true;
    // The limits mean something only beside intensities, whatever the kind.
    used[kIntensityLimits] = m_header.intensity;
    if (m_header.kind == Kind::Meshes) {
        used[kMeshes] = used[kMesh] = used[kScalar] = true;
    } else {
        used[kRows] = used[kColumns] = used[kScalar] = used[kMissing] = true;
        used[kOrigin] = used[kSpacing] = m_header.kind == Kind::HeightGrid;
    }
    // Report the earliest misplaced keyword.
    int misplaced = -1;
    for (int id = 0; id < kKeywordCount; ++id) {
        if (!used[id] && m_firstLine[id] != 0 && (misplaced < 0 || m_firstLine[id] < m_firstLine[misplaced]))
            misplaced = id;
    }
    // Has its own message, because the kind is not what rules it out.
    if (misplaced == kIntensityLimits)
        return FailAt(m_firstLine[misplaced], "keyword 'intensity-limits' needs 'colour' to name intensity");
    if (misplaced >= 0)
        return FailAt(m_firstLine[misplaced],
                      "keyword '" + std::string(kKeywordNames[misplaced]) + "' is not used by kind " + kindName);

    if (m_header.kind == Kind::Meshes) {
        if (!require(kMeshes)) return false;
        // Both directions count as faults, too few `mesh` lines and too many.
        if (m_header.meshes.size() != size_t(m_meshCount))
            return FailAt(m_firstLine[kMeshes], "'meshes' says " + std::to_string(m_meshCount) +
                                                    " but the header has " + std::to_string(m_header.meshes.size()) +
                                                    (m_header.meshes.size() == 1 ? " 'mesh' line" : " 'mesh' lines"));
        return true;
    }
    if (!require(kRows) || !require(kColumns)) return false;
    if (m_header.kind == Kind::HeightGrid) {
        if (!require(kOrigin) || !require(kSpacing)) return false;
        // The far corner of the grid must be finite too.
        const double xEnd = m_header.origin[0] + (m_header.columns - 1) * m_header.spacing[0];
        const double yEnd = m_header.origin[1] + (m_header.rows - 1) * m_header.spacing[1];
        if (!std::isfinite(xEnd) || !std::isfinite(yEnd))
            return FailAt(m_firstLine[kSpacing], "'spacing' places the grid beyond the range of a double");
    }
    return true;
}

}  // namespace

// Usable on the first bytes of a file alone, which is why the full size is passed separately. On
// success the first line ends within the first 64 bytes, as Parse relies on.
bool CheckFirstLine(std::string_view fileStart, std::string& error, uint64_t fileSize) {
    if (fileStart.empty()) {
        error = "file is empty";
        return false;
    }
    // Only the start matters: "PIX 1" and a line end, or the file is something else.
    const std::string_view head = fileStart.substr(0, 64);
    const size_t lf = head.find('\n');
    std::string_view first = head.substr(0, lf);
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    if (first == "PIX 1" && lf != std::string_view::npos) return true;
    // Right text but no line end: the file is cut short rather than of another format.
    if (first == "PIX 1" && fileStart.size() == head.size()) {
        error = "header line 1: the file ends without 'end_header'";
        return false;
    }
    // A file of another format is named, not quoted.
    if (const std::optional<FileKind> kind = RecogniseFile(fileStart, fileSize); kind && *kind != FileKind::Pix) {
        error = "header line 1: " + DescribeFile(*kind, FileKind::Pix);
        return false;
    }
    const bool text = std::all_of(first.begin(), first.end(), [](char c) {
        // Compared as unsigned: bytes from 0x80 up would be negative where char is signed. One
        // byte outside printable ASCII makes the message say binary data instead of quoting it.
        return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
    });
    error = "header line 1: expected 'PIX 1', found " + (text ? QuoteToken(first) : std::string("binary data")) +
            ": not a PIX 1 file";
    return false;
}

bool ParseHeader(std::string_view file, Header& header, std::string& error) {
    // Starts from defaults, so nothing of an earlier file stays behind, such as its list of
    // meshes. After a failure the header holds what was parsed up to the fault.
    header = Header();
    return HeaderParser(file, header, error).Parse();
}

}  // namespace pix
