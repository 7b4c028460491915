/*
 * Imports a PIX scan into the drawing, from the file prompt to the printed report. RunImport asks
 * for the file and the options, reads the scan into one point grid or a list of meshes, and picks
 * the colours and the cut the host's settings ask for. The data kind then decides the path: a grid
 * goes to ImportSurface, meshes go one by one to ImportMesh. Both create the entities and add to
 * one shared outcome, which is handed to the host's link when RunImport returns.
 */
#include "import_command.h"

#include "PixScan.h"
#include "Ravscan.h"
#include "TLVPoint.h"
#include "cad/ed.h"
#include "cad/mfc.h"
#include "curve_output.h"
#include "line_output.h"
#include "mesh_output.h"
#include "module_paths.h"
#include "morvane_contract.h"
#include "options_dialog.h"
#include "point_output.h"
#include "product_caption.h"
#include "resource_scope.h"
#include "scan_colours.h"
#include "status_bar_meter.h"

namespace {

const wchar_t kPixFilter[] = L"Dr. Picza PIX Files (*.pix)|*.pix||";
const wchar_t kCancelled[] = L"Failure [Command cancelled]\n";
const wchar_t kReadingScan[] = L"Reading scan";
const wchar_t kConvertingGrid[] = L"Converting grid";
constexpr DWORD kFileDialogFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

// The outcome of one run, handed to the host's link (when one is registered)
// as the run ends, whichever way it ends.
class OutcomeReport {
public:
    OutcomeReport() = default;
    ~OutcomeReport() {
        if (contract::HostLink* link = contract::RegisteredHostLink()) link->ImportEnded(outcome);
    }
    OutcomeReport(const OutcomeReport&) = delete;
    OutcomeReport& operator=(const OutcomeReport&) = delete;

    contract::ImportOutcome outcome;
};

// Points that CreatePoints draws: all but the missing ones of a scan with holes.
int CountPresentPoints(const ON_3dPointArray& points) {
    int count = 0;
    for (int i = 0; i < points.Count(); ++i) count += points[i] != ON_3dPoint::UnsetPoint;
    return count;
}

void ReportMesh(const ON_Mesh& mesh) {
    acutPrintf(L"Created polyface mesh consisting of %d vertices and %d faces\n", mesh.m_V.Count(), mesh.m_F.Count());
}

// Runs CONVERT(progress), a grid conversion, with its meter on the status bar,
// then releases GRID: the entities are made from the conversion, and the
// grid of a large scan would otherwise stay in memory beside them.
template <class Convert>
void ConvertGrid(ON_3dPointArray& grid, Convert convert) {
    {
        // The inner block ends the meter before the grid is released and any entity is created.
        CStatusBarMeter meter(kConvertingGrid);
        convert(meter.Callback());
    }
    // Colours or counts that need the grid must be taken inside convert, because nothing is left
    // of it after this.
    grid.Destroy();
}

// The grid as two families of curves (rows and columns), made by CONVERT, or
// by CONVERT_CUT where the grid is cut at its jumps, with the status bar's
// meter; CREATE writes each family, first before second, and MESSAGE reports
// the count of both.
template <class Curve>
void ImportCurveFamilies(int rows, int columns, ON_3dPointArray& points, const ON_JumpCut* cut,
                         int (*convert)(int, int, const ON_3dPointArray&, ON_ClassArray<Curve>&, ON_ClassArray<Curve>&,
                                        const ON_ProgressCallback&),
                         int (*convertCut)(int, int, const ON_3dPointArray&, const ON_JumpCut&, ON_ClassArray<Curve>&,
                                           ON_ClassArray<Curve>&, const ON_ProgressCallback&),
                         int (*create)(const ON_ClassArray<Curve>&, const CString&, const AcCmColor&),
                         const wchar_t* message, contract::ImportOutcome& outcome) {
    ON_ClassArray<Curve> first, second;
    ConvertGrid(points, [&](const ON_ProgressCallback& p) {
        if (cut)
            convertCut(rows, columns, points, *cut, first, second, p);
        else
            convert(rows, columns, points, first, second, p);
    });
    create(first, CString(), AcCmColor());
    create(second, CString(), AcCmColor());
    acutPrintf(message, first.Count() + second.Count());
    outcome.entities += first.Count() + second.Count();
}

}  // namespace

