// The mesh readers: PLY, OBJ, STL and OFF into PIX meshes.
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "reader_test.h"

using scanfiles::SourceFormat;
using ::testing::ElementsAre;

namespace {

using Rows = std::vector<std::vector<double>>;
using FaceRows = std::vector<std::vector<int>>;

// A square (quad), a pentagon over it and a survey-sized vertex: the shape
// every mesh format below is read from.
const Rows kVertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 1.5, 0}, {512345.678, 5401234.567, 1.1}};
// Quad 0 1 2 3 as it is; pentagon 0 1 4 2 5 as a fan of three triangles.
const FaceRows kFaces = {{0, 1, 2, 3}, {0, 1, 4, 4}, {0, 4, 2, 2}, {0, 2, 5, 5}};

// Appends the bytes of a number in the byte order asked for, so that the same builder can make
// files of either order on any host.
template <class T>
void Put(std::string& out, T value, bool big) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    // The bytes are reversed only where the wanted order differs from the host's. On a little
    // endian host a big endian int32 2 turns from 2 0 0 0 into 0 0 0 2; a value of one byte has no
    // pairs to swap and stays as it is.
    if (big != (std::endian::native == std::endian::big))
        for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
    out.append(bytes, sizeof(T));
}

// Holds kVertices and the polygons behind kFaces as text. Each vertex also has a colour value,
// which must be stepped over without shifting the coordinates of the next vertex.
std::string AsciiPly() {
    return "ply\nformat ascii 1.0\ncomment made by the test\n"
           "element vertex 6\nproperty double x\nproperty double y\nproperty double z\nproperty uchar red\n"
           "element face 2\nproperty list uchar int vertex_indices\nend_header\n"
           "0 0 0 1\n1 0 0 2\n1 1 0 3\n0 1 0 4\n0.5 1.5 0 5\n512345.678 5401234.567 1.1 6\n"
           "4 0 1 2 3\n5 0 1 4 2 5\n";
}

// The same mesh in binary, with an element the reader must read past.
std::string BinaryPly(bool big) {
    std::string out = std::string("ply\nformat ") + (big ? "binary_big_endian" : "binary_little_endian") +
                      " 1.0\nelement vertex 6\nproperty double x\nproperty double y\nproperty double z\n"
                      "property float nx\nelement face 2\nproperty list uchar int vertex_indices\n"
                      "property uchar flags\nelement material 1\nproperty list int short values\nend_header\n";
    // A vertex record is three doubles and a float, 28 bytes; the damaged binary files further
    // down compute their offsets from that size.
    for (const auto& v : kVertices) {
        for (double c : v) Put(out, c, big);
        Put(out, 0.5f, big);
    }
    // These are the polygons as a file lists them, with 4 and 5 corners. The reader has to turn
    // the second into the three triangles of kFaces.
    for (const std::vector<int32_t>& face : std::vector<std::vector<int32_t>>{{0, 1, 2, 3}, {0, 1, 4, 2, 5}}) {
        Put(out, uint8_t(face.size()), big);
        for (int32_t i : face) Put(out, i, big);
        // A property after the list: the reader must step over this byte, or the second face would
        // start with 7 as its corner count.
        Put(out, uint8_t(7), big);
    }
    // One material element: a count of 2 as an int, then two shorts. Its length is known only from
    // the count in the data, so it cannot be skipped by a fixed size.
    Put(out, int32_t(2), big);
    Put(out, int16_t(-1), big);
    Put(out, int16_t(300), big);
    return out;
}

// The expectations report a wrong count but do not stop the test; at() then throws instead of
// reaching past the end. The reference points into R, which has to outlive it.
const pix::Mesh& OnlyMesh(const ReadResult& r) {
    EXPECT_EQ(r.scans.size(), 1u);
    EXPECT_EQ(r.scans.at(0).meshes.size(), 1u);
    return r.scans.at(0).meshes.at(0);
}

