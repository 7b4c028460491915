#pragma once
// Ravscan: the module's reader of PIX scans (library Ravolin), from a file or
// from a scan a host hands over in memory, over the PIX library (pix/).
#include <vector>

#include "PixScan.h"
#include "cad/cstring.h"
#include "opennurbs.h"

class Ravscan {
public:
    // Reads the PIX 1 file at `path` (a full path; opened as UTF-8).
    //
    // On success returns 1 and sets `dataKind` to 1 (height-grid), 2
    // (point-grid) or 3 (meshes). For a grid, `rows` and `columns` are its
    // size and `points` holds rows x columns points row by row, in body order
    // (point r * columns + c is row r, column c), a missing point of a grid
    // with `missing nan` being ON_3dPoint::UnsetPoint; `meshes` is left empty. For
    // meshes, `rows` and `columns` are 0, `points` is left empty and `meshes`
    // holds one ON_Mesh per mesh of the file, in file order.
    //
    // On failure returns 0, sets `dataKind`, `rows` and `columns` to 0, leaves
    // `points` and `meshes` empty, and GetError() tells what was wrong and
    // where. `points` and `meshes` are emptied first in either case.
    //
    // `progress` (may be empty) hears how far the body has been read, in
    // parts of the body, from the calling thread.
    static int ReadPIXFile(const CString& path, int& dataKind, int& rows, int& columns, ON_3dPointArray& points,
                           ON_ClassArray<ON_Mesh>& meshes, const ON_ProgressCallback& progress = ON_ProgressCallback());

    // The text of the last failure of ReadPIXFile on this thread: the file,
    // the place (header line, byte offset of a binary body, or line and value
    // number of an ASCII body) and the fault, for example
    // "/scans/scan.pix: header line 4: unknown keyword 'texture'". A success
    // leaves it unchanged; empty while nothing has failed.
    static CString GetError();

    // Turns `scan`, a scan held in memory (pix/PixScan.h), into what
    // ReadPIXFile gives for the PIX file of that scan: the same return value
    // and outputs, and an error text that starts with the scan's name ("the
    // scan" when it has none). The scan's memory is released as its data
    // moves into `points` or `meshes`; `scan` is left empty.
    static int ReadPIXScan(pix::Scan& scan, int& dataKind, int& rows, int& columns, ON_3dPointArray& points,
                           ON_ClassArray<ON_Mesh>& meshes, const ON_ProgressCallback& progress = ON_ProgressCallback());

    // The units of the scan read last on this thread ("mm", "cm", "m" or "in";
    // "mm" for a file or scan that names none); empty while nothing was read.
    static CString GetUnits();

    // Where the scanner of the scan read last on this thread stood (its
    // `scanner` header line, or the scan's own position): true and `xyz` set
    // when the scan says, false (`xyz` untouched) when it does not or nothing
    // was read.
    static bool GetScanner(double xyz[3]);

    // What the scan read last on this thread recorded beside its points,
    // moved out: one pix::PointColours for a grid (one entry per grid point)
    // or one per mesh (one entry per vertex), in the order of `points` and
    // `meshes`; empty when the scan recorded neither colour nor intensity.
    static std::vector<pix::PointColours> TakeColours();
};
