#pragma once
// The command line of pixgen.
#include <cstdint>
#include <string>
#include <vector>

#include "PixWriter.h"
#include "option_args.h"

namespace pixgen {

enum class ShapeKind { Relief, Turntable, Cylinder, Meshes };

struct Options {
    ShapeKind kind = ShapeKind::Relief;
    int rows = 0;     // 0: the kind's default
    int columns = 0;  // 0: the kind's default
    int count = 3;
    int triangles = 48;
    uint64_t seed = 1;
    double noise = -1;             // mm; negative: the shape's own
    double holes = 0;              // percent of the points missing; 0: a complete scan
    double origin[3] = {0, 0, 0};  // where the scan's own origin is placed
    pix::WriteOptions write{pix::Encoding::Ascii, pix::Scalar::Float32, "mm", {}, {}};
    std::string output;
    bool help = false;
};

// Parses `pixgen KIND [options] OUT.pix` (args without the program name). On
// a usage error returns false with `error` set.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

extern const cmdline::ProgramUsage kUsage;

}  // namespace pixgen
