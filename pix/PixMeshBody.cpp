/*
 * Decodes the meshes in the header's order and hands their vertices and faces to a target object.
 * The public overloads differ only in the target they wrap, and ReadMeshes picks the text or
 * binary reader by the header's encoding. Both readers call Reserve once, then for each mesh
 * BeginMesh, AppendVertex per vertex, BeginFaces and AppendFace per face. The first bad value ends
 * the read, and nothing here takes back what was already appended. The binary reader does not test
 * for the end of the file, so the body size must be checked beforehand.
 */
#include "PixMeshBody.h"

#include <cmath>
#include <cstdint>

#include "PixAsciiValues.h"
#include "PixLittleEndian.h"
#include "PixTargets.h"

namespace pix {

namespace {

// "mesh 2 of 3, face 5 of 8"
std::string FacePlace(size_t mesh, size_t meshCount, int face, int faceCount) {
    return "mesh " + std::to_string(mesh + 1) + " of " + std::to_string(meshCount) + ", face " +
           std::to_string(face + 1) + " of " + std::to_string(faceCount);
}

std::string VertexPlace(size_t mesh, size_t meshCount, int vertex, int vertexCount) {
    return "mesh " + std::to_string(mesh + 1) + " of " + std::to_string(meshCount) + ", vertex " +
           std::to_string(vertex + 1) + " of " + std::to_string(vertexCount);
}

// What is wrong with a face index outside [0, vertexCount).
std::string IndexProblem(int64_t index, int vertexCount) {
    if (index < 0) return "index " + std::to_string(index) + " is negative";
    if (index >= vertexCount)
        return "index " + std::to_string(index) + " is not below the mesh's vertex count " +
               std::to_string(vertexCount);
    return "index " + std::to_string(index) + " is valid";
}

// Reads the V vertices of one binary mesh, each x, y, z of type Number, into
// its double-precision vertices; false with `error` set at the first one that
// is not finite.
template <class Number, class Meshes, class Place>
bool ReadBinaryVertices(const char*& at, Meshes& meshes, int vertexCount, const Place& place, std::string& error) {
    // `at` is the caller's own pointer, so after the last vertex it stands on the mesh's first
    // face index. The loop moves it by whole vertices, and the coordinate being read is at an
    // offset from it.
    for (int v = 0; v < vertexCount; ++v, at += 3 * sizeof(Number)) {
        ON_3dPoint point;
        for (int k = 0; k < 3; ++k) {
            const Number coordinate = LoadLittleEndian<Number>(at + sizeof(Number) * k);
            if (!std::isfinite(coordinate)) {
                // `place` leaves a parenthesis open after the body value's number, which is closed
                // here once the vertex has been named.
                error = place(at + sizeof(Number) * k, v) + "): coordinate " +
                        (std::isnan(coordinate) ? "is not a number (nan)" : "is not finite (inf)");
                return false;
            }
            point[k] = coordinate;
        }
        meshes.AppendVertex(point);
    }
    return true;
}

template <class Meshes>
bool ReadBinaryMeshes(std::string_view file, const Header& header, Meshes& meshes, std::string& error,
                      const ON_ProgressCallback& progress) {
    const char* const body = file.data() + header.bodyOffset;
    const char* at = body;
    const bool doubles = header.scalar == Scalar::Float64;
    // Body values before `where`: each mesh's coordinates, then its indices.
    const size_t meshCount = header.meshes.size();
    size_t meshStart = 0;     // byte offset of the current mesh
    size_t valuesBefore = 0;  // body values before the current mesh
    // Turns a byte offset in the body into a 1-based value number. Coordinates take 4 or 8 bytes
    // but indices always 4, so the two parts of a mesh are divided separately. With 4 float
    // vertices the coordinates fill 48 bytes, so offset 52 in the first mesh gives 12 + 4 / 4 + 1
    // = 14, the second index of the first face.
    auto valueNumber = [&](size_t offset, int vertices) {
        const size_t inMesh = offset - meshStart;
        const size_t coordinateBytes = size_t(vertices) * 3 * (doubles ? 8 : 4);
        if (inMesh < coordinateBytes) return valuesBefore + inMesh / (doubles ? 8 : 4) + 1;
        return valuesBefore + size_t(vertices) * 3 + (inMesh - coordinateBytes) / 4 + 1;
    };
    auto place = [&](const char* where, int vertices) {
        const size_t offset = size_t(where - body);
        return "byte offset " + std::to_string(header.bodyOffset + offset) + ": body value " +
               std::to_string(valueNumber(offset, vertices)) + " (";
    };
    meshes.Reserve(meshCount);
    for (size_t m = 0; m < meshCount; ++m) {
        const MeshSize size = header.meshes[m];
        meshes.BeginMesh(size.vertices);
        // Set before any vertex is read, because valueNumber captures it by reference and measures
        // from it when an error is worded.
        meshStart = size_t(at - body);
        auto vertexPlace = [&](const char* where, int v) {
            return place(where, size.vertices) + VertexPlace(m, meshCount, v, size.vertices);
        };
        const bool read = doubles ? ReadBinaryVertices<double>(at, meshes, size.vertices, vertexPlace, error)
                                  : ReadBinaryVertices<float>(at, meshes, size.vertices, vertexPlace, error);
        if (!read) return false;
        meshes.BeginFaces(size.faces);
        // A face is four 32-bit indices, 16 bytes, whatever the scalar type of the coordinates.
        for (int f = 0; f < size.faces; ++f, at += 16) {
            ON_MeshFace face;
            for (int k = 0; k < 4; ++k) {
                face.vi[k] = LoadLittleEndian<int32_t>(at + 4 * k);
                if (face.vi[k] < 0 || face.vi[k] >= size.vertices) {
                    error = place(at + 4 * k, size.vertices) + FacePlace(m, meshCount, f, size.faces) +
                            "): " + IndexProblem(face.vi[k], size.vertices);
                    return false;
                }
            }
            meshes.AppendFace(face);
        }
        // Updated only after the whole mesh is read, as errors inside it count from its start. A
        // first mesh of 8 vertices and 6 faces adds 24 + 24, so the next mesh begins at value 49.
        // Widening before multiplying keeps large meshes from overflowing an int.
        valuesBefore += 3 * size_t(size.vertices) + 4 * size_t(size.faces);
        ON_ReportProgress(progress, size_t(at - body), file.size() - header.bodyOffset);
    }
    return true;
}

template <class Meshes>
bool ReadAsciiMeshes(std::string_view file, const Header& header, Meshes& meshes, std::string& error,
                     const ON_ProgressCallback& progress) {
    AsciiValues values(file.substr(header.bodyOffset), header.bodyLine, header.BodyValueCount());
    const size_t meshCount = header.meshes.size();
    meshes.Reserve(meshCount);
    for (size_t m = 0; m < meshCount; ++m) {
        const MeshSize size = header.meshes[m];
        meshes.BeginMesh(size.vertices);
        for (int v = 0; v < size.vertices; ++v) {
            ON_3dPoint point;
            for (int k = 0; k < 3; ++k) {
                if (!values.NextDecimal(point[k], error)) return false;
            }
            meshes.AppendVertex(point);
        }
        meshes.BeginFaces(size.faces);
        for (int f = 0; f < size.faces; ++f) {
            ON_MeshFace face;
            for (int k = 0; k < 4; ++k) {
                // Kept in 64 bits until the range check has passed; narrowed earlier, an index
                // such as 4294967296 would turn into 0 and be accepted.
                int64_t index = 0;
                if (!values.NextWhole(index, error)) return false;
                if (index < 0 || index >= size.vertices)
                    return values.Fail(
                        FacePlace(m, meshCount, f, size.faces) + ": " + IndexProblem(index, size.vertices), error);
                face.vi[k] = static_cast<int>(index);
            }
            meshes.AppendFace(face);
        }
        // Progress counts finished meshes here, while the binary reader counts bytes.
        ON_ReportProgress(progress, m + 1, meshCount);
    }
    // Finish has the last say, so the read can still fail after every mesh has been appended.
    return values.Finish(error);
}

template <class Meshes>
bool ReadMeshes(std::string_view file, const Header& header, Meshes& meshes, std::string& error,
                const ON_ProgressCallback& progress) {
    if (header.encoding == Encoding::Ascii) return ReadAsciiMeshes(file, header, meshes, error, progress);
    return ReadBinaryMeshes(file, header, meshes, error, progress);
}

}  // namespace

bool ReadMeshBody(std::string_view file, const Header& header, ON_ClassArray<ON_Mesh>& meshes, std::string& error,
                  const ON_ProgressCallback& progress) {
    ArrayMeshes target{meshes};
    return ReadMeshes(file, header, target, error, progress);
}

bool ReadMeshBody(std::string_view file, const Header& header, Scan& scan, std::string& error,
                  const ON_ProgressCallback& progress) {
    ScanMeshes target{scan};
    return ReadMeshes(file, header, target, error, progress);
}

}  // namespace pix
