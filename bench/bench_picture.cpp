// The PNG picture of a drawing against the DXF save of the same drawing: a
// 1000 x 1000 grid as one mesh, as a million points and as 2000 splines. Each
// pair runs on the same data; compare their real and process CPU times.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "cad/cstring.h"
#include "cad/db.h"
#include "cad/dbents.h"
#include "cad/picture.h"

namespace {

// Times drawing a picture of a database against saving that database as DXF. Mesh, Points and
// Splines each build a database from the same Height surface on a grid of kSide x kSide points.
// Picture and Save take one of these builders as a function pointer, call it once before the timed
// loop, write one target file over and over, and remove it at the end. PAIR registers both for one
// builder, so their results line up.
constexpr int kSide = 1000;

// A smooth wave of at most 2 either way, plus a small ripple from 0 to 0.1: r = 1, c = 2 gives 13
// % 11 = 2, which adds 0.02.
double Height(int r, int c) { return 2.0 * std::sin(c * 0.01) * std::cos(r * 0.013) + 0.01 * ((r * 7 + c * 3) % 11); }

// Takes an entity made with new and leaves it closed and owned by the database, so the caller must
// not use or delete the pointer afterwards.
void Append(AcDbDatabase& db, AcDbEntity* entity) {
    AcDbBlockTable* table = nullptr;
    db.getBlockTable(table, AcDb::kForRead);
    AcDbBlockTableRecord* space = nullptr;
    table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
    table->close();
    space->appendAcDbEntity(entity);
    space->close();
    entity->close();
}

std::unique_ptr<AcDbDatabase> Mesh() {
    auto db = std::make_unique<AcDbDatabase>();
    AcGePoint3dArray vertices;
    // Row by row, so that point (r, c) has the index r * kSide + c the faces below rely on.
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) vertices.append(AcGePoint3d(0.25 * c, 0.25 * r, Height(r, c)));
    AcArray<Adesk::Int32> faces;
    for (int r = 0; r + 1 < kSide; ++r)
        for (int c = 0; c + 1 < kSide; ++c) {
            const int v = r * kSide + c;
            for (const int i : {4, v, v + 1, v + kSide + 1, v + kSide}) faces.append(i);
        }
    auto* mesh = new AcDbSubDMesh();
    mesh->setSubDMesh(vertices, faces, 0);
    Append(*db, mesh);
    return db;
}

std::unique_ptr<AcDbDatabase> Points() {
    auto db = std::make_unique<AcDbDatabase>();
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) Append(*db, new AcDbPoint(AcGePoint3d(0.25 * c, 0.25 * r, Height(r, c))));
    return db;
}

// A cubic spline along every row and every column, a control point per grid point.
std::unique_ptr<AcDbDatabase> Splines() {
    auto db = std::make_unique<AcDbDatabase>();
    AcGeDoubleArray knots;
    // A cubic needs control points + 4 knots, here 1004. The clamp gives 0 four times, then 1 to
    // 996, then 997 four times, which makes the curve start and end on its outer control points.
    // All the splines share this list.
    for (int i = 0; i < kSide + 4; ++i) knots.append(std::clamp(i - 3, 0, kSide - 3));
    for (int line = 0; line < 2 * kSide; ++line) {
        AcGePoint3dArray control;
        for (int i = 0; i < kSide; ++i) {
            const int r = line < kSide ? line : i, c = line < kSide ? i : line - kSide;
            control.append(AcGePoint3d(0.25 * c, 0.25 * r, Height(r, c)));
        }
        auto* spline = new AcDbSpline();
        // Not rational, closed or periodic, hence the empty weight array.
        spline->setNurbsData(3, false, false, false, control, knots, AcGeDoubleArray());
        Append(*db, spline);
    }
    return db;
}

std::string Target(const char* extension) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_picture_" + std::to_string(getpid()) + extension;
}

void Picture(benchmark::State& state, std::unique_ptr<AcDbDatabase> (*make)()) {
    const auto db = make();
    const std::string target = Target(".png");
    std::string error;
    for (auto _ : state) {
        if (cad::picture::SavePng(*db, target, cad::picture::kDefaultWidth, cad::picture::kDefaultHeight,
                                  cad::picture::ViewDirection::SouthEastIso, error) != Acad::eOk)
            state.SkipWithError(error.c_str());
    }
    std::remove(target.c_str());
}

void Save(benchmark::State& state, std::unique_ptr<AcDbDatabase> (*make)()) {
    const auto db = make();
    const std::string target = Target(".dxf");
    const std::wstring path = cad::FromUtf8(target);
    for (auto _ : state) {
        if (db->dxfOut(path.c_str()) != Acad::eOk) state.SkipWithError(db->lastSaveError().c_str());
    }
    std::remove(target.c_str());
}

// Process CPU time adds up the work of all threads, so a gap between it and real time shows
// parallel work. The last semicolon is left to the place of use.
#define PAIR(name, make)                                                                                           \
    BENCHMARK_CAPTURE(Picture, name, make)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime(); \
    BENCHMARK_CAPTURE(Save, name, make)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()

PAIR(GridMesh, Mesh);
PAIR(MillionPoints, Points);
PAIR(GridSplines, Splines);

}  // namespace

BENCHMARK_MAIN();
