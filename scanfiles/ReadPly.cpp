// PLY: a text header of elements and their properties, then the body in ASCII
// or binary (either byte order). The element "vertex" gives x, y and z; the
// element "face" a list of vertex indices ("vertex_indices" or
// "vertex_index"). A vertex's red, green and blue (bytes, 16-bit or 0 to 1
// as floats) and intensity go with it; its classification (or class) chooses
// the vertices kept where classes are asked for. Every other element and
// property is read past and dropped.
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "ClassFilter.h"
#include "ScanReaders.h"
#include "TextScan.h"

namespace scanfiles {

namespace {

// Turns a PLY file into one mesh in two phases. PlyReader first parses the header into a list of
// elements with typed properties and checks that the ones it needs are there; a BodyCursor then
// starts right after the header and hands out the body value by value, hiding whether it is text
// or binary. Elements are read in header order, because nothing in the body marks where one
// begins, so even dropped values must be read to keep the cursor in step. Header errors are kept
// in the reader and body errors in the cursor; Read passes on whichever applies.
enum class Type { Int8, Uint8, Int16, Uint16, Int32, Uint32, Float32, Float64 };

struct TypeName {
    const char* name;
    Type type;
};
// Each type has two accepted spellings, the older C-like one and the one with its width; both lead
// to the same Type.
constexpr TypeName kTypes[] = {
    {"char", Type::Int8},     {"int8", Type::Int8},       {"uchar", Type::Uint8},    {"uint8", Type::Uint8},
    {"short", Type::Int16},   {"int16", Type::Int16},     {"ushort", Type::Uint16},  {"uint16", Type::Uint16},
    {"int", Type::Int32},     {"int32", Type::Int32},     {"uint", Type::Uint32},    {"uint32", Type::Uint32},
    {"float", Type::Float32}, {"float32", Type::Float32}, {"double", Type::Float64}, {"float64", Type::Float64},
};

// The width in a binary body. ReadList and CheckCount divide by sizes taken from here, so the
// result must never be 0.
size_t SizeOf(Type t) {
    switch (t) {
        case Type::Int8:
        case Type::Uint8:
            return 1;
        case Type::Int16:
        case Type::Uint16:
            return 2;
        case Type::Int32:
        case Type::Uint32:
        case Type::Float32:
            return 4;
        case Type::Float64:
            return 8;
    }
    return 1;
}

// Decides how ASCII text is parsed, and which types may serve as a list count or as face indices.
bool IsInteger(Type t) { return t != Type::Float32 && t != Type::Float64; }

struct Property {
    std::string name;
    Type type = Type::Float32;
    bool list = false;
    Type countType = Type::Uint8;
};

struct Element {
    std::string name;
    int64_t count = 0;
    std::vector<Property> properties;
    // Kept so that CheckElements, which runs after the whole header was read, can still point at
    // the element's own line.
    size_t headerLine = 0;
};

enum class Encoding { Ascii, Little, Big };

// Which value is read, put into words only when it is wrong.
struct Where {
    // Both pointers are borrowed from the reader's element list, which does not change while the
    // body is read. Building a Where for each value is therefore cheap; no text is made until
    // Describe is called.
    const Element* element;
    int64_t index;
    const Property* property;
    const char* part = "";  // "the count of " for a list's count

    // For a list count this gives, for example, "the count of face 7 property vertex_indices".
    std::string Describe() const {
        return part + element->name + " " + std::to_string(index) + " property " + property->name;
    }
};

// Where the body is read: tokens of the ASCII body with their line, or the
// bytes of a binary body with their offset.
class BodyCursor {
public:
    BodyCursor(std::string_view body, size_t bodyOffset, size_t firstLine, Encoding encoding, const std::string& name)
        : m_body(body), m_base(bodyOffset), m_line(firstLine), m_encoding(encoding), m_name(name) {}

