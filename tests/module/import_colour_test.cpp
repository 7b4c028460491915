// The scan's colours in the drawing: each point in its own, each 3D face and
// line in the mean of its corners or ends, found by where they lie, for grids
// with holes and closed rows and for meshes; entities that cannot carry them
// ByLayer and named; intensities as greys.
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include "host_fixture.h"
#include "import_command.h"
#include "scan_colours.h"

namespace {

using Colouring = contract::ImportSettings::Colouring;
using Key = std::tuple<double, double, double>;

class ImportColourTest : public HostTest {};

Key KeyOf(const AcGePoint3d& p) { return {p.x, p.y, p.z}; }

// A grid of ROWS x COLUMNS, point i coloured (7 i, 255 - 3 i, i * i) mod 256,
// missing where HOLE says; with CLOSED, each row's last point repeats its
// first (a turntable scan's seam).
struct ColouredGrid {
    ON_3dPointArray points;
    std::vector<uint8_t> rgb;
    std::map<Key, std::array<unsigned, 3>> colourAt;

    ColouredGrid(int rows, int columns, bool closed, bool (*hole)(int r, int c)) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const int i = r * columns + c;
                const unsigned colour[3] = {unsigned(7 * i) % 256, unsigned(255 - 3 * i) % 256, unsigned(i * i) % 256};
                const int place = closed && c == columns - 1 ? 0 : c;
                const double angle = 2 * M_PI * place / (columns - 1);
                ON_3dPoint p(closed ? std::cos(angle) : c, closed ? std::sin(angle) : r * 0.5, r);
                if (hole(r, c)) p = ON_3dPoint::UnsetPoint;
                points.Append(p);
                // The seam's closing point is drawn where column 0 lies: its colour.
                const int colourOf = closed && c == columns - 1 ? r * columns : i;
                for (int k = 0; k < 3; ++k) rgb.push_back(uint8_t(colour[k]));
                if (closed && c == columns - 1)
                    for (int k = 0; k < 3; ++k) rgb[3 * size_t(i) + size_t(k)] = rgb[3 * size_t(colourOf) + size_t(k)];
                if (p != ON_3dPoint::UnsetPoint)
                    colourAt.emplace(Key{p.x, p.y, p.z},
                                     std::array<unsigned, 3>{rgb[3 * size_t(colourOf)], rgb[3 * size_t(colourOf) + 1],
                                                             rgb[3 * size_t(colourOf) + 2]});
            }
    }

    // The mean colour of CORNERS, as the drawing rounds it.
    AcCmColor Mean(const std::vector<AcGePoint3d>& corners) const {
        unsigned sum[3] = {0, 0, 0};
        for (const AcGePoint3d& corner : corners) {
            const auto found = colourAt.find(KeyOf(corner));
            EXPECT_NE(found, colourAt.end());
            if (found == colourAt.end()) return AcCmColor();
            for (int k = 0; k < 3; ++k) sum[k] += found->second[size_t(k)];
        }
        const unsigned n = unsigned(corners.size());
        AcCmColor colour;
        colour.setRGB(Adesk::UInt8((sum[0] + n / 2) / n), Adesk::UInt8((sum[1] + n / 2) / n),
                      Adesk::UInt8((sum[2] + n / 2) / n));
        return colour;
    }
};

bool NoHole(int, int) { return false; }
bool Holes(int r, int c) { return (r == 1 && c == 2) || (r == 3 && c == 0) || (r == 2 && c == 5); }
bool SeamHole(int r, int c) { return (r == 1 && c == 0) || (r == 2 && c == 3); }

std::vector<AcGePoint3d> Corners(const AcDbFace& face) {
    std::vector<AcGePoint3d> corners;
    for (Adesk::UInt16 k = 0; k < 4; ++k) {
        AcGePoint3d p;
        face.getVertexAt(k, p);
        // A triangle's fourth corner lies on its third and counts once.
        if (k == 3 && p == corners[2]) break;
        corners.push_back(p);
    }
    return corners;
}

}  // namespace

