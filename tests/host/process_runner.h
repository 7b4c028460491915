#pragma once
// Runs a program as a user would, with its input from a text and its output
// and errors captured.
#include <string>
#include <utility>
#include <vector>

struct ProcessResult {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string out, err;
};

// Runs ARGV (argv[0] is the program's path) in folder CWD with the variables
// ENV added to the environment (an empty value removes the variable).
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input, const std::string& cwd,
                         const std::vector<std::pair<std::string, std::string>>& env = {});