    // One value of type T, as a double (integers up to 32 bits are exact).
    bool Value(Type type, double& value, const Where& where) {
        if (m_encoding == Encoding::Ascii) return AsciiValue(type, value, where);
        const size_t size = SizeOf(type);
        // m_pos never passes the end of the body, so the subtraction cannot wrap around.
        if (m_body.size() - m_pos < size) return Fail("the file ends inside " + where.Describe());
        unsigned char raw[8];
        std::memcpy(raw, m_body.data() + m_pos, size);
        // Bytes are reversed only when the file's order differs from the machine's: a big-endian
        // file on a little-endian machine turns 00 00 01 00 into 00 01 00 00, which loads as 256.
        const bool swap = (m_encoding == Encoding::Big) != (std::endian::native == std::endian::big);
        if (swap)
            for (size_t i = 0; i < size / 2; ++i) std::swap(raw[i], raw[size - 1 - i]);
        switch (type) {
            case Type::Int8:
                value = static_cast<int8_t>(raw[0]);
                break;
            case Type::Uint8:
                value = raw[0];
                break;
            case Type::Int16:
                value = Load<int16_t>(raw);
                break;
            case Type::Uint16:
                value = Load<uint16_t>(raw);
                break;
            case Type::Int32:
                value = Load<int32_t>(raw);
                break;
            case Type::Uint32:
                value = Load<uint32_t>(raw);
                break;
            case Type::Float32:
                value = Load<float>(raw);
                break;
            case Type::Float64:
                value = Load<double>(raw);
                break;
        }
        // Infinities and NaN are refused here for every property, dropped ones included, so later
        // comparisons need not allow for them. m_pos moves only afterwards, which lets the error
        // name the offset where the value starts.
        if (!std::isfinite(value)) return Fail(where.Describe() + " is not a finite number");
        m_pos += size;
        return true;
    }

    // Bytes (binary) or characters (ASCII) left: a bound on what can still come.
    size_t Remaining() const { return m_body.size() - m_pos; }

    // Text may end in blanks and line ends, which are skipped first; a binary body must end
    // exactly at its last value.
    bool AtEnd() {
        if (m_encoding != Encoding::Ascii) return m_pos == m_body.size();
        SkipSpace();
        return m_pos == m_body.size();
    }

    // Always returns false, so callers can write "return Fail(...)". Adding m_base turns a
    // position in the body into an offset in the whole file.
    bool Fail(const std::string& what) {
        m_error = m_encoding == Encoding::Ascii ? AtLine(m_name, m_line, what) : AtByte(m_name, m_base + m_pos, what);
        return false;
    }
    const std::string& Error() const { return m_error; }
    bool Ascii() const { return m_encoding == Encoding::Ascii; }

private:
    // Copying the bytes avoids a cast of raw to T*, which would break the aliasing rules and might
    // be misaligned.
    template <class T>
    static T Load(const unsigned char* raw) {
        T value;
        std::memcpy(&value, raw, sizeof value);
        return value;
    }

    // The one place where m_line advances. Tokens stop before a line end, so an error about a
    // token just read still names that token's line.
    void SkipSpace() {
        while (m_pos < m_body.size()) {
            char c = m_body[m_pos];
            if (c == '\n')
                ++m_line;
            else if (!IsBlank(c))
                break;
            ++m_pos;
        }
    }

    // ASCII values are a plain stream of tokens: line ends separate them just as blanks do, so an
    // element may be spread over several lines or share one with the next.
    bool AsciiValue(Type type, double& value, const Where& where) {
        SkipSpace();
        if (m_pos == m_body.size()) return Fail("the file ends before " + where.Describe());
        size_t start = m_pos;
        while (m_pos < m_body.size() && !IsBlank(m_body[m_pos]) && m_body[m_pos] != '\n') ++m_pos;
        std::string_view field = m_body.substr(start, m_pos - start);
        // An integer property refuses text such as "1.5" here instead of rounding it.
        if (IsInteger(type)) {
            int64_t whole = 0;
            if (!pix::ParseFieldWhole(field, whole))
                return Fail(where.Describe() + " " + Quote(field) + " is not a whole number");
            value = static_cast<double>(whole);
        } else if (!pix::ParseFieldNumber(field, value)) {
            return Fail(where.Describe() + " " + Quote(field) + " is not a finite number");
        }
        return true;
    }

