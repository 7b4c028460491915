// OFF: a keyword line ("OFF", or with the vertex variants ST, C and N before
// it: "COFF", "NOFF", "STOFF", ...), the counts "V F E" (on the keyword line
// or the next), V vertex lines "x y z ..." and F face lines "n i1 ... in ..."
// (0-based; a colour after the indices is dropped). '#' starts a comment.
#include "ScanReaders.h"
#include "TextScan.h"

namespace scanfiles {

namespace {

// Reads an OFF text into one mesh in a single forward pass over its lines. Read hands a local mesh
// to ReadAll, which takes the keyword, the counts, the vertices and then the faces through
// NextContent, so blank lines and comments may stand between them. A step that fails leaves its
// message in m_error and returns false, and Read copies that message out; the scan gains the mesh
// only once everything was read. The pass uses up m_lines, so a reader serves one Read.
class OffReader {
public:
    OffReader(std::string_view bytes, const std::string& name) : m_lines(bytes), m_name(name) {}

    bool Read(Scan& scan, std::string& error) {
        Mesh mesh;
        if (!ReadAll(mesh)) {
            error = m_error;
            return false;
        }
        scan.meshes.push_back(std::move(mesh));
        return true;
    }

private:
    bool Fail(const std::string& what) {
        m_error = AtLine(m_name, m_lines.Number(), what);
        return false;
    }

    // The next line that is not blank or a comment, its comment cut off.
    bool NextContent(std::string_view& line, const char* before, int64_t index = -1) {
        // The comment is cut before the test for emptiness, so a line holding only "# note" counts
        // as blank, while "1 0 0 # corner" still yields its three numbers.
        while (m_lines.Next(line)) {
            line = line.substr(0, line.find('#'));
            if (!IsEmptyLine(line)) return true;
        }
        // The place named is one past the last line read, so Fail is not used here. An index of -1
        // is left out of the message; others give "the file ends before vertex 5".
        m_error = m_name + ": line " + std::to_string(m_lines.Number() + 1) + ": the file ends before " + before +
                  (index >= 0 ? " " + std::to_string(index) : std::string());
        return false;
    }

    static bool IsKeyword(std::string_view word) {
        // The prefixes come off in the fixed order ST, C, N, each at most once: "STCNOFF" is
        // reduced to "OFF", but "NCOFF" loses only its N and is refused as "COFF".
        if (word.substr(0, 2) == "ST") word.remove_prefix(2);
        if (word.substr(0, 1) == "C") word.remove_prefix(1);
        if (word.substr(0, 1) == "N") word.remove_prefix(1);
        return word == "OFF";
    }

    bool ReadAll(Mesh& mesh) {
        std::string_view line, field;
        if (!NextContent(line, "the OFF keyword")) return false;
        FieldReader fields(line);
        fields.Next(field);
        if (!IsKeyword(field)) {
            if (field.find("OFF") != std::string_view::npos)
                return Fail("the OFF variant " + Quote(field) + " is not supported (only OFF with ST, C or N)");
            return Fail("not an OFF file: it begins with " + Quote(field));
        }
        // After a lone "OFF" the next content line is already in line; for "OFF 8 6 12" the rest
        // of the keyword's line replaces it.
        if (fields.AtEnd() && !NextContent(line, "the vertex and face counts")) return false;
        if (!fields.AtEnd()) line = fields.Rest();
        int64_t counts[3] = {0, 0, 0};
        FieldReader countFields(line);
        for (int i = 0; i < 3; ++i) {
            if (!countFields.Next(field)) {
                if (i == 2) break;  // the edge count may be left out
                return Fail("expected the vertex, face and edge counts, found " + Quote(line));
            }
            // "OFF BINARY" puts its second word where the vertex count belongs, so the binary form
            // is recognised by a count that does not parse.
            if (!pix::ParseFieldWhole(field, counts[i]) || counts[i] < 0)
                return Fail(field == "BINARY" ? std::string("binary OFF is not supported")
                                              : "count " + Quote(field) + " is not a whole number");
        }
        if (!countFields.AtEnd()) return Fail("the counts line has more than three numbers");
        // A vertex line takes at least "0 0 0", a face line "3 0 0 0".
        if (counts[0] > int64_t(m_lines.Remaining() / 6 + 1) || counts[1] > int64_t(m_lines.Remaining() / 8 + 1))
            return Fail("the counts claim more vertices and faces than the rest of the file can hold");
        if (counts[0] == 0) return Fail("the file holds no vertices");
        // Face corners are stored as int32_t; this bound is what makes the narrowing in ReadFace
        // exact.
        if (counts[0] > INT32_MAX) return Fail("too many vertices");
        // Room is set aside only after the count was held against the text left: with 17
        // characters to go, 17 / 6 + 1 admits 3 vertices, which is what three "0 0 0" lines take
        // when the last has no line end.
        mesh.vertices.resize(size_t(counts[0]) * 3);
        for (int64_t v = 0; v < counts[0]; ++v)
            if (!ReadVertex(&mesh.vertices[size_t(v) * 3], v)) return false;
        std::vector<int32_t> polygon;
        for (int64_t f = 0; f < counts[1]; ++f) {
            if (!ReadFace(polygon, f, counts[0])) return false;
            AddPolygon(mesh, polygon.data(), polygon.size());
        }
        // The face count decides where the data ends; after it only blank lines and comments are
        // accepted.
        while (m_lines.Next(line))
            if (!IsEmptyLine(line.substr(0, line.find('#')))) return Fail("data follows the last face");
        return true;
    }