TEST(PlyReader, AsciiAndBothBinaryOrdersGiveTheSameMesh) {
    const std::pair<const char*, std::string> files[] = {
        {"ascii", AsciiPly()}, {"binary little endian", BinaryPly(false)}, {"binary big endian", BinaryPly(true)}};
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        ReadResult r = ReadText(SourceFormat::Ply, bytes);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_FALSE(r.scans[0].grid);
        // The coordinates are declared as double, so the scan asks for float64 when it is stored.
        EXPECT_TRUE(r.scans[0].needsDoubles);
        // Comparison is exact, so text and both binary orders must give the very same doubles.
        EXPECT_EQ(Triples(OnlyMesh(r).vertices), kVertices);
        EXPECT_EQ(Faces(OnlyMesh(r)), kFaces);
    }
}

TEST(PlyReader, FloatVerticesNeedNoDoublesAndAFileWithoutFacesIsAPointCloud) {
    std::string ply =
        "ply\nformat binary_little_endian 1.0\nelement vertex 2\n"
        "property float x\nproperty float y\nproperty float z\nend_header\n";
    for (float v : {0.1f, 2.0f, 3.0f, -4.0f, 5.5f, 1e-3f}) Put(ply, v, false);
    ReadResult r = ReadText(SourceFormat::Ply, ply);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.scans[0].needsDoubles);
    // The expected values are float literals widened to double. 0.1f is not the double 0.1, so
    // writing 0.1 here would make the test fail.
    EXPECT_EQ(OnlyMesh(r).vertices, (std::vector<double>{0.1f, 2.0f, 3.0f, -4.0f, 5.5f, 1e-3f}));
    EXPECT_TRUE(OnlyMesh(r).faces.empty());

    // Elements of no properties take no room, however many the header claims.
    r = ReadText(SourceFormat::Ply,
                 "ply\nformat ascii 1.0\nelement marker 4000000000\nelement vertex 1\n"
                 "property float x\nproperty float y\nproperty float z\nend_header\n1 2 3\n");
    ASSERT_TRUE(r.ok) << r.error;
    // The marker element stands before the vertices and has no data lines, so the line after the
    // header must be read as the vertex.
    EXPECT_EQ(OnlyMesh(r).vertices, (std::vector<double>{1, 2, 3}));

    // An empty face element is a point cloud too.
    r = ReadText(SourceFormat::Ply,
                 "ply\r\nformat ascii 1.0\r\nelement vertex 1\r\nproperty float x\r\nproperty float y\r\n"
                 "property float z\r\nelement face 0\r\nproperty list uchar uint vertex_index\r\n"
                 "end_header\r\n1 2 3\r\n");
    // This file also has CRLF line ends, indices of type uint and the list name vertex_index, all
    // of which must be accepted like the forms used above.
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(OnlyMesh(r).vertices, (std::vector<double>{1, 2, 3}));
    EXPECT_TRUE(OnlyMesh(r).faces.empty());
}

