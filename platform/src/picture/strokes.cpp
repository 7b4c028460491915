#include "picture/strokes.h"

#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_outline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_outline_aa.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/dbents.h"
#include "picture/curve_points.h"
#include "picture/entity_kind.h"

namespace cad::picture {
namespace {

constexpr double kLineWidth = 1.0;
// A curve point this far (pixels) behind the surface at its pixel is still
// drawn: a curve on a surface is not hidden by it.
constexpr double kDepthSlack = 1.5;
// The outline renderer leaves out runs shorter than this; they become dots.
constexpr double kShortestRun = 1.5;
// Chords of curves are about this long (pixels).
constexpr double kCurveStep = 2.5;

// Draws into TARGET, rows of the canvas's size in PixelFormat, polylines
// split where the canvas's surfaces hide them, each visible run one
// anti-aliased stroke.
template <class PixelFormat>
class Pen {
public:
    using BaseRenderer = agg::renderer_base<PixelFormat>;
    using LineRenderer = agg::renderer_outline_aa<BaseRenderer>;
    using LineRasterizer = agg::rasterizer_outline_aa<LineRenderer>;

    Pen(const Canvas& canvas, uint8_t* target, int firstRow, int lastRow, bool hidden)
        : m_canvas(canvas),
          m_buffer(target, static_cast<unsigned>(canvas.width()), static_cast<unsigned>(canvas.height()),
                   canvas.width() * 4),
          m_format(m_buffer),
          m_base(m_format),
          m_profile(kLineWidth, agg::gamma_none()),
          m_lines(m_base, m_profile),
          m_rasterizer(m_lines),
          m_hidden(hidden) {
        m_base.clip_box(0, firstRow, canvas.width() - 1, lastRow - 1);
        // Lines are cut to the rows (with room for their width) before they
        // are rasterised.
        m_lines.clip_box(-2, firstRow - 2, canvas.width() + 2, lastRow + 2);
        m_rasterizer.round_cap(false);
        m_lines.color(m_colour);
    }

    void colour(Rgb rgb) {
        if (rgb == m_rgb) return;
        m_rgb = rgb;
        m_colour = agg::rgba8(rgb.r, rgb.g, rgb.b, 255);
        m_lines.color(m_colour);
    }

    void polyline(const std::vector<ScreenPoint>& points) {
        if (points.empty()) return;
        bool visible = isVisible(points[0]);
        if (visible) begin(points[0]);
        for (size_t i = 1; i < points.size(); ++i) {
            const ScreenPoint& a = points[i - 1];
            const ScreenPoint& b = points[i];
            if (!m_hidden) {
                extend(b);
                continue;
            }
            // The segment is tested at every pixel along it.
            const int steps =
                std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y)))));
            for (int k = 1; k <= steps; ++k) {
                const ScreenPoint q = Between(a, b, double(k) / steps);
                const bool now = isVisible(q);
                if (now && visible) {
                    extend(q);
                } else if (now) {
                    begin(Between(a, b, (k - 0.5) / steps));
                    extend(q);
                } else if (visible) {
                    extend(Between(a, b, (k - 0.5) / steps));
                    end();
                }
                visible = now;
            }
        }
        end();
    }

    // A dot of 2 x 2 pixels centred on P: it covers three columns and rows
    // of pixels, the outer ones in part. Blended here rather than through
    // the renderer's spans: a million points make nine million such pixels,
    // and the generic span blend took a third of their picture's time.
    void dot(const ScreenPoint& p) {
        if (m_hidden && !isVisible(p)) return;
        const double left = p.x - 1, top = p.y - 1;
        const int column = static_cast<int>(std::floor(left)), row = static_cast<int>(std::floor(top));
        // Coverage in 256ths along each direction.
        const int fx = static_cast<int>((left - column) * 256), fy = static_cast<int>((top - row) * 256);
        const int wx[3] = {256 - fx, 256, fx}, wy[3] = {256 - fy, 256, fy};
        const agg::rect_i& clip = m_base.clip_box();
        const uint8_t colour[4] = {m_colour.b, m_colour.g, m_colour.r, 255};
        for (int j = 0; j < 3; ++j) {
            const int y = row + j;
            if (y < clip.y1 || y > clip.y2 || wy[j] == 0) continue;
            uint8_t* line = m_buffer.row_ptr(y);
            for (int i = 0; i < 3; ++i) {
                const int x = column + i;
                if (x < clip.x1 || x > clip.x2) continue;
                // An opaque colour over a pixel, premultiplied or not: each
                // byte moves toward the colour's by the coverage.
                const int cover = (wx[i] * wy[j]) >> 8;
                if (cover == 0) continue;
                uint8_t* px = line + 4 * x;
                for (int k = 0; k < 4; ++k) px[k] = static_cast<uint8_t>(px[k] + (((colour[k] - px[k]) * cover) >> 8));
            }
        }
    }

