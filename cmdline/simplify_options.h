#pragma once
// The options of a simplification, which morvane and pixconv share:
// --simplify TOL, --max-faces N and --max-edge L.
#include <cstddef>
#include <string>

namespace cmdline {

// The most faces --max-faces takes.
constexpr std::size_t kMostFaces = 100000000;

// VALUE of option NAME as a tolerance above 0 in drawing units. False, with
// ERROR "NAME takes a tolerance above 0 in drawing units, not "VALUE"".
[[nodiscard]] bool ReadTolerance(const std::string& name, const std::string& value, double& tolerance,
                                 std::string& error);

// VALUE of option NAME as a number of faces from 1 to kMostFaces. False,
// with ERROR "NAME takes a number of faces from 1 to 100000000, not "VALUE"".
[[nodiscard]] bool ReadMaxFaces(const std::string& name, const std::string& value, std::size_t& faces,
                                std::string& error);

// VALUE of option NAME as a length above 0 in drawing units. False, with
// ERROR "NAME takes a length above 0 in drawing units, not "VALUE"".
[[nodiscard]] bool ReadMaxEdge(const std::string& name, const std::string& value, double& length, std::string& error);

}  // namespace cmdline
