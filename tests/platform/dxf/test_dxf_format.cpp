// How tags become text: numbers, handles, group codes and buffering.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "cad/dxf_tagwriter.h"

namespace {

using cad::dxf::FormatHandle;
using cad::dxf::FormatReal;
using cad::dxf::TextTagWriter;

// FormatReal fills the caller's buffer and returns a length, and that length alone ends the string
// here. The default precision of 16 asks for the shortest text that reads back exactly.
std::string Real(double value, int precision = 16) {
    char text[40];
    return std::string(text, FormatReal(value, precision, text));
}

TEST(DxfFormat, RealsAreShortestAndAlwaysReadAsReals) {
    struct Case {
        double value;
        const char* text;
    };
    // A whole number gets ".0" so that it still reads as a real, but exponent form such as 1e+20
    // is left without one. Negative zero loses its sign.
    const Case cases[] = {
        {0.0, "0.0"}, {-0.0, "0.0"},   {1.0, "1.0"},       {-2.0, "-2.0"},         {0.1, "0.1"},
        {2.5, "2.5"}, {1e20, "1e+20"}, {-1e-20, "-1e-20"}, {123456.0, "123456.0"}, {1.0 / 3, "0.3333333333333333"},
    };
    for (const Case& c : cases) EXPECT_EQ(Real(c.value), c.text) << c.value;
}

TEST(DxfFormat, RealsReadBackExactly) {
    std::mt19937_64 random(42);
    // Uniform bit patterns, not uniform values, reach the whole range of exponents, subnormals
    // included. The fixed seed makes a failure repeatable.
    std::uniform_int_distribution<uint64_t> bits;
    int checked = 0;
    while (checked < 20000) {
        const uint64_t b = bits(random);
        double value;
        std::memcpy(&value, &b, sizeof value);
        // Infinities and NaNs have no text to read back, so they are skipped before the count and
        // 20000 finite values are still checked.
        if (!std::isfinite(value)) continue;
        const std::string text = Real(value);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value == 0 ? 0.0 : value) << text;
        ++checked;
    }
}

// AutoCAD's accuracy of 0 to 15: that many decimal places at most, rounded,
// in fixed notation; 16 the shortest text that reads back as the same double.
TEST(DxfFormat, PrecisionKeepsDecimalPlaces) {
    struct Case {
        double value;
        int precision;
        const char* text;
    };
    // Trailing zeros are dropped, but one place stays unless the precision is 0: 2.0 gives "2.0"
    // at 6 and "2" at 0. Rounding may carry into the whole part, as 0.96 at 1 gives "1.0". A value
    // that rounds to zero loses its sign: -2.5e-7 at 6 gives "0.0", while -2.6e-7 at 7 keeps a
    // digit and its minus. The 1e300 case shows that very large values use exponent form even at a
    // low precision.
    const Case cases[] = {
        {512345.678, 3, "512345.678"},
        {512345.678, 2, "512345.68"},
        {512345.678, 0, "512346"},
        {5401234.567, 6, "5401234.567"},
        {5401234.567, 15, "5401234.567"},
        {5401234.567, 1, "5401234.6"},
        {123456789.0, 3, "123456789.0"},
        {1.0 / 3, 0, "0"},
        {1.0 / 3, 1, "0.3"},
        {1.0 / 3, 6, "0.333333"},
        {1.0 / 3, 15, "0.333333333333333"},
        {1.0 / 3, 16, "0.3333333333333333"},
        {0.1 + 0.2, 15, "0.3"},
        {0.1 + 0.2, 16, "0.30000000000000004"},
        {2.0, 6, "2.0"},
        {2.0, 0, "2"},
        {-0.0, 0, "0"},
        {-0.0, 3, "0.0"},
        {0.96, 0, "1"},
        {0.96, 1, "1.0"},
        {-2.5e-7, 0, "0"},
        {-2.5e-7, 6, "0.0"},
        {-2.6e-7, 7, "-0.0000003"},
        {1e-20, 3, "0.0"},
        {1e-300, 15, "0.0"},
        {-1234.5, 0, "-1234"},  // rounded half to even, as the double is exactly halfway
        {1e25, 3, "10000000000000000905969664.0"},
        {-4503599627370497.5, 0, "-4503599627370498"},
        {1e300, 3, "1e+300"},
        {1e20, 16, "1e+20"},
    };
    for (const Case& c : cases) EXPECT_EQ(Real(c.value, c.precision), c.text) << c.value << " at " << c.precision;
}

// Whatever the value, the text keeps at most N places and reads back within
// half a unit of the last place kept; at 16 it reads back exactly.
TEST(DxfFormat, EveryPrecisionReadsBackWithinHalfAUnitOfItsLastPlace) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-25, 25);
    for (int n = 0; n < 20000; ++n) {
        // Magnitudes stay below 1e25, a range in which fixed notation is expected at precisions 0
        // to 15, so an exponent in the text counts as an error below.
        const double value = mantissa(random) * std::pow(10.0, exponent(random));
        for (int precision = 0; precision <= 15; ++precision) {
            const std::string text = Real(value, precision);
            // The limit of 31 characters keeps the text well inside the 40 bytes that Real
            // provides.
            ASSERT_LE(text.size(), 31u) << text;
            ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text << " at " << precision;
            const size_t point = text.find('.');
            // Precision 0 allows no point at all: even a bare trailing point is followed by
            // nothing, but "2.0" would have one place and fail.
            if (point != std::string::npos) {
                EXPECT_LE(text.size() - point - 1, static_cast<size_t>(precision)) << text;
            }
            const double back = std::strtod(text.c_str(), nullptr);
            // Half a unit of the last place, and the rounding of the double itself.
            const double bound = 0.5 * std::pow(10.0, -precision) + 4 * std::fabs(value) * 1e-16;
            ASSERT_LE(std::fabs(back - value), bound) << value << " at " << precision << ": " << text;
        }
    }
}

