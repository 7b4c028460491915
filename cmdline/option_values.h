#pragma once
// Reading the value of an option as what it stands for: a whole number or a
// real number within bounds, a list of numbers, or one of a set of words.
// Every program and library reads its options' values here, so that a value
// is read alike everywhere and refused in one wording:
//
//     NAME takes WHAT, not "VALUE"
//
// ("--rows takes a whole number from 1 to 100000, not "0""), where WHAT says
// what the option takes; each reader has a plain wording of its own, and a
// caller may give one in the user's words ("a number of imports from 1 up").
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cmdline {

// Whole numbers from LOW to HIGH.
struct WholeRange {
    long long low;
    long long high;
};

// Real numbers from LOW to HIGH, LOW itself left out where LOW_INCLUDED is
// false (a tolerance is above 0). Always finite.
struct RealRange {
    double low;
    double high;
    bool lowIncluded = true;
};

// TEXT as a whole number in RANGE: decimal digits after an optional sign,
// nothing else (no blanks).
[[nodiscard]] bool ParseWhole(std::string_view text, WholeRange range, long long& number);

// TEXT as a finite real number in RANGE: a decimal number ("12", "-0.5",
// "1e-3") after an optional sign, nothing else (no blanks, no hexadecimal).
[[nodiscard]] bool ParseReal(std::string_view text, const RealRange& range, double& number);

// The value VALUE of option NAME as a whole number in RANGE. False, with
// ERROR "NAME takes WHAT, not "VALUE"" (WHAT empty: "a whole number from LOW
// to HIGH").
[[nodiscard]] bool ReadWhole(const std::string& name, const std::string& value, WholeRange range, long long& number,
                             std::string& error, const std::string& what = {});

// The value VALUE of option NAME as a real number in RANGE. False, with
// ERROR "NAME takes WHAT, not "VALUE"" (WHAT empty: "a number from LOW to
// HIGH").
[[nodiscard]] bool ReadReal(const std::string& name, const std::string& value, const RealRange& range, double& number,
                            std::string& error, const std::string& what = {});

// VALUES of option NAME (from TakeValues) as real numbers in RANGE, in
// NUMBERS. False, with ERROR "NAME takes WHAT, not "VALUE"" naming the first
// value that is not one.
[[nodiscard]] bool ReadReals(const std::string& name, const std::vector<std::string>& values, const RealRange& range,
                             std::vector<double>& numbers, std::string& error, const std::string& what);

// VALUE of option NAME as a list of whole numbers in RANGE, separated by
// commas ("2" or "2,9"; no blanks, no empty item), in NUMBERS in the order
// given. False, with ERROR "NAME takes WHAT, not "VALUE"" (WHAT empty: "whole
// numbers from LOW to HIGH separated by commas").
[[nodiscard]] bool ReadWholeList(const std::string& name, const std::string& value, WholeRange range,
                                 std::vector<long long>& numbers, std::string& error, const std::string& what = {});

// VALUE as one of CHOICES, in any letter case: its index in CHOICES. False,
// with ERROR "NAME takes A, B or C, not "VALUE"", when it is none of them.
[[nodiscard]] bool ReadChoice(const std::string& name, const std::string& value,
                              const std::vector<std::string>& choices, std::size_t& chosen, std::string& error);

}  // namespace cmdline
