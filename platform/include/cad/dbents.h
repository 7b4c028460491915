#pragma once
// The entity types a drawing can hold. Each is made with new (open, in no
// database), filled, appended to a block record, then closed.
//
// Every setter answers eNotOpenForWrite for an entity in a database that is
// not open for write, and eInvalidInput for a coordinate that is not a finite
// number; a refused call changes nothing.
#include "cad/acarray.h"
#include "cad/db.h"

class CAD_API AcDbPoint : public AcDbEntity {
public:
    AcDbPoint();
    explicit AcDbPoint(const AcGePoint3d& position);
    const char* className() const override { return "AcDbPoint"; }
    const char* dxfName() const override { return "POINT"; }
    void dxfOutFields(cad::dxf::TagWriter& out) const override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    AcGePoint3d position() const { return m_position; }
    Acad::ErrorStatus setPosition(const AcGePoint3d& p);

private:
    AcGePoint3d m_position;
};

class CAD_API AcDbLine : public AcDbEntity {
public:
    AcDbLine();
    AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end);
    const char* className() const override { return "AcDbLine"; }
    const char* dxfName() const override { return "LINE"; }
    void dxfOutFields(cad::dxf::TagWriter& out) const override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    AcGePoint3d startPoint() const { return m_start; }
    AcGePoint3d endPoint() const { return m_end; }
    Acad::ErrorStatus setStartPoint(const AcGePoint3d& p);
    Acad::ErrorStatus setEndPoint(const AcGePoint3d& p);

private:
    AcGePoint3d m_start, m_end;
};

// A 3D face of four corners; a triangle repeats its third corner as the fourth.
class CAD_API AcDbFace : public AcDbEntity {
public:
    AcDbFace();
    const char* className() const override { return "AcDbFace"; }
    const char* dxfName() const override { return "3DFACE"; }
    void dxfOutFields(cad::dxf::TagWriter& out) const override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    // INDEX 0 to 3; eInvalidIndex otherwise.
    Acad::ErrorStatus setVertexAt(Adesk::UInt16 index, const AcGePoint3d& point);
    Acad::ErrorStatus getVertexAt(Adesk::UInt16 index, AcGePoint3d& point) const;

private:
    AcGePoint3d m_corners[4];
};

// A subdivision mesh: a vertex list and a face list of (count, indices...)
// groups, shown at a subdivision level.
class CAD_API AcDbSubDMesh : public AcDbEntity {
public:
    AcDbSubDMesh();
    const char* className() const override { return "AcDbSubDMesh"; }
    const char* dxfName() const override { return "MESH"; }
    void dxfOutFields(cad::dxf::TagWriter& out) const override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    // Takes the mesh data after checking it as the host does: every face group
    // has a count of at least 3 and that many indices, every index lies inside
    // the vertex list, and the level is 0 to 4. On refusal (eInvalidInput) the
    // mesh keeps what it held.
    Acad::ErrorStatus setSubDMesh(const AcGePoint3dArray& vertexArray, const AcArray<Adesk::Int32>& faceArray,
                                  int subDLevel);
    Acad::ErrorStatus numOfVertices(int& count) const;
    Acad::ErrorStatus numOfFaces(int& count) const;
    Acad::ErrorStatus subdLevel(int& level) const;
    const AcGePoint3dArray& vertices() const { return m_vertices; }
    const AcArray<Adesk::Int32>& faceArray() const { return m_faces; }
    bool hasDxfGeometry() const override { return m_faceCount > 0; }
    size_t dxfItems() const override { return static_cast<size_t>(m_vertices.length() + m_faces.length() / 4); }

private:
    AcGePoint3dArray m_vertices;
    AcArray<Adesk::Int32> m_faces;
    int m_faceCount = 0;
    int m_level = 0;
};

class CAD_API AcDb3dPolylineVertex : public AcDbEntity {
public:
    AcDb3dPolylineVertex();
    explicit AcDb3dPolylineVertex(const AcGePoint3d& position);
    const char* className() const override { return "AcDb3dPolylineVertex"; }
    const char* dxfName() const override { return "VERTEX"; }
    void dxfOutFields(cad::dxf::TagWriter& out) const override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    bool isStandalone() const override { return false; }
    AcGePoint3d position() const { return m_position; }
    Acad::ErrorStatus setPosition(const AcGePoint3d& p);

private:
    AcGePoint3d m_position;
};

