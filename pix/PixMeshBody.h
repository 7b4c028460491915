#pragma once
// Reads the body of a meshes file.
#include <string>
#include <string_view>

#include "PixHeader.h"
#include "PixScan.h"
#include "opennurbs.h"

namespace pix {

// `file` is the whole file; its body has passed CheckBodySize. Appends one
// mesh per `mesh` line of the header to the empty `meshes`, each with its
// vertices and its faces (a triangle repeats its third index). Every face
// index is checked against its own mesh's vertex count. On failure returns
// false with `error` set; `meshes` may then hold part of the data.
// `progress` hears how far the body has been read.
bool ReadMeshBody(std::string_view file, const Header& header, ON_ClassArray<ON_Mesh>& meshes, std::string& error,
                  const ON_ProgressCallback& progress = ON_ProgressCallback());
// The same into SCAN's `meshes`, `needsDoubles` set when a coordinate needs them.
bool ReadMeshBody(std::string_view file, const Header& header, Scan& scan, std::string& error,
                  const ON_ProgressCallback& progress = ON_ProgressCallback());

}  // namespace pix
