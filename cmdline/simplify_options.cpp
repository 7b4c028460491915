/*
 * Reads the simplification limits through the shared number readers, adding only each option's
 * bounds and wording.
 */
#include "simplify_options.h"

#include <limits>

#include "option_values.h"

namespace cmdline {

bool ReadTolerance(const std::string& name, const std::string& value, double& tolerance, std::string& error) {
    // The largest double as upper bound admits every finite value above 0; the false leaves out 0
    // itself.
    return ReadReal(name, value, {0, std::numeric_limits<double>::max(), false}, tolerance, error,
                    "a tolerance above 0 in drawing units");
}

bool ReadMaxFaces(const std::string& name, const std::string& value, std::size_t& faces, std::string& error) {
    constexpr long long kMost = static_cast<long long>(kMostFaces);
    long long number = 0;
    if (!ReadWhole(name, value, {1, kMost}, number, error, "a number of faces from 1 to " + std::to_string(kMost)))
        return false;
    // Written only after the range check, so the cast cannot lose a sign or digits.
    faces = static_cast<std::size_t>(number);
    return true;
}

bool ReadMaxEdge(const std::string& name, const std::string& value, double& length, std::string& error) {
    return ReadReal(name, value, {0, std::numeric_limits<double>::max(), false}, length, error,
                    "a length above 0 in drawing units");
}

}  // namespace cmdline
