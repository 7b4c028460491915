/*
 * Reads the two jump options by handing a word list or a range to the shared readers.
 */
#include "jump_options.h"

#include <cmath>

#include "option_values.h"

namespace cmdline {

bool ReadJumps(const std::string& name, const std::string& value, bool& cut, std::string& error) {
    std::size_t chosen = 0;
    if (!ReadChoice(name, value, {"cut", "keep"}, chosen, error)) return false;
    // The index follows the order of the word list, so "cut" must stay first.
    cut = chosen == 0;
    return true;
}

bool ReadJumpAngle(const std::string& name, const std::string& value, double& degrees, std::string& error) {
    // Above 0 and below 90: the highest double under 90 closes the range.
    return ReadReal(name, value, {0, std::nextafter(90.0, 0.0), false}, degrees, error,
                    "an angle in degrees above 0 and below 90");
}

}  // namespace cmdline
