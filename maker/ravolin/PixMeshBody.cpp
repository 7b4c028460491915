/*
 * Turns the body of a mesh file into ON_Mesh objects, taking the vertex and face counts of each
 * mesh from the parsed header. ReadMeshBody picks the binary or the ASCII reader; both walk the
 * meshes in order, vertices before faces, and check each value before storing the point or face it
 * belongs to. The first bad value ends the read with an error text, leaving the meshes read so
 * far, the last perhaps half filled, for the caller to discard.
 */
#include "PixMeshBody.h"

#include <cmath>
#include <cstdint>

#include "PixAsciiValues.h"
#include "PixLittleEndian.h"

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

// The body holds 12 bytes per vertex (three float32) and 16 per face (four int32), little-endian
// and without gaps. The counts alone drive the loops, so the header must already agree with the
// file's size.
bool ReadBinaryMeshes(std::string_view file, const Header& header, ON_ClassArray<ON_Mesh>& meshes,
                      std::string& error, ReadProgress* progress) {
    const char* const body = file.data() + header.bodyOffset;
    const char* at = body;
    // Both numbers locate one value: with the body at byte 100, the y of the first mesh's second
    // vertex lies 16 bytes in and reads as byte offset 116, body value 5. The caller closes the
    // bracket opened here.
    auto place = [&](const char* where) {
        const size_t offset = size_t(where - body);
        return "byte offset " + std::to_string(header.bodyOffset + offset) + ": body value " +
               std::to_string(offset / 4 + 1) + " (";
    };
    const size_t meshCount = header.meshes.size();
    meshes.Reserve(meshCount);
    for (size_t m = 0; m < meshCount; ++m) {
        const MeshSize size = header.meshes[m];
        ON_Mesh& mesh = meshes.AppendNew();
        mesh.m_V.Reserve(size_t(size.vertices));
        for (int v = 0; v < size.vertices; ++v, at += 12) {
            const ON_3fPoint point(LoadLittleEndian<float>(at), LoadLittleEndian<float>(at + 4),
                                   LoadLittleEndian<float>(at + 8));
            for (int k = 0; k < 3; ++k) {
                const float coordinate = (&point.x)[k];
                if (!std::isfinite(coordinate)) {
                    error = place(at + 4 * k) + VertexPlace(m, meshCount, v, size.vertices) +
                            "): coordinate " + (std::isnan(coordinate) ? "is not a number (nan)" : "is not finite (inf)");
                    return false;
                }
            }
            mesh.m_V.Append(point);
        }
        mesh.m_F.Reserve(size_t(size.faces));
        for (int f = 0; f < size.faces; ++f, at += 16) {
            ON_MeshFace face;
            for (int k = 0; k < 4; ++k) {
                face.vi[k] = LoadLittleEndian<int32_t>(at + 4 * k);
                // Indexes count from 0 within their own mesh, so a mesh of 8 vertices takes 0 to
                // 7.
                if (face.vi[k] < 0 || face.vi[k] >= size.vertices) {
                    error = place(at + 4 * k) + FacePlace(m, meshCount, f, size.faces) +
                            "): " + IndexProblem(face.vi[k], size.vertices);
                    return false;
                }
            }
            mesh.m_F.Append(face);
        }
        // Progress is measured in bytes but reported once per mesh, so a file with a single mesh
        // reports only its end.
        if (progress) progress->Reached(size_t(at - body), file.size() - header.bodyOffset);
    }
    return true;
}

bool ReadAsciiMeshes(std::string_view file, const Header& header, ON_ClassArray<ON_Mesh>& meshes,
                     std::string& error, ReadProgress* progress) {
    AsciiValues values(file.substr(header.bodyOffset), header.bodyLine, header.BodyValueCount());
    const size_t meshCount = header.meshes.size();
    meshes.Reserve(meshCount);
    for (size_t m = 0; m < meshCount; ++m) {
        const MeshSize size = header.meshes[m];
        ON_Mesh& mesh = meshes.AppendNew();
        mesh.m_V.Reserve(size_t(size.vertices));
        for (int v = 0; v < size.vertices; ++v) {
            ON_3fPoint point;
            for (int k = 0; k < 3; ++k) {
                double coordinate = 0;
                if (!values.NextDecimal(coordinate, error)) return false;
                (&point.x)[k] = static_cast<float>(coordinate);
                // A number such as 1e39 fits a double but exceeds float32, whose limit is about
                // 3.4e38, so the test has to follow the narrowing.
                if (!std::isfinite((&point.x)[k]))
                    return values.Fail(VertexPlace(m, meshCount, v, size.vertices) +
                                           ": coordinate is beyond the range of a float32 vertex",
                                       error);
            }
            mesh.m_V.Append(point);
        }
        mesh.m_F.Reserve(size_t(size.faces));
        for (int f = 0; f < size.faces; ++f) {
            ON_MeshFace face;
            for (int k = 0; k < 4; ++k) {
                int64_t index = 0;
                if (!values.NextWhole(index, error)) return false;
                // The range is tested on the 64-bit value: 4294967296 narrowed first would become
                // 0 and pass as a valid index.
                if (index < 0 || index >= size.vertices)
                    return values.Fail(FacePlace(m, meshCount, f, size.faces) + ": " +
                                           IndexProblem(index, size.vertices),
                                       error);
                face.vi[k] = static_cast<int>(index);
            }
            mesh.m_F.Append(face);
        }
        // Progress counts meshes here, not bytes: the first of 4 meshes reports a quarter even
        // when it holds nearly all the faces.
        if (progress) progress->Reached(m + 1, meshCount);
    }
    // Reached only when every declared value was read; the result of Finish then decides the whole
    // read.
    return values.Finish(error);
}

}  // namespace

bool ReadMeshBody(std::string_view file, const Header& header, ON_ClassArray<ON_Mesh>& meshes, std::string& error,
                  ReadProgress* progress) {
    if (header.encoding == Encoding::Ascii) return ReadAsciiMeshes(file, header, meshes, error, progress);
    return ReadBinaryMeshes(file, header, meshes, error, progress);
}

}  // namespace pix