TEST(PlyReader, RefusesDamagedFilesSayingWhere) {
    const std::string head =
        "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
        "element face 1\nproperty list uchar int vertex_indices\nend_header\n";  // 9 lines
    const std::string binary = BinaryPly(false);
    // The offset of the first data byte, 11 being the length of the end_header line. Errors in
    // binary files are placed by byte, counted from the start of the file.
    const size_t body = binary.find("end_header\n") + 11;
    // Two billion vertices of 24 bytes would need 48 GB while 100 bytes follow, so the count has
    // to be refused against the size of the rest before memory is set aside for it.
    const std::string hugeHead =
        "ply\nformat binary_little_endian 1.0\nelement vertex 2000000000\nproperty double x\n"
        "property double y\nproperty double z\nend_header\n";
    // The binary cases cut the file behind its six vertices, 168 bytes into the body. 13 bytes
    // further the first face has its count and three of its four indices. In the last case a count
    // of 200 asks for 800 bytes where 20 are left, and the error is placed just behind the count
    // byte.
    ExpectRefusals(
        SourceFormat::Ply,
        {
            {"not ply", "PLY\n", "line 1: not a PLY file"},
            {"no end_header", "ply\nformat ascii 1.0\nelement vertex 1\n", "line 3: the header has no end_header"},
            {"end_header ends the file",
             "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\nproperty float "
             "z\nend_header",
             "line 8: the file ends before vertex 0 property x"},
            {"unknown format", "ply\nformat binary_middle_endian 1.0\nend_header\n", "line 2: unknown format"},
            {"unknown type", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float128 x\nend_header\n",
             "line 4: unknown property type \"float128\""},
            {"no vertex element", "ply\nformat ascii 1.0\nend_header\n", "line 3: the header has no vertex element"},
            {"no z", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\nend_header\n1 2\n",
             "line 3: the vertex element has no number property z"},
            {"float indices",
             "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\nproperty float z\n"
             "element face 1\nproperty list uchar float vertex_indices\nend_header\n",
             "line 7: the face element has no list of whole numbers"},
            {"index beyond", head + "0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n",
             "line 13: face 0 refers to vertex 3, but there are 3 vertices"},
            {"two corners", head + "0 0 0\n1 0 0\n0 1 0\n2 0 1\n", "line 13: face 0 has 2 corners"},
            {"nan vertex", head + "0 0 0\nnan 0 0\n0 1 0\n3 0 1 2\n",
             "line 11: vertex 1 property x \"nan\" is not a finite number"},
            {"ascii truncated", head + "0 0 0\n1 0 0\n", "line 12: the file ends before vertex 2 property x"},
            {"trailing data", head + "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n7\n", "line 14: data follows the last element"},
            {"huge claim", hugeHead + std::string(100, '\0'),
             "byte " + std::to_string(hugeHead.size()) +
                 ": the header claims 2000000000 vertex elements, more than the rest"},
            {"binary truncated", binary.substr(0, body + 6 * 28 + 13),
             "byte " + std::to_string(body + 6 * 28 + 13) + ": the file ends inside face 0 property vertex_indices"},
            {"binary list count beyond",
             binary.substr(0, body + 6 * 28) + std::string(1, char(200)) + std::string(20, '\0'),
             "byte " + std::to_string(body + 6 * 28 + 1) +
                 ": the count of face 0 property vertex_indices runs past the end"},
        });
}

TEST(ObjReader, GroupsBecomeMeshesOfTheVerticesTheyUseAndNegativeIndicesCountBack) {
    // Vertex 6 is defined between the faces, and group left is taken up again after right. The
    // vertex with a fourth number, the texture and normal lines and the line element "l 1 2" check
    // that what a mesh does not keep is passed over.
    const std::string obj =
        "# a test file\nmtllib none.mtl\n"
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 512345.678 5401234.567 1.1 1.0\n"
        "vt 0 0\nvn 0 0 1\n"
        "g left\nf 1 2 3 4\n"
        "g right\nf -4/1 -1/1/1 -3//1\n"
        "v 0.5 1.5 0\n"
        "f 1 2 6 3 5\n"
        "g left\nf 4 3 6\n"
        "l 1 2\n";
    ReadResult r = ReadText(SourceFormat::Obj, obj);
    ASSERT_TRUE(r.ok) << r.error;
    // The second "g left" adds to the first mesh of that name, so there are two meshes and not
    // three.
    ASSERT_EQ(r.scans[0].meshes.size(), 2u);
    const pix::Mesh& left = r.scans[0].meshes[0];
    const pix::Mesh& right = r.scans[0].meshes[1];
    // Left uses vertices 1, 2, 3, 4 and 6 of the file. Vertex 5 is left out, so vertex 6 gets
    // index 4 here.
    EXPECT_EQ(Triples(left.vertices), (Rows{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 1.5, 0}}));
    // "f 4 3 6" becomes 3 2 4 in the mesh's own numbering, with the last corner repeated.
    EXPECT_EQ(Faces(left), (FaceRows{{0, 1, 2, 3}, {3, 2, 4, 4}}));
    // Vertices keep the order of the file and not the order of use: right refers to vertex 2
    // first, yet vertex 1 leads its list.
    EXPECT_EQ(Triples(right.vertices),
              (Rows{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {512345.678, 5401234.567, 1.1}, {0.5, 1.5, 0}}));
    // -4 -1 -3 after five vertices are 2 5 3; the pentagon 1 2 6 3 5 is a fan.
    EXPECT_EQ(Faces(right), (FaceRows{{1, 3, 2, 2}, {0, 1, 4, 4}, {0, 4, 2, 2}, {0, 2, 3, 3}}));
}

