/*
 * Checks the mesh made from a grid of points: a vertex for each point in row-major order, a quad
 * for each cell, and a topology that joins coinciding vertices. Closed rows keep their repeated
 * seam point as a vertex, so only the topology shows whether the band closes. The later tests
 * cover refused shapes, a mesh that already held something, and coordinates too large for single
 * precision to tell neighbours apart.
 */
#include <gtest/gtest.h>

#include "GridFixtures.h"
#include "TLVPoint.h"

TEST(PointMatrixToMesh, OneVertexPerPointAndOneQuadPerCell) {
    const int rows = 3, columns = 4;
    const ON_3dPointArray points = OpenGrid(rows, columns);
    ON_Mesh mesh;
    ASSERT_EQ(TLVPoint::PointMatrixToMesh(rows, columns, points, mesh), 1);

    ASSERT_EQ(mesh.m_V.Count(), 12);
    EXPECT_EQ(mesh.m_V.Capacity(), 12);
    // The grid's coordinates are small whole numbers, which floats hold exactly, so the vertices
    // can be compared without a tolerance.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(ON_3dPoint(mesh.m_V[i]), points[i]) << i;

    ASSERT_EQ(mesh.m_F.Count(), 6);
    EXPECT_EQ(mesh.m_F.Capacity(), 6);
    // Cell (1, 2): corners (1,2), (1,3), (2,3), (2,2).
    const ON_MeshFace& f = mesh.m_F[1 * 3 + 2];
    // With 4 columns, corner (1, 2) is vertex 1 * 4 + 2 = 6; the order goes around the cell, so
    // the row below is met from right to left.
    EXPECT_EQ(f.vi[0], 6);
    EXPECT_EQ(f.vi[1], 7);
    EXPECT_EQ(f.vi[2], 11);
    EXPECT_EQ(f.vi[3], 10);
    for (int i = 0; i < mesh.m_F.Count(); ++i) EXPECT_TRUE(mesh.m_F[i].IsQuad()) << i;
    EXPECT_TRUE(mesh.IsValid());

    const ON_MeshTopology& top = mesh.Topology();
    EXPECT_EQ(top.m_topv.Count(), 12);
    // 9 row and 8 column edges make 17: a side shared by two quads counts once.
    EXPECT_EQ(top.m_tope.Count(), rows * (columns - 1) + (rows - 1) * columns);
}

TEST(PointMatrixToMesh, ClosedRowsCloseAroundInTheTopology) {
    const int rows = 3, ring = 6;
    const ON_3dPointArray points = ClosedRowGrid(rows, ring);
    ON_Mesh mesh;
    ASSERT_EQ(TLVPoint::PointMatrixToMesh(rows, ring + 1, points, mesh), 1);
    EXPECT_EQ(mesh.m_V.Count(), rows * (ring + 1));  // seam points kept as vertices
    EXPECT_EQ(mesh.m_F.Count(), (rows - 1) * ring);

    const ON_MeshTopology& top = mesh.Topology();
    EXPECT_EQ(top.m_topv.Count(), rows * ring);
    // A band closed around: every row ring has `ring` edges, every column
    // between neighbouring rows one edge, the seam column counted once.
    EXPECT_EQ(top.m_tope.Count(), rows * ring + (rows - 1) * ring);
    // No boundary edge runs up the seam: every column edge has two faces.
    for (int e = 0; e < top.m_tope.Count(); ++e) {
        const ON_MeshTopologyEdge& edge = top.m_tope[e];
        // ClosedRowGrid puts row r at height r, so dz is 0 along a row and 1 or -1 along a column.
        // Row edges are passed over because those of the first and last rows border one face only.
        const double dz =
            mesh.m_V[top.m_topv[edge.m_topvi[0]].m_vi[0]].z - mesh.m_V[top.m_topv[edge.m_topvi[1]].m_vi[0]].z;
        if (dz != 0.0) {
            EXPECT_EQ(edge.m_topf_count, 2) << e;
        }
    }
    // The seam vertex of row 1 stands for columns 0 and `ring` of that row.
    const ON_MeshTopologyVertex& seam = top.m_topv[top.m_topv_map[ring + 1]];
    ASSERT_EQ(seam.m_v_count, 2);
    EXPECT_EQ(seam.m_vi[0], ring + 1);
    EXPECT_EQ(seam.m_vi[1], 2 * ring + 1);
}

