// The document manager: one document with the working drawing, reactors, and
// the resource handle stack through which dialogs find their templates.
#include "cad/ap.h"
#include "cad/db.h"
#include "cad/mfc.h"
#include "host_fixture.h"

namespace {

// Checks the host's single document, the notice reactors get when it closes, the stack of resource
// handles and the life of extension modules. CountingReactor keeps a count and a name, which the
// test reads after the document has gone. Tests that need the closing call Stop themselves, and
// from then on the document manager and the working drawing are expected to be null. ResetHost
// differs in that it leaves a host running with a fresh drawing.
class CountingReactor : public AcApDocManagerReactor {
public:
    void documentToBeDestroyed(AcApDocument* document) override {
        ++closing;
        // The name is copied into a string because the document does not outlive the closing. A
        // null document gives an empty name.
        lastName = document ? document->fileName() : L"";
    }
    int closing = 0;
    std::wstring lastName;
};

using DocumentsTest = HostTest;

TEST_F(DocumentsTest, OneDocumentHoldsTheWorkingDrawing) {
    AcApDocManager* manager = acDocManagerPtr();
    ASSERT_NE(manager, nullptr);
    AcApDocument* document = manager->curDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(manager->mdiActiveDocument(), document);
    EXPECT_STREQ(document->fileName(), L"Drawing1.dwg");
    ASSERT_NE(document->database(), nullptr);
    // The same object is expected, not merely an equal drawing: a change made through one route is
    // seen through the other.
    EXPECT_EQ(document->database(), acdbHostApplicationServices()->workingDatabase());
}

TEST_F(DocumentsTest, ReactorsHearTheDocumentCloseOnceAndTheManagerThenEnds) {
    CountingReactor stays, leaves;
    acDocManagerPtr()->addReactor(&stays);
    // Adding a reactor twice must not make it hear twice, which the count of 1 below proves.
    acDocManagerPtr()->addReactor(&stays);
    acDocManagerPtr()->addReactor(&leaves);
    acDocManagerPtr()->removeReactor(&leaves);
    cad::host::Stop();
    EXPECT_EQ(stays.closing, 1);
    EXPECT_EQ(stays.lastName, L"Drawing1.dwg");
    EXPECT_EQ(leaves.closing, 0);
    EXPECT_EQ(acDocManagerPtr(), nullptr);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), nullptr);
}

TEST_F(DocumentsTest, ADataManagerDropsTheDocumentsDataWhenItCloses) {
    // Held by pointer so that the test can choose to destroy it after Stop.
    auto manager = std::make_unique<AcApDataManager<int>>();
    // Asking for the data creates the entry for the current document, so the size goes from 0 to
    // 1.
    manager->docData() = 7;
    EXPECT_EQ(manager->size(), 1u);
    cad::host::Stop();
    EXPECT_EQ(manager->size(), 0u);
    // Destroyed after the host has stopped: it must not reach for the manager.
    manager.reset();
}

TEST_F(DocumentsTest, ResourceHandlesStackAndPopBackInOrder) {
    // The handle in force before any push is what the last pop must bring back.
    HINSTANCE host = AfxGetResourceHandle();
    ASSERT_NE(host, nullptr);
    HINSTANCE a = cadtest::MakeInstance(L"/modules/a.arx");
    HINSTANCE b = cadtest::MakeInstance(L"/modules/b.arx");
    acDocManagerPtr()->pushResourceHandle(a);
    EXPECT_EQ(AfxGetResourceHandle(), a);
    acDocManagerPtr()->pushResourceHandle(b);
    EXPECT_EQ(AfxGetResourceHandle(), b);
    // The module state's field has to follow the stack, since code may read it directly instead of
    // calling the function.
    EXPECT_EQ(AfxGetModuleState()->m_hCurrentResourceHandle, b);
    acDocManagerPtr()->popResourceHandle();
    EXPECT_EQ(AfxGetResourceHandle(), a);
    acDocManagerPtr()->popResourceHandle();
    EXPECT_EQ(AfxGetResourceHandle(), host);
    // A pop without a push changes nothing.
    acDocManagerPtr()->popResourceHandle();
    EXPECT_EQ(AfxGetResourceHandle(), host);
    // The prefix "p" catches pushes and pops together. Three pops are listed for two pushes,
    // because the unmatched pop is logged too.
    EXPECT_EQ(cadtest::EventsStartingWith("p"),
              (std::vector<std::string>{"pushResourceHandle", "pushResourceHandle", "popResourceHandle",
                                        "popResourceHandle", "popResourceHandle"}));
}

TEST_F(DocumentsTest, ResetHostGivesANewDrawingAndForgetsPushedResources) {
    // Left without a pop on purpose, so that only the reset can take it off.
    acDocManagerPtr()->pushResourceHandle(cadtest::MakeInstance(L"/modules/a.arx"));
    cadtest::ResetHost();
    ASSERT_NE(acdbHostApplicationServices()->workingDatabase(), nullptr);
    EXPECT_EQ(acDocManagerPtr()->curDocument()->database(), acdbHostApplicationServices()->workingDatabase());
    EXPECT_EQ(cad::FindResourceTable(AfxGetResourceHandle()), nullptr);
    EXPECT_EQ(AfxGetResourceHandle(), AfxGetModuleState()->m_hCurrentInstanceHandle);
}

TEST_F(DocumentsTest, ExtensionModulesAreEnteredAndReleased) {
    HINSTANCE module = cadtest::MakeInstance(L"/modules/ext.arx");
    AFX_EXTENSION_MODULE record = {FALSE, nullptr, nullptr};
    ASSERT_TRUE(AfxInitExtensionModule(record, module));
    EXPECT_TRUE(record.bInitialized);
    EXPECT_EQ(record.hModule, module);
    EXPECT_EQ(record.hResource, module);
    // Not deleted here: ending the extension module below frees it.
    auto* library = new CDynLinkLibrary(record, FALSE);
    EXPECT_EQ(library->m_hModule, module);
    // Frees the library (the sanitizers see a leak otherwise).
    AfxTermExtensionModule(record, FALSE);
    EXPECT_FALSE(record.bInitialized);
    AFX_EXTENSION_MODULE none = {FALSE, nullptr, nullptr};
    // A null module is refused, and the call reports false.
    EXPECT_FALSE(AfxInitExtensionModule(none, nullptr));
}

}  // namespace
