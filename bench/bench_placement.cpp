// Entity creation as the module does it: PlaceEntity on a million new points,
// and the point, face and line output routines over a 1000 x 1000 grid, each
// into a fresh drawing (the drawing's teardown is timed apart).
#include <benchmark/benchmark.h>

#include <memory>

#include "TLVPoint.h"
#include "bench_grid.h"
#include "cad/db.h"
#include "cad/dbents.h"
#include "line_output.h"
#include "mesh_output.h"
#include "placement.h"
#include "point_output.h"

namespace {

// Times the routines that turn points, meshes and lines into drawing entities. Input geometry is
// built before the loop, and InFreshDrawing then gives each iteration an empty database, makes it
// the working one and times only the fill callback. The callbacks are handed no database, so the
// working database must be set before they run. The deletion benchmark turns this round: it fills
// the drawing off the clock and times its removal.
constexpr int kSide = 1000;

// A fresh working drawing per iteration; its deletion is not timed.
template <class Fill>
void InFreshDrawing(benchmark::State& state, Fill fill) {
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        state.ResumeTiming();
        fill();
        state.PauseTiming();
        // Unset before the database is freed, so that the host is not left holding a pointer to a
        // deleted drawing.
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        db.reset();
        state.ResumeTiming();
    }
}

void BM_PlaceEntityMillionPoints(benchmark::State& state) {
    InFreshDrawing(state, [] {
        for (int i = 0; i < kSide * kSide; ++i) {
            auto* point = new AcDbPoint(AcGePoint3d(i, 0.5 * i, 0));
            PlaceEntity(point, CString(), AcCmColor(), nullptr);
            // PlaceEntity leaves the point open, so closing it falls to the caller and is part of
            // the timed cost.
            point->close();
        }
    });
    // The 64-bit iteration count comes first, so the whole product is computed in 64 bits.
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_PlaceEntityMillionPoints)->Unit(benchmark::kMillisecond);

void BM_CreatePointsGrid(benchmark::State& state) {
    const ON_3dPointArray points = MakeGrid(kSide, kSide);
    InFreshDrawing(state, [&] { CreatePoints(points, CString(), AcCmColor()); });
    state.SetItemsProcessed(state.iterations() * points.Count());
}
BENCHMARK(BM_CreatePointsGrid)->Unit(benchmark::kMillisecond);

void BM_Create3dFacesGrid(benchmark::State& state) {
    const ON_3dPointArray points = MakeGrid(kSide, kSide);
    ON_Mesh mesh;
    // Meshing happens once, outside the timed part, so the result covers entity output alone.
    TLVPoint::PointMatrixToMesh(kSide, kSide, points, mesh);
    InFreshDrawing(state, [&] { Create3dFaces(mesh, CString(), AcCmColor()); });
    // Counts faces, whereas BM_CreateSubDMeshGrid counts vertices; the two item rates are in
    // different units.
    state.SetItemsProcessed(state.iterations() * mesh.m_F.Count());
}
BENCHMARK(BM_Create3dFacesGrid)->Unit(benchmark::kMillisecond);

void BM_CreateSubDMeshGrid(benchmark::State& state) {
    const ON_3dPointArray points = MakeGrid(kSide, kSide);
    ON_Mesh mesh;
    TLVPoint::PointMatrixToMesh(kSide, kSide, points, mesh);
    InFreshDrawing(state, [&] { CreateMeshEntity(mesh, 0, CString(), AcCmColor()); });
    state.SetItemsProcessed(state.iterations() * mesh.m_V.Count());
}
BENCHMARK(BM_CreateSubDMeshGrid)->Unit(benchmark::kMillisecond);

void BM_CreateLinesGrid(benchmark::State& state) {
    const ON_3dPointArray points = MakeGrid(kSide, kSide);
    ON_ClassArray<ON_Line> rows, columns;
    TLVPoint::PointMatrixToLines(kSide, kSide, points, rows, columns);
    // Both sets of lines go into the same drawing, and the item count below adds them up.
    InFreshDrawing(state, [&] {
        CreateLines(rows, CString(), AcCmColor());
        CreateLines(columns, CString(), AcCmColor());
    });
    state.SetItemsProcessed(state.iterations() * (rows.Count() + columns.Count()));
}
BENCHMARK(BM_CreateLinesGrid)->Unit(benchmark::kMillisecond);

// Dropping a drawing of a million points, as the host does when it stops.
void BM_DeleteMillionPointDrawing(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        // Filling is setup here, so it runs while the clock is paused.
        for (int i = 0; i < kSide * kSide; ++i) CreatePoint(ON_3dPoint(i, 0, 0), CString(), AcCmColor());
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        state.ResumeTiming();
        // The only timed step. It leaves db null, so nothing is left to free when the iteration's
        // scope ends.
        db.reset();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_DeleteMillionPointDrawing)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
