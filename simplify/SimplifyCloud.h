#pragma once
// A cloud of points (a mesh without faces) simplified into a TIN within the
// tolerance (tin/Tin.h), as meshes of at most SETTINGS.maxFaces faces.
#include <string>
#include <vector>

#include "SimplifyScan.h"

namespace simplify {

// Appends CLOUD's TIN to MESHES and adds to OUTCOME; a cloud whose points span
// no area in plan stays as it is, with a note in NOTES. False with ERROR
// (naming NAME) when it cannot be triangulated.
bool SimplifyCloud(pix::Mesh& cloud, const Settings& settings, const std::string& name, Outcome& outcome,
                   std::vector<pix::Mesh>& meshes, std::vector<std::string>& notes, std::string& error);

}  // namespace simplify
