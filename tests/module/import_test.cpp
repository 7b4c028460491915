/*
 * Runs the import command from the file prompt to the finished drawing and checks what it leaves
 * behind. A test writes a small PIX file, queues the answers for the prompt and the dialog, runs
 * the command, then compares the command line, message boxes, model space, settings store and
 * recorded host calls. Tests that import more than once reset the host in between, so that text
 * and entities do not add up. OutcomeTest also registers a link with the host and checks the
 * outcome reported to it.
 */
#include "TLVRegistry.h"
#include "host_fixture.h"
#include "import_command.h"
#include "morvane_contract.h"
#include "options_dialog.h"
#include "product_caption.h"

namespace {

// Each height is the row plus a tenth of the column, so a point's z tells its place in the grid:
// 1.2 is row 1, column 2.
const char kGrid3x4[] =
    "PIX 1\nencoding ascii\nkind height-grid\nrows 3\ncolumns 4\norigin 10 20 0\nspacing 0.5 0.25\nend_header\n"
    "0 0.1 0.2 0.3\n1 1.1 1.2 1.3\n2 2.1 2.2 2.3\n";

// A tetrahedron, a quad and a mesh without faces.
const char kThreeMeshes[] =
    "PIX 1\nencoding ascii\nkind meshes\nmeshes 3\nmesh 4 4\nmesh 4 1\nmesh 2 0\nend_header\n"
    "0 0 0  1 0 0  0 1 0  0 0 1\n0 1 2 2  0 1 3 3  1 2 3 3  0 2 3 3\n"
    "0 0 0  1 0 0  1 1 0  0 1 0\n0 1 2 3\n"
    "5 5 5  6 6 6\n";

const char kNoMeshes[] = "PIX 1\nencoding ascii\nkind meshes\nmeshes 0\nend_header\n";

class ImportTest : public HostTest {
protected:
    // Runs the command as the host would, with the answers for its windows.
    void Import(std::vector<std::string> answers) {
        // Answers are used in order: the file prompt takes the first and the dialog the rest.
        // There 200= picks how meshes are drawn, 201= how a surface is drawn, 202= sets the
        // warning box, and the last answer names the way out.
        cadtest::SetAnswers(std::move(answers));
        ImportCommand();
    }
    // Seeds the values the dialog starts from, so it has to run before Import.
    void StoreOptions(int mesh, int surface, int warning) {
        TLVRegistry registry;
        registry.SetKey(contract::kOptionsKey, 1);
        registry.WriteInt(contract::kMeshValue, mesh);
        registry.WriteInt(contract::kSurfaceValue, surface);
        registry.WriteBool(contract::kWarningValue, warning);
    }
    // Matches by prefix: "dialog" counts "dialog 200" but not "filedialog".
    static size_t Count(const std::string& prefix) { return cadtest::EventsStartingWith(prefix).size(); }
};

TEST_F(ImportTest, CancelledFilePromptEndsBeforeTheDialog) {
    Import({"*cancel*"});
    EXPECT_EQ(cadtest::CommandLine(), L"Failure [Command cancelled]\n");
    EXPECT_EQ(Count("dialog"), 0u);
    // The resources are pushed only once a file has been named, so a cancelled prompt has nothing
    // to pop.
    EXPECT_EQ(Count("pushResourceHandle"), 0u);
    EXPECT_TRUE(ModelSpace().empty());
}

TEST_F(ImportTest, CancelledDialogKeepsTheStoreAndPopsTheResources) {
    auto scan = WriteFile("grid.pix", kGrid3x4);
    StoreOptions(1, 3, 0);
    const std::string before = StoreText();
    for (const char* way : {"cancel", "escape", "close"}) {
        SCOPED_TRACE(way);
        cadtest::ResetHost();
        cadtest::StartRecording();
        // The choices are changed before the dialog is left, so an unchanged store shows that they
        // were dropped and not merely never made.
        Import({scan.string(), "200=Points", "201=Lines", "202=on", way});
        EXPECT_EQ(cadtest::CommandLine(), L"Failure [Command cancelled]\n");
        EXPECT_EQ(StoreText(), before);
        EXPECT_EQ(Count("pushResourceHandle"), 1u);
        EXPECT_EQ(Count("popResourceHandle"), 1u);
        EXPECT_TRUE(ModelSpace().empty());
    }
}

TEST_F(ImportTest, RefusedFileShowsTheReadersTextTitledWithTheCaption) {
    // The header breaks off after the rows, with no columns and no end_header. The dialog is still
    // confirmed with ok, as the refusal comes after it.
    auto scan = WriteFile("broken.pix", "PIX 1\nencoding ascii\nkind height-grid\nrows 2\n");
    Import({scan.string(), "ok"});
    // Even the summary line is missing, since nothing was read that it could describe.
    EXPECT_EQ(cadtest::CommandLine(), L"");
    auto boxes = cadtest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, L"Morvane for AutoCAD 2011 version 1.0");
    EXPECT_EQ(boxes[0].style, 0x30u);
    EXPECT_NE(boxes[0].text.find(L"broken.pix"), std::wstring::npos);
    EXPECT_TRUE(ModelSpace().empty());
    EXPECT_EQ(Count("popResourceHandle"), 1u);
}

