// Writes the drawings that check_dxf.py reads back with ezdxf: one with every
// entity type (and the values that test round-trip precision), one empty, each
// as ASCII and as binary DXF, and expected.json with what each must read back
// as.
//
//   platform_dxf_samples OUTPUT_FOLDER
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cad/cstring.h"
#include "cad/db.h"
#include "cad/dbents.h"
#include "cad/dxf_tagwriter.h"

namespace {

// Builds two drawings in memory, saves each as ASCII and binary DXF, and writes the JSON a reader
// of those files is checked against. EveryEntity creates the entities and hands each to
// Sample::place together with a JSON fragment of its geometry, worked out from the input values
// rather than read back from the entity. Sample appends the entity, adds the handle, layer and
// colour it ended up with, and collects the entries until json() joins them. Num, Vec and List
// turn values into JSON text. The drawing and its Sample must see the same calls, or the files and
// the expectations drift apart.
std::string Num(double v) {
    char text[40];
    // FormatReal fills the buffer and returns the length, so the string is cut by length and needs
    // no terminator.
    return std::string(text, cad::dxf::FormatReal(v, 16, text));
}

std::string Vec(double x, double y, double z) { return "[" + Num(x) + ", " + Num(y) + ", " + Num(z) + "]"; }
std::string Vec(const AcGePoint3d& p) { return Vec(p.x, p.y, p.z); }
std::string Vec(const AcGeVector3d& v) { return Vec(v.x, v.y, v.z); }

template <class T, class F>
std::string List(const std::vector<T>& items, F format) {
    std::string out = "[";
    // The separator goes before each item except the first, so an empty vector gives "[]" and
    // there is no trailing comma, which JSON forbids.
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + format(items[i]);
    return out + "]";
}

class Sample {
public:
    // Keeps a reference, so the database must outlive the Sample.
    explicit Sample(AcDbDatabase& db) : m_db(db) {}

    // Places ENTITY in model space and records what it must read back as.
    void place(AcDbEntity* entity, const std::string& fields) {
        AcDbBlockTable* table = nullptr;
        m_db.getBlockTable(table, AcDb::kForRead);
        AcDbBlockTableRecord* space = nullptr;
        table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
        table->close();
        if (space->appendAcDbEntity(entity) != Acad::eOk) std::fprintf(stderr, "append failed\n");
        space->close();
        char handle[20];
        // Built after the append, because an entity has handle 0 until the drawing gives it one,
        // and before close ends the caller's access. FIELDS must be ready-made JSON members
        // without a leading comma.
        m_entities.push_back("{\"type\": \"" + std::string(entity->dxfName()) + "\", \"handle\": \"" +
                             std::string(handle, cad::dxf::FormatHandle(entity->handle(), handle)) +
                             "\", \"layer\": \"" + entity->layerNameUtf8() +
                             "\", \"color\": " + std::to_string(entity->color().colorIndex()) + ", " + fields + "}");
        entity->close();
    }

    AcDbObjectId addLayer(const wchar_t* name) {
        AcDbLayerTable* table = nullptr;
        m_db.getLayerTable(table, AcDb::kForWrite);
        auto* record = new AcDbLayerTableRecord();
        record->setName(name);
        AcDbObjectId id;
        table->add(id, record);
        record->close();
        table->close();
        // Remembered in the order added; layer 0 is not in this list because every drawing has it
        // and json() writes it itself.
        m_layers.push_back("\"" + cad::ToUtf8(name) + "\"");
        return id;
    }

