/*
 * Feeds small hand-made meshes to each output form (subdivision mesh, 3D faces, edge lines, vertex
 * points) and checks the geometry that results. Some tests fill a local AcDbSubDMesh directly, the
 * others go through the Create functions and read model space back by type, so several forms can
 * be written in one test without disturbing each other's counts. Faces carry four indices, and a
 * triangle repeats its third one.
 */
#include "mesh_output.h"

#include <set>
#include <tuple>

#include "host_fixture.h"
#include "point_output.h"

namespace {

class MeshOutputTest : public HostTest {};

// Stores the vertices in m_V, in single precision. Indices are passed on unchecked, which lets a
// test build faces that point outside the vertex list.
ON_Mesh MakeMesh(const std::vector<std::array<float, 3>>& vertices, const std::vector<std::array<int, 4>>& faces) {
    ON_Mesh mesh;
    for (const auto& v : vertices) mesh.m_V.Append(ON_3fPoint(v[0], v[1], v[2]));
    for (const auto& f : faces) mesh.m_F.Append(ON_MeshFace{{f[0], f[1], f[2], f[3]}});
    return mesh;
}

// A unit square split into two triangles that share the edge 0-2, plus a quad
// beside it and a vertex (6) that no face uses.
ON_Mesh MixedMesh() {
    return MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0.5f}, {2, 1, 0.5f}, {9, 9, 9}},
                    {{0, 1, 2, 2}, {0, 2, 3, 3}, {1, 4, 5, 2}});
}

TEST_F(MeshOutputTest, SubDMeshKeepsEveryVertexAndGroupsFacesByTheirOwnCounts) {
    ON_Mesh mesh = MixedMesh();
    AcDbSubDMesh entity;
    EXPECT_EQ(FillSubDMesh(mesh, &entity), 1);
    const auto& vertices = entity.vertices();
    ASSERT_EQ(vertices.length(), 7);
    // The unused vertex has to stay, because the face array refers to vertices by position.
    EXPECT_EQ(vertices[6], AcGePoint3d(9, 9, 9));
    // 0.5 is exact in both float and double, so an exact comparison holds after widening.
    EXPECT_EQ(vertices[4].z, 0.5);
    std::vector<int> faces(entity.faceArray().begin(), entity.faceArray().end());
    // The array is flat: each face gives its corner count, then its indices. Two triangles and a
    // quad make 4 + 4 + 5 = 13 numbers.
    EXPECT_EQ(faces, (std::vector<int>{3, 0, 1, 2, 3, 0, 2, 3, 4, 1, 4, 5, 2}));
    // Starts at a value other than the expected 0, so the check fails if subdLevel leaves it
    // untouched.
    int level = -1;
    entity.subdLevel(level);
    EXPECT_EQ(level, 0);
}

TEST_F(MeshOutputTest, FaceKindIsDecidedByTheLastTwoIndicesOnly) {
    struct Case {
        std::array<int, 4> face;
        std::vector<int> expected;
    };
    // A face is a triangle exactly when its third and fourth index are equal. {0, 0, 1, 1} gives
    // the count 3 and the corners 0, 0, 1, while {0, 1, 2, 0} keeps all four corners although it
    // returns to its start.
    const Case cases[] = {
        {{0, 0, 1, 1}, {3, 0, 0, 1}},     // first two equal, still a triangle
        {{0, 1, 2, 0}, {4, 0, 1, 2, 0}},  // last equals first: a quad of four
        {{2, 1, 0, 3}, {4, 2, 1, 0, 3}},
    };
    for (const auto& c : cases) {
        ON_Mesh mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {c.face});
        AcDbSubDMesh entity;
        FillSubDMesh(mesh, &entity);
        EXPECT_EQ(std::vector<int>(entity.faceArray().begin(), entity.faceArray().end()), c.expected);
    }
}

