// The typed readers of option values: what each takes, what it refuses, and
// the one wording of a refusal; and the shared options read by them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "class_options.h"
#include "option_args.h"
#include "option_values.h"
#include "simplify_options.h"

namespace {

// Checks the functions that turn the text of a command line option into a number, a list, a choice
// or a set of point classes. The Parse functions only say whether the text is taken; the Read
// functions also get the option's name and fill an error that says what the option takes and
// quotes the refused value. That wording is compared character by character, so a changed phrase
// fails here. A range is given as its low and high end, with an optional false that excludes the
// low end.
TEST(OptionValues, WholeNumbers) {
    struct Case {
        const char* text;
        bool taken;
        long long number;
    };
    // Read with the range -3 to 100, whose ends both belong to it: -4 and 101 are the first
    // numbers outside. The whole text must be the number, with one sign at most, and leading zeros
    // do not make it octal. The last entry is too large for a long long.
    const Case cases[] = {
        {"7", true, 7},     {"+7", true, 7},   {"-3", true, -3},   {"0010", true, 10},
        {"100", true, 100}, {"-4", false, 0},  {"101", false, 0},  {"", false, 0},
        {"+", false, 0},    {"+-3", false, 0}, {" 7", false, 0},   {"7 ", false, 0},
        {"7.0", false, 0},  {"1e2", false, 0}, {"0x10", false, 0}, {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Lies outside the range, so it cannot be mistaken for a number that was read.
        long long number = -99;
        EXPECT_EQ(cmdline::ParseWhole(c.text, {-3, 100}, number), c.taken);
        EXPECT_EQ(number, c.taken ? c.number : -99);  // untouched when refused
    }
}

TEST(OptionValues, RealNumbers) {
    struct Case {
        const char* text;
        bool taken;
        double number;
    };
    // Read with 0 excluded and 10 included, so "0" and "-0" are refused while "10" is taken.
    // Hexadecimal, a decimal comma and blanks are refused, and 1e-400 is too small for a double.
    const Case cases[] = {
        {"0.5", true, 0.5}, {"+2", true, 2},    {"1e-3", true, 1e-3}, {"10", true, 10},     {"0", false, 0},
        {"-0", false, 0},   {"10.5", false, 0}, {"", false, 0},       {"nan", false, 0},    {"inf", false, 0},
        {" 1", false, 0},   {"1,5", false, 0},  {"0x1p-2", false, 0}, {"1e-400", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double number = -99;
        EXPECT_EQ(cmdline::ParseReal(c.text, {0, 10, false}, number), c.taken);
        EXPECT_EQ(number, c.taken ? c.number : -99);
    }
    double number = -99;
    EXPECT_TRUE(cmdline::ParseReal("0", {0, 10}, number));  // the low end itself where it is included
    EXPECT_EQ(number, 0);
    // Infinite ends set no limit to a finite number. The comparison is exact, so the text must
    // give the same double as the literal.
    EXPECT_TRUE(cmdline::ParseReal("512345.678", {-HUGE_VAL, HUGE_VAL}, number));
    EXPECT_EQ(number, 512345.678);
}

TEST(OptionValues, ARefusalNamesTheOptionWhatItTakesAndTheValue) {
    std::string error;
    long long whole = 0;
    double real = 0;
    std::size_t chosen = 0;
    std::vector<double> numbers;
    EXPECT_FALSE(cmdline::ReadWhole("--rows", "0", {1, 100000}, whole, error));
    EXPECT_EQ(error, "--rows takes a whole number from 1 to 100000, not \"0\"");
    // The last argument replaces the wording made from the range, so the upper end of 999999 is
    // not mentioned.
    EXPECT_FALSE(cmdline::ReadWhole("-j", "x", {1, 999999}, whole, error, "a number of imports from 1 up"));
    EXPECT_EQ(error, "-j takes a number of imports from 1 up, not \"x\"");
    EXPECT_FALSE(cmdline::ReadReal("--holes", "101", {0, 100}, real, error));
    EXPECT_EQ(error, "--holes takes a number from 0 to 100, not \"101\"");
    // An excluded low end reads "above 0", and large ends are printed in short form, 1000000 as
    // 1e+06.
    EXPECT_FALSE(cmdline::ReadReal("--step", "0", {0, 1e6, false}, real, error));
    EXPECT_EQ(error, "--step takes a number above 0 to 1e+06, not \"0\"");
    // Two items are wrong, and the error quotes the first of them alone.
    EXPECT_FALSE(cmdline::ReadReals("--origin", {"1", "y", "z"}, {-HUGE_VAL, HUGE_VAL}, numbers, error,
                                    "three finite numbers X Y Z"));
    EXPECT_EQ(error, "--origin takes three finite numbers X Y Z, not \"y\"");
    EXPECT_FALSE(cmdline::ReadChoice("--encoding", "text", {"ascii", "binary"}, chosen, error));
    EXPECT_EQ(error, "--encoding takes ascii or binary, not \"text\"");
    // With more than two choices, commas separate them and "or" stands before the last.
    EXPECT_FALSE(cmdline::ReadChoice("--view", "up", {"top", "front", "se-iso"}, chosen, error));
    EXPECT_EQ(error, "--view takes top, front or se-iso, not \"up\"");
}

TEST(OptionValues, ListsAndChoices) {
    std::string error;
    std::vector<double> numbers;
    ASSERT_TRUE(cmdline::ReadReals("--origin", {"1", "-2.5", "5401234.567"}, {-HUGE_VAL, HUGE_VAL}, numbers, error,
                                   "three finite numbers X Y Z"));
    EXPECT_EQ(numbers, (std::vector<double>{1, -2.5, 5401234.567}));
    // No valid index, so the 1 below must come from the call.
    std::size_t chosen = 9;
    // Case does not matter: FLOAT64 finds float64, the second choice.
    ASSERT_TRUE(cmdline::ReadChoice("--scalar", "FLOAT64", {"float32", "float64"}, chosen, error));
    EXPECT_EQ(chosen, 1u);
    // Values taken from "--origin=1,2,3" and from three arguments alike.
    const std::vector<std::string> joined = {"--origin=1,2,3"}, apart = {"--origin", "1", "2", "3", "x.pix"};
    std::vector<std::string> values;
    std::size_t i = 0;
    ASSERT_TRUE(cmdline::TakeValues(joined, i, "--origin", 3, "three numbers X Y Z", values, error));
    EXPECT_EQ(values, (std::vector<std::string>{"1", "2", "3"}));
    // The assignment resets i and passes i itself by reference. On success i stands on the last
    // value taken, 0 + 3 = 3, with "x.pix" as the next argument.
    ASSERT_TRUE(cmdline::TakeValues(apart, i = 0, "--origin", 3, "three numbers X Y Z", values, error));
    EXPECT_EQ(values, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(i, 3u);
    // After index 2 only "3" and "x.pix" are left, two arguments where three are needed.
    EXPECT_FALSE(cmdline::TakeValues(apart, i = 2, "--origin", 3, "three numbers X Y Z", values, error));
    EXPECT_EQ(error, "--origin needs three numbers X Y Z");
}

TEST(SimplifyOptions, ToleranceAndFaceLimit) {
    std::string error;
    double tolerance = 0;
    EXPECT_TRUE(cmdline::ReadTolerance("--simplify", "0.01", tolerance, error));
    EXPECT_EQ(tolerance, 0.01);
    // There is no upper limit short of infinity: 1e300 is taken, "inf" below is not.
    EXPECT_TRUE(cmdline::ReadTolerance("--simplify", "1e300", tolerance, error));
    for (const char* refused : {"0", "-1", "inf", "", "abc"}) {
        EXPECT_FALSE(cmdline::ReadTolerance("--simplify", refused, tolerance, error)) << refused;
        EXPECT_EQ(error, "--simplify takes a tolerance above 0 in drawing units, not \"" + std::string(refused) + "\"");
    }
    std::size_t faces = 0;
    EXPECT_TRUE(cmdline::ReadMaxFaces("--max-faces", "100000000", faces, error));
    // Ties the constant to the number spelled out in the error text below; whoever changes one
    // must change the other.
    EXPECT_EQ(faces, cmdline::kMostFaces);
    EXPECT_FALSE(cmdline::ReadMaxFaces("--max-faces", "100000001", faces, error));
    EXPECT_EQ(error, "--max-faces takes a number of faces from 1 to 100000000, not \"100000001\"");
    EXPECT_FALSE(cmdline::ReadMaxFaces("--max-faces", "0", faces, error));
    double edge = 0;
    EXPECT_TRUE(cmdline::ReadMaxEdge("--max-edge", "2.5", edge, error));
    EXPECT_EQ(edge, 2.5);
    // A unit after the number is refused too, as lengths are in drawing units.
    for (const char* refused : {"0", "-3", "nan", "1m"}) {
        EXPECT_FALSE(cmdline::ReadMaxEdge("--max-edge", refused, edge, error)) << refused;
        EXPECT_EQ(error, "--max-edge takes a length above 0 in drawing units, not \"" + std::string(refused) + "\"");
    }
}

TEST(ClassOptions, ListsOfClasses) {
    std::string error;
    std::vector<long long> numbers;
    // The numbers keep the order in which they were given, and a sign is allowed on each.
    ASSERT_TRUE(cmdline::ReadWholeList("--n", "7,-3,+4", {-5, 10}, numbers, error));
    EXPECT_EQ(numbers, (std::vector<long long>{7, -3, 4}));
    std::vector<bool> classes;
    ASSERT_TRUE(cmdline::ReadClasses("--classes", "2", classes, error));
    // One flag for each value of a byte, with the class number as the index.
    ASSERT_EQ(classes.size(), 256u);
    EXPECT_EQ(std::count(classes.begin(), classes.end(), true), 1);
    EXPECT_TRUE(classes[2]);
    // The flags are set anew on each call: class 2 from the call before is gone, and the repeated
    // 9 counts once, which leaves 0, 9 and 255.
    ASSERT_TRUE(cmdline::ReadClasses("--classes", "255,0,9,9", classes, error));
    EXPECT_EQ(std::count(classes.begin(), classes.end(), true), 3);
    EXPECT_TRUE(classes[0] && classes[9] && classes[255]);
    // Empty items, blanks, other separators and classes beyond a byte are refused whole.
    for (const char* refused : {"", ",", "2,", ",2", "2,,9", "2 9", "2;9", "256", "-1", "2,x", "1e1"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(cmdline::ReadClasses("--classes", refused, classes, error));
        EXPECT_EQ(error, std::string("--classes takes point classes from 0 to 255 separated by commas, not \"") +
                             refused + "\"");
    }
    // The general reader puts its own range into the wording, where ReadClasses speaks of point
    // classes.
    EXPECT_FALSE(cmdline::ReadWholeList("--n", "11", {-5, 10}, numbers, error));
    EXPECT_EQ(error, "--n takes whole numbers from -5 to 10 separated by commas, not \"11\"");
}

}  // namespace
