#pragma once
// Number syntax of PIX files: decimal numbers with an optional exponent, and
// plain whole numbers. Shared by the header and the ASCII body, inline because
// the ASCII body calls them once per value.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace pix {

enum class NumberStatus {
    Ok,
    NotANumber,  // not decimal notation (letters, hex, "nan", "inf", a lone sign ...)
    Overflow,    // decimal notation, but beyond the range of a double
};

// Parses the whole of `token` as a decimal number: an optional sign, digits
// with an optional decimal point (at least one digit), an optional exponent.
// Numbers too small for a double become 0 or a subnormal; too large ones are
// Overflow. `value` is written only on Ok.
inline NumberStatus ParseDecimal(std::string_view token, double& value) {
    const char* first = token.data();
    const char* last = first + token.size();
    if (first != last && *first == '+') ++first;  // from_chars takes '-' but not '+'
    const char* digits = (first != last && *first == '-') ? first + 1 : first;
    if (digits == last || !((*digits >= '0' && *digits <= '9') || *digits == '.'))
        return NumberStatus::NotANumber;  // also refuses "inf", "nan", "-nan"
    auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ptr != last) return NumberStatus::NotANumber;
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars reports underflow and overflow alike; strtod tells them apart.
        std::string copy(first, last);
        double v = std::strtod(copy.c_str(), nullptr);
        if (std::isinf(v)) return NumberStatus::Overflow;
        value = v;
        return NumberStatus::Ok;
    }
    if (result.ec != std::errc()) return NumberStatus::NotANumber;
    return NumberStatus::Ok;
}

enum class WholeStatus {
    Ok,
    NotWhole,    // anything but an optional '-' followed by digits
    OutOfRange,  // digits beyond the 64-bit range
};

// Parses the whole of `token` as a whole number, optionally negative, so that a
// caller can say "negative" rather than "malformed" about "-1".
inline WholeStatus ParseWhole(std::string_view token, int64_t& value) {
    const char* first = token.data();
    const char* last = first + token.size();
    const char* digits = (first != last && *first == '-') ? first + 1 : first;
    if (digits == last || *digits < '0' || *digits > '9') return WholeStatus::NotWhole;
    auto result = std::from_chars(first, last, value);
    if (result.ptr != last) return WholeStatus::NotWhole;
    if (result.ec == std::errc::result_out_of_range) return WholeStatus::OutOfRange;
    if (result.ec != std::errc()) return WholeStatus::NotWhole;
    return WholeStatus::Ok;
}

}  // namespace pix
