/*
 * Turns pixgen's arguments into an Options record and holds the help text that goes with them. One
 * pass over the arguments stores option values as it meets them and sets operands aside; the kind
 * and the output file are taken from those operands once the pass is over. Failure travels through
 * the shared `error` string: as soon as it holds a message the pass ends, so the first mistake is
 * the one reported. Options that are not given keep the defaults set in the Options struct.
 */
#include "PixgenOptions.h"

#include <cmath>

#include "option_values.h"

namespace pixgen {

namespace {

// The defaults quoted here are plain text, not computed: grid sizes are set in main, noise sizes
// in ScanShapes.h, and the rest in Options, so a change there must be repeated here.
const char kHelp[] =
    "Usage: pixgen KIND [options] OUT.pix\n"
    "\n"
    "Writes a synthetic PIX scan, the same on every run for the same arguments,\n"
    "measured in mm (its header says units mm). The file is written beside OUT.pix\n"
    "and renamed over it at the end, so OUT.pix never holds half a file.\n"
    "\n"
    "  KIND: relief (height-grid), turntable (point-grid of a vase, closed rows),\n"
    "        cylinder (height-grid of a cylinder section), meshes\n"
    "\n"
    "The relief's hills (one in every 400 x 400 points), buildings (one in every\n"
    "500 x 500) and valley keep their size in points: a larger relief holds more\n"
    "of them, its detail growing with its width, and is the same ground as a\n"
    "smaller one of the same seed around its first corner (noise and holes apart).\n"
    "\n"
    "Options:\n"
    "  --rows N, --columns N     grid size (defaults: relief 30x40, turntable 24x37, cylinder 20x25)\n"
    "  --count N                 number of meshes (default 3)\n"
    "  --triangles N             about N faces in each sphere mesh (default 48)\n"
    "  --encoding ascii|binary   body encoding (default ascii)\n"
    "  --scalar float32|float64  number type of binary bodies, and the rounding of ASCII\n"
    "                            ones (default float32)\n"
    "  --origin X Y Z            moves the scan so that its own origin lies at X Y Z\n"
    "                            (also --origin=X,Y,Z; for georeferenced coordinates,\n"
    "                            with float64 or ascii)\n"
    "  --seed N                  noise seed (default 1)\n"
    "  --noise MM                measurement noise in mm, 0 for none\n"
    "                            (defaults: relief 0.02, turntable 0.05, cylinder 0.01)\n"
    "  --holes PERCENT           grids: miss about PERCENT % of the points as a scanner does\n"
    "                            (shadows, a handle's gap, dropouts), written as nan; default 0\n"
    "  --name TEXT               the scan's name\n"
    "  -h, --help                show this text\n"
    "\n"
    "Every option takes its value as the next argument or after '=' (--rows=30).\n"
    "Exit status: 0 written, 1 the file could not be written, 2 usage error.\n";

}  // namespace

// A const at namespace scope is local to its file by default; the extern declaration in
// PixgenOptions.h is what lets main link to this one.
const cmdline::ProgramUsage kUsage = {"pixgen", "Usage: pixgen KIND [options] OUT.pix", kHelp};

// `error` must be empty on entry, since a message already in it skips the loop and returns false.
// On failure `options` may hold the values read before the mistake, so callers should not use it
// then.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    std::vector<std::string> positional;
    bool ended = false;
    for (size_t i = 0; i < args.size() && error.empty(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        long long number = 0;
        // Without '=' find returns npos and substr keeps the whole argument, so `--rows=30` and
        // `--rows` both give `--rows`.
        const std::string name = arg.substr(0, arg.find('='));
        // A whole number in RANGE as the value of the option at hand.
        auto whole = [&](cmdline::WholeRange range) {
            return cmdline::TakeValue(args, i, name, value, error) &&
                   cmdline::ReadWhole(name, value, range, number, error);
        };
        // A real number in RANGE, worded as WHAT, as the value of the option at hand.
        auto real = [&](cmdline::RealRange range, const char* what, double& to) {
            return cmdline::TakeValue(args, i, name, value, error) &&
                   cmdline::ReadReal(name, value, range, to, error, what);
        };
        // Comes before the option tests, so an argument taken as an operand is never matched
        // against an option name.
        if (cmdline::IsOperand(arg, ended)) {
            positional.push_back(arg);
        } else if (arg == "--") {
            continue;
        } else if (cmdline::IsHelp(arg)) {
            options.help = true;
        } else if (cmdline::IsOption(arg, "--rows")) {
            // The lower bound of 1 keeps 0 free to mean the kind's default, and the upper one lets
            // the value fit an int.
            if (whole({1, 100000})) options.rows = int(number);
        } else if (cmdline::IsOption(arg, "--columns")) {
            if (whole({1, 100000})) options.columns = int(number);
        } else if (cmdline::IsOption(arg, "--count")) {
            if (whole({0, 1000000})) options.count = int(number);
        } else if (cmdline::IsOption(arg, "--triangles")) {
            // A target, not an exact count: for 48, MakeMeshes rounds sqrt(24) to 5 rings with 10
            // segments, which gives 50 faces.
            if (whole({8, 10000000})) options.triangles = int(number);
        } else if (cmdline::IsOption(arg, "--seed")) {
            // The range stops at INT64_MAX because the number is read as a signed long long; the
            // cast then keeps its value.
            if (whole({0, INT64_MAX})) options.seed = uint64_t(number);
        } else if (cmdline::IsOption(arg, "--noise")) {
            // The result can be ignored because a failure shows in `error`, which ends the loop.
            // Negative sizes are refused, as they mark the shape's own noise in Options.
            real({0, 1e6}, "a size in mm, 0 or more", options.noise);
        } else if (cmdline::IsOption(arg, "--holes")) {
            real({0, 100}, "a percentage from 0 to 100", options.holes);
        } else if (cmdline::IsOption(arg, "--origin")) {
            std::vector<std::string> values;
            std::vector<double> origin;
            // Read into a local vector first, so options.origin changes only when all three
            // numbers are good.
            if (cmdline::TakeValues(args, i, "--origin", 3, "three numbers X Y Z", values, error) &&
                cmdline::ReadReals("--origin", values, {-HUGE_VAL, HUGE_VAL}, origin, error,
                                   "three finite numbers X Y Z"))
                for (int k = 0; k < 3; ++k) options.origin[k] = origin[k];
        } else if (cmdline::IsOption(arg, "--encoding")) {
            // `chosen` is a position in the list of words below, so reordering that list means
            // changing the test on 0 too.
            size_t chosen = 0;
            if (cmdline::TakeValue(args, i, "--encoding", value, error) &&
                cmdline::ReadChoice("--encoding", value, {"ascii", "binary"}, chosen, error))
                options.write.encoding = chosen == 0 ? pix::Encoding::Ascii : pix::Encoding::Binary;
        } else if (cmdline::IsOption(arg, "--scalar")) {
            size_t chosen = 0;
            if (cmdline::TakeValue(args, i, "--scalar", value, error) &&
                cmdline::ReadChoice("--scalar", value, {"float32", "float64"}, chosen, error))
                options.write.scalar = chosen == 0 ? pix::Scalar::Float32 : pix::Scalar::Float64;
        } else if (cmdline::IsOption(arg, "--name")) {
            if (cmdline::TakeValue(args, i, "--name", value, error)) options.write.name = value;
        } else {
            error = "unknown option " + arg;
        }
    }
    // Checked before help, so a bad option beside --help is still a usage error.
    if (!error.empty()) return false;
    // Returns before the operands are counted, so `pixgen --help` works alone; `kind` and `output`
    // are then not filled in.
    if (options.help) return true;
    if (positional.size() != 2) {
        error = "expected a kind and an output file";
        return false;
    }
    const std::string& kind = positional[0];
    if (kind == "relief") {
        options.kind = ShapeKind::Relief;
    } else if (kind == "turntable") {
        options.kind = ShapeKind::Turntable;
    } else if (kind == "cylinder") {
        options.kind = ShapeKind::Cylinder;
    } else if (kind == "meshes") {
        options.kind = ShapeKind::Meshes;
    } else {
        error = "unknown kind '" + kind + "'";
        return false;
    }
    options.output = positional[1];
    return true;
}

}  // namespace pixgen
