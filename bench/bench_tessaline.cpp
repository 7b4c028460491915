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

// A conversion of the grid into two families (rows and columns) of CURVE.
template <class Curve>
using PairConversionFn = int (*)(int, int, const ON_3dPointArray&, ON_ClassArray<Curve>&, ON_ClassArray<Curve>&,
                                 const ON_ProgressCallback&);

template <class Curve>
void PairConversion(benchmark::State& state, PairConversionFn<Curve> convert) {
    const int n = static_cast<int>(state.range(0));
    const ON_3dPointArray points = MakeGridWithHoles(n, n, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        ON_ClassArray<Curve> first, second;
        benchmark::DoNotOptimize(convert(n, n, points, first, second, ON_ProgressCallback()));
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}

void BM_PointMatrixToLines(benchmark::State& state) { PairConversion<ON_Line>(state, TLVPoint::PointMatrixToLines); }
BENCHMARK(BM_PointMatrixToLines)
    ->ArgNames({"side", "missing_percent"})
    ->Args({1000, 0})
    ->Args({1000, 10})
    ->Unit(benchmark::kMillisecond);

void BM_PointMatrixToPolylines(benchmark::State& state) {
    PairConversion<ON_Polyline>(state, TLVPoint::PointMatrixToPolylines);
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