TEST_F(ImportColourTest, GridEntitiesTakeTheColoursOfThePointsTheyAreMadeOf) {
    struct Grid {
        const char* what;
        int rows, columns;
        bool closed;
        bool (*hole)(int, int);
    };
    const Grid grids[] = {{"complete", 4, 6, false, NoHole},
                          {"holes", 5, 7, false, Holes},
                          {"closed rows", 4, 9, true, NoHole},
                          {"closed rows with holes", 4, 9, true, SeamHole}};
    for (const Grid& g : grids) {
        SCOPED_TRACE(g.what);
        const ColouredGrid grid(g.rows, g.columns, g.closed, g.hole);
        for (int representation : {contract::kSurfacePoints, contract::kSurfaceFaces, contract::kSurfaceLines}) {
            SCOPED_TRACE(representation);
            cadtest::ResetHost();
            ON_3dPointArray points = grid.points;
            contract::ImportOutcome outcome;
            ImportSurface(representation, 0, g.rows, g.columns, points, outcome, grid.rgb);
            EXPECT_TRUE(outcome.uncoloured.empty());
            ASSERT_GT(ModelSpace().size(), 10u);
            for (AcDbEntity* entity : ModelSpace()) {
                ASSERT_TRUE(entity->color().isByColor());
                if (auto* point = dynamic_cast<AcDbPoint*>(entity))
                    EXPECT_EQ(entity->color(), grid.Mean({point->position()}));
                else if (auto* face = dynamic_cast<AcDbFace*>(entity))
                    EXPECT_EQ(entity->color(), grid.Mean(Corners(*face)));
                else if (auto* line = dynamic_cast<AcDbLine*>(entity))
                    EXPECT_EQ(entity->color(), grid.Mean({line->startPoint(), line->endPoint()}));
                else
                    ADD_FAILURE() << "an entity of another kind";
            }
        }
    }
}

TEST_F(ImportColourTest, AGridCutAtAJumpKeepsEachEntityInItsOwnPointsColours) {
    // A wall 2 m from a scanner at the origin in columns 0 to 2 and another
    // 5 m away in columns 3 to 6: the step between columns 2 and 3 is seen
    // end-on, a jump. What stays takes the colours of the points it is made
    // of, although the cut leaves some of the grid's points unused.
    constexpr int kRows = 4, kColumns = 7;
    ColouredGrid grid(kRows, kColumns, false, NoHole);
    grid.colourAt.clear();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const size_t i = size_t(r) * kColumns + size_t(c);
            const ON_3dPoint p(c * 0.1, c < 3 ? 2.0 : 5.0, r * 0.1);
            grid.points[int(i)] = p;
            grid.colourAt.emplace(Key{p.x, p.y, p.z},
                                  std::array<unsigned, 3>{grid.rgb[3 * i], grid.rgb[3 * i + 1], grid.rgb[3 * i + 2]});
        }
    const double scanner[3] = {0, 0, 0};
    const ON_JumpCut cut = ON_JumpCut::At(scanner, ON_kDefaultJumpAngle);
    for (int representation : {contract::kSurfaceFaces, contract::kSurfaceLines}) {
        SCOPED_TRACE(representation);
        cadtest::ResetHost();
        ON_3dPointArray points = grid.points;
        contract::ImportOutcome outcome;
        ImportSurface(representation, 0, kRows, kColumns, points, outcome, grid.rgb, &cut);
        ASSERT_GT(ModelSpace().size(), 10u);
        for (AcDbEntity* entity : ModelSpace()) {
            std::vector<AcGePoint3d> corners;
            if (auto* face = dynamic_cast<AcDbFace*>(entity))
                corners = Corners(*face);
            else if (auto* line = dynamic_cast<AcDbLine*>(entity))
                corners = {line->startPoint(), line->endPoint()};
            else
                ADD_FAILURE() << "an entity of another kind";
            bool near = false, far = false;
            for (const AcGePoint3d& corner : corners) (corner.y < 3 ? near : far) = true;
            EXPECT_FALSE(near && far) << "an entity across the jump";
            EXPECT_EQ(entity->color(), grid.Mean(corners));
        }
    }
}

