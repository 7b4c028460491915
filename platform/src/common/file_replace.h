#pragma once
// Replacing a file whole: a new file is written beside the target under a name
// no one else uses, made durable, then renamed over the target, and the rename
// itself made durable. Shared by the drawing's and the picture's saves.
#include <string>

namespace cad::files {

// The text of an errno value ("No space left on device").
std::string OsError(int error);

// Creates a new file beside PATH that no one else uses, its name in
// TEMPORARY; the descriptor, or -1 with errno set on failure.
int CreateTemporary(const std::string& path, std::string& temporary);

// Makes a rename in PATH's folder durable; a folder that cannot be synced
// (some file systems refuse) changes nothing about the save.
void SyncFolderOf(const std::string& path);

}  // namespace cad::files
