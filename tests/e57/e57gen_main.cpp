// e57gen: writes synthetic E57 scans for tests and benchmarks (see E57Scenes.h).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "E57Scenes.h"
#include "E57Writer.h"
#include "option_args.h"
#include "option_values.h"

namespace {

// Printed whole in two places: to stdout for --help, which exits with 0, and to stderr below the
// message when the arguments are refused. An option added to the loop in main needs its line here
// too, since nothing derives this text from the parser.
const char kUsage[] =
    "Usage: e57gen OUTPUT.e57 [--rows N] [--columns N] [--spherical] [--cloud]\n"
    "              [--no-holes] [--no-pose] [--state-float] [--scans N] [--names A,B,...]\n"
    "              [--packet-bytes N] [--extra-packets] [--station] [--colour]\n"
    "              [--expect FILE]\n"
    "\n"
    "Writes a structured scan of ROWS x COLUMNS (default 7 x 9) recorded column by\n"
    "column: cartesian ScaledIntegers, or spherical with --spherical; without row\n"
    "and column indices with --cloud. Unless --no-holes: never-recorded cells, a\n"
    "block of invalid records and a direction-only cell. Unless --no-pose: a turn\n"
    "of 30 degrees about z and a shift to UTM coordinates. --scans writes that many\n"
    "copies, named by --names (an empty name: none). --station scans a hall instead\n"
    "of the default surface: floor, walls, ceiling, a crate, two columns and a\n"
    "window that returns nothing, seen from a scanner 1.5 m over the floor (rows\n"
    "from 60 degrees down to the zenith, columns once around), with +-2 mm of range\n"
    "noise (cartesian only). --colour records a colour (12 bits a channel, with\n"
    "colorLimits) and an intensity (-1 to 1, with intensityLimits) at every point.\n"
    "--expect writes the points a reader must find, one line per cell of each\n"
    "scan: \"SCAN ROW COLUMN X Y Z\" (with --colour, then \"R G B GREY\" in 8 bits),\n"
    "or \"SCAN ROW COLUMN missing\".\n";

}  // namespace

