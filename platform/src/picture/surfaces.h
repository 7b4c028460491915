#pragma once
// Meshes and 3D faces drawn shaded, nearest surface in front.
#include <array>
#include <cstdint>

#include "cad/db.h"
#include "picture/canvas.h"
#include "picture/view.h"

namespace cad::picture {

// An entity colour lit at every brightness: the pixel a surface of that
// colour shows, seen in FRAME, whatever way it faces. The colour may change
// from entity to entity (a scan's faces each in their own) at no cost.
class Shades {
public:
    explicit Shades(const Frame& frame);
    void setColour(Rgb colour);
    // The pixel of a surface whose normal (not necessarily of unit length) is
    // N: the colour lit by the light over the viewer's shoulder on the side
    // the viewer sees, so either side of a surface is lit alike.
    uint32_t pixel(double nx, double ny, double nz);

private:
    // By the square of the cosine between normal and light, so that no
    // square root is taken per triangle.
    static constexpr int kSteps = 1024;
    uint32_t Lit(int step) const;

    Direction m_light, m_viewer;
    std::array<double, kSteps + 1> m_brightness;
    Rgb m_colour{255, 255, 255};
    // The pixel of each brightness step in the present colour, worked out the
    // first time a surface needs it: m_pixels[step] holds when m_made[step]
    // is m_colourNumber, which a new colour moves on.
    std::array<uint32_t, kSteps + 1> m_pixels{};
    std::array<uint32_t, kSteps + 1> m_made{};
    uint32_t m_colourNumber = 1;
};

// Draws the meshes and 3D faces of SPACE into CANVAS, in bands of rows on
// the cores.
void DrawSurfaces(const AcDbBlockTableRecord& space, const View& view, Canvas& canvas);

}  // namespace cad::picture
