#pragma once
// The drawing database: objects with ids and open/close, symbol tables (layers,
// blocks), block records that own entities, and the working database.
//
// Lifetime: an object made with new is open for write and in no database. Once
// added to the database (add, appendAcDbEntity) the database owns it; close()
// only ends the caller's access. Closing an object that was never added frees
// it. The caller never deletes a database-resident object.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cad/adesk.h"
#include "cad/cmcolor.h"
#include "cad/export.h"
#include "cad/ge.h"

class AcDbObject;
class AcDbDatabase;
class AcDbEntity;
class AcDbBlockTableRecord;
class AcDbLayerTableRecord;
class AcDbSymbolTableRecord;
namespace cad::dxf { class TagWriter; }

// The identity of a database-resident object. Null until the object is added.
class CAD_API AcDbObjectId {
public:
    AcDbObjectId() = default;
    bool isNull() const { return m_object == nullptr; }
    bool operator==(const AcDbObjectId& o) const { return m_object == o.m_object; }
    bool operator!=(const AcDbObjectId& o) const { return m_object != o.m_object; }
    // The object's handle in its database, 0 for a null id.
    uint64_t handle() const;
    AcDbDatabase* database() const;
    static const AcDbObjectId kNull;

    // For the database only: the object this id names.
    explicit AcDbObjectId(AcDbObject* object) : m_object(object) {}
    AcDbObject* object() const { return m_object; }

private:
    AcDbObject* m_object = nullptr;
};

class CAD_API AcDbObject {
public:
    virtual ~AcDbObject();
    AcDbObject(const AcDbObject&) = delete;
    AcDbObject& operator=(const AcDbObject&) = delete;

    // Ends the caller's access. An object that is in no database is freed.
    Acad::ErrorStatus close();
    AcDbObjectId objectId() const { return m_database ? AcDbObjectId(const_cast<AcDbObject*>(this)) : AcDbObjectId(); }
    AcDbObjectId ownerId() const { return m_owner; }
    AcDbDatabase* database() const { return m_database; }
    uint64_t handle() const { return m_handle; }
    bool isNewObject() const { return m_database == nullptr; }
    bool isErased() const { return m_erased; }
    bool isReadEnabled() const { return m_openCount > 0 || !m_database; }
    bool isWriteEnabled() const { return m_openForWrite || !m_database; }
    // The class name as DXF and the host's records show it ("AcDbPoint").
    virtual const char* className() const = 0;

    // For the database: open bookkeeping and residency.
    Acad::ErrorStatus openAs(AcDb::OpenMode mode, bool openErased);
    void setResidency(AcDbDatabase* db, uint64_t handle, AcDbObjectId owner);
    int openCount() const { return m_openCount; }

protected:
    AcDbObject() = default;

private:
    AcDbDatabase* m_database = nullptr;
    AcDbObjectId m_owner;
    uint64_t m_handle = 0;
    int m_openCount = 0;
    bool m_openForWrite = false;
    bool m_erased = false;
};

// Opens the object ID names. Fails with eWasOpenForWrite when another opening
// for write is in progress, eWasErased for an erased object unless asked for.
CAD_API Acad::ErrorStatus acdbOpenObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                         bool openErased = false);
template <class T>
Acad::ErrorStatus acdbOpenObject(T*& object, AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false) {
    AcDbObject* o = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(o, id, mode, openErased);
    object = es == Acad::eOk ? dynamic_cast<T*>(o) : nullptr;
    if (es == Acad::eOk && !object) {
        o->close();
        return Acad::eNotApplicable;
    }
    return es;
}

class CAD_API AcDbEntity : public AcDbObject {
public:
    // The layer the entity is on; "0" until set.
    AcDbObjectId layerId() const { return m_layer; }
    std::wstring layer() const;
    virtual Acad::ErrorStatus setLayer(AcDbObjectId layer, bool doSubents = true, bool allowHiddenLayer = false);
    AcCmColor color() const { return m_color; }
    virtual Acad::ErrorStatus setColor(const AcCmColor& color, bool doSubents = true);

    // Writes the entity's own DXF groups (subclass markers and geometry) after
    // the common part that the writer has already written.
    virtual void dxfOutFields(cad::dxf::TagWriter& out) const = 0;
    // The DXF entity type ("POINT").
    virtual const char* dxfName() const = 0;

private:
    AcDbObjectId m_layer;
    AcCmColor m_color;
};

class CAD_API AcDbSymbolTableRecord : public AcDbObject {
public:
    Acad::ErrorStatus setName(const wchar_t* name);
    Acad::ErrorStatus getName(const wchar_t*& name) const;
    const std::wstring& name() const { return m_name; }

private:
    std::wstring m_name;
};

