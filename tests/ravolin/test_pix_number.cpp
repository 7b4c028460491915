// Number syntax shared by the header and the ASCII body.
#include <gtest/gtest.h>

#include <cmath>

#include "PixNumber.h"

using pix::NumberStatus;
using pix::ParseDecimal;
using pix::ParseWhole;
using pix::WholeStatus;

TEST(PixNumber, DecimalNotationWithOptionalSignPointAndExponent) {
    struct Case {
        const char* text;
        double value;
    };
    // A digit on one side of the point is enough, so ".5" and "5." pass, while "." alone is
    // refused in the next test. Leading zeros do not mean octal: "007" is 7.
    const Case cases[] = {
        {"0", 0.0},      {"-1.5", -1.5}, {"+2", 2.0},       {"1e3", 1000.0}, {"1E-3", 0.001},
        {".5", 0.5},     {"5.", 5.0},    {"-.25e+1", -2.5}, {"007", 7.0},    {"123456.789", 123456.789},
        {"1e-400", 0.0},  // too small for a double: becomes zero, it is still finite
    };
    for (const Case& c : cases) {
        // No case expects -999, so a parser that returned Ok without storing a value would be
        // caught.
        double value = -999;
        EXPECT_EQ(ParseDecimal(c.text, value), NumberStatus::Ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(PixNumber, NonFiniteAndMalformedNumbersAreRefused) {
    // The whole text must match. "nanx" and "information" begin like nan and inf but are not
    // numbers, and "1,5" and "1d5" show that a decimal comma and a d exponent are refused.
    const char* notNumbers[] = {"",    "+",   "-",  "0x10", "1e",  "1.2.3", "1,5",  "--1",
                                "+-1", "-+1", "e5", ".",    "1 2", "1d5",   "nanx", "information"};
    for (const char* text : notNumbers) {
        double value = -999;
        EXPECT_EQ(ParseDecimal(text, value), NumberStatus::NotANumber) << text;
        // A refused text must leave the caller's value untouched.
        EXPECT_EQ(value, -999) << text;
    }
    for (const char* text : {"nan", "-nan", "NaN", "nan(0x7ff)", "inf", "-inf", "+inf", "Infinity", "INF"}) {
        double value = -999;
        EXPECT_EQ(ParseDecimal(text, value), NumberStatus::NotFinite) << text;
        EXPECT_EQ(value, -999) << text;
    }
    // The last text equals 1.7976931348623159e308, just past the largest double, about
    // 1.7976931348623157e308, so it tests the limit closely. What value holds after an overflow is
    // not checked.
    for (const char* text : {"1e400", "-1e309", "+17976931348623159e292"}) {
        double value = -999;
        EXPECT_EQ(ParseDecimal(text, value), NumberStatus::Overflow) << text;
    }
}

TEST(PixNumber, WholeNumbersAreDigitsWithOptionalMinus) {
    int64_t value = 0;
    EXPECT_EQ(ParseWhole("42", value), WholeStatus::Ok);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(ParseWhole("-3", value), WholeStatus::Ok);
    EXPECT_EQ(value, -3);
    EXPECT_EQ(ParseWhole("9223372036854775807", value), WholeStatus::Ok);
    EXPECT_EQ(value, INT64_MAX);
    // Stricter than ParseDecimal: a plus sign, a point, an exponent and a leading space are all
    // refused here.
    for (const char* text : {"", "-", "+1", "1.0", "1e3", "0x1", "2a", " 1"})
        EXPECT_EQ(ParseWhole(text, value), WholeStatus::NotWhole) << text;
    // One more than INT64_MAX. The text is well formed, so the answer is OutOfRange and not
    // NotWhole.
    EXPECT_EQ(ParseWhole("9223372036854775808", value), WholeStatus::OutOfRange);
    EXPECT_EQ(ParseWhole("-99999999999999999999", value), WholeStatus::OutOfRange);
}
