#pragma once
// The triangle fill of a canvas, in a header of its own: its caller's colour
// function is inlined into it.
#include <algorithm>
#include <cstdint>

#include "picture/canvas.h"

namespace cad::picture {
namespace triangle_fill {

// Screen coordinates in sixteenths of a pixel, so that edge tests are exact.
constexpr int kSubpixelBits = 4;
constexpr int64_t kOne = int64_t{1} << kSubpixelBits;
constexpr int64_t kHalf = kOne / 2;

// Rounds to the nearest sixteenth of a pixel: a picture's points lie far
// inside +-kBias sixteenths, so the sum is positive and the cast rounds down.
constexpr double kBias = double(int64_t{1} << 40);
inline int64_t ToFixed(double v) {
    return static_cast<int64_t>(v * kOne + (kBias + 0.5)) - static_cast<int64_t>(kBias);
}

// Floor division of A by kOne.
inline int64_t FloorPixel(int64_t a) { return a >> kSubpixelBits; }

// An edge from (X0, Y0) to (X1, Y1) owns the pixel centres on it when it runs
// downward, or leftward along a row: of two triangles sharing an edge, which
// run along it in opposite directions, exactly one owns them.
inline int64_t EdgeBias(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    const int64_t dx = x1 - x0, dy = y1 - y0;
    return dy > 0 || (dy == 0 && dx < 0) ? 0 : -1;
}

}  // namespace triangle_fill

template <class PixelOf>
void Canvas::fillTriangleWith(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c, PixelOf pixelOf,
                              int firstRow, int lastRow) {
    using namespace triangle_fill;
    int64_t x0 = ToFixed(a.x), y0 = ToFixed(a.y);
    int64_t x1 = ToFixed(b.x), y1 = ToFixed(b.y);
    int64_t x2 = ToFixed(c.x), y2 = ToFixed(c.y);
    double z0 = a.z, z1 = b.z, z2 = c.z;
    int64_t area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    if (area == 0) return;
    if (area < 0) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        std::swap(z1, z2);
        area = -area;
    }
    // Pixel i has its centre at i + 1/2.
    const int64_t minX = std::max<int64_t>(0, FloorPixel(std::min({x0, x1, x2}) - kHalf + kOne - 1));
    const int64_t maxX = std::min<int64_t>(m_width - 1, FloorPixel(std::max({x0, x1, x2}) - kHalf));
    const int64_t minY = std::max<int64_t>(firstRow, FloorPixel(std::min({y0, y1, y2}) - kHalf + kOne - 1));
    const int64_t maxY = std::min<int64_t>(lastRow - 1, FloorPixel(std::max({y0, y1, y2}) - kHalf));
    if (minX > maxX || minY > maxY) return;

    // Edge functions at the first pixel centre; each is >= 0 inside.
    const int64_t px = minX * kOne + kHalf, py = minY * kOne + kHalf;
    auto edge = [](int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t x, int64_t y) {
        return (bx - ax) * (y - ay) - (by - ay) * (x - ax);
    };
    int64_t row0 = edge(x1, y1, x2, y2, px, py) + EdgeBias(x1, y1, x2, y2);
    int64_t row1 = edge(x2, y2, x0, y0, px, py) + EdgeBias(x2, y2, x0, y0);
    int64_t row2 = edge(x0, y0, x1, y1, px, py) + EdgeBias(x0, y0, x1, y1);
    const int64_t stepX0 = -(y2 - y1) * kOne, stepY0 = (x2 - x1) * kOne;
    const int64_t stepX1 = -(y0 - y2) * kOne, stepY1 = (x0 - x2) * kOne;
    const int64_t stepX2 = -(y1 - y0) * kOne, stepY2 = (x1 - x0) * kOne;
    // Depth is linear across the picture: its plane through the corners.
    const double areaPixels = static_cast<double>(area) / (kOne * kOne);
    const double ax = (x1 - x0) / double(kOne), ay = (y1 - y0) / double(kOne);
    const double bx = (x2 - x0) / double(kOne), by = (y2 - y0) / double(kOne);
    const double dzdx = ((z1 - z0) * by - (z2 - z0) * ay) / areaPixels;
    const double dzdy = ((z2 - z0) * ax - (z1 - z0) * bx) / areaPixels;
    const double zStart = z0 + dzdx * (px - x0) / double(kOne) + dzdy * (py - y0) / double(kOne);

    bool coloured = false;
    uint32_t pixel = 0;
    for (int64_t y = minY; y <= maxY; ++y) {
        int64_t w0 = row0, w1 = row1, w2 = row2;
        double z = zStart + dzdy * double(y - minY);
        const size_t rowIndex = Index(0, static_cast<int>(y));
        for (int64_t x = minX; x <= maxX; ++x) {
            if ((w0 | w1 | w2) >= 0) {
                const float depth = static_cast<float>(z);
                float& there = m_depth[rowIndex + x];
                if (depth > there) {
                    if (!coloured) {
                        pixel = pixelOf();
                        coloured = true;
                    }
                    there = depth;
                    m_pixels[rowIndex + x] = pixel;
                }
            }
            w0 += stepX0;
            w1 += stepX1;
            w2 += stepX2;
            z += dzdx;
        }
        row0 += stepY0;
        row1 += stepY1;
        row2 += stepY2;
    }
}

}  // namespace cad::picture