    std::string_view m_body;
    size_t m_base;
    size_t m_pos = 0;
    size_t m_line;
    Encoding m_encoding;
    const std::string& m_name;
    std::string m_error;
};

class PlyReader {
public:
    // m_lines walks the same bytes that m_bytes holds; once the header is read, its offset tells
    // where in m_bytes the body begins.
    PlyReader(std::string_view bytes, const std::string& name, const ReadSettings& settings)
        : m_bytes(bytes), m_name(name), m_lines(bytes), m_filter(settings) {}

    bool Read(Scan& scan, std::string& error) {
        if (!ReadHeader()) {
            error = m_error;
            return false;
        }
        // A missing class property is reported from the header alone, before the body is read. A
        // list does not count, as a vertex needs a single class.
        if (m_filter.Active())
            for (const Element& e : m_elements)
                if (e.name == "vertex" && (!ClassProperty(e) || ClassProperty(e)->list)) {
                    error = NoClassesError(m_name, NoClassProperty());
                    return false;
                }
        BodyCursor body(m_bytes.substr(m_lines.Offset()), m_lines.Offset(), m_lines.Number() + 1, m_encoding, m_name);
        Mesh mesh;
        // Stays true only for a binary body whose x, y and z all fit a float exactly. ReadVertices
        // clears it for wider types, and its opposite becomes needsDoubles below.
        bool binaryFloats = m_encoding != Encoding::Ascii;
        // ReadFaces checks indices against the vertices already in the mesh, so the vertex element
        // has to come before the face element.
        for (const Element& element : m_elements) {
            bool ok = element.name == "vertex" ? ReadVertices(body, element, mesh, binaryFloats)
                      : element.name == "face" ? ReadFaces(body, element, mesh)
                                               : SkipElement(body, element);
            if (!ok) {
                error = body.Error();
                return false;
            }
        }
        // Bytes left over mean that the header does not describe the body, so the file is refused
        // even though every element was read.
        if (!body.AtEnd()) {
            body.Fail("data follows the last element");
            error = body.Error();
            return false;
        }
        if (mesh.vertices.empty()) {
            error = m_name + ": holds no vertices";
            return false;
        }
        // Filtering waits until all elements are read, because only then is it known whether the
        // mesh has faces.
        if (m_filter.Active() && !KeepClasses(scan, mesh, error)) return false;
        scan.needsDoubles = !binaryFloats;
        scan.meshes.push_back(std::move(mesh));
        return true;
    }

private:
    bool Fail(const std::string& what) {
        m_error = AtLine(m_name, m_lines.Number(), what);
        return false;
    }

    static bool TypeOf(std::string_view word, Type& type) {
        for (const TypeName& t : kTypes)
            if (word == t.name) {
                type = t.type;
                return true;
            }
        return false;
    }

