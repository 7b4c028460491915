#pragma once
// --classes LIST, which morvane and pixconv share: the point classes (0 to
// 255) whose points are kept.
#include <string>
#include <vector>

namespace cmdline {

// VALUE of option NAME as classes 0 to 255 separated by commas ("2",
// "2,9"): CLASSES[c] true for each class given (256 entries). False, with
// ERROR "NAME takes point classes from 0 to 255 separated by commas, not
// "VALUE"".
[[nodiscard]] bool ReadClasses(const std::string& name, const std::string& value, std::vector<bool>& classes,
                               std::string& error);

}  // namespace cmdline
