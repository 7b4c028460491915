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
#include <unordered_map>
#include <vector>

#include "cad/adesk.h"
#include "cad/cmcolor.h"
#include "cad/export.h"
#include "cad/ge.h"
#include "cad/large_blocks.h"

class AcDbObject;
class AcDbDatabase;
class AcDbEntity;
class AcDbBlockTableRecord;
class AcDbLayerTableRecord;
class AcDbSymbolTableRecord;
// A block's entities in drawing order; a million of them lie on huge pages.
using AcDbEntityList = std::vector<AcDbEntity*, cad::LargeBlockAllocator<AcDbEntity*>>;
namespace cad::dxf {
class TagWriter;
}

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
    // Objects are kept in the host's own storage, side by side.
    static void* operator new(std::size_t size);
    static void operator delete(void* object, std::size_t size) noexcept;

    // Ends the caller's access (one reader's, or the writer's). An object that
    // is in no database and has no owner is freed ("free <Class>" is
    // recorded). Closing an object that is not open answers eInvalidOpenState.
    Acad::ErrorStatus close();
    AcDbObjectId objectId() const { return database() ? AcDbObjectId(const_cast<AcDbObject*>(this)) : AcDbObjectId(); }
    AcDbObjectId ownerId() const {
        return (m_link & kDatabaseTag) ? AcDbObjectId() : AcDbObjectId(reinterpret_cast<AcDbObject*>(m_link));
    }
    // An owned object is in its owner's database; only an object without an
    // owner (a symbol table) names its database itself.
    AcDbDatabase* database() const;
    uint64_t handle() const { return m_state & kHandleMask; }
    bool isNewObject() const { return database() == nullptr; }
    bool isErased() const { return (m_state & kErasedBit) != 0; }
    bool isReadEnabled() const { return openCount() > 0 || isNewObject(); }
    bool isWriteEnabled() const { return openForWrite() || isNewObject(); }
    // The class name as DXF and the host's records show it ("AcDbPoint").
    virtual const char* className() const = 0;

    // eOk when the object may be changed: it is in no database, or it is open
    // for write; eNotOpenForWrite otherwise. Every setter asks this first.
    Acad::ErrorStatus checkWriteEnabled() const;

    // For the database: open bookkeeping and residency. openAs fails with
    // eWasOpenForWrite while a writer has the object, eWasOpenForRead when a
    // writer asks while readers have it, eWasErased for an erased object
    // unless OPENERASED.
    Acad::ErrorStatus openAs(AcDb::OpenMode mode, bool openErased);
    // Makes the object database-resident; it stays open as it was.
    void setResidency(AcDbDatabase* db, uint64_t handle, AcDbObjectId owner);
    // Gives an object that is in no database an owner that is in no database
    // either (a vertex of a new polyline). Such an object is not freed at
    // close: its owner frees it.
    void setOwner(AcDbObjectId owner) { m_link = reinterpret_cast<std::uintptr_t>(owner.object()); }
    int openCount() const { return static_cast<int>((m_state & kCountMask) >> kCountShift); }

protected:
    // A new object is open for write.
    AcDbObject() = default;
    // Called once the object is database-resident (handle and owner set), for
    // objects that own others or need handles of their own.
    virtual void addedToDatabase() {}

private:
    friend class AcDbDatabase;
    // A drawing holds millions of objects, so each keeps its identity in two
    // words. m_link is the owner, or the database with kDatabaseTag set for
    // an object that has no owner. m_state is the handle (48 bits: a
    // database never hands out 2^48 of them), the open count (14 bits), and
    // whether the object is open for write and whether it is erased.
    static constexpr std::uintptr_t kDatabaseTag = 1;
    static constexpr uint64_t kHandleMask = (uint64_t{1} << 48) - 1;
    static constexpr int kCountShift = 48;
    static constexpr uint64_t kCountMask = ((uint64_t{1} << 14) - 1) << kCountShift;
    static constexpr uint64_t kWriteBit = uint64_t{1} << 62;
    static constexpr uint64_t kErasedBit = uint64_t{1} << 63;

    bool openForWrite() const { return (m_state & kWriteBit) != 0; }
    // Sets the open count and whether the object is open for write.
    void setOpenState(int count, bool forWrite) {
        m_state = (m_state & ~(kCountMask | kWriteBit)) | (static_cast<uint64_t>(count) << kCountShift) |
                  (forWrite ? kWriteBit : 0);
    }

    std::uintptr_t m_link = 0;
    uint64_t m_state = (uint64_t{1} << kCountShift) | kWriteBit;  // new: open for write
};

