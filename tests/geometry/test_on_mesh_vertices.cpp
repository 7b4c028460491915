// ON_Mesh's double-precision vertices (m_dV) and the single-precision ones
// (m_V) kept in step with them.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "opennurbs.h"

namespace {

constexpr double kEasting = 512345.678;
constexpr double kNorthing = 5401234.567;

// Three vertices 1 cm apart at georeferenced coordinates, written as doubles.
ON_Mesh GeoreferencedMesh() {
    ON_Mesh mesh;
    mesh.m_dV.Append(ON_3dPoint(kEasting, kNorthing, 300.0));
    mesh.m_dV.Append(ON_3dPoint(kEasting + 0.01, kNorthing, 300.0));
    mesh.m_dV.Append(ON_3dPoint(kEasting, kNorthing + 0.01, 300.004));
    mesh.SetTriangle(0, 0, 1, 2);
    return mesh;
}

void ExpectFloatsInStep(const ON_Mesh& mesh) {
    ASSERT_EQ(mesh.m_V.Count(), mesh.m_dV.Count());
    for (int i = 0; i < mesh.m_dV.Count(); ++i) EXPECT_EQ(mesh.m_V[i], ON_3fPoint(mesh.m_dV[i])) << i;
}

}  // namespace

TEST(OnMeshVertices, DoublesAreTheLocationsAndTheFloatsFollowThem) {
    const ON_Mesh mesh = GeoreferencedMesh();
    EXPECT_TRUE(mesh.HasDoublePrecisionVertices());
    EXPECT_EQ(mesh.VertexCount(), 3);
    EXPECT_EQ(mesh.m_V.Count(), 3);
    EXPECT_EQ(mesh.Vertex(1), ON_3dPoint(kEasting + 0.01, kNorthing, 300.0));
    ExpectFloatsInStep(mesh);
    EXPECT_TRUE(mesh.IsValid());

    // A mesh of floats only: no doubles, Vertex widens the float.
    ON_Mesh floats;
    floats.m_V.Append(ON_3fPoint(1.5f, 2.25f, 0.1f));
    EXPECT_FALSE(floats.HasDoublePrecisionVertices());
    EXPECT_EQ(floats.Vertex(0), ON_3dPoint(1.5, 2.25, double(0.1f)));
}

TEST(OnMeshVertices, SetVertexKeepsBothInStepAndAFloatWriteDropsTheDoubles) {
    ON_Mesh mesh;
    ASSERT_TRUE(mesh.SetVertex(0, ON_3dPoint(kEasting, kNorthing, 1)));
    ASSERT_TRUE(mesh.SetVertex(1, ON_3dPoint(kEasting + 0.01, kNorthing, 1)));
    EXPECT_TRUE(mesh.HasDoublePrecisionVertices());
    ExpectFloatsInStep(mesh);  // fills the floats

    // Once the floats are filled, both change together.
    ASSERT_TRUE(mesh.SetVertex(1, ON_3dPoint(kEasting + 0.02, kNorthing, 2)));
    ASSERT_TRUE(mesh.SetVertex(2, ON_3dPoint(kEasting, kNorthing + 0.01, 3)));
    EXPECT_FALSE(mesh.SetVertex(4, ON_3dPoint(0, 0, 0)));
    EXPECT_EQ(mesh.Vertex(1), ON_3dPoint(kEasting + 0.02, kNorthing, 2));
    EXPECT_EQ(mesh.Vertex(2), ON_3dPoint(kEasting, kNorthing + 0.01, 3));
    ExpectFloatsInStep(mesh);

    // A float vertex makes the doubles wrong: they are dropped.
    ASSERT_TRUE(mesh.SetVertex(0, ON_3fPoint(7, 8, 9)));
    EXPECT_FALSE(mesh.HasDoublePrecisionVertices());
    EXPECT_EQ(mesh.m_V.Count(), 3);
    EXPECT_EQ(mesh.Vertex(0), ON_3dPoint(7, 8, 9));
    EXPECT_EQ(mesh.Vertex(1), ON_3dPoint(ON_3fPoint(ON_3dPoint(kEasting + 0.02, kNorthing, 2))));
    // ... and later double writes go to the floats only.
    ASSERT_TRUE(mesh.SetVertex(3, ON_3dPoint(1, 2, 3)));
    EXPECT_FALSE(mesh.HasDoublePrecisionVertices());
    EXPECT_EQ(mesh.m_V.Count(), 4);
}

