// pixgen: writes synthetic PIX scans for samples, tests and benchmarks.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "PixWriter.h"
#include "PixgenOptions.h"
#include "ScanShapes.h"
#include "fileio/interrupt_cleanup.h"

// Parses, builds the scan, moves it and writes it, with one pix::Scan carrying either a grid or
// meshes. Returns 0 after writing or showing help, 1 when writing fails, and UsageError's result
// for bad arguments.
int main(int argc, char** argv) {
    using namespace pixgen;
    // An interrupt leaves no temporary file beside the output.
    fileio::CleanUpOnInterrupt();
    Options options;
    std::string error;
    if (!ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error))
        return cmdline::UsageError(kUsage, error, std::cerr);
    // Must come before the shapes are built, since a help request leaves the kind and output
    // unset.
    if (options.help) {
        std::cout << kUsage.help;
        return 0;
    }
    // Each side falls back separately: a relief with only --rows 50 is 50 x 40.
    auto size = [&](int defaultRows, int defaultColumns, int& rows, int& columns) {
        rows = options.rows > 0 ? options.rows : defaultRows;
        columns = options.columns > 0 ? options.columns : defaultColumns;
    };
    // Zero counts as given, so --noise 0 turns noise off, while the initial -1 selects `own`.
    auto noise = [&](double own) { return options.noise >= 0 ? options.noise : own; };
    int rows = 0, columns = 0;
    pix::Scan scan;
    switch (options.kind) {
        case ShapeKind::Relief:
            size(30, 40, rows, columns);
            scan = MakeRelief(rows, columns, options.seed, noise(kReliefNoise), options.holes);
            break;
        case ShapeKind::Turntable:
            size(24, 37, rows, columns);
            // Tested after defaults are filled in, so only an explicit --columns 1 fails; the last
            // column has to repeat the first.
            if (columns < 2) return cmdline::UsageError(kUsage, "a turntable scan needs at least 2 columns", std::cerr);
            scan = MakeTurntable(rows, columns, options.seed, noise(kTurntableNoise), options.holes);
            break;
        case ShapeKind::Cylinder:
            size(20, 25, rows, columns);
            scan = MakeCylinder(rows, columns, options.seed, noise(kCylinderNoise), options.holes);
            break;
        case ShapeKind::Meshes:
            scan.meshes = MakeMeshes(options.count, options.triangles, options.seed);
            break;
    }
    // The offset adds to the origin a shape already has: a cylinder starting at x = -22.5 and
    // moved by 1000 starts at 977.5.
    if (scan.grid)
        MoveGrid(scan, options.origin);
    else
        MoveMeshes(scan.meshes, options.origin);
    if (!pix::WritePix(scan, options.write, options.output, error)) {
        std::fprintf(stderr, "pixgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
