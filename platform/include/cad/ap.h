#pragma once
// Documents: the document manager, its reactors, and the resource handle stack
// through which dialogs find their templates.
#include <map>

#include "cad/export.h"
#include "cad/rx.h"
#include "cad/win32.h"

class AcDbDatabase;

class CAD_API AcApDocument : public AcRxObject {
public:
    virtual AcDbDatabase* database() const = 0;
    virtual const wchar_t* fileName() const = 0;
};

class CAD_API AcApDocManagerReactor : public AcRxObject {
public:
    virtual void documentCreated(AcApDocument*) {}
    virtual void documentToBeDestroyed(AcApDocument*) {}
    virtual void documentActivated(AcApDocument*) {}
};

class CAD_API AcApDocManager : public AcRxObject {
public:
    virtual void addReactor(AcApDocManagerReactor* reactor) = 0;
    virtual void removeReactor(AcApDocManagerReactor* reactor) = 0;
    virtual AcApDocument* curDocument() const = 0;
    virtual AcApDocument* mdiActiveDocument() const = 0;
    // Makes INSTANCE the current resource handle until the matching pop.
    virtual void pushResourceHandle(HINSTANCE instance) = 0;
    virtual void popResourceHandle() = 0;
};

// The host's document manager; null before the host starts it and after it
// has shut it down.
CAD_API AcApDocManager* acDocManagerPtr();

// Per-document data: one T per document, dropped when the document goes.
template <class T>
class AcApDataManager : public AcApDocManagerReactor {
public:
    AcApDataManager() {
        if (AcApDocManager* manager = acDocManagerPtr()) manager->addReactor(this);
    }
    ~AcApDataManager() override {
        if (AcApDocManager* manager = acDocManagerPtr()) manager->removeReactor(this);
    }
    void documentToBeDestroyed(AcApDocument* document) override { m_data.erase(document); }
    T& docData(AcApDocument* document) { return m_data[document]; }
    T& docData() { return docData(acDocManagerPtr()->curDocument()); }
    size_t size() const { return m_data.size(); }

private:
    std::map<AcApDocument*, T> m_data;
};
