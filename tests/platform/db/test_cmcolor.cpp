// Entity colours.
#include <gtest/gtest.h>

#include "cad/cmcolor.h"

namespace {

TEST(AcCmColor, DefaultIsByLayer) {
    const AcCmColor color;
    EXPECT_TRUE(color.isByLayer());
    EXPECT_EQ(color.colorIndex(), 256);
}

// The four indices sit at the edges of the ranges: 0 means by block, 1 and 255 are the two ends of
// the plain colour range, and 256 means by layer. Each must read back as the index it was set
// from.
TEST(AcCmColor, ColorIndexChoosesTheMethod) {
    struct Case {
        Adesk::UInt16 index;
        AcCmColor::ColorMethod method;
    };
    for (const Case c : {Case{0, AcCmColor::kByBlock}, Case{1, AcCmColor::kByACI}, Case{255, AcCmColor::kByACI},
                         Case{256, AcCmColor::kByLayer}}) {
        AcCmColor color;
        EXPECT_EQ(color.setColorIndex(c.index), Acad::eOk) << c.index;
        EXPECT_EQ(color.colorMethod(), c.method) << c.index;
        EXPECT_EQ(color.colorIndex(), c.index) << c.index;
    }
}

TEST(AcCmColor, IndexAbove256IsRefusedAndChangesNothing) {
    AcCmColor color;
    // Index 5 differs from the default 256, so a refusal that reset the colour would be noticed as
    // well as one that stored 257.
    color.setColorIndex(5);
    EXPECT_EQ(color.setColorIndex(257), Acad::eInvalidInput);
    EXPECT_EQ(color.colorIndex(), 5);
    EXPECT_TRUE(color.isByACI());
}

TEST(AcCmColor, RgbKeepsTheValueAndFallsBackToTheNearestStandardIndex) {
    AcCmColor color;
    EXPECT_EQ(color.setRGB(250, 10, 5), Acad::eOk);
    EXPECT_TRUE(color.isByColor());
    // Red is the highest byte: 250, 10 and 5 are 0xFA, 0x0A and 0x05.
    EXPECT_EQ(color.rgb(), 0xFA0A05u);
    EXPECT_EQ(color.red(), 250);
    EXPECT_EQ(color.green(), 10);
    EXPECT_EQ(color.blue(), 5);
    EXPECT_EQ(color.colorIndex(), 1);  // red
    color.setRGB(0, 0, 200);
    EXPECT_EQ(color.colorIndex(), 5);  // blue

    AcCmColor same;
    same.setRGB(0, 0, 200);
    EXPECT_EQ(color, same);
    same.setColorIndex(5);
    // Both colours report index 5, yet they differ, so equality must not be reduced to comparing
    // colorIndex().
    EXPECT_NE(color, same);
}

}  // namespace
