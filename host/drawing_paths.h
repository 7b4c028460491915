#pragma once
// Where the drawings of one run go.
#include <string>
#include <vector>

// The drawing of each scan, in order: beside the scan, or in OUT_DIR (when not
// empty) under the scan's name, with the extension .dxf. When scans of the
// run would give the same drawing (scans of one name from different folders
// with OUT_DIR, or a scan given twice), the first keeps it and the later ones
// are named NAME-2.dxf, NAME-3.dxf, ... in the order given, skipping any name
// that another scan of the run gets by itself.
std::vector<std::string> DrawingPaths(const std::vector<std::string>& scans, const std::string& outDir);
