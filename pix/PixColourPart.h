#pragma once
// The colour part of a PIX file: what the scanner recorded at each point
// beside its place, after the body when the header says `colour`. It holds
// one entry per point (a grid's points in body order, a missing one's
// included; the meshes' vertices, mesh by mesh in header order): first every
// point's r g b (with `colour rgb`), then every point's intensity (with
// `colour ... intensity`). A binary part stores r, g and b as unsigned bytes
// and each intensity as float32; an ASCII part is a line `colours` after the
// body, then whole numbers 0 to 255 and decimal intensities, separated by
// white space.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "PixHeader.h"
#include "PixScan.h"

namespace pix {

// Where the body ends in FILE, the whole file of HEADER: where its colour part
// begins, or the file's end when it has none. False with ERROR when an ASCII
// file's part lacks its `colours` line.
bool FindColourPart(std::string_view file, const Header& header, size_t& bodyEnd, std::string& error);

// Reads the colour part of FILE starting at BODYEND into COLOURS, one per grid
// (one entry) or per mesh, each with the header's intensity limits. False with
// ERROR at the first value out of range, a missing value or data after the
// last.
bool ReadColourPart(std::string_view file, const Header& header, size_t bodyEnd, std::vector<PointColours>& colours,
                    std::string& error);

// What of SCAN's colours a file can hold: RGB when every grid or mesh has one
// colour per point, INTENSITY likewise; LIMITS the intensity limits (those of
// the first grid or mesh).
void ColourPartOf(const Scan& scan, bool& rgb, bool& intensity, double* limits);

// The colour part of SCAN as ColourPartOf says, in ENCODING, handed to WRITE
// in pieces of at most about a megabyte of text, or a grid's or mesh's bytes.
void FormatColourPart(const Scan& scan, Encoding encoding, const std::function<void(std::string_view)>& write);

}  // namespace pix
