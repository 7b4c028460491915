#pragma once
// Checks the size of a body against its header before anything is reserved
// for it, so that a header claiming a huge grid is refused from the file size.
#include <string>
#include <string_view>

#include "PixHeader.h"

namespace pix {

// `file` is the whole file. A binary body must have exactly the size the header
// gives; an ASCII body must have at least two bytes per value (a digit and a
// separator) but the last. Also refuses grids of more points than an array can
// hold. On failure returns false with `error` set.
bool CheckBodySize(std::string_view file, const Header& header, std::string& error);

}  // namespace pix