    std::string json() const {
        // The array is opened here with layer 0, so substr(1) drops the bracket List puts in
        // front. With one added layer A the parts are ["0" then a comma then "A"]; with none, List
        // gives [] and what remains closes the array as ["0"].
        return "{\"layers\": [\"0\"" + std::string(m_layers.empty() ? "" : ", ") +
               List(m_layers, [](const std::string& s) { return s; }).substr(1) +
               ", \"entities\": " + List(m_entities, [](const std::string& s) { return s; }) + "}";
    }

private:
    AcDbDatabase& m_db;
    std::vector<std::string> m_entities;
    std::vector<std::string> m_layers;
};

// An arc set up as curve output does it: angles measured from the X axis of
// the arbitrary-axis system, with AcGe. START is the unit direction from the
// centre to the start point; the end point is reached by turning START by
// SWEEP counter-clockwise about NORMAL.
void PlaceArc(Sample& sample, const AcGePoint3d& center, double radius, AcGeVector3d normal, AcGeVector3d start,
              double sweep) {
    // Both vectors must have length 1 before use: the axis choice compares components of the
    // normal, and the expected points scale START by the radius.
    normal.normalize();
    start.normalize();
    // The arbitrary-axis rule of DXF: a normal within 1/64 of Z in both x and y is crossed with Y,
    // any other with Z. For (0,0,1) that gives the X axis (1,0,0), for (1,0,0) it gives (0,1,0),
    // and for (0,0,-1) it gives (-1,0,0).
    const bool nearZ = std::fabs(normal.x) < 1.0 / 64 && std::fabs(normal.y) < 1.0 / 64;
    AcGeVector3d ax = (nearZ ? AcGeVector3d::kYAxis : AcGeVector3d::kZAxis).crossProduct(normal);
    ax.normalize();
    // Measured counter-clockwise about the normal. For the arc about -Z the axis is (-1,0,0) and
    // START is (0,1,0), which gives 90 degrees.
    const double startAngle = ax.angleTo(start, normal);
    auto* arc = new AcDbArc();
    arc->setCenter(center);
    arc->setNormal(normal);
    arc->setRadius(radius);
    arc->setStartAngle(startAngle);
    // Not brought back below a full turn: the last arc starts at 270 degrees and sweeps 270, so
    // 540 is passed.
    arc->setEndAngle(startAngle + sweep);
    // Turns START about the normal; this short form holds only when START is perpendicular to the
    // normal. In the first arc START points to 30 degrees and the sweep is 90, so the cosine term
    // vanishes and the normal crossed with START gives 120 degrees.
    const AcGeVector3d endDir = start * std::cos(sweep) + normal.crossProduct(start) * std::sin(sweep);
    // The end points come from vectors and not from the angles set above, so a wrong axis or
    // direction in the angles shows up as a mismatch on reading.
    sample.place(arc, "\"center\": " + Vec(center) + ", \"radius\": " + Num(radius) + ", \"normal\": " + Vec(normal) +
                          ", \"start_point\": " + Vec(center + start * radius) +
                          ", \"end_point\": " + Vec(center + endDir * radius));
}

void PlaceSpline(Sample& sample, int degree, bool rational, bool closed, bool periodic,
                 const std::vector<AcGePoint3d>& points, const std::vector<double>& knots,
                 const std::vector<double>& weights) {
    AcGePoint3dArray cps;
    for (const AcGePoint3d& p : points) cps.append(p);
    AcGeDoubleArray k, w;
    for (const double v : knots) k.append(v);
    for (const double v : weights) w.append(v);
    auto* spline = new AcDbSpline();
    if (spline->setNurbsData(degree, rational, closed, periodic, cps, k, w) != Acad::eOk)
        std::fprintf(stderr, "spline refused\n");
    auto num = [](double v) { return Num(v); };
    auto vec = [](const AcGePoint3d& p) { return Vec(p); };
    // Weights are expected only for a rational spline; for the others the list is empty even
    // though ones were passed to setNurbsData.
    sample.place(spline, "\"degree\": " + std::to_string(degree) + ", \"rational\": " + (rational ? "true" : "false") +
                             ", \"closed\": " + (closed ? "true" : "false") +
                             ", \"periodic\": " + (periodic ? "true" : "false") +
                             ", \"control_points\": " + List(points, vec) + ", \"knots\": " + List(knots, num) +
                             ", \"weights\": " + List(rational ? weights : std::vector<double>{}, num));
}

std::string EveryEntity(AcDbDatabase& db) {
    Sample sample(db);
    // The non-ASCII letter makes the layer name depend on text encoding in the drawing files as
    // well as in the JSON.
    const AcDbObjectId scan = sample.addLayer(L"Scan Ä");

    // Values that only survive with round-trip precision.
    for (const AcGePoint3d& p : {AcGePoint3d(1.5, -2.25, 0), AcGePoint3d(0.1, 1.0 / 3, 2.0 / 3),
                                 AcGePoint3d(1e300, -1e-300, 123456789.123456789), AcGePoint3d(M_PI, M_E, -M_SQRT2)}) {
        sample.place(new AcDbPoint(p), "\"location\": " + Vec(p));
    }
    auto* onLayer = new AcDbPoint(AcGePoint3d(4, 5, 6));
    onLayer->setLayer(scan);
    AcCmColor red;
    // Layer and colour are set before place, which reads both back from the entity for its entry.
    red.setColorIndex(1);
    onLayer->setColor(red);
    sample.place(onLayer, "\"location\": " + Vec(4, 5, 6));

    const AcGePoint3d a(0, 0, 0), b(3.3, 4.4, 5.5);
    sample.place(new AcDbLine(a, b), "\"start\": " + Vec(a) + ", \"end\": " + Vec(b));

    const std::vector<AcGePoint3d> quad = {{0, 0, 0}, {1, 0, 0.25}, {1, 1, 0.5}, {0, 1, 0.75}};
    // A face has four corners, so a triangle repeats its third one, and the expected list keeps
    // the repeat.
    const std::vector<AcGePoint3d> triangle = {{2, 0, 0}, {3, 0, 0}, {3, 1, 1}, {3, 1, 1}};
    for (const auto& corners : {quad, triangle}) {
        auto* face = new AcDbFace();
        for (Adesk::UInt16 k = 0; k < 4; ++k) face->setVertexAt(k, corners[k]);
        sample.place(face, "\"corners\": " + List(corners, [](const AcGePoint3d& p) { return Vec(p); }));
    }

    // A 3 x 3 grid of quads with one triangle, and an unused vertex.
    std::vector<AcGePoint3d> vertices;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) vertices.push_back({c * 1.5, r * 0.5, 0.1 * r * c});
    // The grid fills indices 0 to 15, so this vertex is 16. No face uses it, yet it stays in the
    // expected vertex list and must not be dropped on writing.
    vertices.push_back({9, 9, 9});
    std::vector<std::vector<int>> faces;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Index of the cell's first corner, with four vertices to a row. Row 1, column 2 gives
            // 6 and the quad 6, 7, 11, 10. The last cell has v = 10 and becomes the triangle 10,
            // 11, 15.
            const int v = r * 4 + c;
            if (r == 2 && c == 2)
                faces.push_back({v, v + 1, v + 5});
            else
                faces.push_back({v, v + 1, v + 5, v + 4});
        }
    AcGePoint3dArray vertexArray;
    for (const AcGePoint3d& p : vertices) vertexArray.append(p);
    AcArray<Adesk::Int32> faceArray;
    for (const auto& f : faces) {
        // The mesh takes one flat list in which each face is preceded by its corner count: the
        // first quad becomes 4, 0, 1, 5, 4 and the triangle 3, 10, 11, 15.
        faceArray.append(static_cast<int>(f.size()));
        for (const int i : f) faceArray.append(i);
    }
    auto* mesh = new AcDbSubDMesh();
    if (mesh->setSubDMesh(vertexArray, faceArray, 0) != Acad::eOk) std::fprintf(stderr, "mesh refused\n");
    sample.place(mesh, "\"vertices\": " + List(vertices, [](const AcGePoint3d& p) { return Vec(p); }) +
                           ", \"faces\": " + List(faces, [](const std::vector<int>& f) {
                               return List(f, [](int i) { return std::to_string(i); });
                           }));

    for (const bool closed : {true, false}) {
        const std::vector<AcGePoint3d> points = closed ? std::vector<AcGePoint3d>{{0, 0, 0}, {1, 0, 1}, {2, 1, 1}}
                                                       : std::vector<AcGePoint3d>{{5, 5, 5}, {6, 7, 8}};
        auto* polyline = new AcDb3dPolyline();
        for (const AcGePoint3d& p : points) {
            auto* vertex = new AcDb3dPolylineVertex(p);
            // Vertices go in while the polyline is still in no database; place then appends it
            // with its vertices.
            polyline->appendVertex(vertex);
            vertex->close();
        }
        // Closing is a property of the polyline, so the first point is not repeated in the
        // expected vertices.
        if (closed) polyline->makeClosed();
        sample.place(polyline, std::string("\"closed\": ") + (closed ? "true" : "false") +
                                   ", \"vertices\": " + List(points, [](const AcGePoint3d& p) { return Vec(p); }));
    }

    for (const AcGeVector3d& n : {AcGeVector3d(0, 0, 1), AcGeVector3d(0, 1, 1), AcGeVector3d(1, 0, 0)}) {
        auto* circle = new AcDbCircle();
        circle->setCenter({1, 2, 3});
        circle->setRadius(2.5);
        circle->setNormal(n);
        // The normal (0,1,1) is set unnormalised, but the unit vector is what must be read back.
        sample.place(circle, "\"center\": " + Vec(1, 2, 3) + ", \"radius\": 2.5, \"normal\": " + Vec(n.normal()));
    }

    // In the world plane from 30 to 120 degrees; about -Z; in the YZ plane; a
    // tilted plane; and a long sweep passed unreduced.
    PlaceArc(sample, {1, 2, 3}, 2, {0, 0, 1}, {std::cos(M_PI / 6), std::sin(M_PI / 6), 0}, M_PI / 2);
    PlaceArc(sample, {1, 2, 3}, 2, {0, 0, -1}, {0, 1, 0}, M_PI / 3);
    PlaceArc(sample, {-1, 0, 4}, 0.5, {1, 0, 0}, {0, 0, 1}, 1.0);
    // START has to lie in the arc's plane: 1*2 + 2*(-1) + 2*0 = 0, so it is perpendicular to the
    // normal. Neither has length 1; PlaceArc sees to that.
    PlaceArc(sample, {0, 0, 0}, 3, {1, 2, 2}, {2, -1, 0}, 2.5);
    PlaceArc(sample, {0, 0, 0}, 1, {0, 0, 1}, {0, -1, 0}, 3 * M_PI / 2);

    // The knot count must be points + degree + 1, here 4 + 3 + 1 = 8. The other splines keep to it
    // with 7, 5 and 11 knots.
    PlaceSpline(sample, 3, false, false, false, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}, {0, 0, 0, 0, 1, 1, 1, 1},
                {1, 1, 1, 1});
    PlaceSpline(sample, 2, true, false, false, {{0, 0, 0}, {1, 1, 1}, {2, 0, 3}, {3, 1, 0.5}}, {0, 0, 0, 0.5, 1, 1, 1},
                {1, 0.5, 2, 1});
    PlaceSpline(sample, 1, false, false, false, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {0, 0, 0.5, 1, 1}, {1, 1, 1});
    // The last three points repeat the first three, as many as the degree, and the knots are
    // evenly spaced. The curve therefore runs from knot 0 to knot 4 and joins itself smoothly.
    PlaceSpline(sample, 3, false, true, true,
                {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}},
                {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7}, {1, 1, 1, 1, 1, 1, 1});
    return sample.json();
}

