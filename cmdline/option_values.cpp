/*
 * Converts option text to numbers, lists or choices in two layers: the Parse functions only accept
 * or refuse, and the Read functions build on them and word the refusal through one helper.
 * ReadReals and ReadWholeList apply the single-value checks to each item, so syntax and bounds
 * agree between single values and lists. The Parse functions write their result only on success,
 * so a caller's earlier value survives a refusal.
 */
#include "option_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "fileio/path_text.h"

namespace cmdline {
namespace {

// TEXT without a leading '+', which from_chars does not take ("+-3" stays
// as it is, and is refused).
std::string_view Unsigned(std::string_view text) {
    // A lone "+" is kept, and from_chars then refuses it.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

// NUMBER as the range wordings show it: "100000", "0.5", "1e+06".
std::string Shown(double number) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", number);
    return text;
}

std::string Refusal(const std::string& name, const std::string& what, const std::string& value) {
    return name + " takes " + what + ", not \"" + value + "\"";
}

}  // namespace

bool ParseWhole(std::string_view text, WholeRange range, long long& number) {
    text = Unsigned(text);
    long long parsed = 0;
    const std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Parsing stops at the first character that does not fit, so the end pointer catches "12x";
    // the error code catches a number too large for long long.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    if (parsed < range.low || parsed > range.high) return false;
    number = parsed;
    return true;
}

bool ParseReal(std::string_view text, const RealRange& range, double& number) {
    text = Unsigned(text);
    double parsed = 0;
    const std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // from_chars also reads "inf" and "nan"; a NaN would pass the comparisons below, since each is
    // false for it.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(parsed)) return false;
    // With a low of 0 left out, "-0" is refused too, because it compares equal to 0.
    if (parsed < range.low || parsed > range.high || (!range.lowIncluded && parsed == range.low)) return false;
    number = parsed;
    return true;
}

bool ReadWhole(const std::string& name, const std::string& value, WholeRange range, long long& number,
               std::string& error, const std::string& what) {
    if (ParseWhole(value, range, number)) return true;
    error = Refusal(
        name,
        what.empty() ? "a whole number from " + std::to_string(range.low) + " to " + std::to_string(range.high) : what,
        value);
    return false;
}

bool ReadReal(const std::string& name, const std::string& value, const RealRange& range, double& number,
              std::string& error, const std::string& what) {
    if (ParseReal(value, range, number)) return true;
    error = Refusal(name,
                    what.empty() ? std::string(range.lowIncluded ? "a number from " : "a number above ") +
                                       Shown(range.low) + " to " + Shown(range.high)
                                 : what,
                    value);
    return false;
}

bool ReadReals(const std::string& name, const std::vector<std::string>& values, const RealRange& range,
               std::vector<double>& numbers, std::string& error, const std::string& what) {
    // Sized first so that each value has its slot; after a refusal, earlier slots hold their
    // numbers and the rest stay 0.
    numbers.assign(values.size(), 0.0);
    for (std::size_t k = 0; k < values.size(); ++k)
        if (!ReadReal(name, values[k], range, numbers[k], error, what)) return false;
    return true;
}

bool ReadWholeList(const std::string& name, const std::string& value, WholeRange range, std::vector<long long>& numbers,
                   std::string& error, const std::string& what) {
    // Collected apart so that a refused list leaves the caller's numbers as they were.
    std::vector<long long> read;
    std::string_view rest = value;
    bool ok = !rest.empty();
    while (ok) {
        const size_t comma = rest.find(',');
        long long number = 0;
        // Without a comma, substr takes all that is left. "2,9" gives 2, then 9; "2," leaves an
        // empty rest, which ParseWhole refuses.
        ok = ParseWhole(rest.substr(0, comma), range, number);
        read.push_back(number);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    if (ok) {
        numbers = std::move(read);
        return true;
    }
    error = Refusal(name,
                    what.empty() ? "whole numbers from " + std::to_string(range.low) + " to " +
                                       std::to_string(range.high) + " separated by commas"
                                 : what,
                    value);
    return false;
}

bool ReadChoice(const std::string& name, const std::string& value, const std::vector<std::string>& choices,
                std::size_t& chosen, std::string& error) {
    std::string list;
    for (std::size_t k = 0; k < choices.size(); ++k) {
        if (fileio::EqualNoCase(value, choices[k])) {
            chosen = k;
            return true;
        }
        // Three words join as "A, B or C", two as "A or B"; the list is complete only when nothing
        // matched.
        list += (k == 0 ? "" : k + 1 == choices.size() ? " or " : ", ") + choices[k];
    }
    error = Refusal(name, list, value);
    return false;
}

}  // namespace cmdline
