/*
 * Sorts command-line arguments into operands, options and flags and fetches option values, leaving
 * the loop to the caller. The caller's index and its ended flag are the state carried from one
 * argument to the next. TakeValue and TakeValues move the index only onto the last argument they
 * consumed, so the caller's loop steps on from there.
 */
#include "option_args.h"

#include <ostream>

namespace cmdline {

int UsageError(const ProgramUsage& usage, const std::string& reason, std::ostream& out) {
    out << usage.program << ": " << reason << "\n" << ShortUsage(usage) << std::flush;
    return kUsageErrorStatus;
}

std::string ShortUsage(const ProgramUsage& usage) {
    return std::string(usage.line) + "\nTry '" + usage.program + " --help' for more information.\n";
}

bool IsHelp(const std::string& arg) { return arg == "-h" || arg == "--help"; }

bool IsOperand(const std::string& arg, bool& ended) {
    // Once "--" has been seen, even "--rows" counts as an operand.
    if (ended) return true;
    if (arg == "--") {
        ended = true;
        return false;
    }
    return arg.empty() || arg == "-" || arg[0] != '-';
}

bool IsOption(const std::string& arg, const std::string& name) {
    // Comparing the name together with "=" keeps "--rowsize" from passing as "--rows".
    return arg == name || arg.compare(0, name.size() + 1, name + "=") == 0;
}

bool IsFlag(const std::string& arg, const std::string& name, std::string& error) {
    if (arg == name) return true;
    if (arg.compare(0, name.size() + 1, name + "=") != 0) return false;
    // Still returns true, so a caller must check the error as well.
    error = name + " takes no value";
    return true;
}

bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name, std::string& value,
               std::string& error) {
    const std::string& arg = args[i];
    if (arg.size() > name.size() && arg.compare(0, name.size() + 1, name + "=") == 0) {
        value = arg.substr(name.size() + 1);
        return true;
    }
    if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return false;
    }
    value = args[++i];
    return true;
}

bool TakeValues(const std::vector<std::string>& args, std::size_t& i, const std::string& name, std::size_t count,
                const char* what, std::vector<std::string>& values, std::string& error) {
    values.clear();
    const std::string& arg = args[i];
    if (arg.size() > name.size() && arg.compare(0, name.size() + 1, name + "=") == 0) {
        const std::string text = arg.substr(name.size() + 1);
        size_t start = 0;
        for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
            values.push_back(text.substr(start, comma - start));
        // The text after the last comma, possibly empty: "1,2," gives "1", "2" and "".
        values.push_back(text.substr(start));
    } else {
        for (size_t k = 1; k <= count && i + k < args.size(); ++k) values.push_back(args[i + k]);
        // With too few arguments left the index stays on the option itself.
        if (values.size() == count) i += count;
    }
    if (values.size() != count) {
        error = name + " needs " + what;
        return false;
    }
    return true;
}

}  // namespace cmdline
