// Number syntax of scan files: the PIX header and ASCII body, and the other
// formats' readers.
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
    const Case cases[] = {
        {"0", 0.0},      {"-1.5", -1.5}, {"+2", 2.0},       {"1e3", 1000.0}, {"1E-3", 0.001},
        {".5", 0.5},     {"5.", 5.0},    {"-.25e+1", -2.5}, {"007", 7.0},    {"123456.789", 123456.789},
        {"1e-400", 0.0},  // too small for a double: becomes zero, it is still finite
    };
    for (const Case& c : cases) {
        double value = -999;
        EXPECT_EQ(ParseDecimal(c.text, value), NumberStatus::Ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(PixNumber, NonFiniteAndMalformedNumbersAreRefused) {
    const char* notNumbers[] = {"",    "+",   "-",  "0x10", "1e",  "1.2.3", "1,5",  "--1",
                                "+-1", "-+1", "e5", ".",    "1 2", "1d5",   "nanx", "information"};
    for (const char* text : notNumbers) {
        double value = -999;
        EXPECT_EQ(ParseDecimal(text, value), NumberStatus::NotANumber) << text;
        EXPECT_EQ(value, -999) << text;
    }
    for (const char* text : {"nan", "-nan", "NaN", "nan(0x7ff)", "inf", "-inf", "+inf", "Infinity", "INF"}) {
        double value = -999;
        EXPECT_EQ(ParseDecimal(text, value), NumberStatus::NotFinite) << text;
        EXPECT_EQ(value, -999) << text;
    }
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
    for (const char* text : {"", "-", "+1", "1.0", "1e3", "0x1", "2a", " 1"})
        EXPECT_EQ(ParseWhole(text, value), WholeStatus::NotWhole) << text;
    EXPECT_EQ(ParseWhole("9223372036854775808", value), WholeStatus::OutOfRange);
    EXPECT_EQ(ParseWhole("-99999999999999999999", value), WholeStatus::OutOfRange);
}

// The pass-or-fail forms the other formats' readers use differ from the PIX
// forms in two places only: a whole number may carry a '+', and a number too
// small or too large for a double is refused.
TEST(PixNumber, FieldFormsTakeAPlusAndRefuseWhatADoubleCannotHold) {
    struct Case {
        const char* text;
        bool number;  // ParseFieldNumber accepts it
        bool whole;   // ParseFieldWhole accepts it
    };
    const Case cases[] = {
        {"12", true, true},       {"+12", true, true},     {"-12", true, true},   {"+-12", false, false},
        {"-+12", false, false},   {"+", false, false},     {"-", false, false},   {"1.5", true, false},
        {"1e-400", false, false}, {"1e400", false, false}, {"nan", false, false}, {"inf", false, false},
        {"0x1", false, false},    {"", false, false},      {" 1", false, false},  {"9223372036854775808", true, false},
    };
    for (const Case& c : cases) {
        double number = -999;
        int64_t whole = -999;
        EXPECT_EQ(pix::ParseFieldNumber(c.text, number), c.number) << c.text;
        EXPECT_EQ(pix::ParseFieldWhole(c.text, whole), c.whole) << c.text;
    }
    double number = 0;
    int64_t whole = 0;
    ASSERT_TRUE(pix::ParseFieldNumber("+2.5e1", number));
    EXPECT_EQ(number, 25.0);
    ASSERT_TRUE(pix::ParseFieldWhole("+7", whole));
    EXPECT_EQ(whole, 7);
}
