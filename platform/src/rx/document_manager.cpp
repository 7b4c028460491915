/*
 * Runs a document manager that holds at most one document, and keeps the host's working database
 * pointing at that document's drawing. Start creates the manager and opens the document;
 * CloseDocument drops the document but keeps the manager and its reactors, so NewDrawing can open
 * another. Reactors are raw pointers the manager does not own, and they must be removed before
 * they are destroyed.
 */
#include "rx/document_manager.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "cad/ap.h"
#include "cad/db.h"
#include "common/recorder.h"
#include "rx/resource_handle.h"

namespace {

class Document : public AcApDocument {
public:
    AcDbDatabase* database() const override { return m_database.get(); }
    const wchar_t* fileName() const override { return L"Drawing1.dwg"; }

    void newDrawing() {
        // The working database is cleared first because the assignment below destroys the old
        // drawing; no one can then find the old one through the host services.
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        m_database = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(m_database.get());
    }
    void freeDrawing() {
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        m_database.reset();
    }

private:
    std::unique_ptr<AcDbDatabase> m_database;
};

class DocManager : public AcApDocManager {
public:
    void addReactor(AcApDocManagerReactor* reactor) override {
        // Null and repeated reactors are ignored, so a reactor added twice hears a notice once and
        // one removal is enough.
        if (reactor && std::find(m_reactors.begin(), m_reactors.end(), reactor) == m_reactors.end())
            m_reactors.push_back(reactor);
    }
    void removeReactor(AcApDocManagerReactor* reactor) override { std::erase(m_reactors, reactor); }
    AcApDocument* curDocument() const override { return m_document.get(); }
    AcApDocument* mdiActiveDocument() const override { return m_document.get(); }

    void pushResourceHandle(HINSTANCE instance) override {
        cad::rec::Add("pushResourceHandle");
        cad::resourcehandle::Push(instance);
    }
    void popResourceHandle() override {
        cad::rec::Add("popResourceHandle");
        cad::resourcehandle::Pop();
    }

    // Call this only while there is no document. The document is stored before the notices, so a
    // reactor that asks for the current document gets the new one.
    void open() {
        m_document = std::make_unique<Document>();
        m_document->newDrawing();
        notify([this](AcApDocManagerReactor* r) { r->documentCreated(m_document.get()); });
        notify([this](AcApDocManagerReactor* r) { r->documentActivated(m_document.get()); });
    }

    void close() {
        if (!m_document) return;
        // Reactors hear this while the document and its drawing still exist, so they can read both
        // for the last time.
        notify([this](AcApDocManagerReactor* r) { r->documentToBeDestroyed(m_document.get()); });
        m_document->freeDrawing();
        m_document.reset();
    }

    Document* document() const { return m_document.get(); }

private:
    // Each reactor registered when the notice starts hears it once, unless it
    // is removed before its turn.
    template <class Fn>
    void notify(Fn fn) {
        // The copy lets a reactor add or remove reactors during its call without invalidating this
        // loop.
        std::vector<AcApDocManagerReactor*> reactors = m_reactors;
        for (AcApDocManagerReactor* r : reactors)
            if (std::find(m_reactors.begin(), m_reactors.end(), r) != m_reactors.end()) fn(r);
    }

    std::vector<AcApDocManagerReactor*> m_reactors;
    std::unique_ptr<Document> m_document;
};

std::unique_ptr<DocManager>& TheManager() {
    static std::unique_ptr<DocManager> manager;
    return manager;
}

}  // namespace

AcApDocManager* acDocManagerPtr() { return TheManager().get(); }

namespace cad::documents {

void Start() {
    if (TheManager()) return;
    TheManager() = std::make_unique<DocManager>();
    TheManager()->open();
}

void CloseDocument() {
    if (TheManager()) TheManager()->close();
}

void Stop() {
    // Closing comes first so that reactors get their notice while the manager is still reachable.
    CloseDocument();
    TheManager().reset();
    resourcehandle::Reset();
}

void NewDrawing() {
    if (!TheManager()) return;
    // An open document keeps its identity and only its drawing changes, without a notice to
    // reactors. After CloseDocument a new document is opened, with notices.
    if (Document* d = TheManager()->document())
        d->newDrawing();
    else
        TheManager()->open();
}

}  // namespace cad::documents
