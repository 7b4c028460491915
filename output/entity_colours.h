#pragma once
// The colours entities take from a scan's points: RGB bytes, three a point (a
// grid point, a mesh vertex, or one per element of what is drawn), or none,
// when every entity takes the one colour it is given.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cad/cmcolor.h"

class VertexColours {
public:
    VertexColours() = default;
    // RGB stays the caller's and must outlive this.
    explicit VertexColours(const std::vector<uint8_t>& rgb) : m_rgb(rgb.empty() ? nullptr : &rgb) {}

    bool Empty() const { return m_rgb == nullptr; }
    // The true colour of point INDEX; FALLBACK when there are no colours.
    AcCmColor Of(size_t index, const AcCmColor& fallback) const;
    // The mean of the colours of the COUNT points INDICES (each channel
    // rounded); FALLBACK when there are no colours.
    AcCmColor MeanOf(const int* indices, int count, const AcCmColor& fallback) const;

private:
    const std::vector<uint8_t>* m_rgb = nullptr;
};