    bool ReadVertex(double* xyz, int64_t v) {
        std::string_view line, field;
        if (!NextContent(line, "vertex", v)) return false;
        FieldReader fields(line);
        for (int k = 0; k < 3; ++k)
            if (!fields.Next(field) || !pix::ParseFieldNumber(field, xyz[k]))
                return Fail("vertex " + std::to_string(v) + " needs three numbers, found " + Quote(line));
        // Whatever a variant puts after x, y and z must still be numeric, and is then dropped.
        while (fields.Next(field)) {
            double extra;
            if (!pix::ParseFieldNumber(field, extra))
                return Fail("vertex " + std::to_string(v) + " holds " + Quote(field) + ", not a number");
        }
        return true;
    }

    bool ReadFace(std::vector<int32_t>& polygon, int64_t f, int64_t vertices) {
        std::string_view line, field;
        if (!NextContent(line, "face", f)) return false;
        FieldReader fields(line);
        int64_t n = 0;
        if (!fields.Next(field) || !pix::ParseFieldWhole(field, n))
            return Fail("face " + std::to_string(f) + " does not start with its corner count");
        if (n < 3)
            return Fail("face " + std::to_string(f) + " has " + std::to_string(n) + " corners; a face needs 3 or more");
        // A count above 64 corners per vertex is refused before any corner is parsed: with 8
        // vertices, 512 passes and 513 does not. The product cannot overflow, since vertices is at
        // most INT32_MAX.
        if (n > vertices * 64) return Fail("face " + std::to_string(f) + " claims " + std::to_string(n) + " corners");
        polygon.clear();
        for (int64_t k = 0; k < n; ++k) {
            int64_t i = 0;
            if (!fields.Next(field))
                return Fail("face " + std::to_string(f) + " lists fewer than its " + std::to_string(n) + " corners");
            if (!pix::ParseFieldWhole(field, i) || i < 0 || i >= vertices)
                return Fail("face " + std::to_string(f) + " corner " + Quote(field) + " is not a vertex from 0 to " +
                            std::to_string(vertices - 1));
            polygon.push_back(static_cast<int32_t>(i));
        }
        while (fields.Next(field)) {
            double colour;
            if (!pix::ParseFieldNumber(field, colour))
                return Fail("face " + std::to_string(f) + " holds " + Quote(field) + ", not a number");
        }
        return true;
    }

    LineReader m_lines;
    // Borrowed: the caller's name must outlive the reader.
    const std::string& m_name;
    std::string m_error;
};

}  // namespace

bool ReadOff(std::string_view bytes, const std::string& name, std::vector<Scan>& scans, std::string& error) {
    Scan scan;
    if (!OffReader(bytes, name).Read(scan, error)) return false;
    scans.push_back(std::move(scan));
    return true;
}

}  // namespace scanfiles