void ImportCommand() {
    // RunImport's error box takes its title from the caption, so this comes first.
    BuildProductCaption();
    RunImport();
}

// Marks REPRESENTATION (an item of ITEMS) as drawn ByLayer in OUTCOME when
// there were colours to draw.
template <size_t N>
void MarkUncoloured(const std::vector<uint8_t>& rgb, const wchar_t* const (&items)[N], int representation,
                    contract::ImportOutcome& outcome) {
    // Only the first representation that cannot show the colours is kept, so many meshes leave a
    // single name.
    if (!rgb.empty() && outcome.uncoloured.empty()) outcome.uncoloured = CString(items[representation]).ToUtf8();
}

void ImportSurface(int representation, int showLimitWarning, int rows, int columns, ON_3dPointArray& points,
                   contract::ImportOutcome& outcome, const std::vector<uint8_t>& rgb, const ON_JumpCut* cut) {
    using namespace contract;
    // These three representations are written without colours, so the host is told when the scan
    // had some to draw.
    if (!rgb.empty() &&
        (representation == kSurfaceMesh || representation == kSurfaceSplines || representation == kSurfacePolylines))
        MarkUncoloured(rgb, kSurfaceItems, representation, outcome);
    acutPrintf(L"The PIX file contains a surface with %d rows and %d columns\n", rows, columns);
    // Each conversion of the grid, cut at its jumps when a cut is given.
    auto toMesh = [&](ON_Mesh& mesh, const ON_ProgressCallback& p) {
        if (!cut) {
            TLVPoint::PointMatrixToMesh(rows, columns, points, mesh, p);
            return;
        }
        TLVPoint::PointMatrixToMesh(rows, columns, points, *cut, mesh, p);
        // A cut mesh holds only the vertices its faces use; those the whole
        // mesh would have used too are its points in faces.
        if (rows > 1 && columns > 1) {
            // The points are still whole here, since toMesh runs inside ConvertGrid. With 100
            // present points of which 4 lie in no face, 96 would be in faces of the whole mesh; a
            // cut mesh of 90 vertices then gives 6 points cut off.
            const int inFaces = CountPresentPoints(points) - TLVPoint::PointsInNoFace(rows, columns, points);
            if (mesh.m_dV.Count() < inFaces) outcome.pointsCutOff = inFaces - mesh.m_dV.Count();
        }
    };
    switch (representation) {
        case kSurfaceMesh: {
            ON_Mesh mesh;
            ConvertGrid(points, [&](const ON_ProgressCallback& p) { toMesh(mesh, p); });
            // Holes that leave no face leave no vertex either: nothing to draw.
            if (mesh.m_V.Count() > 0) {
                CreateMeshEntity(mesh, showLimitWarning, CString(), AcCmColor());
                // A mesh with vertices but no faces is not counted as an entity.
                outcome.entities += mesh.m_F.Count() > 0 ? 1 : 0;
            }
            ReportMesh(mesh);
            break;
        }
        case kSurfaceFaces: {
            ON_Mesh mesh;
            std::vector<uint8_t> vertexRgb;
            ConvertGrid(points, [&](const ON_ProgressCallback& p) {
                toMesh(mesh, p);
                // The vertex colours are worked out before ConvertGrid empties the points they are
                // matched against.
                if (!rgb.empty()) vertexRgb = GridMeshColours(points, rgb, mesh);
            });
            // An empty vertexRgb falls back to rgb, which fits as it stands when the mesh has one
            // vertex for each grid point, and is empty itself when there is nothing to colour.
            Create3dFaces(mesh, CString(), AcCmColor(), VertexColours(vertexRgb.empty() ? rgb : vertexRgb));
            acutPrintf(L"Created %d 3d faces\n", mesh.m_F.Count());
            outcome.entities += mesh.m_F.Count();
            break;
        }
        case kSurfaceSplines:
            // The same name is passed twice: the parameter types choose the plain overload for the
            // first and the one taking a cut for the second.
            ImportCurveFamilies<ON_NurbsCurve>(rows, columns, points, cut, TLVPoint::PointMatrixToNurbsCurves,
                                               TLVPoint::PointMatrixToNurbsCurves, CreateCurves,
                                               L"Created %d splines\n", outcome);
            break;
        case kSurfacePolylines:
            ImportCurveFamilies<ON_Polyline>(rows, columns, points, cut, TLVPoint::PointMatrixToPolylines,
                                             TLVPoint::PointMatrixToPolylines, CreatePolylines,
                                             L"Created %d polylines\n", outcome);
            break;
        case kSurfaceLines: {
            ON_ClassArray<ON_Line> first, second;
            std::vector<uint8_t> firstRgb, secondRgb;
            ConvertGrid(points, [&](const ON_ProgressCallback& p) {
                if (cut)
                    TLVPoint::PointMatrixToLines(rows, columns, points, *cut, first, second, p);
                else
                    TLVPoint::PointMatrixToLines(rows, columns, points, first, second, p);
                if (rgb.empty()) return;
                // The first family holds the segments along the rows and the second those along
                // the columns, and the flag tells the colour search which order to follow.
                firstRgb = GridLineColours(points, columns, rgb, first, true);
                secondRgb = GridLineColours(points, columns, rgb, second, false);
            });
            CreateLines(first, CString(), AcCmColor(), VertexColours(firstRgb));
            CreateLines(second, CString(), AcCmColor(), VertexColours(secondRgb));
            acutPrintf(L"Created %d lines\n", first.Count() + second.Count());
            outcome.entities += first.Count() + second.Count();
            break;
        }
        case kSurfacePoints: {
            // The points are drawn straight from the grid, with no conversion, so the grid is not
            // released here and rgb fits it point for point.
            const int present = CountPresentPoints(points);
            CreatePoints(points, CString(), AcCmColor(), VertexColours(rgb));
            acutPrintf(L"Created %d points\n", present);
            outcome.entities += present;
            break;
        }
        default:
            // An index of -1, nothing chosen in the list, ends up here.
            outcome.surfaceLeftOut = true;
            break;
    }
}

