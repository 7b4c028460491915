/*
 * Shows the import options dialog with scripted answers and checks both the values it hands back
 * and the values it leaves in the registry store. Show runs one dialog from construction to its
 * result, while Read and Store reach the same key directly, so a test can prepare the state before
 * a dialog and inspect it afterwards. Dialogs within one test share that store, which is how a
 * choice made in one shows up in the next.
 */
#include "options_dialog.h"

#include "TLVRegistry.h"
#include "host_fixture.h"
#include "module_paths.h"
#include "morvane_contract.h"
#include "resource_scope.h"

namespace {

class OptionsDialogTest : public HostTest {
protected:
    // Copied from the dialog's public fields after DoModal returns, because the dialog itself is
    // gone when Show ends.
    struct Shown {
        INT_PTR result;
        int mesh, surface, warning;
    };
    // Shows the dialog as the import does, answered with ANSWERS.
    Shown Show(std::vector<std::string> answers) {
        // The answers must be in place before DoModal, which uses them up while it runs.
        cadtest::SetAnswers(std::move(answers));
        // Declared before the dialog, so the module's resources stay selected until the dialog has
        // been destroyed.
        ResourceScope resources(ModuleInstance);
        CMorvaneOptionsDlg dialog(nullptr);
        INT_PTR result = dialog.DoModal();
        return {result, dialog.meshRepresentation, dialog.surfaceRepresentation, dialog.showLimitWarning};
    }
    struct Stored {
        int mesh, surface, warning;
    };
    // The fallback 100 matches no value these tests expect, so a value missing from the store
    // cannot pass for a default.
    Stored Read() {
        TLVRegistry registry;
        registry.SetKey(contract::kOptionsKey, 1);
        return {registry.ReadInt(contract::kMeshValue, 100), registry.ReadInt(contract::kSurfaceValue, 100),
                registry.ReadBool(contract::kWarningValue, 100)};
    }
    void Store(int mesh, int surface, int warning) {
        TLVRegistry registry;
        registry.SetKey(contract::kOptionsKey, 1);
        registry.WriteInt(contract::kMeshValue, mesh);
        registry.WriteInt(contract::kSurfaceValue, surface);
        registry.WriteBool(contract::kWarningValue, warning);
    }
};

TEST_F(OptionsDialogTest, ConstructionValuesAreNoSelectionAndClear) {
    CMorvaneOptionsDlg dialog(nullptr);
    EXPECT_EQ(dialog.meshRepresentation, -1);
    EXPECT_EQ(dialog.surfaceRepresentation, -1);
    EXPECT_EQ(dialog.showLimitWarning, 0);
}

TEST_F(OptionsDialogTest, NothingStoredShowsTheDefaultsAndOkStoresThem) {
    auto shown = Show({"ok"});
    EXPECT_EQ(shown.result, IDOK);
    EXPECT_EQ(shown.mesh, 0);
    EXPECT_EQ(shown.surface, 2);
    EXPECT_EQ(shown.warning, 1);
    auto stored = Read();
    EXPECT_EQ(stored.mesh, 0);
    EXPECT_EQ(stored.surface, 2);
    EXPECT_EQ(stored.warning, 1);
    EXPECT_NE(StoreText().find("Software\\Talvarin\\Morvane for AutoCAD"), std::string::npos);
}

TEST_F(OptionsDialogTest, SameNumberStandsForDifferentItemsInTheTwoLists) {
    // Points in list 200 and Polylines in list 201 both have index 3. A stored number therefore
    // means something only together with the value it was read from.
    auto shown = Show({"200=Points", "201=Polylines", "202=off", "ok"});
    EXPECT_EQ(shown.mesh, 3);
    EXPECT_EQ(shown.surface, 3);
    EXPECT_EQ(shown.warning, 0);
    auto stored = Read();
    EXPECT_EQ(stored.mesh, 3);
    EXPECT_EQ(stored.surface, 3);
    EXPECT_EQ(stored.warning, 0);
    // The next dialog shows what was stored.
    shown = Show({"ok"});
    EXPECT_EQ(shown.mesh, 3);
    EXPECT_EQ(shown.warning, 0);
}

TEST_F(OptionsDialogTest, OkWithoutChangesWritesAllThreeAgain) {
    Store(1, 4, 0);
    const std::string before = StoreText();
    // An empty store proves the write: remove it and press OK.
    std::filesystem::remove(store);
    Store(1, 4, 0);
    auto shown = Show({"ok"});
    EXPECT_EQ(shown.result, IDOK);
    EXPECT_EQ(StoreText(), before);
    EXPECT_EQ(cadtest::EventsStartingWith("dialog 200").size(), 1u);
}

TEST_F(OptionsDialogTest, CancelEscapeAndCloseStoreNothing) {
    Store(1, 4, 0);
    const std::string before = StoreText();
    for (const char* way : {"cancel", "escape", "close"}) {
        SCOPED_TRACE(way);
        // Changes all three controls before leaving, so a dialog that saved on any of these ways
        // out would alter the store text.
        auto shown = Show({"200=Points", "201=Mesh", "202=on", way});
        EXPECT_EQ(shown.result, IDCANCEL);
        EXPECT_EQ(StoreText(), before);
        // OK writes back the loaded 1, 4 and 0, so the store text is the same again for the next
        // way out.
        auto again = Show({"ok"});
        EXPECT_EQ(again.mesh, 1);
        EXPECT_EQ(again.surface, 4);
        EXPECT_EQ(again.warning, 0);
    }
}

TEST_F(OptionsDialogTest, StoredIndexNamingNoItemShowsAnEmptyList) {
    // Index 9 names no item in the surface list. The dialog then has no selection, reports -1, and
    // OK stores that -1 in place of the 9, so the list stays empty until an item is chosen.
    Store(0, 9, 1);
    auto shown = Show({"ok"});
    EXPECT_EQ(shown.surface, -1);
    EXPECT_EQ(Read().surface, -1);
    shown = Show({"ok"});
    EXPECT_EQ(shown.surface, -1);
    // Choosing an item again brings the list back.
    shown = Show({"201=Splines", "ok"});
    EXPECT_EQ(shown.surface, 2);
}

TEST_F(OptionsDialogTest, StoreThatCannotBeWrittenDoesNotStopOk) {
    // A store under a plain file cannot be written, whoever runs the test.
    WriteFile("not-a-folder", "x");
    // Points the store at a path whose parent is a plain file. This has to come before Show, which
    // is where the dialog reads and writes it.
    setenv("CADHOST_REGISTRY", (dir / "not-a-folder" / "registry.reg").c_str(), 1);
    auto shown = Show({"200=Lines", "ok"});
    EXPECT_EQ(shown.result, IDOK);
    // The choice still reaches the caller through the dialog's field, even though it could not be
    // saved.
    EXPECT_EQ(shown.mesh, 2);
}

}  // namespace
