#pragma once
// The contract between the Morvane module and the host programs that drive it
// (cadhost, morvane): the options dialog's controls and list items, where the
// import's choices are stored, what the import reports of a run, and the link
// through which a host hands a scan to the import in memory. Nothing else
// spells these; the module's resources, its import and the host programs all
// take them from here.
#include <cstdint>
#include <string>

#include "cad/cstring.h"
#include "cad/export.h"
#include "cad/rx.h"

namespace pix {
struct Scan;
}

namespace contract {

// The options dialog (a dialog template of the module) and its controls.
inline constexpr int kOptionsDialog = 200;
inline constexpr int kMeshList = 200;
inline constexpr int kSurfaceList = 201;
inline constexpr int kLimitWarning = 202;

// The lists' items, in order: an item's index is the choice stored.
enum MeshRepresentation { kMeshMesh, kMeshFaces, kMeshLines, kMeshPoints };
enum SurfaceRepresentation {
    kSurfaceMesh,
    kSurfaceFaces,
    kSurfaceSplines,
    kSurfacePolylines,
    kSurfaceLines,
    kSurfacePoints
};
inline constexpr const wchar_t* kMeshItems[] = {L"Mesh", L"3D Faces", L"Lines", L"Points"};
inline constexpr const wchar_t* kSurfaceItems[] = {L"Mesh", L"3D Faces", L"Splines", L"Polylines", L"Lines", L"Points"};

// The stored choices: the key under HKEY_CURRENT_USER and its values.
inline constexpr wchar_t kOptionsKey[] = L"Software\\Talvarin\\Morvane for AutoCAD";
inline constexpr wchar_t kMeshValue[] = L"Mesh";
inline constexpr wchar_t kSurfaceValue[] = L"Surface";
inline constexpr wchar_t kWarningValue[] = L"Warning";

// What one run of the import did: the data it read, what it made of it and
// what it left out. The import fills it in; the host reads it through
// HostLink::ImportEnded instead of reading what the import printed.
struct ImportOutcome {
    // False when the import ended before it read a scan (cancelled at the
    // prompt or the dialog, or the file was refused); the other fields then
    // keep their defaults.
    bool read = false;
    int dataKind = 0;  // 1 height-grid, 2 point-grid, 3 meshes
    int rows = 0;      // a grid's size
    int columns = 0;
    int meshes = 0;  // meshes read
    // Entities handed to the drawing that show something: a mesh without
    // faces, made all the same, is not counted.
    int64_t entities = 0;
    bool surfaceLeftOut = false;  // a surface grid left out: the surface choice is none
    bool meshesLeftOut = false;   // meshes left out: the mesh choice is none
    std::string units;            // the scan's units ("mm", "cm", "m", "in", "unitless")
    int64_t pointsCutOff = 0;     // present grid points that the cut at depth jumps left in no face
    // Vertices of meshes drawn as Points at the place of another vertex of
    // their mesh: each place gets one point.
    int64_t pointsRepeated = 0;
    // The list item the scan's data was drawn as: a kSurface... item for a
    // grid, a kMesh... item for meshes; -1 until the scan was read.
    int representation = -1;
    // The representation (its list item's text, "Splines") that drew the
    // scan's colours ByLayer because its entities cannot carry them; empty
    // when every entity took its colour or the scan had none.
    std::string uncoloured;
    // The colouring asked for (intensity, rgb) found nothing to draw with in
    // the scan: every entity ByLayer.
    bool colouringMissing = false;
};

// How the host wants the scan drawn, beyond the dialog's choices (options of
// the morvane program). An import with no link, or a link that leaves them
// as they are, draws as these defaults say.
struct ImportSettings {
    // What gives each entity its colour: the colours the scanner recorded
    // (where the scan has them), its intensities as greys, or nothing (every
    // entity ByLayer, as a scan without colour is drawn).
    enum class Colouring { Rgb, Intensity, None };
    Colouring colouring = Colouring::Rgb;
    // A grid whose scanner's position is known is cut at its depth jumps
    // (docs/jumps.md): faces and segments across a jump are left out, curves
    // break there. False draws such a grid whole, as one without a position.
    bool cutJumps = true;
    // The jump angle in degrees (above 0, below 90): two neighbouring points
    // whose segment runs at less than this to the scanner's ray lie on
    // different surfaces (geometry's ON_kDefaultJumpAngle).
    double jumpAngle = 6.0;
};

// The link a host offers the import: registered in acrxSysRegistry() under
// kHostLinkName while the host runs the import, absent otherwise (the import
// then reads the file chosen at its prompt and reports to nobody). Of default
// visibility, so that the module (a library of its own) and the host program
// agree on its type.
class CAD_API HostLink : public AcRxObject {
public:
    // The scan the host holds in memory for PATH, the answer it gave at the
    // file prompt, moved into SCAN; false when it holds none for PATH.
    virtual bool TakeScan(const CString& path, pix::Scan& scan) = 0;
    // Hears what the run did, once, at its end.
    virtual void ImportEnded(const ImportOutcome& outcome) = 0;
    // How the host wants this run's scan drawn.
    virtual ImportSettings Settings() const { return ImportSettings(); }
};
inline constexpr wchar_t kHostLinkName[] = L"MorvaneHostLink";

// The link registered under kHostLinkName, or null when no host offers one.
inline HostLink* RegisteredHostLink() { return dynamic_cast<HostLink*>(acrxSysRegistry()->at(kHostLinkName)); }

}  // namespace contract
