#pragma once
// The readers of the source formats. Each reads the whole file's BYTES into
// SCANS; on a damaged file it returns false with ERROR naming NAME (the file)
// and the place (line, or byte offset in a binary part), and SCANS untouched.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PixHeader.h"
#include "PixScan.h"
#include "on_progress.h"

namespace scanfiles {

using pix::Mesh;
using pix::Scan;

// How a source is read, beyond its bytes.
struct ReadSettings {
    // The point classes to keep (index: class 0 to 255, true: kept); absent:
    // every point. A source that records no classes is refused with it.
    std::optional<std::vector<bool>> classes;
    // Hears how far reading has come (points read of all), where a reader
    // tells it (LAS); empty: nobody listens.
    ON_ProgressCallback progress;
};

// Adds a polygon of CORNERS (indices into MESH's vertices): triangles and quads
// as they are, larger polygons as a fan of triangles from their first corner.
void AddPolygon(Mesh& mesh, const int32_t* corners, size_t count);

// Leica PTX: one point-grid per scan of the file.
bool ReadPtx(std::string_view bytes, const std::string& name, std::vector<Scan>& scans, std::string& error);
// PLY, ASCII or binary of either byte order: one scan of one mesh. With
// SETTINGS.classes, the vertex element needs a classification (or class)
// property, and only the vertices of those classes are kept (of a file
// without faces; a mesh's vertices cannot be left out).
bool ReadPly(std::string_view bytes, const std::string& name, std::vector<Scan>& scans, std::string& error);
bool ReadPly(std::string_view bytes, const std::string& name, const ReadSettings& settings, std::vector<Scan>& scans,
             std::string& error);
// Wavefront OBJ: one scan, one mesh per group.
bool ReadObj(std::string_view bytes, const std::string& name, std::vector<Scan>& scans, std::string& error);
// STL, ASCII (one mesh per solid) or binary: one scan.
bool ReadStl(std::string_view bytes, const std::string& name, std::vector<Scan>& scans, std::string& error);
// OFF (with the C, N and ST vertex variants): one scan of one mesh.
bool ReadOff(std::string_view bytes, const std::string& name, std::vector<Scan>& scans, std::string& error);

// E57 (ASTM E2807): one scan per data3D entry, a point-grid where the scan is
// structured (row and column indices), else a cloud (a mesh of no faces).
bool ReadE57(std::string_view bytes, const std::string& name, std::vector<Scan>& scans, std::string& error);

// ASPRS LAS 1.0 to 1.4, point formats 0 to 10, uncompressed: one scan of one
// mesh of no faces (the points), with their colours and intensities, in the
// units the file's coordinate system names. A LAZ (compressed) file is
// refused, said so. SETTINGS.classes keeps the points of those classes.
bool ReadLas(std::string_view bytes, const std::string& name, const ReadSettings& settings, std::vector<Scan>& scans,
             std::string& error);

// The largest grid side and mesh count a PIX file can hold.
using pix::kMaxGridSide;
using pix::kMaxMeshes;

}  // namespace scanfiles