TEST(ObjReader, FacesBeforeAnyGroupAndFilesWithoutFaces) {
    ReadResult r = ReadText(SourceFormat::Obj, "v 1 2 3\nv 4 5 6\nv 7 8 9\nf 3 2 1\n");
    ASSERT_TRUE(r.ok) << r.error;
    // The corners come from 1-based to 0-based numbers in the order given, so the face keeps its
    // orientation.
    EXPECT_EQ(Faces(OnlyMesh(r)), (FaceRows{{2, 1, 0, 0}}));

    r = ReadText(SourceFormat::Obj, "v 1 2 3\r\nv 4 5 6\r\n");
    ASSERT_TRUE(r.ok) << r.error;
    // Without faces there is nothing to choose vertices by, so all of them are kept.
    EXPECT_EQ(Triples(OnlyMesh(r).vertices), (Rows{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_TRUE(OnlyMesh(r).faces.empty());
}

TEST(ObjReader, RefusesDamagedFilesSayingWhere) {
    const std::string three = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    ExpectRefusals(
        SourceFormat::Obj,
        {
            {"no vertices", "# nothing\ng empty\n", "holds no vertices"},
            {"vertex short", "v 1 2\n", "line 1: a vertex needs x, y and z"},
            {"vertex word", "v 1 two 3\n", "line 1: vertex coordinate \"two\" is not a number"},
            {"index zero", three + "f 0 1 2\n", "line 4: face corner \"0\" does not start with a vertex number"},
            {"index beyond", three + "f 1 2 4\n",
             "line 4: face corner \"4\" refers to a vertex not read yet (3 so far)"},
            {"negative beyond", three + "f -1 -2 -4\n", "line 4: face corner \"-4\" refers to a vertex not read yet"},
            {"two corners", three + "f 1 2\n", "line 4: a face has 2 corners"},
            {"texture only", three + "f /1 /2 /3\n", "line 4: face corner \"/1\" does not start with a vertex number"},
        });
}

// Writes one facet as seven lines. The corners are taken as text so that a test can pass more
// digits than a float holds, or words and extra numbers that have to be refused.
std::string Facet(const char* a, const char* b, const char* c) {
    return std::string("  facet normal 0 0 1\n    outer loop\n      vertex ") + a + "\n      vertex " + b +
           "\n      vertex " + c + "\n    endloop\n  endfacet\n";
}

std::string BinaryStl(const std::vector<std::array<float, 9>>& triangles, const char* header) {
    std::string out(header);
    // The header is brought to exactly 80 bytes, padded with spaces when shorter and cut when
    // longer, so that the count lies at byte 80.
    out.resize(80, ' ');
    Put(out, uint32_t(triangles.size()), false);
    for (const auto& t : triangles) {
        // Each triangle is 12 bytes of normal, 36 of corners and the 2 bytes put last, 50 in all.
        // The normal is the same for every triangle, whatever its corners.
        for (float n : {0.0f, 0.0f, 1.0f}) Put(out, n, false);
        for (float v : t) Put(out, v, false);
        Put(out, uint16_t(0), false);
    }
    return out;
}

TEST(StlReader, CornersThatCoincideExactlyAreJoined) {
    // Two triangles of a square share an edge; a third corner lies a hair away
    // from a corner of the first and stays apart.
    const std::string ascii = "solid square\n" + Facet("0 0 0", "1 0 0", "1 1 0") + Facet("0 0 0", "1 1 0", "0 1 0") +
                              Facet("1 0 0", "1.0000000001 1 0", "2 0 0") + "endsolid square\n";
    ReadResult r = ReadText(SourceFormat::Stl, ascii);
    ASSERT_TRUE(r.ok) << r.error;
    // In a float 1.0000000001 would round to 1 and the corner would merge with 1 1 0, so text
    // coordinates have to stay doubles.
    EXPECT_TRUE(r.scans[0].needsDoubles);
    // Nine corners leave six vertices, listed in the order in which each place is first met.
    EXPECT_EQ(Triples(OnlyMesh(r).vertices),
              (Rows{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1.0000000001, 1, 0}, {2, 0, 0}}));
    // The third triangle starts at 1 0 0, which is already vertex 1, and brings in 4 and 5 as new
    // ones.
    EXPECT_EQ(Faces(OnlyMesh(r)), (FaceRows{{0, 1, 2, 2}, {0, 2, 3, 3}, {1, 4, 5, 5}}));

    // Binary, with a header that begins with "solid" as many exporters write
    // it; -0 and 0 are the same place.
    const std::string binary =
        BinaryStl({{0, 0, 0, 1, 0, 0, 1, 1, 0}, {-0.0f, 0, 0, 1, 1, 0, 0, 1, 0.25f}}, "solid exported");
    // Six corners must leave four vertices. The corner at -0.0f differs from 0 in its bits, so
    // joining corners by their raw bytes would leave a fifth.
    r = ReadText(SourceFormat::Stl, binary);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.scans[0].needsDoubles);
    EXPECT_EQ(Triples(OnlyMesh(r).vertices), (Rows{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.25}}));
    EXPECT_EQ(Faces(OnlyMesh(r)), (FaceRows{{0, 1, 2, 2}, {0, 2, 3, 3}}));
}

