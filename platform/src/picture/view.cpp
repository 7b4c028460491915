#include "picture/view.h"

#include <algorithm>
#include <cmath>

namespace cad::picture {
namespace {

constexpr double kHalf = 0.70710678118654752;   // 1/sqrt(2)
constexpr double kSixth = 0.40824829046386302;  // 1/sqrt(6)
constexpr double kThird = 0.57735026918962576;  // 1/sqrt(3)

// The isometric view from the corner (EAST, NORTH) (each +1 or -1) above the
// drawing: toward the viewer (east, north, 1)/sqrt(3), right the world z axis
// crossed with it, up the two crossed.
Frame Isometric(double east, double north) {
    return {{-north * kHalf, east * kHalf, 0},
            {-east * kSixth, -north * kSixth, 2 * kSixth},
            {east * kThird, north * kThird, kThird}};
}

}  // namespace

Frame FrameOf(ViewDirection view) {
    switch (view) {
        case ViewDirection::SouthWestIso:
            return Isometric(-1, -1);
        case ViewDirection::NorthEastIso:
            return Isometric(1, 1);
        case ViewDirection::NorthWestIso:
            return Isometric(-1, 1);
        case ViewDirection::Top:
            return {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        case ViewDirection::Front:
            return {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
        case ViewDirection::Right:
            return {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
        case ViewDirection::SouthEastIso:
            break;
    }
    return Isometric(1, -1);
}

void ViewExtents::add(const AcGePoint3d& p) {
    if (!m_hasOrigin) {
        m_origin = p;
        m_hasOrigin = true;
    }
    const double dx = p.x - m_origin.x, dy = p.y - m_origin.y, dz = p.z - m_origin.z;
    const double u = m_frame.right.dot(dx, dy, dz);
    const double v = m_frame.up.dot(dx, dy, dz);
    minU = std::min(minU, u);
    maxU = std::max(maxU, u);
    minV = std::min(minV, v);
    maxV = std::max(maxV, v);
}

void ViewExtents::merge(const ViewExtents& other) {
    if (other.empty()) return;
    if (empty()) {
        *this = other;
        return;
    }
    // OTHER's bounds are relative to its own origin: moved to this one's.
    const double dx = other.m_origin.x - m_origin.x, dy = other.m_origin.y - m_origin.y,
                 dz = other.m_origin.z - m_origin.z;
    const double du = m_frame.right.dot(dx, dy, dz);
    const double dv = m_frame.up.dot(dx, dy, dz);
    minU = std::min(minU, other.minU + du);
    maxU = std::max(maxU, other.maxU + du);
    minV = std::min(minV, other.minV + dv);
    maxV = std::max(maxV, other.maxV + dv);
}

View::View(const ViewExtents& extents, int width, int height, double margin) : m_frame(extents.frame()) {
    m_centreX = width / 2.0;
    m_centreY = height / 2.0;
    if (extents.empty()) return;
    m_origin = extents.origin();
    const double spanU = extents.maxU - extents.minU, spanV = extents.maxV - extents.minV;
    const double roomU = std::max(1.0, width - 2 * margin), roomV = std::max(1.0, height - 2 * margin);
    // The smaller of the two zooms that fit; a drawing without extent across
    // one direction is fitted by the other, a single point is shown at 1:1.
    double scale = std::numeric_limits<double>::infinity();
    if (spanU > 0) scale = roomU / spanU;
    if (spanV > 0) scale = std::min(scale, roomV / spanV);
    m_scale = std::isfinite(scale) ? scale : 1.0;
    // The middle of the extents lands in the middle of the picture.
    const double midU = (extents.minU + extents.maxU) / 2, midV = (extents.minV + extents.maxV) / 2;
    m_centreX -= m_scale * midU;
    m_centreY += m_scale * midV;
}

double MarginOf(int width, int height) { return std::floor(0.04 * std::min(width, height)); }

}  // namespace cad::picture
