// STL: triangles, each with its own three corners. A binary file (an 80-byte
// header, a triangle count, then 50 bytes per triangle) is read by assimp; an
// ASCII file ("solid", then "facet normal ... outer loop, vertex x y z three
// times, endloop, endfacet", then "endsolid") here, so its numbers keep every
// digit. Corners that coincide exactly are joined into one vertex, so the mesh
// has its topology.
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "ScanReaders.h"
#include "TextScan.h"

namespace scanfiles {

namespace {

// Equality is exact, with no tolerance: corners that differ in the last digit stay two vertices. A
// NaN equals nothing, not even itself, so a corner holding one would never be joined.
struct Corner {
    double x, y, z;
    bool operator==(const Corner& o) const { return x == o.x && y == o.y && z == o.z; }
};

// Must agree with Corner's ==: equal corners need equal hashes, or the map would miss a match. -0
// == +0 but their bits differ, so zero is brought to one form before the bits are taken. The
// shifts make the result depend on the order of x, y and z, so (1, 2, 3) and (3, 2, 1) normally
// hash apart.
struct CornerHash {
    size_t operator()(const Corner& c) const {
        auto bits = [](double v) {
            uint64_t b;
            v = v == 0 ? 0.0 : v;  // -0 and +0 are the same place
            std::memcpy(&b, &v, sizeof b);
            return b;
        };
        uint64_t h = bits(c.x) * 0x9E3779B97F4A7C15ull;
        h ^= bits(c.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
        h ^= bits(c.z) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
        return size_t(h ^ (h >> 31));
    }
};

// Builds a mesh from loose triangle corners, joining equal ones.
class CornerJoiner {
public:
    // Reserves one and a half entries per triangle. A large closed mesh has about half as many
    // vertices as triangles, wholly loose triangles have three each, so this lies between: 1501
    // entries for 1000 triangles.
    explicit CornerJoiner(size_t triangles) { m_index.reserve(triangles * 3 / 2 + 1); }

    // Each corner is offered to the map with the index the next new vertex would get; if the
    // corner is known, the map keeps the old index and nothing is appended. Triangles A B C and C
    // B D thus give faces 0 1 2 and 2 1 3, with 4 vertices for 6 corners.
    void AddTriangle(const Corner* corners) {
        int32_t face[3];
        for (int k = 0; k < 3; ++k) {
            auto [it, added] = m_index.try_emplace(corners[k], int32_t(m_mesh.VertexCount()));
            if (added) m_mesh.vertices.insert(m_mesh.vertices.end(), {corners[k].x, corners[k].y, corners[k].z});
            face[k] = it->second;
        }
        AddPolygon(m_mesh, face, 3);
    }
    // Ends the joiner's work: the mesh is moved out, so no triangle should be added afterwards.
    Mesh Take() {
        m_index.clear();
        return std::move(m_mesh);
    }

private:
    Mesh m_mesh;
    std::unordered_map<Corner, int32_t, CornerHash> m_index;
};

// The 80 header bytes and the 4-byte count after them; the first triangle starts here.
constexpr size_t kBinaryHeader = 84;
// A normal of three 4-byte floats (12), three corners of 12 bytes each (36) and a 2-byte
// attribute.
constexpr size_t kBinaryTriangle = 50;

// Case matters here: "Solid" is not accepted. On a file of blanks only, the index ends at the
// size, where substr gives an empty view rather than throwing.
bool StartsWithSolid(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size() && (IsBlank(bytes[i]) || bytes[i] == '\n')) ++i;
    return bytes.substr(i, 5) == "solid";
}

// The caller must have made sure of at least 84 bytes. The copy avoids reading an integer through
// a pointer that may not be aligned.
uint32_t BinaryCount(std::string_view bytes) {
    uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 80, 4);  // little-endian, as is this machine
    return count;
}

// Called only when the size matches the count exactly. Assimp decodes the floats; the count from
// the file is then used to check what it returned.
bool ReadBinary(std::string_view bytes, const std::string& name, Scan& scan, std::string& error) {
    const uint32_t count = BinaryCount(bytes);
    if (count == 0) {
        error = name + ": holds no triangles";
        return false;
    }
    // The importer owns the scene, so it must live until the corners have been copied into the
    // joiner.
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), 0, "stl");
    // One mesh with three vertices per triangle is what makes the index t * 3 + k below valid and
    // lets t stand for the triangle's place in the file.
    if (!scene || scene->mNumMeshes != 1 || scene->mMeshes[0]->mNumVertices != size_t(count) * 3) {
        error = name + ": cannot be read as binary STL: " + (scene ? "unexpected content" : importer.GetErrorString());
        return false;
    }
    const aiMesh* source = scene->mMeshes[0];
    CornerJoiner joiner(count);
    for (uint32_t t = 0; t < count; ++t) {
        Corner corners[3];
        for (int k = 0; k < 3; ++k) {
            const aiVector3D& v = source->mVertices[size_t(t) * 3 + k];
            corners[k] = {v.x, v.y, v.z};
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
                // The 12 added bytes skip the triangle's normal, and each corner takes 12 more.
                // Corner 1 of triangle 2 is at 84 + 100 + 12 + 12 = byte 208.
                error = AtByte(name, kBinaryHeader + size_t(t) * kBinaryTriangle + 12 + 12 * k,
                               "triangle " + std::to_string(t) + " has a corner that is not a finite number");
                return false;
            }
        }
        joiner.AddTriangle(corners);
    }
    scan.meshes.push_back(joiner.Take());
    // Binary STL stores 32-bit floats, so nothing is lost when ConvertedWriteOptions picks Float32
    // for a binary output.
    scan.needsDoubles = false;
    return true;
}

