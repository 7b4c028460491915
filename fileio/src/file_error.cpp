/*
 * Turns a failure into text: the path in quotes, a colon, the reason.
 */
#include "fileio/file_error.h"

#include <system_error>

namespace fileio {

std::string FileError::Text() const { return "\"" + path + "\": " + reason; }

std::string OsError(int code) { return std::error_code(code, std::generic_category()).message(); }

}  // namespace fileio
