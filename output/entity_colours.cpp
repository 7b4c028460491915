/*
 * Turns a scan's RGB bytes into host colours, for one point or as the mean of several, and answers
 * the fallback when no bytes are attached.
 */
#include "entity_colours.h"

namespace {

AcCmColor TrueColour(unsigned red, unsigned green, unsigned blue) {
    AcCmColor colour;
    colour.setRGB(Adesk::UInt8(red), Adesk::UInt8(green), Adesk::UInt8(blue));
    return colour;
}

}  // namespace

AcCmColor VertexColours::Of(size_t index, const AcCmColor& fallback) const {
    if (!m_rgb) return fallback;
    // Point 2 reads bytes 6 to 8. The index isn't checked, so callers must keep it within the
    // colour array.
    const uint8_t* rgb = m_rgb->data() + 3 * index;
    return TrueColour(rgb[0], rgb[1], rgb[2]);
}

AcCmColor VertexColours::MeanOf(const int* indices, int count, const AcCmColor& fallback) const {
    if (!m_rgb || count < 1) return fallback;
    unsigned sum[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) sum[k] += (*m_rgb)[3 * size_t(indices[i]) + size_t(k)];
    // Adding half the count rounds the integer division to nearest: 10 and 13 sum to 23, and (23 +
    // 1) / 2 gives 12.
    const unsigned half = unsigned(count) / 2;
    return TrueColour((sum[0] + half) / unsigned(count), (sum[1] + half) / unsigned(count),
                      (sum[2] + half) / unsigned(count));
}