// Reads line by line and stops at the first problem, whose text waits in m_error until Read hands
// it out.
class AsciiStlReader {
public:
    AsciiStlReader(std::string_view bytes, const std::string& name) : m_lines(bytes), m_name(name) {}

    bool Read(Scan& scan, std::string& error) {
        if (ReadSolids(scan)) return true;
        error = m_error;
        return false;
    }

private:
    // Every solid of the file; those without triangles are left out.
    bool ReadSolids(Scan& scan) {
        std::string_view line, keyword;
        bool solid = false;
        while (NextContent(line)) {
            FieldReader fields(line);
            fields.Next(keyword);
            // Only the first word is checked; a name after "solid" is ignored.
            if (keyword != "solid") return Fail("expected \"solid\", found " + Quote(line));
            solid = true;
            Mesh mesh;
            if (!ReadSolid(mesh)) return false;
            if (mesh.VertexCount() > 0) scan.meshes.push_back(std::move(mesh));
        }
        // A syntax error has already returned above, so m_error is still empty here and only these
        // whole-file checks can set it.
        if (!solid)
            m_error = m_name + ": holds no solid";
        else if (scan.meshes.empty())
            m_error = m_name + ": holds no triangles";
        else if (scan.meshes.size() > size_t(kMaxMeshes))
            m_error = m_name + ": holds more solids than a PIX file can hold";
        return m_error.empty();
    }

    // Returns false so that a caller can report and leave in one statement. The number is that of
    // the line last read.
    bool Fail(const std::string& what) {
        m_error = AtLine(m_name, m_lines.Number(), what);
        return false;
    }

    bool NextContent(std::string_view& line) {
        while (m_lines.Next(line))
            if (!IsEmptyLine(line)) return true;
        return false;
    }

