#pragma once
// The south-east isometric view of a drawing, zoomed to its extents: the eye
// looks from +x, -y, +z toward the drawing, world z is up in the picture.
#include <limits>

#include "cad/ge.h"

namespace cad::picture {

// A point of the picture: x to the right and y down in pixels (pixel i covers
// i to i + 1), z toward the viewer in pixels (larger is nearer).
struct ScreenPoint {
    double x = 0, y = 0, z = 0;
};

// The extents of a drawing as the view sees them: in the picture's plane,
// across (u, to the right) and up (v), and along the line of sight (w, toward
// the viewer), each relative to an origin inside the drawing.
class ViewExtents {
public:
    void add(const AcGePoint3d& p);
    // Takes in the extents OTHER holds.
    void merge(const ViewExtents& other);
    bool empty() const { return !m_hasOrigin; }
    const AcGePoint3d& origin() const { return m_origin; }
    double minU = std::numeric_limits<double>::infinity(), maxU = -minU;
    double minV = minU, maxV = -minU;

private:
    bool m_hasOrigin = false;
    AcGePoint3d m_origin;
};

// A direction in world coordinates.
struct Direction {
    double x, y, z;
};

class View {
public:
    // Directions of the view in world coordinates, of unit length: 1/sqrt(2)
    // (1, 1, 0), 1/sqrt(6) (-1, 1, 2) and 1/sqrt(3) (1, -1, 1).
    static constexpr Direction kRight{0.70710678118654752, 0.70710678118654752, 0};
    static constexpr Direction kUp{-0.40824829046386302, 0.40824829046386302, 0.81649658092772603};
    static constexpr Direction kTowardViewer{0.57735026918962576, -0.57735026918962576, 0.57735026918962576};
    // Fits EXTENTS into a picture of WIDTH x HEIGHT with MARGIN pixels free on
    // every side, centred. Empty extents give a view of the origin.
    View(const ViewExtents& extents, int width, int height, double margin);

    ScreenPoint project(const AcGePoint3d& p) const {
        const double dx = p.x - m_origin.x, dy = p.y - m_origin.y, dz = p.z - m_origin.z;
        return {m_centreX + m_scale * (dx * kRight.x + dy * kRight.y + dz * kRight.z),
                m_centreY - m_scale * (dx * kUp.x + dy * kUp.y + dz * kUp.z),
                m_scale * (dx * kTowardViewer.x + dy * kTowardViewer.y + dz * kTowardViewer.z)};
    }
    // The picture row of P: project(p).y alone.
    double screenY(const AcGePoint3d& p) const {
        return m_centreY -
               m_scale * ((p.x - m_origin.x) * kUp.x + (p.y - m_origin.y) * kUp.y + (p.z - m_origin.z) * kUp.z);
    }
    // Pixels per drawing unit.
    double scale() const { return m_scale; }

private:
    AcGePoint3d m_origin;
    double m_scale = 1;
    double m_centreX = 0, m_centreY = 0;
};

// The free border of a picture of WIDTH x HEIGHT on every side, in pixels.
double MarginOf(int width, int height);

}  // namespace cad::picture
