// Grid conversions of Tessaline on scan-sized grids, complete and with 10 %
// of the points missing, and the topology that the mesh output builds on the
// converted mesh.
#include <benchmark/benchmark.h>

#include "TLVPoint.h"
#include "bench_grid.h"
#include "opennurbs.h"

namespace {

void BM_PointMatrixToMesh(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const ON_3dPointArray points = MakeGridWithHoles(n, n, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        ON_Mesh mesh;
        benchmark::DoNotOptimize(TLVPoint::PointMatrixToMesh(n, n, points, mesh));
        benchmark::DoNotOptimize(mesh.m_F.Array());
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_PointMatrixToMesh)
    ->ArgNames({"side", "missing_percent"})
    ->Args({1000, 0})
    ->Args({1000, 10})
    ->Unit(benchmark::kMillisecond);

void BM_PointMatrixToLines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const ON_3dPointArray points = MakeGridWithHoles(n, n, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        ON_ClassArray<ON_Line> first, second;
        benchmark::DoNotOptimize(TLVPoint::PointMatrixToLines(n, n, points, first, second));
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_PointMatrixToLines)
    ->ArgNames({"side", "missing_percent"})
    ->Args({1000, 0})
    ->Args({1000, 10})
    ->Unit(benchmark::kMillisecond);

void BM_PointMatrixToPolylines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const ON_3dPointArray points = MakeGridWithHoles(n, n, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        ON_ClassArray<ON_Polyline> first, second;
        benchmark::DoNotOptimize(TLVPoint::PointMatrixToPolylines(n, n, points, first, second));
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_PointMatrixToPolylines)
    ->ArgNames({"side", "missing_percent"})
    ->Args({1000, 0})
    ->Args({1000, 10})
    ->Unit(benchmark::kMillisecond);

// Topology of the grid mesh; 1415 x 1415 points give about two million faces.
void BM_GridMeshTopology(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ON_Mesh mesh;
    TLVPoint::PointMatrixToMesh(n, n, MakeGrid(n, n), mesh);
    for (auto _ : state) {
        mesh.DestroyTopology();
        benchmark::DoNotOptimize(mesh.Topology().m_tope.Count());
    }
    state.SetItemsProcessed(state.iterations() * mesh.FaceCount());
}
BENCHMARK(BM_GridMeshTopology)->Arg(1000)->Arg(1415)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
