#include "PixgenOptions.h"

#include <charconv>
#include <cmath>

namespace pixgen {

const char* const kUsage =
    "usage: pixgen KIND [options] OUT.pix\n"
    "  KIND: relief (height-grid), turntable (point-grid of a vase, closed rows),\n"
    "        cylinder (height-grid of a cylinder section), meshes\n"
    "  --rows N, --columns N     grid size (defaults: relief 30x40, turntable 24x37, cylinder 20x25)\n"
    "  --count N                 number of meshes (default 3)\n"
    "  --triangles N             about N faces in each sphere mesh (default 48)\n"
    "  --encoding ascii|binary   body encoding (default ascii)\n"
    "  --scalar float32|float64  number type of binary bodies, and the rounding of ASCII\n"
    "                            ones (default float32)\n"
    "  --origin X Y Z            moves the scan so that its own origin lies at X Y Z\n"
    "                            (for georeferenced coordinates, with float64 or ascii)\n"
    "  --seed N                  noise seed (default 1)\n"
    "  --noise MM                measurement noise in mm, 0 for none\n"
    "                            (defaults: relief 0.02, turntable 0.05, cylinder 0.01)\n"
    "  --holes PERCENT           grids: miss about PERCENT % of the points as a scanner does\n"
    "                            (shadows, a handle's gap, dropouts), written as nan; default 0\n"
    "  --name TEXT               the scan's name\n";

namespace {

bool ParseInt(const std::string& text, long long low, long long high, long long& value) {
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && value >= low && value <= high;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0) {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--origin") {
            if (i + 3 >= args.size()) {
                error = "option --origin needs three numbers X Y Z";
                return false;
            }
            for (int k = 0; k < 3; ++k) {
                const std::string& text = args[++i];
                auto parsed = std::from_chars(text.data(), text.data() + text.size(), options.origin[k]);
                if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() ||
                    !std::isfinite(options.origin[k])) {
                    error = "--origin needs three finite numbers X Y Z: " + text;
                    return false;
                }
            }
            continue;
        }
        if (i + 1 == args.size()) {
            error = "option " + arg + " needs a value";
            return false;
        }
        const std::string& value = args[++i];
        long long number = 0;
        auto needInt = [&](long long low, long long high) {
            if (ParseInt(value, low, high, number)) return true;
            error = "option " + arg + ": '" + value + "' is not a whole number from " + std::to_string(low) +
                    " to " + std::to_string(high);
            return false;
        };
        if (arg == "--rows" || arg == "--columns") {
            if (!needInt(1, 100000)) return false;
            (arg == "--rows" ? options.rows : options.columns) = int(number);
        } else if (arg == "--count") {
            if (!needInt(0, 1000000)) return false;
            options.count = int(number);
        } else if (arg == "--triangles") {
            if (!needInt(8, 10000000)) return false;
            options.triangles = int(number);
        } else if (arg == "--seed") {
            if (!needInt(0, INT64_MAX)) return false;
            options.seed = uint64_t(number);
        } else if (arg == "--noise") {
            double noise = -1;
            auto parsed = std::from_chars(value.data(), value.data() + value.size(), noise);
            if (parsed.ec != std::errc() || parsed.ptr != value.data() + value.size() || !(noise >= 0 && noise <= 1e6)) {
                error = "--noise needs a size in mm, 0 or more: " + value;
                return false;
            }
            options.noise = noise;
        } else if (arg == "--holes") {
            double holes = -1;
            auto parsed = std::from_chars(value.data(), value.data() + value.size(), holes);
            if (parsed.ec != std::errc() || parsed.ptr != value.data() + value.size() || !(holes >= 0 && holes <= 100)) {
                error = "--holes needs a percentage from 0 to 100: " + value;
                return false;
            }
            options.holes = holes;
        } else if (arg == "--encoding" && (value == "ascii" || value == "binary")) {
            options.write.encoding = value == "ascii" ? Encoding::Ascii : Encoding::Binary;
        } else if (arg == "--scalar" && (value == "float32" || value == "float64")) {
            options.write.scalar = value == "float32" ? Scalar::Float32 : Scalar::Float64;
        } else if (arg == "--name") {
            options.write.name = value;
        } else {
            error = "unknown option or value: " + arg + " " + value;
            return false;
        }
    }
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
