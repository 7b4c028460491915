/*
 * Writes point arrays and mesh vertices as point entities and checks their number, order and exact
 * coordinates. Arrays give one point per element except for elements that are wholly unset, and
 * meshes give one point per distinct place. Empty input of either kind succeeds without writing.
 */
#include "point_output.h"

#include "host_fixture.h"

namespace {

class PointOutputTest : public HostTest {};

TEST_F(PointOutputTest, PointsAreWrittenInArrayOrderAtTheirCoordinates) {
    ON_3dPointArray points;
    EXPECT_EQ(CreatePoints(points, CString(), AcCmColor()), 1);
    EXPECT_TRUE(ModelSpace().empty());

    // 1e-300 would become zero in single precision, so the exact comparison shows that doubles are
    // kept throughout. The -0.0 below compares equal to 0.0, so its sign is not checked.
    points.Append(ON_3dPoint(1.5, -2.25, 1e-300));
    points.Append(ON_3dPoint(0.1, 0.2, 0.3));
    points.Append(ON_3dPoint(1e12, 7, -0.0));
    EXPECT_EQ(CreatePoints(points, CString(), AcCmColor()), 1);
    auto written = ModelSpaceOf<AcDbPoint>();
    ASSERT_EQ(written.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(written[i]->position().x, points[i].x);
        EXPECT_EQ(written[i]->position().y, points[i].y);
        EXPECT_EQ(written[i]->position().z, points[i].z);
    }
    EXPECT_EQ(points.Count(), 3);
}

TEST_F(PointOutputTest, MissingPointsOfAScanGiveNoPoint) {
    // Only a point that is unset as a whole is missing: one unset coordinate
    // is a (far) coordinate like any other.
    ON_3dPointArray points;
    points.Append(ON_3dPoint::UnsetPoint);
    points.Append(ON_3dPoint(1, 2, 3));
    points.Append(ON_3dPoint(ON_UNSET_VALUE, 5, 6));
    points.Append(ON_3dPoint::UnsetPoint);
    EXPECT_EQ(CreatePoints(points, CString(), AcCmColor()), 1);
    auto written = ModelSpaceOf<AcDbPoint>();
    // Four elements less the two wholly unset ones. The rest close up in order, so elements 1 and
    // 2 become points 0 and 1.
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0]->position(), AcGePoint3d(1, 2, 3));
    EXPECT_EQ(written[1]->position(), AcGePoint3d(ON_UNSET_VALUE, 5, 6));
}

TEST_F(PointOutputTest, MeshVertexPointsFollowTheTopologyNotTheVertexList) {
    // Two triangles sharing an edge, each with its own copies of the shared
    // vertices: six vertices at four places.
    ON_Mesh mesh;
    // Vertices 3 and 4 repeat 0 and 2, leaving the places of 0, 1, 2 and 5. One point per vertex
    // would give six.
    const float v[6][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (const auto& p : v) mesh.m_V.Append(ON_3fPoint(p[0], p[1], p[2]));
    mesh.m_F.Append(ON_MeshFace{{0, 1, 2, 2}});
    mesh.m_F.Append(ON_MeshFace{{3, 4, 5, 5}});
    EXPECT_EQ(CreateMeshVertexPoints(mesh, CString(), AcCmColor()), 1);
    auto written = ModelSpaceOf<AcDbPoint>();
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(static_cast<int>(written.size()), mesh.Topology().m_topv.Count());
}

TEST_F(PointOutputTest, MeshWithoutVerticesWritesNothing) {
    ON_Mesh mesh;
    EXPECT_EQ(CreateMeshVertexPoints(mesh, CString(), AcCmColor()), 1);
    EXPECT_TRUE(ModelSpace().empty());
}

}  // namespace
