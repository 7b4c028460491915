#include "picture/view.h"

#include <algorithm>
#include <cmath>

namespace cad::picture {

void ViewExtents::add(const AcGePoint3d& p) {
    if (!m_hasOrigin) {
        m_origin = p;
        m_hasOrigin = true;
    }
    const double dx = p.x - m_origin.x, dy = p.y - m_origin.y, dz = p.z - m_origin.z;
    const double u = dx * View::kRight.x + dy * View::kRight.y + dz * View::kRight.z;
    const double v = dx * View::kUp.x + dy * View::kUp.y + dz * View::kUp.z;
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
    const double du = dx * View::kRight.x + dy * View::kRight.y + dz * View::kRight.z;
    const double dv = dx * View::kUp.x + dy * View::kUp.y + dz * View::kUp.z;
    minU = std::min(minU, other.minU + du);
    maxU = std::max(maxU, other.maxU + du);
    minV = std::min(minV, other.minV + dv);
    maxV = std::max(maxV, other.maxV + dv);
}

View::View(const ViewExtents& extents, int width, int height, double margin) {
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