TEST(StlReader, EachSolidOfAnAsciiFileIsAMesh) {
    // The two solids are set apart by a blank line, the second has a CRLF line end, and its
    // endsolid carries no name; none of this may upset the reader.
    const std::string ascii = "solid a\n" + Facet("0 0 0", "1 0 0", "1 1 0") + "endsolid a\n\nsolid b\r\n" +
                              Facet("5 0 0", "6 0 0", "6 1 0") + "endsolid\n";
    ReadResult r = ReadText(SourceFormat::Stl, ascii);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.scans[0].meshes.size(), 2u);
    // The second mesh holds its own three corners alone, so corners are not collected across
    // solids.
    EXPECT_EQ(Triples(r.scans[0].meshes[1].vertices), (Rows{{5, 0, 0}, {6, 0, 0}, {6, 1, 0}}));
}

TEST(StlReader, RefusesDamagedFilesSayingWhere) {
    const std::string facet = Facet("0 0 0", "1 0 0", "1 1 0");  // 7 lines
    std::string nanBinary = BinaryStl({{0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 0, 1, 1, 0, 0, 1, 0}}, "");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Past the 84 leading bytes, triangle 0, the normal and the first corner of triangle 1, this
    // is the y of its second corner, at byte 162. The error names byte 158, where that corner
    // begins.
    std::memcpy(&nanBinary[84 + 50 + 12 + 12 + 4], &nan, 4);
    ExpectRefusals(
        SourceFormat::Stl,
        {
            {"short", "solid", "line 2: the file ends before \"endsolid\""},
            {"neither", std::string(100, 'x'), "byte 80: binary STL claims 2021161080 triangles"},
            {"tiny", "abc", "too short for binary STL (3 bytes) and not ASCII STL"},
            {"no facets", "solid x\nendsolid x\n", "holds no triangles"},
            {"vertex word", "solid x\n" + Facet("0 0 0", "1 0 zero", "1 1 0") + "endsolid\n",
             "line 5: a vertex needs three numbers"},
            {"vertex four", "solid x\n" + Facet("0 0 0", "1 0 0 0", "1 1 0") + "endsolid\n",
             "line 5: a vertex has more than three numbers"},
            {"missing loop", "solid x\nfacet normal 0 0 1\nvertex 0 0 0\n",
             "line 3: expected \"outer loop\", found \"vertex 0 0 0\""},
            {"cut in facet", "solid x\n" + facet.substr(0, 60), "line 6: the file ends inside a solid"},
            {"no endsolid", "solid x\n" + facet, "line 9: the file ends before \"endsolid\""},
            {"stray line", "solid x\n" + facet + "vertex 1 1 1\n", "line 9: expected \"facet\" or \"endsolid\""},
            {"binary nan", nanBinary, "byte 158: triangle 1 has a corner that is not a finite number"},
            {"binary empty", BinaryStl({}, "empty"), "holds no triangles"},
        });
}

