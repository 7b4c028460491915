#pragma once
// The colours of the standard colour index as a model space on a dark
// background shows them, and the colour an entity is drawn in.
#include <cstdint>

#include "cad/db.h"

namespace cad::picture {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The colour of index 1 to 255; 7 is white on the dark background. Any other
// index (ByBlock, ByLayer) answers white.
Rgb AciColor(int index);
// The colour COLOR shows: an RGB colour as it is, an index colour from the
// palette, ByLayer as LAYER says, ByBlock (model space has no block) white.
Rgb ShownColor(const AcCmColor& color, const AcCmColor& layer);
// The colour ENTITY is drawn in, its layer's colour where it is ByLayer.
Rgb EntityColor(const AcDbEntity& entity);

// EntityColor, worked out again only when an entity's colour or layer
// differs from the one before: a drawing's entities mostly share both.
class ColourOf {
public:
    Rgb operator()(const AcDbEntity& entity);

private:
    bool m_known = false;
    AcCmColor m_colour;
    AcDbObjectId m_layer;
    Rgb m_rgb;
};

}  // namespace cad::picture
