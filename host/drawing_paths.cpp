/*
 * Gives each scan of a run a drawing path of its own. A first pass collects the names the scans
 * get by themselves; a second numbers the repeated ones, comparing by normalised absolute path.
 */
#include "drawing_paths.h"

#include <filesystem>
#include <set>

#include "morvane_options.h"

namespace {

namespace fs = std::filesystem;

// Two spellings of one path compare equal ("a/./x.dxf", "/cwd/a/x.dxf").
std::string Key(const std::string& path) {
    // Works on the text of the path, so links are not resolved; if no absolute path can be made,
    // the given one is normalised.
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    return (ec ? fs::path(path) : absolute).lexically_normal().string();
}

std::string Natural(const std::string& scan, const std::string& outDir) {
    std::string beside = DefaultOutputPath(scan);
    if (outDir.empty()) return beside;
    return (fs::path(outDir) / fs::path(beside).filename()).string();
}

// PATH (ending in .dxf) with "-N" before its extension.
std::string Numbered(const std::string& path, int n) {
    return path.substr(0, path.size() - 4) + "-" + std::to_string(n) + ".dxf";
}

}  // namespace

std::vector<std::string> DrawingPaths(const std::vector<std::string>& scans, const std::string& outDir) {
    std::vector<std::string> paths;
    std::set<std::string> natural;
    for (const std::string& scan : scans) {
        paths.push_back(Natural(scan, outDir));
        natural.insert(Key(paths.back()));
    }
    std::set<std::string> taken;
    for (std::string& path : paths) {
        if (taken.insert(Key(path)).second) continue;
        for (int n = 2;; ++n) {
            std::string candidate = Numbered(path, n);
            std::string key = Key(candidate);
            // With x, x and x-2 in one folder, the second scan becomes x-3.dxf, because x-2.dxf
            // belongs to the third.
            if (natural.count(key) == 0 && taken.insert(key).second) {
                path = candidate;
                break;
            }
        }
    }
    return paths;
}