TEST_F(ImportColourTest, MeshEntitiesTakeTheirVerticesColours) {
    // Two triangles sharing an edge, and a vertex (4) at the place of vertex 0
    // in another colour: the point there takes the first one's.
    ON_Mesh mesh;
    for (const ON_3dPoint& p :
         {ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0), ON_3dPoint(1, 1, 0), ON_3dPoint(0, 1, 0), ON_3dPoint(0, 0, 0)})
        mesh.m_dV.Append(p);
    mesh.UpdateSinglePrecisionVertices();
    mesh.m_F.Append(ON_MeshFace{{0, 1, 2, 2}});
    mesh.m_F.Append(ON_MeshFace{{4, 2, 3, 3}});
    const std::vector<uint8_t> rgb = {0, 0, 0, 30, 60, 90, 255, 255, 255, 10, 20, 31, 200, 200, 200};
    auto colour = [](unsigned r, unsigned g, unsigned b) {
        AcCmColor c;
        c.setRGB(Adesk::UInt8(r), Adesk::UInt8(g), Adesk::UInt8(b));
        return c;
    };
    struct Case {
        int representation;
        std::vector<AcCmColor> colours;  // in drawing order
    };
    const Case cases[] = {
        {contract::kMeshFaces, {colour(95, 105, 115), colour(155, 158, 162)}},
        {contract::kMeshPoints, {colour(0, 0, 0), colour(30, 60, 90), colour(255, 255, 255), colour(10, 20, 31)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.representation);
        cadtest::ResetHost();
        contract::ImportOutcome outcome;
        ImportMesh(c.representation, 0, mesh, outcome, rgb);
        std::vector<AcCmColor> drawn;
        for (AcDbEntity* entity : ModelSpace()) drawn.push_back(entity->color());
        EXPECT_EQ(drawn, c.colours);
    }
    // Each edge line in the mean of its ends, whatever order the edges come in.
    cadtest::ResetHost();
    contract::ImportOutcome outcome;
    ImportMesh(contract::kMeshLines, 0, mesh, outcome, rgb);
    std::map<Key, std::array<unsigned, 3>> at = {
        {{0, 0, 0}, {0, 0, 0}}, {{1, 0, 0}, {30, 60, 90}}, {{1, 1, 0}, {255, 255, 255}}, {{0, 1, 0}, {10, 20, 31}}};
    ASSERT_EQ(ModelSpaceOf<AcDbLine>().size(), 5u);
    for (AcDbLine* line : ModelSpaceOf<AcDbLine>()) {
        const auto& a = at.at(KeyOf(line->startPoint()));
        const auto& b = at.at(KeyOf(line->endPoint()));
        EXPECT_EQ(line->color(), colour((a[0] + b[0] + 1) / 2, (a[1] + b[1] + 1) / 2, (a[2] + b[2] + 1) / 2));
    }
}

TEST_F(ImportColourTest, EntitiesThatCannotCarryColoursStayByLayerAndAreNamed) {
    const ColouredGrid grid(4, 5, false, NoHole);
    struct Case {
        int representation;
        const char* name;
    };
    for (const Case& c : {Case{contract::kSurfaceMesh, "Mesh"}, Case{contract::kSurfaceSplines, "Splines"},
                          Case{contract::kSurfacePolylines, "Polylines"}}) {
        SCOPED_TRACE(c.name);
        for (bool coloured : {true, false}) {
            cadtest::ResetHost();
            ON_3dPointArray points = grid.points;
            contract::ImportOutcome outcome;
            ImportSurface(c.representation, 0, 4, 5, points, outcome, coloured ? grid.rgb : std::vector<uint8_t>());
            EXPECT_EQ(outcome.uncoloured, coloured ? c.name : "");
            ASSERT_FALSE(ModelSpace().empty());
            for (AcDbEntity* entity : ModelSpace()) EXPECT_TRUE(entity->color().isByLayer());
        }
    }
}

TEST(ChooseColours, TheColouringPicksColoursGreysOrNothing) {
    pix::PointColours both;
    both.rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    both.intensity = {-10, 10, 0, 30};
    both.intensityLimits[0] = -10;
    both.intensityLimits[1] = 20;
    struct Case {
        const char* what;
        bool rgb, intensity;
        Colouring colouring;
        std::vector<uint8_t> want;
    };
    // Greys from black at the lower limit to white at the upper, beyond it white.
    const std::vector<uint8_t> greys = {0, 0, 0, 170, 170, 170, 85, 85, 85, 255, 255, 255};
    const Case cases[] = {
        {"rgb", true, true, Colouring::Rgb, both.rgb},
        {"intensity", true, true, Colouring::Intensity, greys},
        {"none", true, true, Colouring::None, {}},
        {"rgb of a scan with intensity only", false, true, Colouring::Rgb, {}},
        {"intensity of a scan with colour only", true, false, Colouring::Intensity, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pix::PointColours colours = both;
        if (!c.rgb) colours.rgb.clear();
        if (!c.intensity) colours.intensity.clear();
        EXPECT_EQ(ChooseColours(colours, c.colouring), c.want);
        EXPECT_TRUE(colours.Empty());
    }
}
