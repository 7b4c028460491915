// Symbol tables and their records: names, case-insensitive lookup, adding.
#include <cwchar>
#include <cwctype>

#include "cad/cstring.h"
#include "cad/db.h"
#include "cad/testing.h"
#include "common/recorder.h"
#include "db/db_events.h"
#include "db/symbol_name.h"

// --- records ---------------------------------------------------------------

Acad::ErrorStatus AcDbSymbolTableRecord::setName(const wchar_t* name) {
    if (!name) return Acad::eInvalidInput;
    if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
    std::wstring newName(name);
    // A record outside a database just takes the name; add() checks it later. Inside one, the
    // table must accept the name first, and m_name must still hold the old name then, because
    // rename() derives the old key from it.
    if (database()) {
        if (auto* table = dynamic_cast<AcDbSymbolTable*>(ownerId().object())) {
            if (const Acad::ErrorStatus es = table->rename(this, newName); es != Acad::eOk) return es;
        }
    }
    m_name = std::move(newName);
    m_nameUtf8 = cad::ToUtf8(m_name);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::getName(const wchar_t*& name) const {
    // The pointer leads into the record's own string, so it holds only until the name changes or
    // the record is deleted.
    name = m_name.c_str();
    return Acad::eOk;
}

AcDbLayerTableRecord::AcDbLayerTableRecord() {
    m_color.setColorIndex(7);
    cad::db::Note("new", "AcDbLayerTableRecord");
}

// --- tables ----------------------------------------------------------------

AcDbSymbolTable::~AcDbSymbolTable() {
    // The table owns its records: once add() has succeeded, the caller must not delete the record.
    for (AcDbSymbolTableRecord* record : m_records) delete record;
}

AcDbSymbolTableRecord* AcDbSymbolTable::find(const wchar_t* name) const {
    // Repeated lookups of the same spelling skip the folding and the index. The comparison is
    // exact, so another spelling of the name goes through the index. Although const, a lookup
    // changes this memory, so threads must not search one table at the same time. Erased records
    // are found too; callers filter them.
    if (m_lastFound && std::wcscmp(name, m_lastName.c_str()) == 0) return m_lastFound;
    const auto it = m_index.find(cad::db::FoldSymbolName(name));
    if (it == m_index.end()) return nullptr;
    m_lastName = name;
    m_lastFound = it->second;
    return it->second;
}

bool AcDbSymbolTable::has(const wchar_t* name) const {
    if (!name) return false;
    const AcDbSymbolTableRecord* record = find(name);
    return record && !record->isErased();
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const wchar_t* name, AcDbObjectId& id, bool getErasedRecord) const {
    if (!name) return Acad::eInvalidInput;
    const AcDbSymbolTableRecord* record = find(name);
    if (!record || (record->isErased() && !getErasedRecord)) return Acad::eKeyNotFound;
    id = record->objectId();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::getRecordAt(const wchar_t* name, AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                                               bool openErased) const {
    // Cleared first, so that the caller holds null after any failure, including a refused open.
    record = nullptr;
    if (!name) return Acad::eInvalidInput;
    AcDbSymbolTableRecord* found = find(name);
    if (!found || (found->isErased() && !openErased)) return Acad::eKeyNotFound;
    const Acad::ErrorStatus es = found->openAs(mode, openErased);
    if (es == Acad::eOk) record = found;
    return es;
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbSymbolTableRecord* record) {
    AcDbObjectId id;
    return add(id, record);
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbObjectId& id, AcDbSymbolTableRecord* record) {
    if (!record) return Acad::eNullObjectPointer;
    // All checks come before insert(), so a refused record is unchanged and still belongs to the
    // caller.
    if (record->database() || !record->ownerId().isNull()) return Acad::eAlreadyInDb;
    if (!database()) return Acad::eNotInDatabase;
    if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
    if (cad::rec::Fault(cadtest::Fault::LayerAddRefused)) return Acad::eInvalidInput;
    if (!acceptsRecord(record)) return Acad::eInvalidInput;
    if (!cad::db::IsValidSymbolName(record->name())) return Acad::eInvalidInput;
    std::wstring key = cad::db::FoldSymbolName(record->name().c_str());
    // An erased record still in the index keeps its name taken.
    if (m_index.count(key)) return Acad::eDuplicateRecordName;

    insert(record, std::move(key));
    id = record->objectId();
    cad::db::Note("add", record->className(), record->nameUtf8());
    return Acad::eOk;
}

void AcDbSymbolTable::insert(AcDbSymbolTableRecord* record, std::wstring key) {
    m_lastFound = nullptr;
    // Expects a record and key that add() has checked; emplace would silently keep an existing
    // entry.
    record->setResidency(database(), database()->allocateHandle(), objectId());
    m_records.push_back(record);
    m_index.emplace(std::move(key), record);
}

Acad::ErrorStatus AcDbSymbolTable::rename(AcDbSymbolTableRecord* record, const std::wstring& newName) {
    // Otherwise a search for the old name would still be answered from the last lookup.
    m_lastFound = nullptr;
    if (!cad::db::IsValidSymbolName(newName)) return Acad::eInvalidInput;
    std::wstring oldKey = cad::db::FoldSymbolName(record->name().c_str());
    std::wstring newKey = cad::db::FoldSymbolName(newName.c_str());
    // A change of case alone, such as "Walls" to "WALLS", keeps the key; setName() still stores
    // the new spelling.
    if (oldKey == newKey) return Acad::eOk;
    // Tested before the old key is erased, so a refusal leaves the index whole.
    if (m_index.count(newKey)) return Acad::eDuplicateRecordName;
    m_index.erase(oldKey);
    m_index.emplace(std::move(newKey), record);
    return Acad::eOk;
}

bool AcDbLayerTable::acceptsRecord(const AcDbSymbolTableRecord* record) const {
    // This check at adding is what makes the unchecked cast in getAt() valid.
    return dynamic_cast<const AcDbLayerTableRecord*>(record) != nullptr;
}

Acad::ErrorStatus AcDbLayerTable::getAt(const wchar_t* name, AcDbLayerTableRecord*& record, AcDb::OpenMode mode,
                                        bool openErased) const {
    AcDbSymbolTableRecord* found = nullptr;
    const Acad::ErrorStatus es = getRecordAt(name, found, mode, openErased);
    // After a failure found is null, and so is the result.
    record = static_cast<AcDbLayerTableRecord*>(found);
    return es;
}

bool AcDbBlockTable::acceptsRecord(const AcDbSymbolTableRecord* record) const {
    // As for layers, it lets getAt() and the DXF writer cast records of this table without a
    // check.
    return dynamic_cast<const AcDbBlockTableRecord*>(record) != nullptr;
}

Acad::ErrorStatus AcDbBlockTable::getAt(const wchar_t* name, AcDbBlockTableRecord*& record, AcDb::OpenMode mode,
                                        bool openErased) const {
    AcDbSymbolTableRecord* found = nullptr;
    const Acad::ErrorStatus es = getRecordAt(name, found, mode, openErased);
    record = static_cast<AcDbBlockTableRecord*>(found);
    return es;
}