TEST_F(MeshOutputTest, MeshEntityIsTheSameWhateverTheWarningSetting) {
    ON_Mesh mesh = MixedMesh();
    CreateMeshEntity(mesh, 1, CString(), AcCmColor());
    CreateMeshEntity(mesh, 0, CString(), AcCmColor());
    auto meshes = ModelSpaceOf<AcDbSubDMesh>();
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0]->vertices(), meshes[1]->vertices());
    EXPECT_EQ(meshes[0]->faceArray(), meshes[1]->faceArray());
    // Neither setting may raise a message box for a mesh this small.
    EXPECT_EQ(cadtest::EventsStartingWith("messagebox").size(), 0u);
}

TEST_F(MeshOutputTest, MeshWithoutFacesGivesOneEmptyPlacedEntity) {
    ON_Mesh empty;
    CreateMeshEntity(empty, 1, CString(), AcCmColor());
    auto meshes = ModelSpaceOf<AcDbSubDMesh>();
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0]->vertices().length(), 0);
    EXPECT_EQ(meshes[0]->faceArray().length(), 0);

    // The forms that write one entity per face or edge have nothing to write here, so the count
    // stays at the one mesh entity from above.
    Create3dFaces(empty, CString(), AcCmColor());
    CreateMeshEdgeLines(empty, CString(), AcCmColor());
    EXPECT_EQ(ModelSpace().size(), 1u);
}

TEST_F(MeshOutputTest, FacesCopyTheirCornersAndTrianglesRepeatTheThird) {
    ON_Mesh mesh = MixedMesh();
    EXPECT_EQ(Create3dFaces(mesh, CString(), AcCmColor()), 1);
    auto faces = ModelSpaceOf<AcDbFace>();
    ASSERT_EQ(faces.size(), 3u);
    AcGePoint3d c[4];
    for (Adesk::UInt16 k = 0; k < 4; ++k) faces[0]->getVertexAt(k, c[k]);
    EXPECT_EQ(c[0], AcGePoint3d(0, 0, 0));
    EXPECT_EQ(c[1], AcGePoint3d(1, 0, 0));
    EXPECT_EQ(c[2], AcGePoint3d(1, 1, 0));
    // AcDbFace has four corners in any case, so a triangle fills the fourth with a copy of the
    // third.
    EXPECT_EQ(c[3], c[2]);
    // Face 2 is the quad {1, 4, 5, 2}; its four corners must come out in that order.
    for (Adesk::UInt16 k = 0; k < 4; ++k) faces[2]->getVertexAt(k, c[k]);
    EXPECT_EQ(c[0], AcGePoint3d(1, 0, 0));
    EXPECT_EQ(c[1], AcGePoint3d(2, 0, 0.5));
    EXPECT_EQ(c[2], AcGePoint3d(2, 1, 0.5));
    EXPECT_EQ(c[3], AcGePoint3d(1, 1, 0));
}

TEST_F(MeshOutputTest, TwoTrianglesSharingAnEdgeGiveFiveLines) {
    ON_Mesh mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 2}, {0, 2, 3, 3}});
    EXPECT_EQ(CreateMeshEdgeLines(mesh, CString(), AcCmColor()), 1);
    auto lines = ModelSpaceOf<AcDbLine>();
    ASSERT_EQ(lines.size(), 5u);
    // Two triangles have six sides, and the shared diagonal 0-2 is drawn once, which leaves five
    // lines. The diagonal is about 1.414 long and the outer sides are 1, so a limit of 1.1 tells
    // them apart.
    int diagonals = 0;
    for (auto* line : lines) {
        double length = line->startPoint().distanceTo(line->endPoint());
        EXPECT_GT(length, 0.99);
        if (length > 1.1) ++diagonals;
    }
    EXPECT_EQ(diagonals, 1);
}

TEST_F(MeshOutputTest, FaceWithAnIndexOutsideTheVerticesIsSkipped) {
    // Only the first face is usable: with three vertices, 7 lies past the end and -1 before the
    // start. The other two must vanish from all three forms, leaving one face and the three edges
    // of one triangle.
    ON_Mesh mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 1, 2, 2}, {0, 1, 7, 7}, {-1, 0, 1, 1}});
    AcDbSubDMesh entity;
    FillSubDMesh(mesh, &entity);
    EXPECT_EQ(std::vector<int>(entity.faceArray().begin(), entity.faceArray().end()), (std::vector<int>{3, 0, 1, 2}));
    Create3dFaces(mesh, CString(), AcCmColor());
    CreateMeshEdgeLines(mesh, CString(), AcCmColor());
    EXPECT_EQ(ModelSpaceOf<AcDbFace>().size(), 1u);
    EXPECT_EQ(ModelSpaceOf<AcDbLine>().size(), 3u);
}