// Opens the object ID names. Fails with eNullObjectId for a null id,
// eWasOpenForWrite while it is open for write, eWasOpenForRead when asked for
// write while it is open for read, eWasErased for an erased object unless
// asked for. The typed form answers eNotApplicable, and leaves the object
// closed, when the object is not a T.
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

// An axis-aligned box in world coordinates. A new one holds nothing (isValid
// is false) until a point is added.
class CAD_API AcDbExtents {
public:
    AcDbExtents();
    AcDbExtents(const AcGePoint3d& min, const AcGePoint3d& max) : m_min(min), m_max(max) {}
    AcGePoint3d minPoint() const { return m_min; }
    AcGePoint3d maxPoint() const { return m_max; }
    // True once the box holds a point: its minimum is nowhere above its maximum.
    bool isValid() const { return m_min.x <= m_max.x && m_min.y <= m_max.y && m_min.z <= m_max.z; }
    void addPoint(const AcGePoint3d& p);
    // Takes in OTHER; an empty OTHER changes nothing.
    void addExt(const AcDbExtents& other);
    // Takes in the extents of every entity of BLOCK that holds geometry (as
    // the DXF writer sees it), erased ones left out. eNullObjectPointer for a
    // null BLOCK.
    Acad::ErrorStatus addBlockExt(const AcDbBlockTableRecord* block);

private:
    AcGePoint3d m_min, m_max;
};

class CAD_API AcDbEntity : public AcDbObject {
public:
    // The layer the entity is on; "0" until set.
    AcDbObjectId layerId() const { return m_layer; }
    std::wstring layer() const;
    // The layer's name as UTF-8, for writers.
    const std::string& layerNameUtf8() const;
    // True for an entity of the database's paper space.
    bool isInPaperSpace() const;
    virtual Acad::ErrorStatus setLayer(AcDbObjectId layer, bool doSubents = true, bool allowHiddenLayer = false);
    AcCmColor color() const { return m_color; }
    virtual Acad::ErrorStatus setColor(const AcCmColor& color, bool doSubents = true);

    // Writes the entity's own DXF groups (subclass markers and geometry) after
    // the common part that the writer has already written.
    virtual void dxfOutFields(cad::dxf::TagWriter& out) const = 0;
    // The DXF entity type ("POINT").
    virtual const char* dxfName() const = 0;
    // False for an entity that holds nothing a DXF reader could take (a null
    // spline, a mesh without faces): the writer leaves it out.
    virtual bool hasDxfGeometry() const { return true; }
    // False for entities that live only inside another (polyline vertices).
    virtual bool isStandalone() const { return true; }
    // About how many points and values the entity's DXF groups hold, so that
    // a save can be split into chunks of even work.
    virtual size_t dxfItems() const { return 1; }
    // The box in world coordinates that bounds the entity's geometry: its
    // points, the whole of a circle or arc as it lies in its plane, a
    // spline's control points (its curve lies inside them). eInvalidExtents,
    // with EXTENTS left empty, for an entity without geometry (a null spline,
    // a mesh without faces) and for entity types that do not say.
    virtual Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const;

    // For the database: the layer an entity appended without one gets.
    void setDefaultLayer(AcDbObjectId layer) { m_layer = layer; }

protected:
    AcDbEntity() = default;

private:
    AcDbObjectId m_layer;
    AcCmColor m_color;
};

class CAD_API AcDbSymbolTableRecord : public AcDbObject {
public:
    // A record in no table takes any name (add checks it); a record in a table
    // takes only a valid name that no other record there has.
    Acad::ErrorStatus setName(const wchar_t* name);
    Acad::ErrorStatus getName(const wchar_t*& name) const;
    const std::wstring& name() const { return m_name; }
    // The name as UTF-8, as files show it.
    const std::string& nameUtf8() const { return m_nameUtf8; }

private:
    std::wstring m_name;
    std::string m_nameUtf8;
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
    const AcDbEntityList& entities() const { return m_entities; }
    // Handles of the BLOCK and ENDBLK entities that frame the record in DXF.
    uint64_t blockBeginHandle() const { return m_beginHandle; }
    uint64_t blockEndHandle() const { return m_endHandle; }

protected:
    void addedToDatabase() override;

private:
    AcDbEntityList m_entities;
    uint64_t m_beginHandle = 0;
    uint64_t m_endHandle = 0;
};