TEST_F(ImportTest, SurfaceAsPointsReportsRowsColumnsAndPoints) {
    auto scan = WriteFile("grid.pix", kGrid3x4);
    Import({scan.string(), "201=Points", "ok"});
    EXPECT_EQ(cadtest::CommandLine(),
              L"The PIX file contains a surface with 3 rows and 4 columns\nCreated 12 points\n");
    auto points = ModelSpaceOf<AcDbPoint>();
    ASSERT_EQ(points.size(), 12u);
    // Index 5 is row 1, column 1 of four columns: x is 10 + 0.5, y is 20 + 0.25 and z is the
    // stored 1.1.
    EXPECT_EQ(points[5]->position(), AcGePoint3d(10.5, 20.25, 1.1));
    for (auto* p : points) {
        EXPECT_EQ(p->layer(), L"0");
        EXPECT_TRUE(p->color().isByLayer());
    }
    EXPECT_EQ(Count("add "), 0u);
}

TEST_F(ImportTest, SurfaceRepresentationsPrintTheirCounts) {
    struct Case {
        const char* item;
        const wchar_t* message;
        // Counts objects in model space, not what the message counts: the mesh prints 12 vertices
        // and 6 faces but is one entity.
        size_t entities;
    };
    // 3 x 4 grid: 6 cells; 3 row and 4 column curves; 9 + 8 segments.
    const Case cases[] = {
        {"Mesh", L"Created polyface mesh consisting of 12 vertices and 6 faces\n", 1},
        {"3D Faces", L"Created 6 3d faces\n", 6},
        {"Splines", L"Created 7 splines\n", 7},
        {"Polylines", L"Created 7 polylines\n", 7},
        {"Lines", L"Created 17 lines\n", 17},
    };
    auto scan = WriteFile("grid.pix", kGrid3x4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        cadtest::ResetHost();
        Import({scan.string(), std::string("201=") + c.item, "ok"});
        EXPECT_EQ(cadtest::CommandLine(),
                  std::wstring(L"The PIX file contains a surface with 3 rows and 4 columns\n") + c.message);
        EXPECT_EQ(ModelSpace().size(), c.entities);
    }
}

TEST_F(ImportTest, EachMeshGetsItsOwnLineInArrayOrder) {
    auto scan = WriteFile("meshes.pix", kThreeMeshes);
    Import({scan.string(), "200=3D Faces", "ok"});
    EXPECT_EQ(cadtest::CommandLine(),
              L"The PIX file contains 3 meshes\nCreated 4 3d faces\nCreated 1 3d faces\nCreated 0 3d faces\n");
    // The tetrahedron gives 4 and the quad 1, as a quad stays one face. The mesh without faces
    // adds none but still prints its line.
    EXPECT_EQ(ModelSpaceOf<AcDbFace>().size(), 5u);
}

TEST_F(ImportTest, MeshLinesAndPointsCountTheTopology) {
    auto scan = WriteFile("meshes.pix", kThreeMeshes);
    Import({scan.string(), "200=Lines", "ok"});
    // An edge shared by two faces is drawn once: the tetrahedron's 4 triangles have 12 sides,
    // which make 6 lines. The quad gives 4.
    EXPECT_EQ(cadtest::CommandLine(),
              L"The PIX file contains 3 meshes\nCreated 6 lines\nCreated 4 lines\nCreated 0 lines\n");
    cadtest::ResetHost();
    Import({scan.string(), "200=Points", "ok"});
    EXPECT_EQ(cadtest::CommandLine(),
              L"The PIX file contains 3 meshes\nCreated 4 points\nCreated 4 points\nCreated 2 points\n");
    // 4 + 4 + 2: the points come from the vertices, so the mesh without faces still gives its two.
    EXPECT_EQ(ModelSpaceOf<AcDbPoint>().size(), 10u);
}

