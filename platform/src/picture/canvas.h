#pragma once
// The picture being drawn: a colour for every pixel, and for the pixels a
// surface covers, how near the viewer that surface is (the depth buffer).
#include <cstddef>
#include <cstdint>
#include <limits>

#include "cad/large_blocks.h"
#include "picture/aci_palette.h"
#include "picture/view.h"

namespace cad::picture {

// A pixel as the colour buffer holds it: the bytes blue, green, red, alpha.
uint32_t PackPixel(Rgb rgb);
Rgb UnpackPixel(uint32_t pixel);

class Canvas {
public:
    static constexpr float kNothing = -std::numeric_limits<float>::infinity();

    // WIDTH x HEIGHT, its pixels not yet cleared; with a depth buffer only
    // where SURFACES will be drawn.
    Canvas(int width, int height, bool surfaces);
    // Rows FIRSTROW to LASTROW - 1 become BACKGROUND, with no surface. Each
    // core clears the rows it draws, so that the memory is first touched
    // there and on both cores at once.
    void clear(int firstRow, int lastRow, Rgb background);
    // Every pixel becomes transparent black, for a canvas used as a layer
    // (its colours premultiplied by their alpha).
    void clearToTransparent();
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The rows of the colour buffer, top first, width() * 4 bytes each.
    uint8_t* rows() { return reinterpret_cast<uint8_t*>(m_pixels.get()); }
    const uint8_t* rows() const { return reinterpret_cast<const uint8_t*>(m_pixels.get()); }
    uint32_t pixel(int x, int y) const { return m_pixels[Index(x, y)]; }
    // The depth of the nearest surface at the pixel, kNothing where none is.
    float depth(int x, int y) const { return m_depth ? m_depth[Index(x, y)] : kNothing; }

    // Fills the pixels of rows FIRSTROW to LASTROW - 1 whose centres the
    // triangle A, B, C covers and where it is nearer than what is there
    // (only on a canvas made for surfaces):
    // their colour becomes PIXEL, their depth the triangle's. Pixels on an
    // edge shared by two triangles belong to exactly one of them.
    void fillTriangle(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c, uint32_t pixel, int firstRow,
                      int lastRow) {
        fillTriangleWith(
            a, b, c, [pixel] { return pixel; }, firstRow, lastRow);
    }
    // The same, the colour PIXELOF() asked for only when the triangle shows
    // in some pixel: most triangles of a fine mesh fall between pixel
    // centres, and their shade need not be worked out.
    template <class PixelOf>
    void fillTriangleWith(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c, PixelOf pixelOf,
                          int firstRow, int lastRow);

private:
    // A buffer of COUNT values on huge pages where the system has them, so
    // that the first touch of a picture's megabytes costs a few page faults.
    template <class T>
    class Buffer {
    public:
        explicit Buffer(size_t count)
            : m_count(count), m_data(count ? static_cast<T*>(AllocateLargeBlock(count * sizeof(T))) : nullptr) {}
        ~Buffer() {
            if (m_data) FreeLargeBlock(m_data, m_count * sizeof(T));
        }
        Buffer(Buffer&& other) noexcept : m_count(other.m_count), m_data(other.m_data) { other.m_data = nullptr; }
        Buffer(const Buffer&) = delete;
        Buffer& operator=(const Buffer&) = delete;
        Buffer& operator=(Buffer&&) = delete;
        T* get() const { return m_data; }
        T& operator[](size_t i) const { return m_data[i]; }
        explicit operator bool() const { return m_data != nullptr; }

    private:
        size_t m_count;
        T* m_data;
    };

    size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(m_width) + x; }
    int m_width, m_height;
    Buffer<uint32_t> m_pixels;
    Buffer<float> m_depth;
};

}  // namespace cad::picture

#include "picture/triangle_fill.h"
