#pragma once
// cadhost's command line: cadhost [--load MODULE]... [--set NAME=VALUE]... [SCRIPT]
#include <string>
#include <utility>
#include <vector>

#include "option_args.h"

struct CadhostOptions {
    std::vector<std::string> modules;
    std::vector<std::pair<std::string, std::string>> variables;
    std::string script;  // empty: standard input
    bool help = false;
};

// Reads ARGS (without the program name). False with ERROR for a usage error.
bool ParseCadhostOptions(const std::vector<std::string>& args, CadhostOptions& options, std::string& error);

// The whole help, and the usage line printed after a usage error.
extern const cmdline::ProgramUsage kCadhostUsage;