    bool ReadHeader() {
        std::string_view line, field;
        if (!m_lines.Next(line) || line != "ply") return Fail("not a PLY file: the first line is not \"ply\"");
        bool format = false;
        while (true) {
            if (!m_lines.Next(line)) return Fail("the header has no end_header");
            FieldReader fields(line);
            // Blank header lines are passed over; line then moves on to the next one.
            if (!fields.Next(field)) continue;
            if (field == "end_header") break;
            if (field == "comment" || field == "obj_info") continue;
            if (field == "format") {
                std::string_view kind, version;
                if (format) return Fail("a second format line");
                if (!fields.Next(kind) || !fields.Next(version) || !fields.AtEnd())
                    return Fail("the format line needs an encoding and a version");
                if (kind == "ascii")
                    m_encoding = Encoding::Ascii;
                else if (kind == "binary_little_endian")
                    m_encoding = Encoding::Little;
                else if (kind == "binary_big_endian")
                    m_encoding = Encoding::Big;
                else
                    return Fail("unknown format " + Quote(kind));
                if (version != "1.0") return Fail("unknown version " + Quote(version));
                format = true;
            } else if (field == "element") {
                Element element;
                std::string_view elementName, count;
                int64_t n = 0;
                if (!fields.Next(elementName) || !fields.Next(count) || !fields.AtEnd())
                    return Fail("an element line needs a name and a count");
                if (!pix::ParseFieldWhole(count, n) || n < 0)
                    return Fail("element count " + Quote(count) + " is not a whole number");
                // Elements are told apart by name alone, so a repeated name would make Read run
                // the same branch twice on one mesh.
                for (const Element& e : m_elements)
                    if (e.name == elementName) return Fail("element " + Quote(elementName) + " appears twice");
                element.name = std::string(elementName);
                element.count = n;
                element.headerLine = m_lines.Number();
                m_elements.push_back(std::move(element));
            } else if (field == "property") {
                // A property belongs to the element line most recently read, the back of
                // m_elements.
                if (m_elements.empty()) return Fail("a property before any element");
                Property property;
                std::string_view type, propertyName;
                if (!fields.Next(type)) return Fail("a property line needs a type and a name");
                if (type == "list") {
                    std::string_view countType, itemType;
                    property.list = true;
                    if (!fields.Next(countType) || !fields.Next(itemType))
                        return Fail("a list property needs a count type and an item type");
                    // A count read as a fraction could not drive the loops over a list, so float
                    // types are refused for it.
                    if (!TypeOf(countType, property.countType) || !IsInteger(property.countType))
                        return Fail("list count type " + Quote(countType) + " is not a whole-number type");
                    // From here on type is the item type, and the checks below serve single values
                    // and lists alike.
                    type = itemType;
                }
                if (!TypeOf(type, property.type)) return Fail("unknown property type " + Quote(type));
                if (!fields.Next(propertyName) || !fields.AtEnd())
                    return Fail("a property line needs one name after its type");
                // Find returns the first property of a name, so a second one would be ambiguous.
                for (const Property& p : m_elements.back().properties)
                    if (p.name == propertyName) return Fail("property " + Quote(propertyName) + " appears twice");
                property.name = std::string(propertyName);
                m_elements.back().properties.push_back(std::move(property));
            } else {
                return Fail("unknown header line " + Quote(line));
            }
        }
        if (!format) return Fail("the header has no format line");
        return CheckElements();
    }

    // Checks what the body readers rely on: x, y and z are single values, vertex indices fit an
    // int32_t, and a face element has an integer index list. Other elements may have any shape,
    // and a file without faces passes.
    bool CheckElements() {
        bool vertex = false;
        for (const Element& e : m_elements) {
            if (e.name == "vertex") {
                vertex = true;
                for (const char* axis : {"x", "y", "z"}) {
                    const Property* p = Find(e, axis);
                    if (!p || p->list)
                        return FailAt(e, std::string("the vertex element has no number property ") + axis);
                }
                if (e.count > std::numeric_limits<int32_t>::max()) return FailAt(e, "too many vertices");
            } else if (e.name == "face") {
                const Property* p = FaceIndices(e);
                if (!p || !p->list || !IsInteger(p->type))
                    return FailAt(e, "the face element has no list of whole numbers named vertex_indices");
            }
        }
        if (!vertex) return Fail("the header has no vertex element");
        return true;
    }

    bool FailAt(const Element& e, const std::string& what) {
        m_error = AtLine(m_name, e.headerLine, what);
        return false;
    }

    static const Property* Find(const Element& e, std::string_view name) {
        for (const Property& p : e.properties)
            if (p.name == name) return &p;
        return nullptr;
    }
    // Where both names are present, "vertex_indices" is used and the other property is read and
    // dropped.
    static const Property* FaceIndices(const Element& e) {
        const Property* p = Find(e, "vertex_indices");
        return p ? p : Find(e, "vertex_index");
    }

