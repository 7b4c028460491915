#pragma once
// A PIX file as a scan to simplify, read by Ravscan, the PIX reader.
#include <string>

#include "ScanData.h"
#include "SimplifyScan.h"

namespace simplify {

// Reads the PIX file at PATH into SCAN; MEASURE is Vertical for a height-grid,
// else Distance. False with ERROR (the reader's text: file, place, fault).
bool ReadPixScan(const std::string& path, scanfiles::Scan& scan, Measure& measure, std::string& error);

}  // namespace simplify
