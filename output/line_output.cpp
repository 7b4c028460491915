/*
 * Writes lines and 3D polylines as drawing entities. The array routines loop over the
 * single-entity ones, which build the entity, place it and close it. The status of the placement
 * isn't passed on, so the answer is 1 either way.
 */
#include "line_output.h"

#include "geometry_convert.h"
#include "placement.h"

int CreateLines(const ON_ClassArray<ON_Line>& lines, const CString& layerName, const AcCmColor& color) {
    // An empty colour set makes the lookup fall back to the given colour for every line.
    return CreateLines(lines, layerName, color, VertexColours());
}

int CreateLines(const ON_ClassArray<ON_Line>& lines, const CString& layerName, const AcCmColor& color,
                const VertexColours& colours) {
    for (int i = 0; i < lines.Count(); ++i) CreateLine(lines[i], layerName, colours.Of(size_t(i), color));
    return 1;
}

int CreateLine(const ON_Line& line, const CString& layerName, const AcCmColor& color) {
    auto* entity = new AcDbLine(ToAcGe(line.from), ToAcGe(line.to));
    PlaceEntity(entity, layerName, color, nullptr);
    // The entity is still open after placement, appended or not, so it is closed here on both
    // paths.
    entity->close();
    return 1;
}

int CreatePolylines(const ON_ClassArray<ON_Polyline>& polylines, const CString& layerName, const AcCmColor& color) {
    for (int i = 0; i < polylines.Count(); ++i) CreatePolyline(polylines[i], layerName, color);
    return 1;
}

int CreatePolyline(const ON_Polyline& points, const CString& layerName, const AcCmColor& color) {
    auto* polyline = new AcDb3dPolyline();
    AppendPolylineVertices(points, polyline);
    PlaceEntity(polyline, layerName, color, nullptr);
    polyline->close();
    return 1;
}

int AppendPolylineVertices(const ON_Polyline& points, AcDb3dPolyline* polyline) {
    // The copy lets the repeated end point be dropped while the caller's points stay as they are.
    ON_3dPointArray working(points);
    const bool closed = points.IsClosed(0.0);
    // Points A, B, C, A give the vertices A, B, C, and the closed flag supplies the segment from C
    // back to A. Keeping the last point would add a segment of zero length.
    if (closed) working.Remove();
    for (int i = 0; i < working.Count(); ++i) {
        auto* vertex = new AcDb3dPolylineVertex(ToAcGe(working[i]));
        polyline->appendVertex(vertex);
        // Each vertex is open after it is appended and has to be closed by itself.
        vertex->close();
    }
    if (closed) polyline->makeClosed();
    return 1;
}
