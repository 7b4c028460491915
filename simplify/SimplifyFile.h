#pragma once
// A scan file simplified into PIX meshes: the one step behind both
// `pixconv --simplify` and `morvane --simplify`.
#include <string>
#include <vector>

#include "ScanConvert.h"
#include "SimplifyScan.h"

namespace simplify {

// Reads INPUT, a PIX file or a file of a format ConvertScanFile converts (as
// READING says), and simplifies each of its scans with SETTINGS, in memory:
// SCANS receives the simplified scans (a PIX file's keeps its units), LINES
// each scan's OutcomeLine. False with ERROR saying what failed and where.
bool SimplifyScans(const std::string& input, const Settings& settings, std::vector<pix::Scan>& scans,
                   std::vector<std::string>& lines, std::string& error, const scanfiles::ReadSettings& reading = {});

// Reads REQUEST.input (as READING says), a PIX file or a file of a format
// ConvertScanFile converts, simplifies each of its scans with SETTINGS and
// writes them as ConvertScanFile writes its scans; a PIX input without an output goes to
// STEM-simplified.pix beside it. LINES receives each scan's OutcomeLine.
// On failure nothing stays written and ERROR says what failed and where.
bool SimplifyScanFile(scanfiles::ConvertRequest request, const Settings& settings,
                      std::vector<scanfiles::ConvertedFile>& written, std::vector<std::string>& lines,
                      std::string& error, const scanfiles::ReadSettings& reading = {});

}  // namespace simplify
