// Wavefront OBJ: "v x y z" vertices (a w or a colour after them is dropped),
// "f" polygons of vertex references "i", "i/t", "i//n" or "i/t/n" (1-based;
// negative counts back from the last vertex read), "o" objects and "g"
// groups. Each object and group with faces becomes a mesh of the vertices its
// faces use, in the file's vertex order; a file without faces is one mesh of
// all its vertices. Texture coordinates, normals, materials, lines and the
// other statements are dropped.
#include <map>

#include "ScanReaders.h"
#include "TextScan.h"

namespace scanfiles {

namespace {

struct Group {
    std::vector<int32_t> corners;  // global vertex indices, four per face
};

class ObjReader {
public:
    ObjReader(std::string_view bytes, const std::string& name) : m_lines(bytes), m_name(name) {}

    bool Read(Scan& scan, std::string& error) {
        std::string_view line, keyword;
        std::string object, group;
        Group* current = nullptr;
        std::vector<int32_t> polygon;
        while (m_lines.Next(line)) {
            FieldReader fields(line);
            if (!fields.Next(keyword) || keyword[0] == '#') continue;
            if (keyword == "v") {
                if (!ReadVertex(fields)) break;
            } else if (keyword == "f") {
                if (!current) current = &GroupNamed(object + '\n' + group);
                if (!ReadFace(fields, polygon)) break;
                m_staging.faces.clear();
                AddPolygon(m_staging, polygon.data(), polygon.size());
                current->corners.insert(current->corners.end(), m_staging.faces.begin(), m_staging.faces.end());
            } else if (keyword == "o") {
                object = std::string(fields.Rest());
                group.clear();
                current = nullptr;
            } else if (keyword == "g") {
                group = std::string(fields.Rest());
                current = nullptr;
            }
        }
        if (!m_error.empty()) {
            error = m_error;
            return false;
        }
        if (m_vertices.empty()) {
            error = m_name + ": holds no vertices";
            return false;
        }
        if (m_order.empty()) {
            Mesh cloud;
            cloud.vertices = std::move(m_vertices);
            scan.meshes.push_back(std::move(cloud));
            return true;
        }
        if (m_order.size() > size_t(kMaxMeshes)) {
            error = m_name + ": holds " + std::to_string(m_order.size()) + " groups, more than a PIX file can hold";
            return false;
        }
        for (const Group* g : m_order) scan.meshes.push_back(MeshOf(*g));
        return true;
    }

private:
    bool Fail(const std::string& what) {
        m_error = AtLine(m_name, m_lines.Number(), what);
        return false;
    }

    Group& GroupNamed(const std::string& key) {
        auto [it, added] = m_groups.try_emplace(key);
        if (added) m_order.push_back(&it->second);
        return it->second;
    }

    bool ReadVertex(FieldReader& fields) {
        std::string_view field;
        double p[3];
        for (double& v : p) {
            if (!fields.Next(field)) return Fail("a vertex needs x, y and z");
            if (!pix::ParseFieldNumber(field, v)) return Fail("vertex coordinate " + Quote(field) + " is not a number");
        }
        while (fields.Next(field)) {
            double extra;
            if (!pix::ParseFieldNumber(field, extra)) return Fail("vertex value " + Quote(field) + " is not a number");
        }
        if (m_vertices.size() / 3 >= size_t(INT32_MAX)) return Fail("too many vertices");
        m_vertices.insert(m_vertices.end(), p, p + 3);
        return true;
    }

    bool ReadFace(FieldReader& fields, std::vector<int32_t>& polygon) {
        polygon.clear();
        std::string_view field;
        const int64_t count = int64_t(m_vertices.size() / 3);
        while (fields.Next(field)) {
            const std::string_view index = field.substr(0, field.find('/'));
            int64_t i = 0;
            if (!pix::ParseFieldWhole(index, i) || i == 0)
                return Fail("face corner " + Quote(field) + " does not start with a vertex number");
            const int64_t resolved = i > 0 ? i - 1 : count + i;
            if (resolved < 0 || resolved >= count)
                return Fail("face corner " + Quote(field) + " refers to a vertex not read yet (" +
                            std::to_string(count) + " so far)");
            polygon.push_back(static_cast<int32_t>(resolved));
        }
        if (polygon.size() < 3)
            return Fail("a face has " + std::to_string(polygon.size()) + " corners; it needs 3 or more");
        return true;
    }

    // The group's vertices in the file's order, its faces renumbered to them.
    Mesh MeshOf(const Group& g) const {
        const size_t count = m_vertices.size() / 3;
        std::vector<int32_t> local(count, -1);
        for (int32_t i : g.corners) local[size_t(i)] = 0;
        Mesh mesh;
        int32_t next = 0;
        for (size_t i = 0; i < count; ++i) {
            if (local[i] < 0) continue;
            local[i] = next++;
            mesh.vertices.insert(mesh.vertices.end(), &m_vertices[i * 3], &m_vertices[i * 3] + 3);
        }
        mesh.faces.reserve(g.corners.size());
        for (int32_t i : g.corners) mesh.faces.push_back(local[size_t(i)]);
        return mesh;
    }

    LineReader m_lines;
    const std::string& m_name;
    std::string m_error;
    std::vector<double> m_vertices;
    std::map<std::string, Group> m_groups;
    std::vector<const Group*> m_order;
    Mesh m_staging;  // a polygon's faces before they join their group
};

}  // namespace

bool ReadObj(std::string_view bytes, const std::string& name, std::vector<Scan>& scans, std::string& error) {
    Scan scan;
    if (!ObjReader(bytes, name).Read(scan, error)) return false;
    scans.push_back(std::move(scan));
    return true;
}

}  // namespace scanfiles
