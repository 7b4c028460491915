#pragma once
// The options of the cut at depth jumps, which morvane and pixconv share:
// --jumps cut|keep and --jump-angle DEG (docs/jumps.md).
#include <string>

namespace cmdline {

// VALUE of option NAME as "cut" (true) or "keep" (false), in any letter
// case. False, with ERROR "NAME takes cut or keep, not "VALUE"".
[[nodiscard]] bool ReadJumps(const std::string& name, const std::string& value, bool& cut, std::string& error);

// VALUE of option NAME as an angle in degrees above 0 and below 90. False,
// with ERROR "NAME takes an angle in degrees above 0 and below 90, not
// "VALUE"".
[[nodiscard]] bool ReadJumpAngle(const std::string& name, const std::string& value, double& degrees,
                                 std::string& error);

}  // namespace cmdline
