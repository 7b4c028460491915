// pixgen: writes synthetic PIX scans for samples, tests and benchmarks.
#include <cstdio>
#include <string>
#include <vector>

#include "PixgenOptions.h"
#include "fileio/interrupt_cleanup.h"
#include "PixWriter.h"
#include "ScanShapes.h"

int main(int argc, char** argv) {
    using namespace pixgen;
    // An interrupt leaves no temporary file beside the output.
    fileio::CleanUpOnInterrupt();
    Options options;
    std::string error;
    if (!ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "pixgen: %s\n%s", error.c_str(), kUsage);
        return 1;
    }
    auto size = [&](int defaultRows, int defaultColumns, int& rows, int& columns) {
        rows = options.rows > 0 ? options.rows : defaultRows;
        columns = options.columns > 0 ? options.columns : defaultColumns;
    };
    auto Moved = [&](Grid grid) {
        MoveGrid(grid, options.origin);
        return grid;
    };
    int rows = 0, columns = 0;
    std::string bytes;
    switch (options.kind) {
    case ShapeKind::Relief:
        size(30, 40, rows, columns);
        bytes = FormatGrid(Moved(MakeRelief(rows, columns, options.seed, options.noise >= 0 ? options.noise : kReliefNoise, options.holes)), options.write);
        break;
    case ShapeKind::Turntable:
        size(24, 37, rows, columns);
        if (columns < 2) {
            std::fprintf(stderr, "pixgen: a turntable scan needs at least 2 columns\n");
            return 1;
        }
        bytes = FormatGrid(Moved(MakeTurntable(rows, columns, options.seed, options.noise >= 0 ? options.noise : kTurntableNoise, options.holes)), options.write);
        break;
    case ShapeKind::Cylinder:
        size(20, 25, rows, columns);
        bytes = FormatGrid(Moved(MakeCylinder(rows, columns, options.seed, options.noise >= 0 ? options.noise : kCylinderNoise, options.holes)), options.write);
        break;
    case ShapeKind::Meshes: {
        std::vector<Mesh> meshes = MakeMeshes(options.count, options.triangles, options.seed);
        MoveMeshes(meshes, options.origin);
        bytes = FormatMeshes(meshes, options.write);
        break;
    }
    }
    if (!WriteFile(options.output, bytes, error)) {
        std::fprintf(stderr, "pixgen: %s\n", error.c_str());
        return 2;
    }
    return 0;
}
