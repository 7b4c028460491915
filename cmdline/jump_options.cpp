#include "jump_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "option_args.h"

namespace cmdline {

bool ReadJumps(const std::string& name, const std::string& value, bool& cut, std::string& error) {
    std::size_t chosen = 0;
    if (!TakeChoice(name, value, {"cut", "keep"}, chosen, error)) return false;
    cut = chosen == 0;
    return true;
}

bool ReadJumpAngle(const std::string& name, const std::string& value, double& degrees, std::string& error) {
    const char* text = value.c_str();
    char* end = nullptr;
    errno = 0;
    const double number =
        value.empty() || std::isspace(static_cast<unsigned char>(text[0])) ? NAN : std::strtod(text, &end);
    if (end == text + value.size() && errno == 0 && number > 0 && number < 90) {
        degrees = number;
        return true;
    }
    error = name + " takes an angle in degrees above 0 and below 90, not \"" + value + "\"";
    return false;
}

}  // namespace cmdline
