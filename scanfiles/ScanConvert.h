#pragma once
// Converts a scan file of another format (PTX, E57, PLY, OBJ, STL, OFF) into PIX:
// the one step that both pixconv and morvane take.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PixOutput.h"
#include "ScanData.h"

namespace scanfiles {

enum class SourceFormat { Ptx, E57, Ply, Obj, Stl, Off };

// The format a path's extension names (any letter case), if it is one of them.
std::optional<SourceFormat> FormatOfPath(const std::string& path);

// Reads BYTES of FORMAT into SCANS; false with ERROR (naming NAME and the place).
bool ReadSource(SourceFormat format, std::string_view bytes, const std::string& name, std::vector<Scan>& scans,
                std::string& error);

struct ConvertRequest {
    std::string input;
    // Where the PIX goes; empty: beside the input, with the extension .pix. A
    // source of several scans gives OUTPUT-1.pix, OUTPUT-2.pix, ... instead.
    std::string output;
    Encoding encoding = Encoding::Binary;
};

struct ConvertedFile {
    std::string path;
    std::string summary;  // "point-grid of 20 rows and 30 columns, 4 missing points"
    // The layer the scan goes on in a drawing: empty for the only scan of a
    // file (it goes on the current layer), else as LayerNames gives it.
    std::string layer;
    // What the reader left out or read otherwise (for standard error).
    std::vector<std::string> notes;
};

// The layers of a file of several scans: each scan's own name made a valid
// layer name (characters a layer name cannot hold become '_'), or the
// input's stem and the scan's number ("site-2") where it has none; a name
// that came before (in any letter case) gets the next free number ("name-2").
// Empty names for a file of one scan.
std::vector<std::string> LayerNames(const std::string& input, const std::vector<Scan>& scans);

// Reads the input and writes its scans. On any failure nothing stays written
// and ERROR says what failed and where; no output may be the input itself.
bool ConvertScanFile(const ConvertRequest& request, std::vector<ConvertedFile>& written, std::string& error);

// The paths ConvertScanFile writes for COUNT scans.
std::vector<std::string> OutputPaths(const ConvertRequest& request, size_t count);

}  // namespace scanfiles