TEST(OffReader, ReadsVerticesAndPolygonsDroppingColours) {
    // The comment between keyword and counts must be skipped. The first face has three colour
    // numbers behind its corners; the leading 4 tells how many of the numbers are indices.
    const std::string off =
        "OFF\n# a square and a pentagon\n6 2 0\n"
        "0 0 0\n1 0 0\n1 1 0\n0 1 0\n0.5 1.5 0\n512345.678 5401234.567 1.1\n"
        "4 0 1 2 3 255 0 0\n5 0 1 4 2 5\n";
    ReadResult r = ReadText(SourceFormat::Off, off);
    ASSERT_TRUE(r.ok) << r.error;
    // The expected arrays are those of the PLY tests, so both formats must give the same mesh,
    // with the pentagon split into the same fan.
    EXPECT_EQ(Triples(OnlyMesh(r).vertices), kVertices);
    EXPECT_EQ(Faces(OnlyMesh(r)), kFaces);

    // Counts on the keyword line, colours per vertex, no faces.
    r = ReadText(SourceFormat::Off, "COFF 2 0 0\n1 2 3 0.5 0.5 0.5 1\n4 5 6 0 0 0 1\n");
    ASSERT_TRUE(r.ok) << r.error;
    // Each vertex line has four colour numbers after x, y and z. They must be dropped, or the
    // second vertex would be read from them.
    EXPECT_EQ(OnlyMesh(r).vertices, (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(OnlyMesh(r).faces.empty());
}

TEST(OffReader, RefusesDamagedFilesSayingWhere) {
    ExpectRefusals(
        SourceFormat::Off,
        {
            {"not off", "PLY\n", "line 1: not an OFF file"},
            {"variant", "4OFF\n1 0 0\n1 2 3 4\n", "line 1: the OFF variant \"4OFF\" is not supported"},
            {"binary", "OFF BINARY\n", "line 1: binary OFF is not supported"},
            {"no counts", "OFF\n", "line 2: the file ends before the vertex and face counts"},
            {"counts word", "OFF\nthree 1 0\n", "line 2: count \"three\" is not a whole number"},
            {"huge claim", "OFF\n99999999 0 0\n0 0 0\n", "line 2: the counts claim more vertices and faces"},
            {"vertex short", "OFF\n3 0 0\n0 0 0\n1 0\n0 1 0\n", "line 4: vertex 1 needs three numbers"},
            {"index beyond", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n",
             "line 6: face 0 corner \"3\" is not a vertex from 0 to 2"},
            {"two corners", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n2 0 1\n", "line 6: face 0 has 2 corners"},
            {"corners short", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n4 0 1 2\n",
             "line 6: face 0 lists fewer than its 4 corners"},
            {"truncated", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n", "line 6: the file ends before face 0"},
            {"trailing", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n3 0 1 2\n", "line 7: data follows the last face"},
        });
}

}  // namespace