TEST_F(ImportTest, MeshAsMeshIsTheSameWithOrWithoutTheWarning) {
    auto scan = WriteFile("meshes.pix", kThreeMeshes);
    Import({scan.string(), "200=Mesh", "202=on", "ok"});
    const std::wstring ticked = cadtest::CommandLine();
    auto first = ModelSpaceOf<AcDbSubDMesh>();
    cadtest::ResetHost();
    Import({scan.string(), "200=Mesh", "202=off", "ok"});
    EXPECT_EQ(cadtest::CommandLine(), ticked);
    EXPECT_EQ(ticked,
              L"The PIX file contains 3 meshes\n"
              L"Created polyface mesh consisting of 4 vertices and 4 faces\n"
              L"Created polyface mesh consisting of 4 vertices and 1 faces\n"
              L"Created polyface mesh consisting of 2 vertices and 0 faces\n");
    // The reset emptied the drawing, so these three come from the second run alone. The mesh
    // without faces is an entity too.
    EXPECT_EQ(ModelSpaceOf<AcDbSubDMesh>().size(), 3u);
}

TEST_F(ImportTest, EmptyMeshFilePrintsOnlyTheCount) {
    auto scan = WriteFile("none.pix", kNoMeshes);
    Import({scan.string(), "ok"});
    EXPECT_EQ(cadtest::CommandLine(), L"The PIX file contains 0 meshes\n");
}

TEST_F(ImportTest, RepresentationOutsideTheListPrintsOnlyTheSummary) {
    // Stored indices that name no item leave the lists empty; OK hands -1 over.
    StoreOptions(7, 9, 1);
    auto grid = WriteFile("grid.pix", kGrid3x4);
    Import({grid.string(), "ok"});
    EXPECT_EQ(cadtest::CommandLine(), L"The PIX file contains a surface with 3 rows and 4 columns\n");
    cadtest::ResetHost();
    auto meshes = WriteFile("meshes.pix", kThreeMeshes);
    Import({meshes.string(), "ok"});
    EXPECT_EQ(cadtest::CommandLine(), L"The PIX file contains 3 meshes\n");
    EXPECT_TRUE(ModelSpace().empty());
    TLVRegistry registry;
    registry.SetKey(contract::kOptionsKey, 1);
    // The fallback passed is 0, so reading -1 shows that OK wrote it over the stored 7 and 9.
    EXPECT_EQ(registry.ReadInt(contract::kMeshValue, 0), -1);
    EXPECT_EQ(registry.ReadInt(contract::kSurfaceValue, 0), -1);
}

TEST_F(ImportTest, DialogIsShownWhileTheModuleResourcesArePushed) {
    auto scan = WriteFile("grid.pix", kGrid3x4);
    Import({scan.string(), "201=Points", "ok"});
    std::vector<std::string> order;
    // Whole names are compared, so other host calls recorded in between do not disturb the
    // expected order.
    for (const auto& e : cadtest::Events())
        if (e == "filedialog" || e == "dialog 200" || e == "pushResourceHandle" || e == "popResourceHandle")
            order.push_back(e);
    EXPECT_EQ(order, (std::vector<std::string>{"filedialog", "pushResourceHandle", "dialog 200", "popResourceHandle"}));
}

// What a host's link hears of each run: the outcome, once, at the end of
// every way the run ends.
class OutcomeTest : public ImportTest {
protected:
    class RecordingLink : public contract::HostLink {
    public:
        // Hands over no scan, so these runs take theirs from the file prompt.
        bool TakeScan(const CString&, pix::Scan&) override { return false; }
        void ImportEnded(const contract::ImportOutcome& outcome) override { heard.push_back(outcome); }
        std::vector<contract::ImportOutcome> heard;
    };
    void SetUp() override {
        // The base set-up starts and resets the host, so the link is registered after it.
        ImportTest::SetUp();
        acrxSysRegistry()->atPut(contract::kHostLinkName, &link);
    }
    void TearDown() override {
        // The registry holds a plain pointer to a member of this fixture, and the next test has a
        // new fixture. The entry must go before the link is destroyed.
        acrxSysRegistry()->atPut(contract::kHostLinkName, nullptr);
        ImportTest::TearDown();
    }
    // The one outcome the last import reported.
    contract::ImportOutcome Heard() {
        // An ASSERT cannot be used in a function that returns a value, so a missing outcome is
        // recorded as a failure and a default one is returned.
        EXPECT_EQ(link.heard.size(), 1u);
        contract::ImportOutcome outcome = link.heard.empty() ? contract::ImportOutcome() : link.heard.back();
        // Emptied so that the next pass of a loop can again expect exactly one.
        link.heard.clear();
        return outcome;
    }