// Runs once for each mesh of a scan, so the counts are added to what earlier meshes left in
// outcome. Unlike a grid, the mesh is drawn as read: no conversion, no cut, and rgb goes by
// vertex.
void ImportMesh(int representation, int showLimitWarning, ON_Mesh& mesh, contract::ImportOutcome& outcome,
                const std::vector<uint8_t>& rgb) {
    using namespace contract;
    const VertexColours colours(rgb);
    switch (representation) {
        case kMeshMesh:
            MarkUncoloured(rgb, kMeshItems, representation, outcome);
            CreateMeshEntity(mesh, showLimitWarning, CString(), AcCmColor());
            ReportMesh(mesh);
            outcome.entities += mesh.m_F.Count() > 0 ? 1 : 0;
            break;
        case kMeshFaces:
            Create3dFaces(mesh, CString(), AcCmColor(), colours);
            acutPrintf(L"Created %d 3d faces\n", mesh.m_F.Count());
            outcome.entities += mesh.m_F.Count();
            break;
        case kMeshLines:
            CreateMeshEdgeLines(mesh, CString(), AcCmColor(), colours);
            // Topology lists an edge shared by two faces once, so it is counted as one line.
            acutPrintf(L"Created %d lines\n", mesh.Topology().m_tope.Count());
            outcome.entities += mesh.Topology().m_tope.Count();
            break;
        case kMeshPoints:
            CreateMeshVertexPoints(mesh, CString(), AcCmColor(), colours);
            acutPrintf(L"Created %d points\n", mesh.Topology().m_topv.Count());
            outcome.entities += mesh.Topology().m_topv.Count();
            // Vertices at the same place share one topology vertex and give one point. Two
            // triangles with a common edge, stored with 6 vertices of their own, have 4 places: 4
            // points are counted and 2 as repeated.
            outcome.pointsRepeated += mesh.VertexCount() - mesh.Topology().m_topv.Count();
            break;
        default:
            outcome.meshesLeftOut = true;
            break;
    }
}

