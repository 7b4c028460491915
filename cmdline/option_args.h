#pragma once
// Reading the command-line options of every program (morvane, cadhost,
// pixconv, pixgen), so that all of them read and refuse alike:
//
// - `--help` (and `-h`) prints the whole help on standard output, exit 0;
// - an option's value is the next argument or follows "=": `--opt value`,
//   `--opt=value`;
// - `--` ends the options; `-` and everything not beginning with '-' are
//   operands;
// - a usage error prints "PROGRAM: REASON", the one usage line and the hint
//   to run `--help` on standard error, exit 2 (UsageError below).
//
// A program's parser is a loop over its arguments, one branch per option:
//
//     } else if (cmdline::IsOption(arg, "--rows")) {
//         if (!cmdline::TakeValue(args, i, "--rows", value, error) ||
//             !cmdline::ReadWhole("--rows", value, {1, 100000}, rows, error))
//             return false;
//     } else if (cmdline::IsFlag(arg, "--binary", error)) {
//         ...
//
// The values themselves are read by the typed readers of option_values.h.
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace cmdline {

// The texts a program shows about its command line.
struct ProgramUsage {
    const char* program;  // "morvane"
    const char* line;     // "Usage: morvane [options] SCAN...", without a line end
    const char* help;     // the whole help, printed by --help
};

// The exit status of a usage error.
constexpr int kUsageErrorStatus = 2;

// "PROGRAM: REASON", the usage line and "Try 'PROGRAM --help' for more
// information." on OUT. Returns kUsageErrorStatus.
[[nodiscard]] int UsageError(const ProgramUsage& usage, const std::string& reason, std::ostream& out);

// The usage line and the hint, as UsageError prints them after the reason.
std::string ShortUsage(const ProgramUsage& usage);

// True when ARG asks for the help: -h or --help.
bool IsHelp(const std::string& arg);

// True when ARG is an operand rather than an option: after "--" (ENDED),
// "-", an empty argument, or one that does not begin with '-'. Sets ENDED at
// the "--" itself, which is neither.
bool IsOperand(const std::string& arg, bool& ended);

// True when ARG is option NAME, alone or as "NAME=VALUE".
bool IsOption(const std::string& arg, const std::string& name);

// True when ARG is option NAME, which takes no value. "NAME=VALUE" is ARG
// too, with ERROR set: "NAME takes no value".
bool IsFlag(const std::string& arg, const std::string& name, std::string& error);

// The value of option NAME at ARGS[I]: after its "=", or the next argument,
// in which case I moves on to it. False, with ERROR, when there is none.
[[nodiscard]] bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
                             std::string& value, std::string& error);

// COUNT values of option NAME at ARGS[I]: after its "=", separated by commas
// ("--origin=1,2,3"), or the next COUNT arguments ("--origin 1 2 3"), I moving
// on to the last. False, with ERROR naming WHAT (e.g. "three numbers X Y Z"),
// when there are fewer.
[[nodiscard]] bool TakeValues(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
                              std::size_t count, const char* what, std::vector<std::string>& values,
                              std::string& error);

}  // namespace cmdline
