// ON_Curve: the common base of parametric curves.
#pragma once

#include "on_interval.h"
#include "on_point.h"

class ON_Curve {
public:
    ON_Curve() = default;
    ON_Curve(const ON_Curve&) = default;
    ON_Curve& operator=(const ON_Curve&) = default;
    virtual ~ON_Curve() = default;

    // Number of coordinates of the curve's points (3 for curves in space).
    virtual int Dimension() const = 0;
    // The interval of parameters the curve is defined on.
    virtual ON_Interval Domain() const = 0;
    // The point at parameter t; ON_3dPoint::UnsetPoint when the curve cannot
    // be evaluated there.
    virtual ON_3dPoint PointAt(double t) const = 0;
    virtual bool IsValid() const = 0;
    // True when the curve ends where it starts and is not a single point:
    // start and end coincide and the points at 1/3 and 2/3 of the domain
    // differ from the start.
    virtual bool IsClosed() const;
    virtual bool IsPeriodic() const { return false; }

    ON_3dPoint PointAtStart() const { return PointAt(Domain()[0]); }
    ON_3dPoint PointAtEnd() const { return PointAt(Domain()[1]); }
};
