/*
 * Turns a comma-separated list of point classes into a 256-entry lookup table.
 */
#include "class_options.h"

#include "option_values.h"

namespace cmdline {

bool ReadClasses(const std::string& name, const std::string& value, std::vector<bool>& classes, std::string& error) {
    std::vector<long long> numbers;
    if (!ReadWholeList(name, value, {0, 255}, numbers, error, "point classes from 0 to 255 separated by commas"))
        return false;
    classes.assign(256, false);
    // ReadWholeList has bounded each number, so no index leaves the table.
    for (long long c : numbers) classes[size_t(c)] = true;
    return true;
}

}  // namespace cmdline
