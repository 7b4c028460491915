#pragma once
// Converts a scan file of another format (PTX, PLY, OBJ, STL, OFF) into PIX:
// the one step that both pixconv and morvane take.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PixOutput.h"
#include "ScanData.h"

namespace scanfiles {

enum class SourceFormat { Ptx, Ply, Obj, Stl, Off };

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
    bool pointsOnly = false;  // the scan's PointsOnly()
};

// Reads the input and writes its scans. On any failure nothing stays written
// and ERROR says what failed and where; no output may be the input itself.
bool ConvertScanFile(const ConvertRequest& request, std::vector<ConvertedFile>& written, std::string& error);

// The paths ConvertScanFile writes for COUNT scans.
std::vector<std::string> OutputPaths(const ConvertRequest& request, size_t count);

}  // namespace scanfiles