    // The fewest bytes (binary) or characters (ASCII) one instance can take.
    size_t LeastSize(const Element& e) const {
        // In ASCII a value takes at least a digit and a separator, hence 2. A list may be empty,
        // so only its count is included: float x, y, z with uchar red, green, blue make 15 bytes
        // in binary, a uchar-counted list just 1.
        size_t size = 0;
        for (const Property& p : e.properties)
            size += m_encoding == Encoding::Ascii ? 2 : SizeOf(p.list ? p.countType : p.type);
        return size;
    }

    // A count the rest of the body cannot hold is refused before anything is
    // set aside for it.
    bool CheckCount(BodyCursor& body, const Element& e) {
        const size_t least = LeastSize(e);
        // The extra 1 allows for a last ASCII value without a separator: "1 2 3" has 5 characters
        // against a least size of 6, and 5 / 6 + 1 still admits the one vertex. In binary it can
        // let one element too many through, which Value then stops at the end of the body. The
        // test for 0 guards the division.
        if (least > 0 && uint64_t(e.count) > body.Remaining() / least + 1)
            return body.Fail("the header claims " + std::to_string(e.count) + " " + e.name +
                             " elements, more than the rest of the file can hold");
        return true;
    }

    bool ReadList(BodyCursor& body, Where where, int64_t& count) {
        where.part = "the count of ";
        double n = 0;
        // where is this function's own copy, so the changed part does not show up in the caller's
        // messages about the items.
        if (!body.Value(where.property->countType, n, where)) return false;
        if (n < 0) return body.Fail(where.Describe() + " is negative");
        const size_t least = m_encoding == Encoding::Ascii ? 2 : SizeOf(where.property->type);
        // The comparison is made on doubles before the conversion, so a huge count never reaches
        // the cast. With 40 bytes left and 4-byte items, at most 40 / 4 + 1 = 11 pass.
        if (n > double(body.Remaining() / least + 1))
            return body.Fail(where.Describe() + " runs past the end of the file");
        count = static_cast<int64_t>(n);
        return true;
    }

    bool SkipElement(BodyCursor& body, const Element& e) {
        if (e.properties.empty()) return true;  // however many, they take no room
        if (!CheckCount(body, e)) return false;
        double value = 0;
        for (int64_t i = 0; i < e.count; ++i)
            for (const Property& p : e.properties) {
                const Where where{&e, i, &p};
                int64_t n = 1;
                if (p.list && !ReadList(body, where, n)) return false;
                // A single value runs this loop once and an empty list not at all; the values are
                // read only to move the cursor on.
                for (int64_t k = 0; k < n; ++k)
                    if (!body.Value(p.type, value, where)) return false;
            }
        return true;
    }

    // VALUE of a colour property of type T as a byte: 8-bit as it is, 16-bit
    // scaled down, a float as 0 to 1.
    static uint8_t ColourByte(double value, Type t) {
        const double full = t == Type::Float32 || t == Type::Float64 ? 1.0
                            : SizeOf(t) == 1                         ? 255.0
                            : SizeOf(t) == 2                         ? 65535.0
                                                                     : 4294967295.0;
        // A 16-bit 32768 gives 32768 / 65535 * 255, about 127.502, and so 128; a float 0.5 gives
        // 127.5, which lround also takes up to 128. Values outside the range end at 0 or 255.
        const double v = value / full;
        if (!(v > 0)) return 0;
        if (v >= 1) return 255;
        return uint8_t(std::lround(v * 255));
    }