// Arguments are gathered into one scene and one layout, the scene is turned into a source per
// scan, the sources are written, and the expectations are then computed from the same scene rather
// than read back from the file. The exit status is 2 for arguments that are refused, 1 for a file
// that cannot be written, and 0 otherwise, --help included.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc), outputs, names;
    e57gen::SceneOptions scene;
    e57gen::Layout layout;
    std::string error, value, expect;
    long long scans = 1, number = 0;
    // The first error ends the loop, so its message is the one reported.
    for (size_t i = 0; i < args.size() && error.empty(); ++i) {
        const std::string& arg = args[i];
        // Anything without a leading dash, even an empty argument, counts as an output file; the
        // number of them is checked only after the loop.
        if (arg.empty() || arg[0] != '-') {
            outputs.push_back(arg);
        } else if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (cmdline::IsOption(arg, "--rows") || cmdline::IsOption(arg, "--columns") ||
                   cmdline::IsOption(arg, "--scans") || cmdline::IsOption(arg, "--packet-bytes")) {
            // Cuts "--rows=12" down to "--rows". Without an equals sign find gives npos and substr
            // keeps the whole argument.
            const std::string name = arg.substr(0, arg.find('='));
            // The upper bound passed is 60000 for --packet-bytes and 100000 for the other three,
            // small enough for the narrowing casts below.
            if (cmdline::TakeValue(args, i, name, value, error) &&
                cmdline::ReadWhole(name, value, {1, name == "--packet-bytes" ? 60000 : 100000}, number, error)) {
                if (name == "--rows")
                    scene.rows = int(number);
                else if (name == "--columns")
                    scene.columns = int(number);
                else if (name == "--scans")
                    scans = number;
                else
                    layout.packetBytes = uint32_t(number);
            }
        } else if (cmdline::IsOption(arg, "--names")) {
            if (cmdline::TakeValue(args, i, "--names", value, error)) {
                // A second --names replaces the earlier list instead of adding to it.
                names.clear();
                size_t start = 0;
                // Empty pieces are kept, because an empty name is a request for a scan without
                // one: "A,,B" gives "A", "" and "B", and "A," gives "A" and "".
                while (true) {
                    const size_t comma = value.find(',', start);
                    names.push_back(
                        value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
                    if (comma == std::string::npos) break;
                    // After a trailing comma start equals the length of value, which find and
                    // substr both accept; the last piece is then empty.
                    start = comma + 1;
                }
            }
        } else if (cmdline::IsOption(arg, "--expect")) {
            if (!cmdline::TakeValue(args, i, "--expect", expect, error)) break;
        } else if (arg == "--spherical") {
            scene.spherical = true;
        } else if (arg == "--cloud") {
            scene.structured = false;
        } else if (arg == "--no-holes") {
            scene.holes = false;
        } else if (arg == "--station") {
            scene.station = true;
        } else if (arg == "--colour") {
            scene.colour = true;
        } else if (arg == "--no-pose") {
            scene.pose = false;
        } else if (arg == "--state-float") {
            scene.stateAsFloat = true;
        } else if (arg == "--extra-packets") {
            layout.extraPackets = true;
        } else {
            error = "unknown option " + arg;
        }
    }
    if (error.empty() && outputs.size() != 1) error = "give one output file";
    if (error.empty() && scene.station && scene.spherical) error = "--station writes cartesian points only";
    // Holes are on unless --no-holes is given, so "--rows 3" alone is refused.
    if (error.empty() && scene.holes && (scene.rows < 4 || scene.columns < 4))
        error = "a scan with holes needs at least 4 rows and 4 columns";
    if (!error.empty()) {
        std::fprintf(stderr, "e57gen: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    std::vector<e57gen::ScanSource> sources;
    for (long s = 0; s < scans; ++s) {
        e57gen::SceneOptions options = scene;
        // Scans past the end of the list get a numbered name: --scans 3 --names A gives "A",
        // "Station 2" and "Station 3". Only the name differs between the copies, which is why the
        // expectations below can use scene for all of them.
        options.name = size_t(s) < names.size() ? names[size_t(s)] : "Station " + std::to_string(s + 1);
        sources.push_back(e57gen::MakeScene(options));
    }
    if (!e57gen::WriteE57(outputs[0], sources, layout, error)) {
        std::fprintf(stderr, "e57gen: %s\n", error.c_str());
        return 1;
    }
    if (!expect.empty()) {
        FILE* out = std::fopen(expect.c_str(), "w");
        if (!out) {
            std::fprintf(stderr, "e57gen: %s: cannot create\n", expect.c_str());
            return 1;
        }
        // Scans are numbered from 1, rows and columns from 0. Lines run row by row, although the
        // records in the E57 file run column by column.
        for (long s = 1; s <= scans; ++s)
            for (int r = 0; r < scene.rows; ++r)
                for (int c = 0; c < scene.columns; ++c) {
                    double p[3];
                    if (e57gen::ScenePoint(scene, r, c, p)) {
                        // Seventeen significant digits bring a double back exactly when the text
                        // is parsed.
                        std::fprintf(out, "%ld %d %d %.17g %.17g %.17g", s, r, c, p[0], p[1], p[2]);
                        uint8_t rgb[3], grey = 0;
                        e57gen::SceneColour(scene, r, c, rgb, grey);
                        if (scene.colour) std::fprintf(out, " %d %d %d %d", rgb[0], rgb[1], rgb[2], grey);
                        std::fprintf(out, "\n");
                    } else
                        std::fprintf(out, "%ld %d %d missing\n", s, r, c);
                }
        // Buffered output may reach the disk only on closing, so a full disk can show up here
        // first.
        if (std::fclose(out) != 0) {
            std::fprintf(stderr, "e57gen: %s: cannot write\n", expect.c_str());
            return 1;
        }
    }
    return 0;
}
