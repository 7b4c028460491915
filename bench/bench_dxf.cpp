// Drawing database and DXF output: saving a million points, saving one mesh
// of a 1000 x 1000 grid (each as ASCII and as binary DXF), and creating and
// appending a million points.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "cad/cstring.h"
#include "cad/db.h"
#include "cad/dbents.h"

namespace {

// Builds drawings in memory and times writing them out as DXF, or times the building itself. A
// save benchmark fills its database before the loop starts, SaveLoop then writes it over the same
// target file in each iteration, and the benchmark removes that file at the end. The fill helpers
// reach model space through OpenModelSpace, which closes the block table but hands the record back
// open for write, so its caller has to close it.
AcDbBlockTableRecord* OpenModelSpace(AcDbDatabase& db) {
    AcDbBlockTable* table = nullptr;
    db.getBlockTable(table, AcDb::kForRead);
    AcDbBlockTableRecord* space = nullptr;
    table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
    table->close();
    return space;
}

// Points spread over a scan-sized area with values that need all their digits.
void AddPoints(AcDbDatabase& db, int count) {
    AcDbBlockTableRecord* space = OpenModelSpace(db);
    for (int i = 0; i < count; ++i) {
        // For i = 1000 this gives x = 1.1, y back at 1234.5678 because it repeats every 1000
        // points, and z = 0.37 * 30 = 11.1.
        auto* point = new AcDbPoint(AcGePoint3d(0.001 * i + 0.1, 1234.5678 - 1e-4 * (i % 1000), 0.37 * (i % 97)));
        space->appendAcDbEntity(point);
        // Closed, not deleted: after the append the database owns the point.
        point->close();
    }
    space->close();
}

void AddGridMesh(AcDbDatabase& db, int rows, int columns) {
    AcGePoint3dArray vertices;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            vertices.append(AcGePoint3d(0.25 * c, 0.25 * r, 0.01 * ((r * 7 + c * 3) % 101)));
    AcArray<Adesk::Int32> faces;
    // Stopping one short in both directions keeps v + columns + 1 inside the vertex array; a
    // single row or column yields no faces.
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) {
            const int v = r * columns + c;
            // A face is its corner count followed by the indices going round the quad, so with
            // 1000 columns the first one reads 4, 0, 1, 1001, 1000.
            for (const int i : {4, v, v + 1, v + columns + 1, v + columns}) faces.append(i);
        }
    auto* mesh = new AcDbSubDMesh();
    mesh->setSubDMesh(vertices, faces, 0);
    AcDbBlockTableRecord* space = OpenModelSpace(db);
    space->appendAcDbEntity(mesh);
    space->close();
    mesh->close();
}

// An unset or empty TMPDIR falls back to /tmp. The process id keeps simultaneous runs apart, while
// benchmarks within one process share the name and so remove the file when done.
std::string TargetFile() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_dxf_" + std::to_string(getpid()) + ".dxf";
}

// The precision of a binary save.
constexpr int kBinary = -1;

// Saves DB once per iteration to TARGET with PRECISION and reports the file's
// bytes.
void SaveLoop(benchmark::State& state, AcDbDatabase& db, const std::string& target, int precision = 16) {
    const std::wstring path = cad::FromUtf8(target);
    for (auto _ : state) {
        if (db.dxfOut(path.c_str(), precision) != Acad::eOk) state.SkipWithError(db.lastSaveError().c_str());
    }
    // Every iteration saves the same drawing, so the last file's size stands for each of them. If
    // the file can't be opened, the byte figures are left out.
    if (FILE* f = std::fopen(target.c_str(), "rb")) {
        std::fseek(f, 0, SEEK_END);
        const long size = std::ftell(f);
        std::fclose(f);
        state.SetBytesProcessed(state.iterations() * size);
        state.counters["file_MB"] = static_cast<double>(size) / 1e6;
    }
}

void BM_DxfOutMillionPoints(benchmark::State& state) {
    AcDbDatabase db;
    AddPoints(db, 1'000'000);
    const std::string target = TargetFile();
    SaveLoop(state, db, target);
    std::remove(target.c_str());
    state.SetItemsProcessed(state.iterations() * 1'000'000);
}
// Wall-clock time includes waiting for the disk, which CPU time would miss.
BENCHMARK(BM_DxfOutMillionPoints)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DxfOutMillionPointsBinary(benchmark::State& state) {
    AcDbDatabase db;
    AddPoints(db, 1'000'000);
    const std::string target = TargetFile();
    SaveLoop(state, db, target, kBinary);
    std::remove(target.c_str());
    state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_DxfOutMillionPointsBinary)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same text thrown away: formatting without the disk.
void BM_DxfOutMillionPointsToDevNull(benchmark::State& state) {
    AcDbDatabase db;
    AddPoints(db, 1'000'000);
    for (auto _ : state) {
        // There is no file to measure afterwards, so this loop does without SaveLoop and reports
        // points per second only.
        if (db.dxfOut(L"/dev/null") != Acad::eOk) state.SkipWithError(db.lastSaveError().c_str());
    }
    state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_DxfOutMillionPointsToDevNull)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DxfOutGridMesh1000(benchmark::State& state) {
    AcDbDatabase db;
    AddGridMesh(db, 1000, 1000);
    const std::string target = TargetFile();
    SaveLoop(state, db, target);
    std::remove(target.c_str());
}
BENCHMARK(BM_DxfOutGridMesh1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DxfOutGridMesh1000Binary(benchmark::State& state) {
    AcDbDatabase db;
    AddGridMesh(db, 1000, 1000);
    const std::string target = TargetFile();
    SaveLoop(state, db, target, kBinary);
    std::remove(target.c_str());
}
BENCHMARK(BM_DxfOutGridMesh1000Binary)->Unit(benchmark::kMillisecond)->UseRealTime();

// new, append to model space, close: the cost per entity of placing points.
void BM_CreateAndAppendMillionPoints(benchmark::State& state) {
    for (auto _ : state) {
        // Each iteration needs an empty database, or the points would pile up; creating and
        // deleting it stays off the clock.
        state.PauseTiming();
        auto db = std::make_unique<AcDbDatabase>();
        state.ResumeTiming();
        AddPoints(*db, 1'000'000);
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_CreateAndAppendMillionPoints)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