    bool ReadVertices(BodyCursor& body, const Element& e, Mesh& mesh, bool& binaryFloats) {
        if (!CheckCount(body, e)) return false;
        int colourOf[3] = {-1, -1, -1};
        int intensityOf = -1;
        // Columns are looked up once, before the loop over the vertices. Where two properties
        // match the same role, such as "red" and "diffuse_red", the later one in the header is
        // used.
        for (size_t k = 0; k < e.properties.size(); ++k) {
            const Property& p = e.properties[k];
            if (p.list) continue;
            const char* names[3] = {"red", "green", "blue"};
            for (int a = 0; a < 3; ++a)
                if (p.name == names[a] || p.name == std::string("diffuse_") + names[a]) colourOf[a] = int(k);
            if (p.name == "intensity" || p.name == "scalar_intensity") intensityOf = int(k);
        }
        // Colour is taken only when all three channels are present; otherwise rgb stays empty,
        // which KeepClasses reads as no colour.
        const bool coloured = colourOf[0] >= 0 && colourOf[1] >= 0 && colourOf[2] >= 0;
        if (coloured) mesh.colours.rgb.resize(size_t(e.count) * 3);
        if (intensityOf >= 0) mesh.colours.intensity.resize(size_t(e.count));
        const Property* classOf = ClassProperty(e);
        if (m_filter.Active()) {
            if (!classOf || classOf->list) return body.Fail(NoClassProperty());
            m_kept.resize(size_t(e.count));
        }
        // Starting with the limits the wrong way round makes the first intensity set both. With no
        // vertices they stay that way, and the limits in the mesh are left alone.
        double seen[2] = {HUGE_VAL, -HUGE_VAL};
        int axisOf[3] = {-1, -1, -1};
        for (size_t k = 0; k < e.properties.size(); ++k)
            for (int a = 0; a < 3; ++a)
                if (e.properties[k].name == "xyz"[a] + std::string()) {
                    axisOf[a] = int(k);
                    const Type t = e.properties[k].type;
                    // A float holds 24 significant bits, so 8-bit and 16-bit integers fit exactly
                    // but 32-bit integers and doubles may not.
                    if (t == Type::Float64 || t == Type::Int32 || t == Type::Uint32) binaryFloats = false;
                }
        mesh.vertices.resize(size_t(e.count) * 3);
        double value = 0;
        for (int64_t i = 0; i < e.count; ++i)
            for (size_t k = 0; k < e.properties.size(); ++k) {
                const Property& p = e.properties[k];
                const Where where{&e, i, &p};
                int64_t n = 1;
                if (p.list && !ReadList(body, where, n)) return false;
                // After this loop value holds the last item read. That is harmless for lists,
                // since the axis, colour, intensity and class columns used below are single
                // values.
                for (int64_t j = 0; j < n; ++j)
                    if (!body.Value(p.type, value, where)) return false;
                for (int a = 0; a < 3; ++a) {
                    if (axisOf[a] == int(k)) mesh.vertices[size_t(i) * 3 + a] = value;
                    if (coloured && colourOf[a] == int(k))
                        mesh.colours.rgb[size_t(i) * 3 + a] = ColourByte(value, p.type);
                }
                if (m_filter.Active() && &p == classOf) {
                    // A class that is not a whole number 0 to 255 is never chosen.
                    const bool whole = value >= 0 && value <= 255 && value == std::floor(value);
                    m_kept[size_t(i)] = m_filter.Keep(whole ? unsigned(value) : 256u);
                }
                if (intensityOf == int(k)) {
                    // Intensities are kept in single precision, as PIX stores them.
                    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
                        return body.Fail(where.Describe() + " is beyond the range of an intensity");
                    mesh.colours.intensity[size_t(i)] = float(value);
                    seen[0] = std::min(seen[0], value);
                    seen[1] = std::max(seen[1], value);
                }
            }
        // PLY states no intensity limits: the values' own range is taken.
        if (intensityOf >= 0 && seen[0] <= seen[1]) {
            mesh.colours.intensityLimits[0] = seen[0];
            mesh.colours.intensityLimits[1] = seen[1];
        }
        return true;
    }

    static const Property* ClassProperty(const Element& e) {
        const Property* p = Find(e, "classification");
        return p ? p : Find(e, "class");
    }
    static const char* NoClassProperty() { return "its vertices have no classification (or class) property"; }

