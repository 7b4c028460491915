#pragma once
// The readers of the source formats. Each reads the whole file's BYTES into
// SCANS; on a damaged file it returns false with ERROR naming NAME (the file)
// and the place (line, or byte offset in a binary part), and SCANS untouched.
#include <string>
#include <string_view>
#include <vector>

#include "PixHeader.h"
#include "PixScan.h"

namespace scanfiles {

using pix::Mesh;
using pix::Scan;

// Adds a polygon of CORNERS (indices into MESH's vertices): triangles and quads
// as they are, larger polygons as a fan of triangles from their first corner.
void AddPolygon(Mesh& mesh, const int32_t* corners, size_t count);

// Leica PTX: one point-grid per scan of the file.
bool ReadPtx(std::string_view bytes, const std::string& name, std::vector<Scan>& scans, std::string& error);
// PLY, ASCII or binary of either byte order: one scan of one mesh.
bool ReadPly(std::string_view bytes, const std::string& name, std::vector<Scan>& scans, std::string& error);
// Wavefront OBJ: one scan, one mesh per group.
bool ReadObj(std::string_view bytes, const std::string& name, std::vector<Scan>& scans, std::string& error);
// STL, ASCII (one mesh per solid) or binary: one scan.
bool ReadStl(std::string_view bytes, const std::string& name, std::vector<Scan>& scans, std::string& error);
// OFF (with the C, N and ST vertex variants): one scan of one mesh.
bool ReadOff(std::string_view bytes, const std::string& name, std::vector<Scan>& scans, std::string& error);

// E57 (ASTM E2807): one scan per data3D entry, a point-grid where the scan is
// structured (row and column indices), else a cloud (a mesh of no faces).
bool ReadE57(std::string_view bytes, const std::string& name, std::vector<Scan>& scans, std::string& error);

// The largest grid side and mesh count a PIX file can hold.
using pix::kMaxGridSide;
using pix::kMaxMeshes;

}  // namespace scanfiles