    // The next line must begin with WORDS (one or two); the rest is returned.
    bool Expect(std::initializer_list<std::string_view> words, FieldReader& fields, std::string_view& line) {
        if (!NextContent(line)) {
            // No line was read, so the error names the one that would have followed the last.
            m_error = m_name + ": line " + std::to_string(m_lines.Number() + 1) + ": the file ends inside a solid";
            return false;
        }
        // The caller's reader is restarted on the new line and left just behind the expected
        // words: after "vertex" the three numbers are next.
        fields = FieldReader(line);
        std::string_view field;
        for (std::string_view word : words) {
            if (!fields.Next(field) || field != word) {
                std::string wanted;
                for (std::string_view w : words) wanted += (wanted.empty() ? "" : " ") + std::string(w);
                return Fail("expected \"" + wanted + "\", found " + Quote(line));
            }
        }
        return true;
    }

    // Reads facets up to "endsolid". MESH is set only on success, and corners are joined within
    // this solid, not across solids.
    bool ReadSolid(Mesh& mesh) {
        CornerJoiner joiner(0);
        std::string_view line, field;
        while (true) {
            if (!NextContent(line)) {
                m_error =
                    m_name + ": line " + std::to_string(m_lines.Number() + 1) + ": the file ends before \"endsolid\"";
                return false;
            }
            FieldReader fields(line);
            fields.Next(field);
            if (field == "endsolid") break;
            // The rest of the facet line, where the normal stands, is not looked at.
            if (field != "facet") return Fail("expected \"facet\" or \"endsolid\", found " + Quote(line));
            Corner corners[3];
            if (!Expect({"outer", "loop"}, fields, line)) return false;
            for (Corner& corner : corners) {
                if (!Expect({"vertex"}, fields, line)) return false;
                double* xyz[3] = {&corner.x, &corner.y, &corner.z};
                for (double* v : xyz)
                    if (!fields.Next(field) || !pix::ParseFieldNumber(field, *v))
                        return Fail("a vertex needs three numbers, found " + Quote(line));
                if (!fields.AtEnd()) return Fail("a vertex has more than three numbers");
            }
            if (!Expect({"endloop"}, fields, line) || !Expect({"endfacet"}, fields, line)) return false;
            // Counts across all solids. At most 715827882 triangles pass, whose 2147483646 corners
            // still have indices that fit int32_t even if none are joined.
            if (m_triangles++ >= size_t(INT32_MAX) / 3) return Fail("too many triangles");
            joiner.AddTriangle(corners);
        }
        mesh = joiner.Take();
        return true;
    }

    LineReader m_lines;
    // A reference, so the name passed in must outlive the reader.
    const std::string& m_name;
    std::string m_error;
    size_t m_triangles = 0;
};

}  // namespace

// SCANS gains an entry only on success. Two triangles make a binary file of 84 + 2 * 50 = 184
// bytes; any other size goes on to the "solid" test.
bool ReadStl(std::string_view bytes, const std::string& name, std::vector<Scan>& scans, std::string& error) {
    Scan scan;
    // A binary file's size follows from its count; many binary files begin
    // with "solid" too, so the size decides first.
    const bool binary =
        bytes.size() >= kBinaryHeader && bytes.size() == kBinaryHeader + uint64_t(BinaryCount(bytes)) * kBinaryTriangle;
    if (binary) {
        if (!ReadBinary(bytes, name, scan, error)) return false;
    } else if (StartsWithSolid(bytes)) {
        if (!AsciiStlReader(bytes, name).Read(scan, error)) return false;
    } else if (bytes.size() < kBinaryHeader) {
        error = name + ": too short for binary STL (" + std::to_string(bytes.size()) + " bytes) and not ASCII STL";
        return false;
    } else {
        // At least 84 bytes are certain here, so the count can be read. The sum is made in 64
        // bits, since a large count times 50 does not fit in 32.
        const uint64_t want = kBinaryHeader + uint64_t(BinaryCount(bytes)) * kBinaryTriangle;
        error = AtByte(name, 80,
                       "binary STL claims " + std::to_string(BinaryCount(bytes)) + " triangles, " +
                           std::to_string(want) + " bytes, but the file has " + std::to_string(bytes.size()));
        return false;
    }
    scans.push_back(std::move(scan));
    return true;
}

}  // namespace scanfiles