    RecordingLink link;
};

TEST_F(OutcomeTest, AGridOrMeshesReportWhatWasReadAndTheEntitiesMade) {
    struct Case {
        const char* file;
        const char* text;
        std::vector<std::string> choices;
        // A height grid is reported as kind 1 and meshes as kind 3. The counts that do not belong
        // to the kind stay 0.
        int dataKind, rows, columns, meshes;
        // Being left out takes data as well as the none choice: the file with 0 meshes reports
        // false although none is picked for meshes.
        bool surfaceLeftOut, meshesLeftOut;
    };
    const Case cases[] = {
        {"grid.pix", kGrid3x4, {"201=Lines"}, 1, 3, 4, 0, false, false},
        {"grid.pix", kGrid3x4, {"201=Mesh"}, 1, 3, 4, 0, false, false},
        {"grid.pix", kGrid3x4, {"201=Points"}, 1, 3, 4, 0, false, false},
        {"meshes.pix", kThreeMeshes, {"200=3D Faces"}, 3, 0, 0, 3, false, false},
        {"meshes.pix", kThreeMeshes, {"200=Points"}, 3, 0, 0, 3, false, false},
        // The none choice makes nothing of the data it names, and says so; the
        // other list's choice has nothing to leave out.
        {"grid.pix", kGrid3x4, {"201=none", "200=none"}, 1, 3, 4, 0, true, false},
        {"meshes.pix", kThreeMeshes, {"200=none", "201=none"}, 3, 0, 0, 3, false, true},
        {"none.pix", kNoMeshes, {"200=none"}, 3, 0, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.choices[0]);
        cadtest::ResetHost();
        auto scan = WriteFile(c.file, c.text);
        std::vector<std::string> answers = {scan.string()};
        answers.insert(answers.end(), c.choices.begin(), c.choices.end());
        answers.push_back("ok");
        Import(answers);
        const contract::ImportOutcome outcome = Heard();
        EXPECT_TRUE(outcome.read);
        EXPECT_EQ(outcome.dataKind, c.dataKind);
        EXPECT_EQ(outcome.rows, c.rows);
        EXPECT_EQ(outcome.columns, c.columns);
        EXPECT_EQ(outcome.meshes, c.meshes);
        // Holds for one pass at a time because the host was reset: the grid as lines gives 17, as
        // a mesh 1.
        EXPECT_EQ(outcome.entities, static_cast<int64_t>(ModelSpace().size()));
        EXPECT_EQ(outcome.surfaceLeftOut, c.surfaceLeftOut);
        EXPECT_EQ(outcome.meshesLeftOut, c.meshesLeftOut);
    }
}

TEST_F(OutcomeTest, ARunThatEndsBeforeReadingReportsNothingRead) {
    auto grid = WriteFile("grid.pix", kGrid3x4);
    auto broken = WriteFile("broken.pix", "PIX 1\nencoding ascii\nkind height-grid\nrows 2\n");
    // The runs stop at the prompt, in the dialog and in the reader. The refused file counts as not
    // read although OK was pressed.
    const std::vector<std::vector<std::string>> runs = {
        {"*cancel*"},
        {grid.string(), "cancel"},
        {grid.string(), "escape"},
        {broken.string(), "ok"},
    };
    for (const auto& answers : runs) {
        SCOPED_TRACE(answers.back());
        cadtest::ResetHost();
        Import(answers);
        const contract::ImportOutcome outcome = Heard();
        EXPECT_FALSE(outcome.read);
        // Kind 0 means that no data was read, unlike the file with 0 meshes, which reports kind 3.
        EXPECT_EQ(outcome.dataKind, 0);
        EXPECT_EQ(outcome.entities, 0);
        EXPECT_FALSE(outcome.surfaceLeftOut || outcome.meshesLeftOut);
    }
}

TEST_F(OutcomeTest, TheLinkHearsOnlyWhileItIsRegistered) {
    auto grid = WriteFile("grid.pix", kGrid3x4);
    // Undoes the registration made in SetUp. The link object still exists, so an outcome sent to
    // it would be seen.
    acrxSysRegistry()->atPut(contract::kHostLinkName, nullptr);
    Import({grid.string(), "201=Points", "ok"});
    EXPECT_TRUE(link.heard.empty());
    // The import itself does not need a link: all 3 x 4 points are drawn.
    EXPECT_EQ(ModelSpace().size(), 12u);
}

}  // namespace
