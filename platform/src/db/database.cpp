// db/: the ObjectARX drawing database: objects, entities, symbol tables, object storage, AcGe, colours.
// The drawing database: its tables, its handles and the working database.
#include <string>
#include <utility>

#include "cad/cstring.h"
#include "cad/db.h"
#include "console/progress_display.h"
#include "console/stage_clock.h"
#include "db/db_events.h"
#include "db/symbol_name.h"
#include "dxf/dxf_file.h"
#include "dxf/dxf_handles.h"
#include "fileio/write_all.h"

namespace handles = cad::dxf::handles;

// The two tables belong to the database, which deletes them in its destructor. layerZero,
// modelSpace and paperSpace are shortcuts to records held in those tables and are not deleted on
// their own.
struct AcDbDatabase::Impl {
    AcDbLayerTable* layers = nullptr;
    AcDbBlockTable* blocks = nullptr;
    AcDbLayerTableRecord* layerZero = nullptr;
    // Null until setClayer succeeds; clayer then answers layer 0.
    AcDbObjectId currentLayer;
    AcDbBlockTableRecord* modelSpace = nullptr;
    AcDbBlockTableRecord* paperSpace = nullptr;
    uint64_t nextHandle = handles::kFirstFree;
    // While the database adds its own records: the handle the next
    // allocation answers instead of a free one.
    uint64_t reserved = 0;
    std::string lastSaveError;
    AcDb::UnitsValue insunits = AcDb::kUnitsUndefined;
};

// Builds a database that is usable at once, with its two tables, layer 0 and both spaces. Events
// are muted throughout, so a test's record does not show these objects being made. The tables get
// fixed handles directly, with no owner.
AcDbDatabase::AcDbDatabase() : m_impl(std::make_unique<Impl>()) {
    cad::db::MuteEvents mute;
    Impl& d = *m_impl;
    d.layers = new AcDbLayerTable();
    d.layers->setResidency(this, handles::kLayerTable, AcDbObjectId());
    d.blocks = new AcDbBlockTable();
    d.blocks->setResidency(this, handles::kBlockRecordTable, AcDbObjectId());

    // The database's own records skip the name checks (the spaces' names begin
    // with *), get the handles reserved for them and are left closed.
    auto addWithHandle = [&](AcDbSymbolTable* table, AcDbSymbolTableRecord* record, const wchar_t* name,
                             uint64_t handle) {
        record->setName(name);
        // Must come right before the insert: the next allocateHandle call takes this handle and
        // clears it, and further calls draw free ones again.
        d.reserved = handle;
        table->insert(record, cad::db::FoldSymbolName(name));
        record->setOpenState(0, false);
    };
    d.layerZero = new AcDbLayerTableRecord();
    addWithHandle(d.layers, d.layerZero, L"0", handles::kLayerZero);
    d.modelSpace = new AcDbBlockTableRecord();
    addWithHandle(d.blocks, d.modelSpace, ACDB_MODEL_SPACE, handles::kModelSpaceRecord);
    d.paperSpace = new AcDbBlockTableRecord();
    addWithHandle(d.blocks, d.paperSpace, ACDB_PAPER_SPACE, handles::kPaperSpaceRecord);

    // The tables are closed last, once the records are in them, so that getSymbolTable can open
    // them afresh.
    for (AcDbObject* table : {static_cast<AcDbObject*>(d.layers), static_cast<AcDbObject*>(d.blocks)}) {
        table->setOpenState(0, false);
    }
}

AcDbDatabase::~AcDbDatabase() {
    // Otherwise the services would keep a pointer to a deleted database.
    if (acdbHostApplicationServices()->workingDatabase() == this)
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    // The blocks go first, while the layers their entities refer to still exist.
    delete m_impl->blocks;
    delete m_impl->layers;
}

// The pointer is cleared first, so a refused open leaves the caller with null and not with an old
// table.
Acad::ErrorStatus AcDbDatabase::getSymbolTable(AcDbLayerTable*& table, AcDb::OpenMode mode) {
    table = nullptr;
    const Acad::ErrorStatus es = m_impl->layers->openAs(mode, false);
    if (es == Acad::eOk) table = m_impl->layers;
    return es;
}

Acad::ErrorStatus AcDbDatabase::getSymbolTable(AcDbBlockTable*& table, AcDb::OpenMode mode) {
    table = nullptr;
    const Acad::ErrorStatus es = m_impl->blocks->openAs(mode, false);
    if (es == Acad::eOk) table = m_impl->blocks;
    return es;
}

