#pragma once
// morvane's command line: morvane [options] SCAN...
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "SimplifyScan.h"
#include "morvane_contract.h"
#include "option_args.h"

struct MorvaneOptions {
    std::vector<std::string> scans;   // as given, in order
    std::string scan;                 // the scan of this import
    std::string output;               // empty: beside the scan (or in outDir), with .dxf
    std::string outDir;               // empty: each drawing beside its scan
    int jobs = 0;                     // imports side by side; 0: one per core
    std::optional<std::string> mesh;  // list item text, index or none, one the dialog takes
    std::optional<std::string> surface;
    std::optional<std::string> warning;  // on or off
    std::optional<std::string> vernum;
    std::optional<std::string> dxfPrecision;       // 0 to 16, or binary
    std::string png;                               // empty: no picture
    std::optional<std::string> pngSize;            // WIDTHxHEIGHT of the picture
    std::optional<std::string> pngView;            // the view the picture is seen from
    bool timings = false;                          // report where the time went on standard error
    std::optional<double> simplify;                // --simplify TOL: the tolerance
    size_t maxFaces = simplify::kDefaultMaxFaces;  // --max-faces N, with --simplify
    double maxEdge = 0;                            // --max-edge L, with --simplify: 0 none
    std::optional<bool> cutJumps;                  // --jumps cut|keep
    std::optional<double> jumpAngle;               // --jump-angle DEG
    std::optional<std::string> units;              // --units: the drawing's units, whatever the scans say
    std::optional<std::vector<bool>> classes;      // --classes: the point classes kept (256 entries)
    // --color: what colours the entities (rgb, intensity or none).
    contract::ImportSettings::Colouring colouring = contract::ImportSettings::Colouring::Rgb;
    bool help = false;
};

// Reads ARGS (without the program name). False with ERROR for a usage error.
// With one scan, OPTIONS.scan is it.
bool ParseMorvaneOptions(const std::vector<std::string>& args, MorvaneOptions& options, std::string& error);

// The scan's path with its extension replaced by ".dxf".
std::string DefaultOutputPath(const std::string& scan);

// The whole help, and the usage line printed after a usage error.
extern const cmdline::ProgramUsage kMorvaneUsage;

// The texts of the items of one of the options dialog's lists
// (contract::kMeshItems, contract::kSurfaceItems), in the list's order: what
// --mesh and --surface may name.
std::vector<std::string> ListItemNames(std::span<const wchar_t* const> items);