private:
    static ScreenPoint Between(const ScreenPoint& a, const ScreenPoint& b, double t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }

    bool isVisible(const ScreenPoint& p) const {
        if (!m_hidden) return true;
        const double x = std::floor(p.x), y = std::floor(p.y);
        if (x < 0 || y < 0 || x >= m_canvas.width() || y >= m_canvas.height()) return true;
        return m_canvas.depth(static_cast<int>(x), static_cast<int>(y)) <= p.z + kDepthSlack;
    }

    void begin(const ScreenPoint& p) {
        end();
        m_rasterizer.move_to_d(p.x, p.y);
        m_open = true;
        m_start = m_last = p;
        m_length = 0;
    }
    void extend(const ScreenPoint& p) {
        if (!m_open) return begin(p);
        m_rasterizer.line_to_d(p.x, p.y);
        m_length += std::hypot(p.x - m_last.x, p.y - m_last.y);
        m_last = p;
    }
    void end() {
        if (!m_open) return;
        m_open = false;
        if (m_length >= kShortestRun) {
            m_rasterizer.render(false);
            return;
        }
        // Too short for a stroke: a dot where it lies.
        m_rasterizer.render(false);
        dot(Between(m_start, m_last, 0.5));
    }

    const Canvas& m_canvas;
    agg::rendering_buffer m_buffer;
    PixelFormat m_format;
    BaseRenderer m_base;
    agg::line_profile_aa m_profile;
    LineRenderer m_lines;
    LineRasterizer m_rasterizer;
    Rgb m_rgb{255, 255, 255};
    agg::rgba8 m_colour{255, 255, 255, 255};
    bool m_hidden;
    bool m_open = false;
    ScreenPoint m_start, m_last;
    double m_length = 0;
};

template <class PixelFormat>
void Draw(const AcDbEntityList& entities, size_t begin, size_t end, const View& view, const Canvas& canvas,
          uint8_t* target, int firstRow, int lastRow, bool hidden) {
    Pen<PixelFormat> pen(canvas, target, firstRow, lastRow, hidden);
    std::vector<AcGePoint3d> points;
    std::vector<ScreenPoint> projected;
    const double top = firstRow - 2, bottom = lastRow + 2;
    KindOf kindOf;
    ColourOf colourOf;
    for (size_t i = begin; i < end; ++i) {
        const AcDbEntity* entity = entities[i];
        const Kind kind = kindOf(*entity);
        if (kind == Kind::Point) {
            // Points outside these rows are left at once.
            const AcGePoint3d position = static_cast<const AcDbPoint*>(entity)->position();
            const double y = view.screenY(position);
            if (y < top || y > bottom) continue;
            pen.colour(colourOf(*entity));
            pen.dot(view.project(position));
            continue;
        }
        if (!CurvePoints(*entity, kind, view.scale(), kCurveStep, points)) continue;
        projected.clear();
        for (const AcGePoint3d& p : points) projected.push_back(view.project(p));
        pen.colour(colourOf(*entity));
        pen.polyline(projected);
    }
}

}  // namespace

void DrawStrokes(const AcDbBlockTableRecord& space, const View& view, Canvas& canvas, int firstRow, int lastRow,
                 bool hidden) {
    const AcDbEntityList& entities = space.entities();
    Draw<agg::pixfmt_bgra32>(entities, 0, entities.size(), view, canvas, canvas.rows(), firstRow, lastRow, hidden);
}

void DrawStrokesOnLayer(const AcDbBlockTableRecord& space, size_t begin, size_t end, const View& view,
                        const Canvas& canvas, Canvas& layer, bool hidden) {
    Draw<agg::pixfmt_bgra32_pre>(space.entities(), begin, end, view, canvas, layer.rows(), 0, canvas.height(), hidden);
}

void DrawStrokesOnCanvas(const AcDbBlockTableRecord& space, size_t begin, size_t end, const View& view, Canvas& canvas,
                         bool hidden) {
    Draw<agg::pixfmt_bgra32>(space.entities(), begin, end, view, canvas, canvas.rows(), 0, canvas.height(), hidden);
}

void LayOver(Canvas& canvas, const Canvas& layer, int firstRow, int lastRow) {
    uint8_t* out = canvas.rows() + static_cast<size_t>(firstRow) * canvas.width() * 4;
    const uint8_t* in = layer.rows() + static_cast<size_t>(firstRow) * canvas.width() * 4;
    const size_t bytes = static_cast<size_t>(lastRow - firstRow) * canvas.width() * 4;
    for (size_t i = 0; i < bytes; i += 4) {
        const unsigned alpha = in[i + 3];
        if (alpha == 0) continue;
        // The layer is premultiplied: what shows of the canvas is 1 - alpha.
        for (size_t c = 0; c < 3; ++c)
            out[i + c] = static_cast<uint8_t>(in[i + c] + (out[i + c] * (255 - alpha) + 127) / 255);
    }
}

}  // namespace cad::picture