TEST(DxfFormat, HandlesAreUpperCaseHex) {
    // A 64-bit handle needs at most 16 hex digits. They are written without prefix or leading
    // zeros, and zero itself still gives one digit.
    char text[20];
    EXPECT_EQ(std::string(text, FormatHandle(0, text)), "0");
    EXPECT_EQ(std::string(text, FormatHandle(0x2f, text)), "2F");
    EXPECT_EQ(std::string(text, FormatHandle(0xABCDEF0123456789ull, text)), "ABCDEF0123456789");
}

std::string WriteSample(size_t bufferSize) {
    std::string text;
    TextTagWriter out(
        [&](const char* data, size_t size) {
            text.append(data, size);
            return true;
        },
        16, bufferSize);
    // The strings grow from 0 to 199 characters, so tags meet the end of a small buffer at many
    // different offsets. At i = 0 the second coordinate is -0.0, which brings the negative zero in
    // as well.
    for (int i = 0; i < 200; ++i) {
        out.writeString(0, "POINT");
        out.writeHandle(5, 0x30 + i);
        out.writeInt(70, -i);
        out.writePoint(10, i * 0.5, -1.0 * i, 1e-3 * i);
        out.writeString(1001, std::string(i, 'x'));
    }
    // The tail of the text reaches the sink only with the flush, so the byte count is compared
    // after it.
    EXPECT_TRUE(out.flush());
    EXPECT_EQ(out.bytesWritten(), text.size());
    return text;
}

TEST(DxfTextWriter, GroupCodesAreRightAlignedInThreeColumns) {
    std::string text;
    TextTagWriter out([&](const char* data, size_t size) {
        text.append(data, size);
        return true;
    });
    out.writeString(0, "SECTION");
    out.writeInt(70, 8);
    out.writeHandle(330, 0x1F);
    out.writeDouble(40, 2.0);
    out.writeString(1001, "ACAD");
    // One point becomes three tags whose codes rise by ten: 10, 20 and 30. A four-digit code such
    // as 1001 above is written in full, without padding.
    out.writePoint(10, 1, 2, 3);
    out.flush();
    EXPECT_EQ(text, "  0\nSECTION\n 70\n8\n330\n1F\n 40\n2.0\n1001\nACAD\n 10\n1.0\n 20\n2.0\n 30\n3.0\n");
}

TEST(DxfTextWriter, OutputDoesNotDependOnTheBufferSize) {
    // The sample's strings add up to 19900 characters and the whole text stays far below 1 MiB, so
    // this reference never fills its buffer. With 200 bytes, the last few 1001 tags are each
    // larger than the buffer itself.
    const std::string big = WriteSample(1 << 20);
    EXPECT_EQ(WriteSample(200), big);
    EXPECT_EQ(WriteSample(1000), big);
}

TEST(DxfTextWriter, StringLongerThanTheBufferIsWrittenWhole) {
    std::string text;
    TextTagWriter out(
        [&](const char* data, size_t size) {
            text.append(data, size);
            return true;
        },
        16, 64);
    const std::string longValue(5000, 'q');
    out.writeString(1, longValue);
    // A short tag after the long one shows that the order holds when a value does not fit the
    // 64-byte buffer.
    out.writeInt(70, 1);
    out.flush();
    EXPECT_EQ(text, "  1\n" + longValue + "\n 70\n1\n");
}

TEST(DxfTextWriter, ASinkFailureIsKept) {
    int calls = 0;
    TextTagWriter out(
        [&](const char*, size_t) {
            ++calls;
            return false;
        },
        16, 256);
    // The hundred tags come to 890 bytes, more than the 256-byte buffer, so the sink is called and
    // refuses during the loop, before the flush.
    for (int i = 0; i < 100; ++i) out.writeDouble(10, i);
    EXPECT_TRUE(out.failed());
    EXPECT_FALSE(out.flush());
    EXPECT_EQ(calls, 1);  // nothing more is handed to a sink that failed
}

TEST(DxfTextWriter, NotesValuesThatAreNotFinite) {
    TextTagWriter out([](const char*, size_t) { return true; });
    out.writeDouble(10, 1.0);
    EXPECT_FALSE(out.sawNonFinite());
    // Only the middle coordinate is NaN, so looking at the first one would not be enough. The flag
    // then stays set until it is cleared.
    out.writePoint(10, 0, std::numeric_limits<double>::quiet_NaN(), 0);
    EXPECT_TRUE(out.sawNonFinite());
    out.clearNonFinite();
    EXPECT_FALSE(out.sawNonFinite());
}

}  // namespace