void RunImport() {
    // Declared first so that it is destroyed last: each return below, a cancelled prompt included,
    // still reports to the link.
    OutcomeReport report;
    contract::ImportOutcome& outcome = report.outcome;
    CFileDialog filePrompt(TRUE, L"pix", nullptr, kFileDialogFlags, kPixFilter, nullptr, 0, TRUE);
    if (filePrompt.DoModal() == IDCANCEL) {
        acutPrintf(kCancelled);
        return;
    }

    // The options dialog is loaded from this module's resources, so they have to be current before
    // it is shown; they stay so until the run ends.
    ResourceScope resources(ModuleInstance);
    CMorvaneOptionsDlg options(CWnd::FromHandle(adsw_acadMainWnd()));
    if (options.DoModal() == IDCANCEL) {
        acutPrintf(kCancelled);
        return;
    }
    const int meshRepresentation = options.meshRepresentation;
    const int surfaceRepresentation = options.surfaceRepresentation;
    const int showLimitWarning = options.showLimitWarning;

    ON_3dPointArray points;
    ON_ClassArray<ON_Mesh> meshes;
    int dataKind;
    int rows;
    int columns;
    int result;
    contract::HostLink* link = contract::RegisteredHostLink();
    const auto colouring = link ? link->Settings().colouring : contract::ImportSettings().colouring;
    {
        // The block closes the reading meter before an error box or a conversion meter can appear.
        CString path = filePrompt.GetPathName();
        CStatusBarMeter meter(kReadingScan);
        // A scan the host holds in memory for the answer is read from there.
        pix::Scan scan;
        if (link && link->TakeScan(path, scan)) {
            // Only a scan taken from memory is trimmed beforehand; for a file, the choice is made
            // from the colours handed over after reading.
            DropUnusedColours(scan, colouring);
            result = Ravscan::ReadPIXScan(scan, dataKind, rows, columns, points, meshes, meter.Callback());
        } else
            result = Ravscan::ReadPIXFile(path, dataKind, rows, columns, points, meshes, meter.Callback());
    }
    if (result == 0) {
        CString error = Ravscan::GetError();
        MessageBoxW(adsw_acadMainWnd(), error, ProductCaption, MB_OK | MB_ICONWARNING);
        return;
    }
    outcome.read = true;
    outcome.dataKind = dataKind;
    outcome.rows = rows;
    outcome.columns = columns;
    outcome.meshes = meshes.Count();
    outcome.units = Ravscan::GetUnits().ToUtf8();
    // Only kind 3 is drawn from the meshes, so for it the mesh list's choice applies; the other
    // kinds take the surface list's.
    outcome.representation = dataKind == 3 ? meshRepresentation : surfaceRepresentation;
    std::vector<pix::PointColours> colours = Ravscan::TakeColours();
    // The colours of one grid or mesh, as the host asks them drawn.
    auto chosen = [&](size_t index) {
        std::vector<uint8_t> rgb;
        // ChooseColours empties the entry it is given, so chosen can be called once for each
        // index; a second call would find no colours. An index past the end gives none either.
        if (index < colours.size()) rgb = ChooseColours(colours[index], colouring);
        if (rgb.empty() && colouring == contract::ImportSettings::Colouring::Intensity) outcome.colouringMissing = true;
        return rgb;
    };

    // A grid whose scanner's position is known is cut at its depth jumps, as the host's settings say.
    const contract::ImportSettings settings = link ? link->Settings() : contract::ImportSettings();
    double scanner[3];
    ON_JumpCut cut;
    // GetScanner is asked only when cutting is wanted, and scanner is read only when it succeeded.
    const bool cutting = settings.cutJumps && Ravscan::GetScanner(scanner);
    if (cutting) cut = ON_JumpCut::At(scanner, settings.jumpAngle);

    switch (dataKind) {
        case 1:
        case 2:
            // A null cut selects the uncut conversions. A grid has one set of colours, at index 0.
            ImportSurface(surfaceRepresentation, showLimitWarning, rows, columns, points, outcome, chosen(0),
                          cutting ? &cut : nullptr);
            break;
        case 3:
            acutPrintf(L"The PIX file contains %d meshes\n", meshes.Count());
            for (int i = 0; i < meshes.Count(); ++i)
                ImportMesh(meshRepresentation, showLimitWarning, meshes[i], outcome, chosen(size_t(i)));
            break;
        default:
            break;
    }
}
