#pragma once
// A view of a drawing, zoomed to its extents: the directions of the picture's
// right, up and toward the viewer in world coordinates, for each of the views
// a user may choose (an isometric view from one of the four corners, the
// plan from above with north up, the front from the south, the right side
// from the east).
#include <limits>

#include "cad/ge.h"
#include "cad/picture.h"

namespace cad::picture {

// A point of the picture: x to the right and y down in pixels (pixel i covers
// i to i + 1), z toward the viewer in pixels (larger is nearer).
struct ScreenPoint {
    double x = 0, y = 0, z = 0;
};

// A direction in world coordinates.
struct Direction {
    double x, y, z;
    double dot(double px, double py, double pz) const { return x * px + y * py + z * pz; }
};

// The picture's axes in world coordinates, of unit length and at right angles:
// across to the right, up, and toward the viewer.
struct Frame {
    Direction right, up, toward;
};

// The frame of VIEW. Isometric views look down along a diagonal with world z
// up in the picture; the south-east one from +x, -y, +z: right 1/sqrt(2)
// (1, 1, 0), up 1/sqrt(6) (-1, 1, 2), toward the viewer 1/sqrt(3) (1, -1, 1).
Frame FrameOf(ViewDirection view);

// The extents of a drawing as the view sees them: in the picture's plane,
// across (u, to the right) and up (v), each relative to an origin inside the
// drawing.
class ViewExtents {
public:
    explicit ViewExtents(const Frame& frame) : m_frame(frame) {}
    void add(const AcGePoint3d& p);
    // Takes in the extents OTHER (of the same frame) holds.
    void merge(const ViewExtents& other);
    bool empty() const { return !m_hasOrigin; }
    const AcGePoint3d& origin() const { return m_origin; }
    const Frame& frame() const { return m_frame; }
    double minU = std::numeric_limits<double>::infinity(), maxU = -minU;
    double minV = minU, maxV = -minU;

private:
    Frame m_frame;
    bool m_hasOrigin = false;
    AcGePoint3d m_origin;
};

class View {
public:
    // Fits EXTENTS into a picture of WIDTH x HEIGHT with MARGIN pixels free on
    // every side, centred, seen in the extents' frame. Empty extents give a
    // view of the origin.
    View(const ViewExtents& extents, int width, int height, double margin);

    ScreenPoint project(const AcGePoint3d& p) const {
        const double dx = p.x - m_origin.x, dy = p.y - m_origin.y, dz = p.z - m_origin.z;
        return {m_centreX + m_scale * m_frame.right.dot(dx, dy, dz), m_centreY - m_scale * m_frame.up.dot(dx, dy, dz),
                m_scale * m_frame.toward.dot(dx, dy, dz)};
    }
    // The picture row of P: project(p).y alone.
    double screenY(const AcGePoint3d& p) const {
        return m_centreY - m_scale * m_frame.up.dot(p.x - m_origin.x, p.y - m_origin.y, p.z - m_origin.z);
    }
    // Pixels per drawing unit.
    double scale() const { return m_scale; }
    const Frame& frame() const { return m_frame; }

private:
    Frame m_frame;
    AcGePoint3d m_origin;
    double m_scale = 1;
    double m_centreX = 0, m_centreY = 0;
};

// The free border of a picture of WIDTH x HEIGHT on every side, in pixels.
double MarginOf(int width, int height);

}  // namespace cad::picture