class CAD_API AcDbLayerTableRecord : public AcDbSymbolTableRecord {
public:
    AcDbLayerTableRecord();
    const char* className() const override { return "AcDbLayerTableRecord"; }
    AcCmColor color() const { return m_color; }
    void setColor(const AcCmColor& color) { m_color = color; }

private:
    AcCmColor m_color;
};

class CAD_API AcDbBlockTableRecord : public AcDbSymbolTableRecord {
public:
    AcDbBlockTableRecord();
    ~AcDbBlockTableRecord() override;
    const char* className() const override { return "AcDbBlockTableRecord"; }
    // Adds ENTITY to the database as the record's last entity; the database
    // owns it from then on and the entity stays open for the caller to close.
    Acad::ErrorStatus appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity);
    Acad::ErrorStatus appendAcDbEntity(AcDbEntity* entity);
    // The entities in drawing order, for writers.
    const std::vector<AcDbEntity*>& entities() const { return m_entities; }

private:
    std::vector<AcDbEntity*> m_entities;
};

class CAD_API AcDbSymbolTable : public AcDbObject {
public:
    ~AcDbSymbolTable() override;
    // Looks NAME up, case-insensitively. Erased records count only when asked.
    Acad::ErrorStatus getAt(const wchar_t* name, AcDbObjectId& id, bool getErasedRecord = false) const;
    bool has(const wchar_t* name) const;
    // Adds RECORD (made with new, named) to the table; the database owns it from
    // then on and it stays open for the caller to close. Fails with
    // eDuplicateRecordName for a name in use and eInvalidInput for a name the
    // host does not allow.
    Acad::ErrorStatus add(AcDbObjectId& id, AcDbSymbolTableRecord* record);
    Acad::ErrorStatus add(AcDbSymbolTableRecord* record);
    const std::vector<AcDbSymbolTableRecord*>& records() const { return m_records; }

protected:
    AcDbSymbolTable() = default;
    Acad::ErrorStatus getRecordAt(const wchar_t* name, AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                                  bool openErased) const;

private:
    std::vector<AcDbSymbolTableRecord*> m_records;
};

class CAD_API AcDbLayerTable : public AcDbSymbolTable {
public:
    const char* className() const override { return "AcDbLayerTable"; }
    using AcDbSymbolTable::getAt;
    Acad::ErrorStatus getAt(const wchar_t* name, AcDbLayerTableRecord*& record, AcDb::OpenMode mode,
                            bool openErased = false) const;
};

class CAD_API AcDbBlockTable : public AcDbSymbolTable {
public:
    const char* className() const override { return "AcDbBlockTable"; }
    using AcDbSymbolTable::getAt;
    Acad::ErrorStatus getAt(const wchar_t* name, AcDbBlockTableRecord*& record, AcDb::OpenMode mode,
                            bool openErased = false) const;
};

#define ACDB_MODEL_SPACE L"*Model_Space"
#define ACDB_PAPER_SPACE L"*Paper_Space"

class CAD_API AcDbDatabase {
public:
    // A new drawing: layer "0", blocks "*Model_Space" and "*Paper_Space".
    AcDbDatabase();
    ~AcDbDatabase();
    AcDbDatabase(const AcDbDatabase&) = delete;
    AcDbDatabase& operator=(const AcDbDatabase&) = delete;

    Acad::ErrorStatus getSymbolTable(AcDbLayerTable*& table, AcDb::OpenMode mode);
    Acad::ErrorStatus getSymbolTable(AcDbBlockTable*& table, AcDb::OpenMode mode);
    Acad::ErrorStatus getLayerTable(AcDbLayerTable*& table, AcDb::OpenMode mode) { return getSymbolTable(table, mode); }
    Acad::ErrorStatus getBlockTable(AcDbBlockTable*& table, AcDb::OpenMode mode) { return getSymbolTable(table, mode); }
    AcDbObjectId layerZero() const;
    AcDbObjectId modelSpaceId() const;

    // Saves the drawing as DXF R2010 (AC1024) ASCII. The file is written beside
    // the target and renamed over it, so a failed save leaves any old file as it
    // was. lastSaveError() says what failed.
    Acad::ErrorStatus dxfOut(const wchar_t* fileName, int precision = 16,
                             AcDb::AcDbDwgVersion version = AcDb::kDHL_CURRENT, bool saveThumbnail = false);
    const std::string& lastSaveError() const;

    // For the database's own objects: the next free handle.
    uint64_t allocateHandle();
    uint64_t handleSeed() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

class CAD_API AcDbHostApplicationServices {
public:
    AcDbDatabase* workingDatabase() const { return m_working; }
    void setWorkingDatabase(AcDbDatabase* db) { m_working = db; }

private:
    AcDbDatabase* m_working = nullptr;
};

CAD_API AcDbHostApplicationServices* acdbHostApplicationServices();