class CAD_API AcDb3dPolyline : public AcDbEntity {
public:
    // A simple, open 3D polyline without vertices.
    AcDb3dPolyline();
    ~AcDb3dPolyline() override;
    const char* className() const override { return "AcDb3dPolyline"; }
    const char* dxfName() const override { return "POLYLINE"; }
    // Writes the polyline's groups followed by its VERTEX entities and the
    // closing SEQEND, as DXF keeps them in one sequence.
    void dxfOutFields(cad::dxf::TagWriter& out) const override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    bool hasDxfGeometry() const override { return !m_vertices.empty(); }
    size_t dxfItems() const override { return 1 + m_vertices.size(); }
    // The polyline owns VERTEX from then on; the caller closes it and never
    // deletes it. Fails with eNullObjectPointer for null and eAlreadyInDb for
    // a vertex already owned elsewhere or in a database. A vertex appended to
    // a polyline in a database gets its handle at once, the others when the
    // polyline is appended.
    Acad::ErrorStatus appendVertex(AcDb3dPolylineVertex* vertex);
    Acad::ErrorStatus appendVertex(AcDbObjectId& id, AcDb3dPolylineVertex* vertex);
    Acad::ErrorStatus makeClosed();
    Acad::ErrorStatus makeOpen();
    bool isClosed() const { return m_closed; }
    const std::vector<AcDb3dPolylineVertex*>& vertices() const { return m_vertices; }
    // Handle of the SEQEND that ends the vertex sequence in DXF.
    uint64_t seqendHandle() const { return m_seqendHandle; }

protected:
    void addedToDatabase() override;

private:
    std::vector<AcDb3dPolylineVertex*> m_vertices;
    bool m_closed = false;
    uint64_t m_seqendHandle = 0;
};

class CAD_API AcDbCircle : public AcDbEntity {
public:
    AcDbCircle();
    const char* className() const override { return "AcDbCircle"; }
    const char* dxfName() const override { return "CIRCLE"; }
    void dxfOutFields(cad::dxf::TagWriter& out) const override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    bool hasDxfGeometry() const override { return m_radius > 0; }
    AcGePoint3d center() const { return m_center; }
    double radius() const { return m_radius; }
    AcGeVector3d normal() const { return m_normal; }
    Acad::ErrorStatus setCenter(const AcGePoint3d& c);
    // A radius that is not positive and finite is refused (eInvalidInput).
    Acad::ErrorStatus setRadius(double r);
    // Stores the normal scaled to unit length; a zero vector is refused.
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);

private:
    AcGePoint3d m_center;
    double m_radius = 0;
    AcGeVector3d m_normal{0, 0, 1};
};

// An arc, counter-clockwise about its normal from the start to the end angle,
// the angles measured in the plane's arbitrary-axis coordinate system.
class CAD_API AcDbArc : public AcDbEntity {
public:
    AcDbArc();
    const char* className() const override { return "AcDbArc"; }
    const char* dxfName() const override { return "ARC"; }
    void dxfOutFields(cad::dxf::TagWriter& out) const override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    bool hasDxfGeometry() const override { return m_radius > 0; }
    AcGePoint3d center() const { return m_center; }
    double radius() const { return m_radius; }
    AcGeVector3d normal() const { return m_normal; }
    // The angles as set, not reduced to 0 to 2 pi (DXF output reduces them).
    double startAngle() const { return m_start; }
    double endAngle() const { return m_end; }
    Acad::ErrorStatus setCenter(const AcGePoint3d& c);
    Acad::ErrorStatus setRadius(double r);
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    Acad::ErrorStatus setStartAngle(double angle);
    Acad::ErrorStatus setEndAngle(double angle);

private:
    AcGePoint3d m_center;
    double m_radius = 0;
    AcGeVector3d m_normal{0, 0, 1};
    double m_start = 0, m_end = 0;
};

class CAD_API AcDbSpline : public AcDbEntity {
public:
    // A null spline: no data until setNurbsData accepts some.
    AcDbSpline();
    const char* className() const override { return "AcDbSpline"; }
    const char* dxfName() const override { return "SPLINE"; }
    void dxfOutFields(cad::dxf::TagWriter& out) const override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    // Takes the NURBS data after checking it as the host does: degree 1 to 25,
    // at least degree + 1 control points, knots = control points + degree + 1,
    // not decreasing and spanning a parameter range (the knot at DEGREE below
    // the one at control points), every value finite, and for a rational curve
    // one positive weight per control point. On refusal (eInvalidInput) the
    // spline keeps what it held (a new one stays null).
    Acad::ErrorStatus setNurbsData(int degree, bool rational, bool closed, bool periodic,
                                   const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots,
                                   const AcGeDoubleArray& weights, double controlPtTol = 0.0, double knotTol = 0.0);
    bool hasDxfGeometry() const override { return !m_null; }
    size_t dxfItems() const override {
        return static_cast<size_t>(1 + m_controlPoints.length() + m_knots.length() / 3);
    }
    bool isNull() const { return m_null; }
    int degree() const { return m_degree; }
    bool isRational() const { return m_rational; }
    bool isClosed() const { return m_closed; }
    bool isPeriodic() const { return m_periodic; }
    const AcGePoint3dArray& controlPoints() const { return m_controlPoints; }
    const AcGeDoubleArray& knots() const { return m_knots; }
    // Weights as given; for a curve that is not rational they are not used.
    const AcGeDoubleArray& weights() const { return m_weights; }
    double controlPointTolerance() const { return m_controlPtTol; }
    double knotTolerance() const { return m_knotTol; }

private:
    bool m_null = true;
    double m_controlPtTol = 0, m_knotTol = 0;
    int m_degree = 0;
    bool m_rational = false, m_closed = false, m_periodic = false;
    AcGePoint3dArray m_controlPoints;
    AcGeDoubleArray m_knots, m_weights;
};
