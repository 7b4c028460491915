// Fitting curves through a height-grid (TLVPoint::PointMatrixToNurbsCurves)
// and classifying them (TLVCurve) as curve output does, for square grids of
// growing side; and one curve through a growing number of points. Time per
// point should stay flat as the sizes grow.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "TLVCurve.h"
#include "TLVPoint.h"
#include "opennurbs.h"

namespace {

enum Surface { kWavy, kCylinder };

// A height-grid of side x side points. kWavy: a smooth surface with 1e-4
// relative measurement noise (every curve a spline). kCylinder: a section of
// a cylinder lying along y (rows arcs, columns lines), the worst case for the
// classifier, which then examines every curve in full.
ON_3dPointArray HeightGrid(int side, Surface surface) {
    ON_3dPointArray points(static_cast<std::size_t>(side) * side);
    std::mt19937 random(1);
    std::normal_distribution<double> noise(0.0, 1e-4 * 100.0);
    const double step = 100.0 / (side - 1);
    const double radius = 60.0;
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            const double x = c * step;
            const double y = r * step;
            double z;
            if (surface == kWavy) {
                z = 5.0 * std::sin(0.07 * x) * std::cos(0.05 * y) + 0.02 * x + noise(random);
            } else {
                const double u = x - 50.0;
                z = std::sqrt(radius * radius - u * u);
            }
            points.Append(ON_3dPoint(x, y, z));
        }
    }
    return points;
}

void BM_PointMatrixToNurbsCurves(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const ON_3dPointArray points = HeightGrid(side, kWavy);
    for (auto _ : state) {
        ON_ClassArray<ON_NurbsCurve> first, second;
        TLVPoint::PointMatrixToNurbsCurves(side, side, points, first, second);
        benchmark::DoNotOptimize(first.Count() + second.Count());
    }
    const double count = static_cast<double>(side) * side;
    state.SetComplexityN(static_cast<int64_t>(count));
    state.counters["points"] = count;
    state.counters["per_point"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The 1000 x 1000 grid with 10 % of its points missing, scattered: about
// 20 % more, shorter curves through 10 % fewer points than the complete grid.
void BM_PointMatrixToNurbsCurvesWithHoles(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    ON_3dPointArray points = HeightGrid(side, kWavy);
    for (int i = 0; i < points.Count(); ++i) {
        if ((static_cast<unsigned>(i) * 2654435761u >> 8) % 100 < 10) points[i] = ON_3dPoint::UnsetPoint;
    }
    for (auto _ : state) {
        ON_ClassArray<ON_NurbsCurve> first, second;
        TLVPoint::PointMatrixToNurbsCurves(side, side, points, first, second);
        benchmark::DoNotOptimize(first.Count() + second.Count());
    }
    state.counters["points"] = static_cast<double>(side) * side;
}

// Asks the classifier in curve output's order, stopping at the first yes.
int Classify(const ON_NurbsCurve& curve) {
    ON_Line line;
    ON_Circle circle;
    ON_Arc arc;
    ON_Polyline polyline;
    if (TLVCurve::IsLine(&curve, line) == 1) return 1;
    if (TLVCurve::IsCircle(&curve, circle) == 1) return 2;
    if (TLVCurve::IsArc(&curve, arc) == 1) return 3;
    if (TLVCurve::IsPolyline(&curve, polyline) == 1) return 4;
    return 0;
}

void ClassifyGrid(benchmark::State& state, Surface surface) {
    const int side = static_cast<int>(state.range(0));
    ON_ClassArray<ON_NurbsCurve> first, second;
    TLVPoint::PointMatrixToNurbsCurves(side, side, HeightGrid(side, surface), first, second);
    int kinds[5] = {};
    for (auto _ : state) {
        for (int i = 0; i < first.Count(); ++i) ++kinds[Classify(first[i])];
        for (int i = 0; i < second.Count(); ++i) ++kinds[Classify(second[i])];
    }
    const double count = static_cast<double>(side) * side;
    state.SetComplexityN(static_cast<int64_t>(count));
    state.counters["curves"] = first.Count() + second.Count();
    state.counters["per_point"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    const double runs = static_cast<double>(state.iterations());
    state.counters["splines"] = kinds[0] / runs;
    state.counters["lines"] = kinds[1] / runs;
    state.counters["arcs"] = kinds[3] / runs;
}

void BM_ClassifyWavyGridCurves(benchmark::State& state) { ClassifyGrid(state, kWavy); }
void BM_ClassifyCylinderGridCurves(benchmark::State& state) { ClassifyGrid(state, kCylinder); }

// One open curve through n points on a wavy line, and one closed ring of n
// points: the banded and the cyclic solve.
void FitOneCurve(benchmark::State& state, bool closed) {
    const int n = static_cast<int>(state.range(0));
    ON_3dPointArray points(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i < n; ++i) {
        const double a = ON_2PI * i / n;
        points.Append(closed ? ON_3dPoint(50.0 * std::cos(a), 50.0 * std::sin(a), std::sin(7.0 * a))
                             : ON_3dPoint(i * 0.1, std::sin(i * 0.01), std::cos(i * 0.003)));
    }
    if (closed) points.Append(points[0]);
    const int count = points.Count();
    for (auto _ : state) {
        ON_ClassArray<ON_NurbsCurve> first, second;
        TLVPoint::PointMatrixToNurbsCurves(1, count, points, first, second);
        benchmark::DoNotOptimize(first.Count());
    }
    state.SetComplexityN(count);
}

void BM_FitOpenCurve(benchmark::State& state) { FitOneCurve(state, false); }
void BM_FitClosedCurve(benchmark::State& state) { FitOneCurve(state, true); }

}  // namespace

BENCHMARK(BM_PointMatrixToNurbsCurves)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_PointMatrixToNurbsCurvesWithHoles)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassifyWavyGridCurves)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ClassifyCylinderGridCurves)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_FitOpenCurve)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_FitClosedCurve)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
