#pragma once
// Reading the host programs' command-line options.
#include <cstddef>
#include <string>
#include <vector>

// True when ARG is option NAME, alone or as "NAME=VALUE".
bool IsOption(const std::string& arg, const std::string& name);

// The value of option NAME at ARGS[I]: after its "=", or the next argument,
// in which case I moves on to it. False, with ERROR, when there is none.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name, std::string& value,
               std::string& error);
