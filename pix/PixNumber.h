#pragma once
// Numbers written as text in scan files: decimal numbers with an optional
// exponent, and plain whole numbers. The one parser of them: the PIX header and
// ASCII body, and the readers of the other formats (scanfiles/), inline because
// bodies call them once per value.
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
    NotANumber,  // not decimal notation (letters, hex, a lone sign ...)
    NotFinite,   // "nan", "inf" or "infinity", in any case and with any sign
    Overflow,    // decimal notation, but beyond the range of a double
};

// True for the words that other writers use for non-finite numbers.
inline bool IsNonFiniteWord(std::string_view word) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    std::string text;
    for (char c : word.substr(0, 9)) text += lower(c);
    return text == "nan" || text == "inf" || text == "infinity" || (text.size() > 3 && text.substr(0, 4) == "nan(");
}

// True for `nan` in any letter case, and nothing else (no sign, no payload).
inline bool IsNanWord(std::string_view word) {
    return word.size() == 3 && (word[0] | 0x20) == 'n' && (word[1] | 0x20) == 'a' && (word[2] | 0x20) == 'n';
}

// What becomes of a number too small for a double.
enum class Tiny {
    Kept,     // 0 or a subnormal (PIX)
    Refused,  // NotANumber (the other formats' readers)
};

// Parses the whole of `token` as a decimal number: an optional sign, digits
// with an optional decimal point (at least one digit), an optional exponent.
// Numbers too small for a double are as `tiny` says; too large ones are
// Overflow. `value` is written only on Ok.
inline NumberStatus ParseDecimal(std::string_view token, double& value, Tiny tiny = Tiny::Kept) {
    const char* first = token.data();
    const char* last = first + token.size();
    const char* digits = first;
    if (digits != last && *digits == '+') {
        first = ++digits;  // from_chars takes '-' but not '+'
    } else if (digits != last && *digits == '-') {
        ++digits;
    }
    if (digits == last || !((*digits >= '0' && *digits <= '9') || *digits == '.'))
        return IsNonFiniteWord(std::string_view(digits, size_t(last - digits))) ? NumberStatus::NotFinite
                                                                                : NumberStatus::NotANumber;
    double parsed = 0;
    auto result = std::from_chars(first, last, parsed, std::chars_format::general);
    if (result.ptr != last) return NumberStatus::NotANumber;
    if (result.ec == std::errc::result_out_of_range) {
        if (tiny == Tiny::Refused) return NumberStatus::NotANumber;
        // from_chars reports underflow and overflow alike; strtod tells them apart.
        std::string copy(first, last);
        parsed = std::strtod(copy.c_str(), nullptr);
        if (std::isinf(parsed)) return NumberStatus::Overflow;
    } else if (result.ec != std::errc()) {
        return NumberStatus::NotANumber;
    }
    value = parsed;
    return NumberStatus::Ok;
}

// How an error text words a status other than Ok.
inline const char* NumberProblem(NumberStatus status) {
    switch (status) {
        case NumberStatus::NotFinite:
            return "is not finite";
        case NumberStatus::Overflow:
            return "overflows a double";
        default:
            return "is not a decimal number";
    }
}

enum class WholeStatus {
    Ok,
    NotWhole,    // anything but an optional '-' followed by digits
    OutOfRange,  // digits beyond the 64-bit range
};

// Whether a whole number may carry a '+'.
enum class PlusSign { Refused, Allowed };

// Parses the whole of `token` as a whole number, optionally negative, so that a
// caller can say "negative" rather than "malformed" about "-1". `value` is
// written only on Ok.
inline WholeStatus ParseWhole(std::string_view token, int64_t& value, PlusSign plus = PlusSign::Refused) {
    const char* first = token.data();
    const char* last = first + token.size();
    const char* digits = first;
    if (plus == PlusSign::Allowed && first != last && *first == '+') {
        digits = ++first;  // from_chars takes '-' but not '+'
    } else if (first != last && *first == '-') {
        ++digits;
    }
    if (digits == last || *digits < '0' || *digits > '9') return WholeStatus::NotWhole;
    int64_t parsed = 0;
    auto result = std::from_chars(first, last, parsed);
    if (result.ptr != last) return WholeStatus::NotWhole;
    if (result.ec == std::errc::result_out_of_range) return WholeStatus::OutOfRange;
    if (result.ec != std::errc()) return WholeStatus::NotWhole;
    value = parsed;
    return WholeStatus::Ok;
}

// The pass-or-fail forms the readers of the other scan formats use: a finite
// decimal number (a '+' allowed, one too large or too small for a double
// refused), and a whole number within 64 bits (a '+' allowed).
inline bool ParseFieldNumber(std::string_view field, double& value) {
    return ParseDecimal(field, value, Tiny::Refused) == NumberStatus::Ok;
}
inline bool ParseFieldWhole(std::string_view field, int64_t& value) {
    return ParseWhole(field, value, PlusSign::Allowed) == WholeStatus::Ok;
}

}  // namespace pix