bool Save(AcDbDatabase& db, const std::string& path, int precision) {
    const Acad::ErrorStatus es = db.dxfOut(cad::FromUtf8(path).c_str(), precision);
    // The reason is kept by the database, so it has to be printed before the drawing goes out of
    // scope in main.
    if (es != Acad::eOk) std::fprintf(stderr, "%s\n", db.lastSaveError().c_str());
    return es == Acad::eOk;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::string every, empty;
    bool ok = true;
    // Each drawing as ASCII and as binary DXF (precision -1): both must read
    // back the same.
    {
        AcDbDatabase db;
        every = EveryEntity(db);
        // Using &= rather than && means the binary file is still written when the ASCII save
        // fails, and one failure is enough to make the exit code 1.
        ok &= Save(db, dir + "/every.dxf", 16);
        ok &= Save(db, dir + "/every-binary.dxf", -1);
    }
    {
        AcDbDatabase db;
        // With nothing placed, json() gives layer 0 and an empty entity list.
        empty = Sample(db).json();
        ok &= Save(db, dir + "/empty.dxf", 16);
        ok &= Save(db, dir + "/empty-binary.dxf", -1);
    }
    // The ASCII and binary files come from the same drawing, handles included, so one JSON text
    // serves for both.
    std::ofstream(dir + "/expected.json")
        << "{\"every.dxf\": " << every << ",\n\"every-binary.dxf\": " << every << ",\n\"empty.dxf\": " << empty
        << ",\n\"empty-binary.dxf\": " << empty << "}\n";
    return ok ? 0 : 1;
}