TEST(PointMatrixToMesh, SingleRowOrColumnGivesVerticesOnly) {
    const struct {
        int rows;
        int columns;
    } shapes[] = {{1, 5}, {5, 1}, {1, 1}};
    for (const auto& s : shapes) {
        ON_Mesh mesh;
        ASSERT_EQ(TLVPoint::PointMatrixToMesh(s.rows, s.columns, OpenGrid(s.rows, s.columns), mesh), 1);
        EXPECT_EQ(mesh.m_V.Count(), s.rows * s.columns);
        EXPECT_EQ(mesh.m_F.Count(), 0);
        EXPECT_EQ(mesh.Topology().m_tope.Count(), 0);
    }
}

TEST(PointMatrixToMesh, RefusesInconsistentShapesAndLeavesTheMeshEmpty) {
    // Some shapes are wrong although their product fits: -3 * -4 is 12, the number of points
    // given, and 65536 * 65536 is 0 when cut to 32 bits, again the number given.
    for (const BadShape& bad : kBadShapes) {
        ON_3dPointArray points;
        for (int i = 0; i < bad.pointCount; ++i) points.Append(ON_3dPoint(i, 0, 0));
        ON_Mesh mesh;
        TLVPoint::PointMatrixToMesh(2, 2, OpenGrid(2, 2), mesh);  // something to replace
        EXPECT_EQ(TLVPoint::PointMatrixToMesh(bad.rows, bad.columns, points, mesh), 0) << bad.why;
        EXPECT_EQ(mesh.m_V.Count(), 0) << bad.why;
        EXPECT_EQ(mesh.m_F.Count(), 0) << bad.why;
    }
}

TEST(PointMatrixToMesh, ReplacesWhatTheMeshHeld) {
    ON_Mesh mesh;
    ASSERT_EQ(TLVPoint::PointMatrixToMesh(3, 3, OpenGrid(3, 3), mesh), 1);
    // Asking for the topology here makes the mesh build it for 9 points, so the second conversion
    // has an old one to discard.
    ASSERT_EQ(mesh.Topology().m_topv.Count(), 9);
    ASSERT_EQ(TLVPoint::PointMatrixToMesh(2, 2, OpenGrid(2, 2), mesh), 1);
    EXPECT_EQ(mesh.m_V.Count(), 4);
    EXPECT_EQ(mesh.m_F.Count(), 1);
    EXPECT_EQ(mesh.Topology().m_topv.Count(), 4);  // no stale topology
}

// Far from the origin, points 1 cm apart are distinct only in double
// precision: the mesh keeps the grid's doubles, and its topology merges the
// seam of closed rows and nothing else.
TEST(PointMatrixToMesh, GeoreferencedGridKeepsItsDoublesAndItsNeighboursApart) {
    // Near 5401234 neighbouring floats are 0.5 apart, and near 512345 about 0.03, so a topology
    // built from the float vertices would merge points 1 cm apart.
    const ON_3dVector offset(512345.678, 5401234.567, 300.0);
    struct Grid {
        const char* name;
        int rows, columns;
        ON_3dPointArray points;
        int distinct;
    };
    ON_3dPointArray terrain;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) terrain.Append(ON_3dPoint(0.01 * c, 0.01 * r, 0.001 * r * c) + offset);
    ON_3dPointArray turntable = ClosedRowGrid(3, 8);
    // Both copies of a seam point go through the same arithmetic and stay equal, so 27 points give
    // 3 * 8 = 24 distinct places.
    for (int i = 0; i < turntable.Count(); ++i) turntable[i] = ON_3dPoint(0.01 * ON_3dVector(turntable[i])) + offset;
    const Grid grids[] = {{"terrain", 4, 5, terrain, 20}, {"turntable", 3, 9, turntable, 24}};
    for (const Grid& grid : grids) {
        SCOPED_TRACE(grid.name);
        ON_Mesh mesh;
        ASSERT_EQ(TLVPoint::PointMatrixToMesh(grid.rows, grid.columns, grid.points, mesh), 1);
        ASSERT_TRUE(mesh.HasDoublePrecisionVertices());
        ASSERT_EQ(mesh.m_V.Count(), grid.points.Count());
        for (int i = 0; i < grid.points.Count(); ++i) {
            EXPECT_EQ(mesh.Vertex(i), grid.points[i]) << i;
            EXPECT_EQ(mesh.m_V[i], ON_3fPoint(grid.points[i])) << i;
        }
        EXPECT_EQ(mesh.Topology().m_topv.Count(), grid.distinct);
    }
}
