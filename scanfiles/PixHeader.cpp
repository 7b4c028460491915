/*
 * Scans a PIX header line by line and stops at the first units line or at end_header, whichever
 * comes first. Each line is split into a keyword and the rest by FirstField, whose views point
 * into the line and hold only until the next one is read.
 */
#include "PixHeader.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string_view>

#include "TextScan.h"

namespace scanfiles {
namespace {

// The first blank-separated field of LINE, and REST after it.
std::string_view FirstField(std::string_view line, std::string_view& rest) {
    // A blank line gives an empty field and an empty rest, which matches no keyword.
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    size_t end = start;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    rest = line.substr(end);
    return line.substr(start, end - start);
}

}  // namespace

bool ReadPixUnits(const std::string& path, std::string& units, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    std::string line;
    size_t number = 0;
    // Line by line up to the units or the header's end: the body is never read.
    while (std::getline(in, line)) {
        ++number;
        // The file is opened as binary, so the CR of a CRLF line end is still there.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (number == 1) {
            if (line != "PIX 1") {
                error = path + ": not a PIX 1 file";
                return false;
            }
            continue;
        }
        std::string_view rest;
        const std::string_view keyword = FirstField(line, rest);
        if (keyword == "end_header") {
            units = "mm";
            return true;
        }
        // Other keywords are passed over unchecked.
        if (keyword != "units") continue;
        std::string_view after;
        const std::string_view value = FirstField(rest, after);
        std::string_view extra;
        // Nothing but blanks may follow the value: "units mm" is taken, "units mm x" refused.
        if ((value == "mm" || value == "cm" || value == "m" || value == "in") && FirstField(after, extra).empty()) {
            units = std::string(value);
            return true;
        }
        error = path + ": line " + std::to_string(number) + ": units must be mm, cm, m or in";
        return false;
    }
    // The lines ran out before end_header: a read error, an empty file (number is still 0) or a
    // header cut short.
    if (in.bad())
        error = path + ": cannot read: " + std::strerror(errno);
    else
        error = path + (number == 0 ? ": not a PIX 1 file" : ": the header has no end_header");
    return false;
}

}  // namespace scanfiles