    // Keeps the vertices of the chosen classes, of a cloud (a mesh's faces
    // would lose their corners).
    bool KeepClasses(Scan& scan, Mesh& mesh, std::string& error) {
        // Dropping vertices would also require renumbering the faces, which the compaction below
        // does not do.
        if (mesh.FaceCount() > 0) {
            error = m_name + ": --classes keeps points of a cloud, and this PLY file has faces";
            return false;
        }
        const size_t total = mesh.VertexCount();
        if (m_filter.Kept() == 0) {
            error = m_filter.NoneKept(m_name, total);
            return false;
        }
        pix::PointColours& c = mesh.colours;
        size_t k = 0;
        // Compacts in place: k never exceeds i, so no vertex is overwritten before it was looked
        // at. With flags 0, 1, 0, 1 vertex 1 moves to place 0 and vertex 3 to place 1, and the
        // arrays are then cut to two vertices. Colour and intensity move along, so that index k
        // means the same point in each.
        for (size_t i = 0; i < total; ++i) {
            if (!m_kept[i]) continue;
            for (size_t a = 0; a < 3; ++a) {
                mesh.vertices[k * 3 + a] = mesh.vertices[i * 3 + a];
                if (!c.rgb.empty()) c.rgb[k * 3 + a] = c.rgb[i * 3 + a];
            }
            if (!c.intensity.empty()) c.intensity[k] = c.intensity[i];
            ++k;
        }
        mesh.vertices.resize(k * 3);
        if (!c.rgb.empty()) c.rgb.resize(k * 3);
        if (!c.intensity.empty()) c.intensity.resize(k);
        scan.notes.push_back(m_filter.Note(m_name));
        return true;
    }

    bool ReadFaces(BodyCursor& body, const Element& e, Mesh& mesh) {
        if (!CheckCount(body, e)) return false;
        const Property* indices = FaceIndices(e);
        const int64_t vertices = int64_t(mesh.VertexCount());
        std::vector<int32_t> corners;
        double value = 0;
        for (int64_t i = 0; i < e.count; ++i)
            for (const Property& p : e.properties) {
                const Where where{&e, i, &p};
                int64_t n = 1;
                if (p.list && !ReadList(body, where, n)) return false;
                // The corner count is checked before any index is read; other lists of a face may
                // have any length.
                if (&p == indices && n < 3)
                    return body.Fail("face " + std::to_string(i) + " has " + std::to_string(n) +
                                     " corners; a face needs 3 or more");
                corners.clear();
                for (int64_t k = 0; k < n; ++k) {
                    if (!body.Value(p.type, value, where)) return false;
                    // Values of other properties have been read by now, which is all that is
                    // needed to keep the cursor in step.
                    if (&p != indices) continue;
                    // Passing this test puts value between 0 and INT32_MAX - 1, and its integer
                    // type was checked in the header, so the cast below loses nothing.
                    if (value < 0 || value >= double(vertices))
                        return body.Fail("face " + std::to_string(i) + " refers to vertex " +
                                         std::to_string(int64_t(value)) + ", but there are " +
                                         std::to_string(vertices) + " vertices");
                    corners.push_back(static_cast<int32_t>(value));
                }
                if (&p == indices) AddPolygon(mesh, corners.data(), corners.size());
            }
        return true;
    }

    std::string_view m_bytes;
    const std::string& m_name;
    LineReader m_lines;
    Encoding m_encoding = Encoding::Ascii;
    // ClassProperty, FaceIndices and Where hand out pointers into these property lists, so they
    // must not change once the header is read.
    std::vector<Element> m_elements;
    ClassFilter m_filter;
    std::vector<uint8_t> m_kept;  // per vertex, where classes are chosen
    std::string m_error;
};

}  // namespace

bool ReadPly(std::string_view bytes, const std::string& name, std::vector<Scan>& scans, std::string& error) {
    return ReadPly(bytes, name, ReadSettings(), scans, error);
}

bool ReadPly(std::string_view bytes, const std::string& name, const ReadSettings& settings, std::vector<Scan>& scans,
             std::string& error) {
    Scan scan;
    // The scan is local until the read has succeeded, so a refused file leaves scans as it was.
    if (!PlyReader(bytes, name, settings).Read(scan, error)) return false;
    scans.push_back(std::move(scan));
    return true;
}

}  // namespace scanfiles