TEST(OnMeshVertices, UpdatesAfterDirectWritesToEitherArray) {
    ON_Mesh mesh = GeoreferencedMesh();
    ExpectFloatsInStep(mesh);
    mesh.m_dV[0] = ON_3dPoint(1, 2, 3);
    EXPECT_EQ(mesh.m_V[0], ON_3fPoint(ON_3dPoint(kEasting, kNorthing, 300.0)));  // stale until updated
    mesh.UpdateSinglePrecisionVertices();
    ExpectFloatsInStep(mesh);

    mesh.m_V[2] = ON_3fPoint(4, 5, 6);
    mesh.UpdateDoublePrecisionVertices();
    EXPECT_EQ(mesh.Vertex(2), ON_3dPoint(4, 5, 6));
    EXPECT_EQ(mesh.Vertex(1), ON_3dPoint(ON_3fPoint(ON_3dPoint(kEasting + 0.01, kNorthing, 300.0))));

    mesh.DestroyDoublePrecisionVertices();
    EXPECT_FALSE(mesh.HasDoublePrecisionVertices());
    EXPECT_EQ(mesh.m_V.Count(), 3);
    EXPECT_EQ(mesh.m_V[2], ON_3fPoint(4, 5, 6));

    mesh.Destroy();
    EXPECT_EQ(mesh.m_V.Count(), 0);
    EXPECT_EQ(mesh.m_dV.Count(), 0);
}

// Copies and moves, also the moves of a growing array of meshes, keep each
// mesh's floats tied to its own doubles.
TEST(OnMeshVertices, CopiesAndMovesKeepTheDoublesAndTheirFloats) {
    ON_ClassArray<ON_Mesh> meshes;
    for (int m = 0; m < 20; ++m) {
        ON_Mesh& mesh = meshes.AppendNew();
        mesh.m_dV.Append(ON_3dPoint(kEasting + m, kNorthing, 0.001 * m));
        if (m % 2 == 1) ExpectFloatsInStep(mesh);  // some filled before the moves
    }
    for (int m = 0; m < 20; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(meshes[m].Vertex(0), ON_3dPoint(kEasting + m, kNorthing, 0.001 * m));
        ExpectFloatsInStep(meshes[m]);
    }

    ON_Mesh original = GeoreferencedMesh();
    ON_Mesh copy(original);
    original.m_dV[0] = ON_3dPoint(0, 0, 0);
    original.UpdateSinglePrecisionVertices();
    EXPECT_EQ(copy.Vertex(0), ON_3dPoint(kEasting, kNorthing, 300.0));
    ExpectFloatsInStep(copy);

    ON_Mesh moved(std::move(copy));
    EXPECT_TRUE(moved.HasDoublePrecisionVertices());
    ExpectFloatsInStep(moved);
    ON_Mesh assigned;
    assigned = moved;
    assigned.m_dV[1] = ON_3dPoint(5, 5, 5);
    assigned.UpdateSinglePrecisionVertices();
    EXPECT_EQ(moved.m_V[1], ON_3fPoint(ON_3dPoint(kEasting + 0.01, kNorthing, 300.0)));
    ExpectFloatsInStep(assigned);
    ON_Mesh taken;
    taken = std::move(assigned);
    EXPECT_EQ(taken.Vertex(1), ON_3dPoint(5, 5, 5));
    ExpectFloatsInStep(taken);
}

// The floats filled on first read: two threads that read a fresh mesh's m_V
// at once both see every vertex narrowed, and one copy is made. Many meshes,
// so that the two reads overlap on some of them; run under the sanitizers
// (ThreadSanitizer finds the unguarded fill of before on the first mesh).
TEST(OnMeshVertices, TwoThreadsReadingFirstBothSeeTheFloats) {
    constexpr int kMeshes = 200;
    constexpr int kVertices = 2000;
    std::vector<ON_Mesh> meshes(kMeshes);
    for (ON_Mesh& mesh : meshes)
        for (int i = 0; i < kVertices; ++i) mesh.m_dV.Append(ON_3dPoint(kEasting + i, kNorthing - i, 0.25 * i));
    std::atomic<int> wrong{0};
    std::atomic<int> ready{0};
    auto read = [&](bool fromEnd) {
        ++ready;
        while (ready.load() < 2) {
        }
        for (int m = 0; m < kMeshes; ++m) {
            const ON_Mesh& mesh = meshes[static_cast<size_t>(m)];
            const int i = fromEnd ? kVertices - 1 : 0;
            const ON_3fPoint* floats = mesh.m_V.Array();
            if (mesh.m_V.Count() != kVertices || floats == nullptr || mesh.m_V[i] != ON_3fPoint(mesh.m_dV[i]) ||
                floats[kVertices / 2] != ON_3fPoint(mesh.m_dV[kVertices / 2]))
                ++wrong;
        }
    };
    std::thread first(read, false);
    std::thread second(read, true);
    first.join();
    second.join();
    EXPECT_EQ(wrong.load(), 0);
    for (const ON_Mesh& mesh : meshes) {
        EXPECT_FALSE(mesh.m_V.IsPending());
        ExpectFloatsInStep(mesh);
    }
}
