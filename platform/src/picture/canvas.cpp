/*
 * Converts pixels and clears the canvas buffers. The constructor only allocates, so rows must be
 * cleared before they are drawn on.
 */
#include "picture/canvas.h"

#include <algorithm>
#include <cstring>

namespace cad::picture {

uint32_t PackPixel(Rgb rgb) {
    // Copying bytes in memory order keeps the layout the same whatever the processor's byte order.
    const uint8_t bytes[4] = {rgb.b, rgb.g, rgb.r, 255};
    uint32_t pixel;
    std::memcpy(&pixel, bytes, sizeof pixel);
    return pixel;
}

Rgb UnpackPixel(uint32_t pixel) {
    uint8_t bytes[4];
    std::memcpy(bytes, &pixel, sizeof pixel);
    return {bytes[2], bytes[1], bytes[0]};
}

void Canvas::clearToTransparent() {
    std::fill(m_pixels.get(), m_pixels.get() + static_cast<size_t>(m_width) * m_height, uint32_t{0});
}

Canvas::Canvas(int width, int height, bool surfaces)
    : m_width(width),
      m_height(height),
      m_pixels(static_cast<size_t>(width) * height),
      m_depth(surfaces ? static_cast<size_t>(width) * height : 0) {}

void Canvas::clear(int firstRow, int lastRow, Rgb background) {
    // The end is exclusive: at width 100, rows 2 to 5 cover pixels 200 to 499.
    const size_t begin = Index(0, firstRow), end = Index(0, lastRow);
    std::fill(m_pixels.get() + begin, m_pixels.get() + end, PackPixel(background));
    // Any finite depth is nearer than minus infinity.
    if (m_depth) std::fill(m_depth.get() + begin, m_depth.get() + end, kNothing);
}

}  // namespace cad::picture