AcDbObjectId AcDbDatabase::layerZero() const { return m_impl->layerZero->objectId(); }
AcDbObjectId AcDbDatabase::clayer() const { return m_impl->currentLayer.isNull() ? layerZero() : m_impl->currentLayer; }

Acad::ErrorStatus AcDbDatabase::setClayer(AcDbObjectId layer) {
    if (layer.isNull()) return Acad::eNullObjectId;
    // The cast refuses an id whose object is missing or is no layer. The current layer stays as it
    // was on any error.
    auto* record = dynamic_cast<AcDbLayerTableRecord*>(layer.object());
    if (!record || record->database() != this || record->isErased()) return Acad::eInvalidLayer;
    m_impl->currentLayer = layer;
    return Acad::eOk;
}

AcDbObjectId AcDbDatabase::modelSpaceId() const { return m_impl->modelSpace->objectId(); }
AcDbObjectId AcDbDatabase::paperSpaceId() const { return m_impl->paperSpace->objectId(); }
const AcDbLayerTable* AcDbDatabase::layerTable() const { return m_impl->layers; }
const AcDbBlockTable* AcDbDatabase::blockTable() const { return m_impl->blocks; }

// Checks its arguments before touching the meter or the stage clock, so a refused call leaves both
// alone. Each refusal puts its reason in lastSaveError; the writer gets the same string for its
// own failures.
Acad::ErrorStatus AcDbDatabase::dxfOut(const wchar_t* fileName, int precision, AcDb::AcDbDwgVersion version,
                                       bool /*saveThumbnail*/) {
    std::string& error = m_impl->lastSaveError;
    if (!fileName || !*fileName) {
        error = "cannot save the drawing: no file name given";
        return Acad::eInvalidInput;
    }
    const std::string path = cad::ToUtf8(fileName);
    // -1 asks for a binary file, 0 to 16 is the precision of a text one.
    if (precision < -1 || precision > 16) {
        error = fileio::SaveFailure(
            "the drawing", {path, "precision " + std::to_string(precision) + " is neither 0 to 16 nor -1 (binary)"});
        return Acad::eInvalidInput;
    }
    if (version != AcDb::kDHL_CURRENT && version != AcDb::kDHL_1024) {
        error = fileio::SaveFailure("the drawing", {path, "only DXF R2010 (AC1024) can be written"});
        return Acad::eInvalidInput;
    }
    // The meter counts the entities written; the writer moves it.
    int64_t entities = 0;
    // Counts over all block records, the two spaces included. The cast relies on the block table
    // holding nothing but block table records.
    for (const AcDbSymbolTableRecord* record : m_impl->blocks->records())
        entities += static_cast<int64_t>(static_cast<const AcDbBlockTableRecord*>(record)->entities().size());
    // Ends whatever stage was running, so time spent creating entities is booked before the save
    // starts.
    cad::stages::Begin(cad::stages::kSavingDrawing);
    // The meter's maximum must lie above its minimum, since its percentage divides by the
    // difference; a drawing without entities therefore gets the range 0 to 1.
    cad::progress::Begin(cad::stages::kSavingDrawing, 0, entities > 0 ? entities : 1);
    const Acad::ErrorStatus es = cad::dxf::SaveDxfFile(*this, path, precision, error);
    // Reached whether or not the save worked, so a failed save leaves no meter or stage running.
    cad::progress::End();
    cad::stages::End();
    return es;
}

const std::string& AcDbDatabase::lastSaveError() const { return m_impl->lastSaveError; }

AcDb::UnitsValue AcDbDatabase::insunits() const { return m_impl->insunits; }

Acad::ErrorStatus AcDbDatabase::setInsunits(AcDb::UnitsValue units) {
    // Checks the range only, as an enum variable can hold a number outside its named values.
    if (units < AcDb::kUnitsUndefined || units > AcDb::kUnitsMax) return Acad::eInvalidInput;
    m_impl->insunits = units;
    return Acad::eOk;
}

// A reserved handle is given out once and does not advance nextHandle, so the fixed handles use up
// no free ones.
uint64_t AcDbDatabase::allocateHandle() {
    if (m_impl->reserved) return std::exchange(m_impl->reserved, 0);
    return m_impl->nextHandle++;
}
// The next free handle, read without taking it; a pending reserved handle is not considered.
uint64_t AcDbDatabase::handleSeed() const { return m_impl->nextHandle; }

// One object for the whole process, made at the first call, so all databases share the same
// working database setting.
AcDbHostApplicationServices* acdbHostApplicationServices() {
    static AcDbHostApplicationServices services;
    return &services;
}