class CAD_API AcDbSymbolTable : public AcDbObject {
public:
    ~AcDbSymbolTable() override;
    // Looks NAME up, case-insensitively. Erased records count only when asked.
    Acad::ErrorStatus getAt(const wchar_t* name, AcDbObjectId& id, bool getErasedRecord = false) const;
    bool has(const wchar_t* name) const;
    // Adds RECORD (made with new, named) to the table; the database owns it from
    // then on and it stays open for the caller to close. The table must be
    // open for write (eNotOpenForWrite). Fails with eDuplicateRecordName for a
    // name in use, eInvalidInput for a name the host does not allow (empty,
    // longer than 255, a control character or one of <>/\":;?*|,=`) or a
    // record of another table's kind, eAlreadyInDb for a record already added.
    Acad::ErrorStatus add(AcDbObjectId& id, AcDbSymbolTableRecord* record);
    Acad::ErrorStatus add(AcDbSymbolTableRecord* record);
    const std::vector<AcDbSymbolTableRecord*>& records() const { return m_records; }

    // For records in the table: checks a new name for RECORD and indexes it.
    Acad::ErrorStatus rename(AcDbSymbolTableRecord* record, const std::wstring& newName);

protected:
    AcDbSymbolTable() = default;
    // False for a record of another table's kind.
    virtual bool acceptsRecord(const AcDbSymbolTableRecord* record) const = 0;
    Acad::ErrorStatus getRecordAt(const wchar_t* name, AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                                  bool openErased) const;

private:
    friend class AcDbDatabase;
    AcDbSymbolTableRecord* find(const wchar_t* name) const;
    // Makes RECORD resident and indexes it, without checks.
    void insert(AcDbSymbolTableRecord* record, std::wstring key);

    std::vector<AcDbSymbolTableRecord*> m_records;
    // Case-folded name -> record, so that a lookup does not grow with the table.
    std::unordered_map<std::wstring, AcDbSymbolTableRecord*> m_index;
    // The last name looked up, as given, and what it found: a module placing a
    // million entities asks for "*Model_Space" a million times.
    mutable std::wstring m_lastName;
    mutable AcDbSymbolTableRecord* m_lastFound = nullptr;
};

class CAD_API AcDbLayerTable : public AcDbSymbolTable {
public:
    const char* className() const override { return "AcDbLayerTable"; }
    using AcDbSymbolTable::getAt;
    Acad::ErrorStatus getAt(const wchar_t* name, AcDbLayerTableRecord*& record, AcDb::OpenMode mode,
                            bool openErased = false) const;

protected:
    bool acceptsRecord(const AcDbSymbolTableRecord* record) const override;
};

class CAD_API AcDbBlockTable : public AcDbSymbolTable {
public:
    const char* className() const override { return "AcDbBlockTable"; }
    using AcDbSymbolTable::getAt;
    Acad::ErrorStatus getAt(const wchar_t* name, AcDbBlockTableRecord*& record, AcDb::OpenMode mode,
                            bool openErased = false) const;

protected:
    bool acceptsRecord(const AcDbSymbolTableRecord* record) const override;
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
    // The current layer: the one an entity appended without a layer goes on
    // ("0" in a new drawing). setClayer takes a layer of this database only.
    AcDbObjectId clayer() const;
    Acad::ErrorStatus setClayer(AcDbObjectId layer);

    // Saves the drawing as DXF R2010 (AC1024). The file is written beside the
    // target and renamed over it, so a failed save leaves any old file as it
    // was; a target that exists and is not a regular file (/dev/null, a pipe)
    // is written directly. PRECISION -1 writes binary DXF, which keeps every
    // number whole; 0 to 16 write ASCII: 16 every number so that it reads back
    // exactly, 0 to 15 at most that many decimal places, rounded. Answers
    // eInvalidInput for a null name, a precision outside -1 to 16, a version
    // other than AC1024 or a coordinate that is not a finite number;
    // eFileAccessErr when the file cannot be made; eFileWriteError when
    // writing or renaming fails. lastSaveError() says what failed and where
    // (empty after a save that worked).
    Acad::ErrorStatus dxfOut(const wchar_t* fileName, int precision = 16,
                             AcDb::AcDbDwgVersion version = AcDb::kDHL_CURRENT, bool saveThumbnail = false);
    const std::string& lastSaveError() const;

    // $INSUNITS: what a unit of the drawing measures, so that it scales
    // right when inserted into another drawing. A new drawing's units are
    // undefined (0). setInsunits answers eInvalidInput outside 0 to
    // kUnitsMax.
    AcDb::UnitsValue insunits() const;
    Acad::ErrorStatus setInsunits(AcDb::UnitsValue units);

    // The tables, for writers (null only while the database is being built).
    const AcDbLayerTable* layerTable() const;
    const AcDbBlockTable* blockTable() const;
    AcDbObjectId paperSpaceId() const;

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
