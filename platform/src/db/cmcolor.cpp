/*
 * Keeps a colour's method, index and RGB value in step. An index sets the method and clears the
 * RGB value; an RGB colour also stores its nearest palette index, so that colorIndex has an answer
 * for it.
 */
#include "cad/cmcolor.h"

#include <array>
#include <limits>

namespace {

struct PaletteColor {
    Adesk::UInt16 index;
    int r, g, b;
};

// The standard colours and the grey ramp of the ACI palette: the index colours
// an RGB colour falls back to where only an index can be shown.
constexpr std::array<PaletteColor, 15> kPalette{{
    {1, 255, 0, 0},
    {2, 255, 255, 0},
    {3, 0, 255, 0},
    {4, 0, 255, 255},
    {5, 0, 0, 255},
    {6, 255, 0, 255},
    {7, 255, 255, 255},
    {8, 128, 128, 128},
    {9, 192, 192, 192},
    {250, 51, 51, 51},
    {251, 91, 91, 91},
    {252, 132, 132, 132},
    {253, 173, 173, 173},
    {254, 214, 214, 214},
    {255, 0, 0, 0},
}};

// Compares squared distances, which order the colours as real distances would. A tie keeps the
// earlier entry. For 255, 128, 0, red is 16384 away and yellow 16129, so the result is 2.
Adesk::UInt16 NearestIndex(int r, int g, int b) {
    Adesk::UInt16 best = 7;
    int bestDistance = std::numeric_limits<int>::max();
    for (const auto& c : kPalette) {
        const int d = (c.r - r) * (c.r - r) + (c.g - g) * (c.g - g) + (c.b - b) * (c.b - b);
        if (d < bestDistance) {
            bestDistance = d;
            best = c.index;
        }
    }
    return best;
}

}  // namespace

// Takes 0 to 256; a larger index leaves the colour unchanged.
Acad::ErrorStatus AcCmColor::setColorIndex(Adesk::UInt16 index) {
    if (index > 256) return Acad::eInvalidInput;
    m_index = index;
    m_rgb = 0;
    if (index == 256)
        m_method = kByLayer;
    else if (index == 0)
        m_method = kByBlock;
    else
        m_method = kByACI;
    return Acad::eOk;
}

Adesk::UInt16 AcCmColor::colorIndex() const {
    switch (m_method) {
        case kByLayer:
            return 256;
        case kByBlock:
            return 0;
        case kNone:
            // One above the largest index setColorIndex accepts, so it cannot be confused with a
            // set colour.
            return 257;
        default:
            return m_index;
    }
}

Acad::ErrorStatus AcCmColor::setRGB(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue) {
    m_method = kByColor;
    // Red takes the highest of the three bytes: 255, 128, 0 becomes 0xFF8000.
    m_rgb = (uint32_t{red} << 16) | (uint32_t{green} << 8) | uint32_t{blue};
    m_index = NearestIndex(red, green, blue);
    return Acad::eOk;
}
