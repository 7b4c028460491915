#pragma once
// Reads a scan file of another format (PTX, E57, LAS, PLY, OBJ, STL, OFF) into
// scans, as both pixconv and morvane do, and converts it into PIX files
// (pixconv); morvane hands the scans to the import in memory instead.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PixScan.h"
#include "PixSignature.h"
#include "PixWriter.h"
#include "ScanReaders.h"

namespace scanfiles {

enum class SourceFormat { Ptx, E57, Las, Ply, Obj, Stl, Off };

// The format a path's extension names (any letter case), if it is one of them.
std::optional<SourceFormat> FormatOfPath(const std::string& path);

// The units FORMAT measures in, as PIX names them: "m" for PTX and E57 (both
// in metres by definition), "unitless" for the formats that say none (and for
// LAS, whose files say their own, when one does not).
std::string UnitsOf(SourceFormat format);

// True for the formats that can record a class per point (LAS, PLY).
bool RecordsClasses(SourceFormat format);

// Reads BYTES of FORMAT into SCANS, each with the units the file says (LAS),
// else the format's; false with ERROR (naming NAME and the place). SETTINGS
// may choose point classes: a format that records none is refused then.
bool ReadSource(SourceFormat format, std::string_view bytes, const std::string& name, std::vector<Scan>& scans,
                std::string& error, const ReadSettings& settings = {});

// How a converted scan is written: binary bodies in float64 unless every
// coordinate came from a float32 of the source, ASCII bodies with every digit
// of the doubles; the scan's units and the name NAME.
pix::WriteOptions ConvertedWriteOptions(const Scan& scan, pix::Encoding encoding, const std::string& name);

struct ConvertRequest {
    std::string input;
    // Where the PIX goes; empty: beside the input, with the extension .pix. A
    // source of several scans gives OUTPUT-1.pix, OUTPUT-2.pix, ... instead.
    std::string output;
    pix::Encoding encoding = pix::Encoding::Binary;
    // What the scans' coordinates measure (a PIX units name), given by the
    // user; empty: what each scan says.
    std::string units;
};

struct ConvertedFile {
    std::string path;
    std::string summary;  // "point-grid of 20 rows and 30 columns, 4 missing points"
    // The layer the scan goes on in a drawing: empty for the only scan of a
    // file (it goes on the current layer), else as LayerNames gives it.
    std::string layer;
    // What the reader left out or read otherwise (for standard error).
    std::vector<std::string> notes;
    bool pointsOnly = false;  // the scan's PointsOnly()
};

// Reads the scans of INPUT, a file of one of the formats (by its extension),
// with SETTINGS; false with ERROR naming the file and the place.
bool ReadScanFile(const std::string& input, std::vector<Scan>& scans, std::string& error,
                  const ReadSettings& settings = {});

// Writes SCANS, read from REQUEST.input, to the paths OutputPaths gives, as
// ConvertScanFile does; on failure nothing stays written.
bool WriteScans(const ConvertRequest& request, const std::vector<Scan>& scans, std::vector<ConvertedFile>& written,
                std::string& error);

// The name of SCAN, scan INDEX of COUNT read from INPUT, kept in its PIX file
// and used in messages about it: its own name (E57's, a PIX header's), else
// INPUT's file name, with " scan N" after it in a file of several scans.
std::string ScanName(const std::string& input, const Scan& scan, size_t index, size_t count);

// The layers of a file of several scans: each scan's own name made a valid
// layer name (characters a layer name cannot hold become '_'), or the
// input's stem and the scan's number ("site-2") where it has none; a name
// that came before (in any letter case) gets the next free number ("name-2").
// Empty names for a file of one scan.
std::vector<std::string> LayerNames(const std::string& input, const std::vector<Scan>& scans);

// Reads the input (as READING says) and writes its scans. On any failure
// nothing stays written and ERROR says what failed and where; no output may
// be the input itself.
bool ConvertScanFile(const ConvertRequest& request, std::vector<ConvertedFile>& written, std::string& error,
                     const ReadSettings& reading = {});

// The paths ConvertScanFile writes for COUNT scans.
std::vector<std::string> OutputPaths(const ConvertRequest& request, size_t count);

}  // namespace scanfiles
