#pragma once
// What a program outside the import needs from a PIX file's header, read
// without its body: the units its numbers measure. The file is not checked
// as the PIX reader checks it; that reader has read it whole already.
#include <string>

namespace scanfiles {

// The value of the "units" line in the header of the PIX file at PATH ("mm",
// "cm", "m" or "in"), or "mm", the format's default, when the header has
// none. False with ERROR (naming the file) when the file cannot be read, is
// no PIX 1 file, its header has no end_header, or it names units other than
// those four.
bool ReadPixUnits(const std::string& path, std::string& units, std::string& error);

}  // namespace scanfiles
