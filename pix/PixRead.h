#pragma once
// Reading a whole PIX file: its first line, then the file, its header, the
// size of its body against the header, and the body, into the module's arrays
// (Ravscan) or into a Scan (the simplifier).
#include <string>
#include <vector>

#include "PixHeader.h"
#include "PixScan.h"
#include "opennurbs.h"

namespace pix {

// Reads the PIX file at `utf8Path` into `header` and, as the header's kind
// says, into `points` (a grid, row by row, a missing point
// ON_3dPoint::UnsetPoint) or `meshes` (one per mesh of the file). On failure
// returns false and sets `error` to the file, the place and the fault
// ("/scans/scan.pix: header line 4: unknown keyword 'texture'"); the arrays
// may then hold part of the data. `progress` hears how far the body has been
// read.
bool ReadPix(const std::string& utf8Path, Header& header, ON_3dPointArray& points, ON_ClassArray<ON_Mesh>& meshes,
             std::string& error, const ON_ProgressCallback& progress = ON_ProgressCallback());
// The same, with the file's colour part (PixColourPart.h) in `colours`: one
// for a grid or one per mesh, empty when the file has none.
bool ReadPix(const std::string& utf8Path, Header& header, ON_3dPointArray& points, ON_ClassArray<ON_Mesh>& meshes,
             std::vector<PointColours>& colours, std::string& error,
             const ON_ProgressCallback& progress = ON_ProgressCallback());

// Reads the PIX file at `utf8Path` into `scan`, replaced whole: a grid as a
// point-grid (a height-grid's points placed by its origin and spacing, as the
// module places them; `kind` still tells it was one), or its meshes, with the
// header's units and name and the colour part's colours. `needsDoubles` is false when float32 holds every
// coordinate. Errors as ReadPix gives them.
bool ReadPix(const std::string& utf8Path, Scan& scan, Kind& kind, std::string& error);

}  // namespace pix