// A 3 x 3 grid of points 1 cm apart at georeferenced coordinates, as
// double-precision vertices (as float32 every row would collapse onto one
// or two points), plus a copy of vertex 4 that a face uses.
ON_Mesh GeoreferencedGrid() {
    ON_Mesh mesh;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            mesh.m_dV.Append(ON_3dPoint(512345.678 + 0.01 * c, 5401234.567 + 0.01 * r, 300.0 + 0.001 * (r + c)));
    mesh.m_dV.Append(mesh.m_dV[4]);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            const int corner = r * 3 + c;
            // Only corner 0 makes corner + 4 equal to 4, so the first face becomes {0, 1, 9, 3}.
            // The other three use the original vertex 4 or do not touch the copy's edges, for
            // example {1, 2, 5, 4} for corner 1.
            const int centre = corner + 4 == 4 ? 9 : corner + 4;  // the first cell uses the copy
            mesh.m_F.Append(ON_MeshFace{{corner, corner + 1, centre, corner + 3}});
        }
    return mesh;
}

AcGePoint3d At(const ON_3dPoint& p) { return AcGePoint3d(p.x, p.y, p.z); }

TEST_F(MeshOutputTest, EveryFormWritesTheDoublePrecisionVertices) {
    ON_Mesh mesh = GeoreferencedGrid();
    ASSERT_TRUE(mesh.HasDoublePrecisionVertices());

    AcDbSubDMesh entity;
    FillSubDMesh(mesh, &entity);
    // Nine grid points plus the copy: the subdivision mesh does not merge coincident vertices.
    ASSERT_EQ(entity.vertices().length(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(entity.vertices()[i], At(mesh.m_dV[i])) << i;

    Create3dFaces(mesh, CString(), AcCmColor());
    auto faces = ModelSpaceOf<AcDbFace>();
    ASSERT_EQ(faces.size(), 4u);
    for (int f = 0; f < 4; ++f) {
        // Collects exact coordinates, so two corners that fall together shrink the set below four.
        // Near 5401234 neighbouring float32 values are 0.5 apart, far more than the 0.01 between
        // rows.
        std::set<std::tuple<double, double, double>> corners;
        for (Adesk::UInt16 k = 0; k < 4; ++k) {
            AcGePoint3d corner;
            faces[f]->getVertexAt(k, corner);
            EXPECT_EQ(corner, At(mesh.m_dV[mesh.m_F[f].vi[k]])) << f << "/" << k;
            corners.emplace(corner.x, corner.y, corner.z);
        }
        EXPECT_EQ(corners.size(), 4u) << "face " << f << " is degenerate";
    }

    CreateMeshEdgeLines(mesh, CString(), AcCmColor());
    auto lines = ModelSpaceOf<AcDbLine>();
    // Three rows and three columns of two edges each make 12. If vertex 9 were kept apart from
    // vertex 4, the edges 1-9 and 9-3 would be added and the count would be 14.
    ASSERT_EQ(lines.size(), 12u);  // the copy of vertex 4 shares its edges
    for (auto* line : lines) {
        const double length = line->startPoint().distanceTo(line->endPoint());
        // Neighbours differ by 0.01 in x or y and 0.001 in z, a length of about 0.01005. The
        // limits leave room for rounding at these large coordinates.
        EXPECT_GT(length, 0.0099);
        EXPECT_LT(length, 0.0101);
    }

    CreateMeshVertexPoints(mesh, CString(), AcCmColor());
    auto points = ModelSpaceOf<AcDbPoint>();
    // One point for each place: vertex 9 lies on vertex 4 and gets no point of its own, and the
    // first nine keep their order.
    ASSERT_EQ(points.size(), 9u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(points[i]->position(), At(mesh.m_dV[i])) << i;
}

}  // namespace
