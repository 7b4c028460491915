// dxf/: the DXF writer: tag writers, the document's sections, formatting on every core, the atomic file.
// The DXF document around the entities: HEADER, CLASSES, TABLES, BLOCKS,
// ENTITIES and OBJECTS, in that order, then EOF. The drawing's own tables
// (layers, block records) come from the database; the rest of what a DXF
// R2010 file must hold (line types, text style, dictionaries, layouts) is
// written here with the handles reserved for it.
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "cad/db.h"
#include "cad/dxf_tagwriter.h"
#include "console/progress_display.h"
#include "dxf/dxf_chunks.h"
#include "dxf/dxf_handles.h"

namespace cad::dxf {
namespace {

namespace h = handles;

// Groups of one kind in a row: each code with its value, in the order given.
void WriteReals(TagWriter& out, std::initializer_list<std::pair<int, double>> groups) {
    for (const auto& [code, value] : groups) out.writeDouble(code, value);
}

void WriteInts(TagWriter& out, std::initializer_list<std::pair<int, int>> groups) {
    for (const auto& [code, value] : groups) out.writeInt(code, value);
}

void BeginSection(TagWriter& out, const char* name) {
    out.writeString(0, "SECTION");
    out.writeString(2, name);
}

void EndSection(TagWriter& out) { out.writeString(0, "ENDSEC"); }

// The extents of the entities of SPACE that a reader finds in the file, or,
// as AutoCAD writes them for a space with nothing in it, a minimum of 1e20
// and a maximum of -1e20 on every axis. A coordinate that is not a finite
// number fails the save at its entity: the extents then say nothing.
AcDbExtents ExtentsOf(const AcDbBlockTableRecord* space) {
    AcDbExtents extents;
    // A null space is treated like an empty one.
    if (space) extents.addBlockExt(space);
    const AcGePoint3d low = extents.minPoint(), high = extents.maxPoint();
    const bool finite = std::isfinite(low.x) && std::isfinite(low.y) && std::isfinite(low.z) && std::isfinite(high.x) &&
                        std::isfinite(high.y) && std::isfinite(high.z);
    // Both tests are needed: the validity test is about an empty space, the other about infinities
    // and NaN, which must not reach the header or a layout.
    if (extents.isValid() && finite) return extents;
    return AcDbExtents(AcGePoint3d(1e20, 1e20, 1e20), AcGePoint3d(-1e20, -1e20, -1e20));
}

// The cast is unchecked, so ID must name a block table record. A null object stays null, which
// ExtentsOf accepts.
const AcDbBlockTableRecord* Space(AcDbObjectId id) { return static_cast<const AcDbBlockTableRecord*>(id.object()); }

void WriteHeader(TagWriter& out, const AcDbDatabase& db, const AcDbExtents& extents) {
    BeginSection(out, "HEADER");
    // A header variable is its name under group 9, followed by its value under the code that
    // variable uses. A name and its value must therefore stay together. Most values are fixed; the
    // extents, current layer, handle seed and insertion units come from the drawing.
    auto var = [&](const char* name) { out.writeString(9, name); };
    var("$ACADVER");
    // AC1024 is the version mark of the R2010 format, which the layout of the following sections
    // has to match.
    out.writeString(1, "AC1024");
    var("$ACADMAINTVER");
    out.writeInt(70, 6);
    var("$DWGCODEPAGE");
    out.writeString(3, "ANSI_1252");
    var("$INSBASE");
    out.writePoint(10, 0.0, 0.0, 0.0);
    var("$EXTMIN");
    out.writePoint(10, extents.minPoint());
    var("$EXTMAX");
    out.writePoint(10, extents.maxPoint());
    var("$LIMMIN");
    out.writePoint2d(10, 0.0, 0.0);
    var("$LIMMAX");
    out.writePoint2d(10, 420.0, 297.0);
    var("$TEXTSTYLE");
    out.writeString(7, "Standard");
    var("$CLAYER");
    // The current layer must resolve to a layer record, because its name is read straight from the
    // pointer.
    out.writeString(8, static_cast<const AcDbLayerTableRecord*>(db.clayer().object())->nameUtf8());
    var("$CELTYPE");
    out.writeString(6, "ByLayer");
    var("$CECOLOR");
    // In DXF, colour 256 means ByLayer, in line with the line type above.
    out.writeInt(62, 256);
    var("$DIMSTYLE");
    out.writeString(2, "Standard");
    var("$LUNITS");
    out.writeInt(70, 2);
    var("$LUPREC");
    out.writeInt(70, 4);
    var("$PDMODE");
    out.writeInt(70, 0);
    var("$PDSIZE");
    out.writeDouble(40, 0.0);
    var("$HANDSEED");
    // The seed is the next free handle. It goes out before the tables and entities, so no handle
    // may be allocated while the drawing is being written.
    out.writeHandle(5, db.handleSeed());
    var("$INSUNITS");
    out.writeInt(70, db.insunits());
    var("$MEASUREMENT");
    out.writeInt(70, 1);
    var("$PSTYLEMODE");
    out.writeInt(290, 1);
    EndSection(out);
}

void WriteClass(TagWriter& out, const char* dxfName, const char* cppName, int proxyFlags, int64_t count, bool entity) {
    out.writeString(0, "CLASS");
    out.writeString(1, dxfName);
    out.writeString(2, cppName);
    out.writeString(3, "ObjectDBX Classes");
    out.writeInt(90, proxyFlags);
    out.writeInt(91, count);
    out.writeInt(280, 0);
    out.writeInt(281, entity ? 1 : 0);
}

int64_t CountMeshes(const AcDbDatabase& db) {
    int64_t count = 0;
    // Walks the entities of all block records. Those without geometry are left out because
    // WriteEntities puts nothing in the file for them. The count is needed before the first entity
    // is written, hence this separate pass.
    for (const AcDbSymbolTableRecord* record : db.blockTable()->records())
        for (const AcDbEntity* e : static_cast<const AcDbBlockTableRecord*>(record)->entities())
            if (std::strcmp(e->dxfName(), "MESH") == 0 && e->hasDxfGeometry()) ++count;
    return count;
}

void WriteClasses(TagWriter& out, const AcDbDatabase& db) {
    BeginSection(out, "CLASSES");
    // The fixed counts 1, 1 and 2 are the numbers of such objects that WriteObjects writes: one
    // dictionary with a default, one placeholder and two layouts. Change them together. The mesh
    // is the one entity class here, and its count depends on the drawing.
    WriteClass(out, "ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault", 0, 1, false);
    WriteClass(out, "ACDBPLACEHOLDER", "AcDbPlaceHolder", 0, 1, false);
    WriteClass(out, "LAYOUT", "AcDbLayout", 0, 2, false);
    WriteClass(out, "MESH", "AcDbSubDMesh", 4095, CountMeshes(db), true);
    EndSection(out);
}

// --- TABLES ------------------------------------------------------------------

void BeginTable(TagWriter& out, const char* name, uint64_t handle, int64_t count) {
    // Opens a table and leaves it open for its records; the caller closes it with EndTable. Owner
    // 0 says that the table belongs to no other object.
    out.writeString(0, "TABLE");
    out.writeString(2, name);
    out.writeHandle(5, handle);
    out.writeHandle(330, 0);
    out.writeString(100, "AcDbSymbolTable");
    out.writeInt(70, count);
}

void EndTable(TagWriter& out) { out.writeString(0, "ENDTAB"); }

// Writes the groups that records of all tables begin with. The record stays open: the caller's
// next groups belong to it until another group 0 follows. HANDLECODE exists for DIMSTYLE, whose
// records carry their handle under 105 instead of 5.
void BeginRecord(TagWriter& out, const char* type, uint64_t handle, uint64_t table, const char* subclass,
                 std::string_view name, int handleCode = 5) {
    out.writeString(0, type);
    out.writeHandle(handleCode, handle);
    out.writeHandle(330, table);
    out.writeString(100, "AcDbSymbolTableRecord");
    out.writeString(100, subclass);
    out.writeString(2, name);
}

// Writes one fixed view, independent of the drawing's extents: looking down the Z axis at the
// origin, 1000 units high and, with the aspect ratio 1.5, 1500 wide. So x runs from -750 to 750
// and y from -500 to 500. The model layout refers to this viewport by its handle.
void WriteVportTable(TagWriter& out) {
    BeginTable(out, "VPORT", h::kVportTable, 1);
    BeginRecord(out, "VPORT", h::kVportActive, h::kVportTable, "AcDbViewportTableRecord", "*Active");
    out.writeInt(70, 0);
    out.writePoint2d(10, 0.0, 0.0);     // lower-left corner of the viewport
    out.writePoint2d(11, 1.0, 1.0);     // upper-right corner
    out.writePoint2d(12, 0.0, 0.0);     // view centre
    out.writePoint2d(13, 0.0, 0.0);     // snap base
    out.writePoint2d(14, 10.0, 10.0);   // snap spacing
    out.writePoint2d(15, 10.0, 10.0);   // grid spacing
    out.writePoint(16, 0.0, 0.0, 1.0);  // view direction
    out.writePoint(17, 0.0, 0.0, 0.0);  // view target
    // View height, aspect ratio, lens length, clipping planes, snap and twist angles.
    WriteReals(out, {{40, 1000.0}, {41, 1.5}, {42, 50.0}, {43, 0.0}, {44, 0.0}, {50, 0.0}, {51, 0.0}});
    WriteInts(out, {{71, 0}, {72, 1000}, {73, 1}, {74, 3}, {75, 0}, {76, 0}, {77, 0}, {78, 0}, {281, 0}, {65, 1}});
    out.writePoint(110, 0.0, 0.0, 0.0);  // UCS origin
    out.writePoint(111, 1.0, 0.0, 0.0);  // UCS X axis
    out.writePoint(112, 0.0, 1.0, 0.0);  // UCS Y axis
    out.writeInt(79, 0);
    out.writeDouble(146, 0.0);
    EndTable(out);
}

// The zero dash count in group 73 and the zero pattern length in group 40 describe an unbroken
// line, so no dash groups follow. A dashed type would need both changed and its dashes added.
void WriteLinetype(TagWriter& out, uint64_t handle, const char* name, const char* description) {
    BeginRecord(out, "LTYPE", handle, h::kLinetypeTable, "AcDbLinetypeTableRecord", name);
    out.writeInt(70, 0);
    out.writeString(3, description);
    out.writeInt(72, 65);
    out.writeInt(73, 0);
    out.writeDouble(40, 0.0);
}

void WriteLinetypeTable(TagWriter& out) {
    // The count is given by hand and must match the records written below.
    BeginTable(out, "LTYPE", h::kLinetypeTable, 3);
    WriteLinetype(out, h::kLinetypeByBlock, "ByBlock", "");
    WriteLinetype(out, h::kLinetypeByLayer, "ByLayer", "");
    WriteLinetype(out, h::kLinetypeContinuous, "Continuous", "Solid line");
    EndTable(out);
}

void WriteLayerTable(TagWriter& out, const AcDbDatabase& db) {
    const auto& records = db.layerTable()->records();
    BeginTable(out, "LAYER", h::kLayerTable, static_cast<int64_t>(records.size()));
    for (const AcDbSymbolTableRecord* r : records) {
        if (r->isErased()) continue;
        const auto* layer = static_cast<const AcDbLayerTableRecord*>(r);
        BeginRecord(out, "LAYER", layer->handle(), h::kLayerTable, "AcDbLayerTableRecord", layer->nameUtf8());
        out.writeInt(70, 0);
        const AcCmColor color = layer->color();
        // A true colour is written twice: as an index here for readers that know only the palette,
        // and exactly in group 420. A colour that is neither an index nor a true colour, such as
        // ByLayer, falls back to index 7.
        out.writeInt(62, (color.isByACI() || color.isByColor()) ? color.colorIndex() : 7);
        if (color.isByColor()) out.writeInt(420, color.rgb());
        out.writeString(6, "Continuous");
        out.writeInt(370, -3);
        // Refers to the placeholder object that WriteObjects writes later; without that object the
        // handle would lead nowhere.
        out.writeHandle(390, h::kPlotStyleNormal);
    }
    EndTable(out);
}

void WriteStyleTable(TagWriter& out) {
    BeginTable(out, "STYLE", h::kStyleTable, 1);
    // The name must stay the one $TEXTSTYLE gives in the header; the dimension style refers to
    // this record by its handle.
    BeginRecord(out, "STYLE", h::kStyleStandard, h::kStyleTable, "AcDbTextStyleTableRecord", "Standard");
    out.writeInt(70, 0);
    out.writeDouble(40, 0.0);
    out.writeDouble(41, 1.0);
    out.writeDouble(50, 0.0);
    out.writeInt(71, 0);
    out.writeDouble(42, 2.5);
    out.writeString(3, "txt");
    out.writeString(4, "");
    EndTable(out);
}

void WriteAppidTable(TagWriter& out) {
    BeginTable(out, "APPID", h::kAppidTable, 1);
    BeginRecord(out, "APPID", h::kAppidAcad, h::kAppidTable, "AcDbRegAppTableRecord", "ACAD");
    out.writeInt(70, 0);
    EndTable(out);
}

void WriteDimstyleTable(TagWriter& out) {
    BeginTable(out, "DIMSTYLE", h::kDimstyleTable, 1);
    // The dimension style table has a subclass marker of its own, which has to stand between the
    // table's head and its first record.
    out.writeString(100, "AcDbDimStyleTable");
    BeginRecord(out, "DIMSTYLE", h::kDimstyleStandard, h::kDimstyleTable, "AcDbDimStyleTableRecord", "Standard", 105);
    out.writeInt(70, 0);
    out.writeHandle(340, h::kStyleStandard);
    EndTable(out);
}

uint64_t LayoutOf(const AcDbDatabase& db, const AcDbSymbolTableRecord* record) {
    // Just the two spaces have layouts. The handles are those under which WriteObjects writes the
    // layout objects; 0 means that a block has none.
    if (record->objectId() == db.modelSpaceId()) return h::kModelLayout;
    if (record->objectId() == db.paperSpaceId()) return h::kPaperLayout;
    return 0;
}

void WriteBlockRecordTable(TagWriter& out, const AcDbDatabase& db) {
    const auto& records = db.blockTable()->records();
    BeginTable(out, "BLOCK_RECORD", h::kBlockRecordTable, static_cast<int64_t>(records.size()));
    for (const AcDbSymbolTableRecord* r : records) {
        if (r->isErased()) continue;
        // This handle is also the owner that WriteBlocks gives the block's BLOCK and ENDBLK, which
        // ties the definition to its record.
        BeginRecord(out, "BLOCK_RECORD", r->handle(), h::kBlockRecordTable, "AcDbBlockTableRecord", r->nameUtf8());
        out.writeHandle(340, LayoutOf(db, r));
        out.writeInt(70, 0);  // insertion units: none
        out.writeInt(280, 1);
        out.writeInt(281, 0);
    }
    EndTable(out);
}

void WriteTables(TagWriter& out, const AcDbDatabase& db) {
    BeginSection(out, "TABLES");
    WriteVportTable(out);
    WriteLinetypeTable(out);
    WriteLayerTable(out, db);
    WriteStyleTable(out);
    // The drawing has no named views or coordinate systems to write, but both tables are still
    // present, empty.
    BeginTable(out, "VIEW", h::kViewTable, 0);
    EndTable(out);
    BeginTable(out, "UCS", h::kUcsTable, 0);
    EndTable(out);
    WriteAppidTable(out);
    WriteDimstyleTable(out);
    WriteBlockRecordTable(out, db);
    EndSection(out);
}

// --- BLOCKS and ENTITIES -------------------------------------------------------

// Entities written so far, for the progress display.
struct Written {
    int64_t count = 0;
    void step() {
        // Reports at 256, 512 and so on, so the display costs little per entity. The rest is
        // reported by WriteDrawing: after 300 entities the last step shown is 256, and the final
        // call shows 300.
        if ((++count & 255) == 0) progress::Move(count);
    }
    void advance(size_t entities) {
        count += static_cast<int64_t>(entities);
        progress::Move(count);
    }
};

// A run of entities is formatted on every core in chunks of about this many
// points and values (dxfItems).
constexpr size_t kChunkItems = 16384;

// What is wrong with ENTITY as OUT wrote it, or empty when nothing is.
std::string Fault(const AcDbEntity& entity, const TagWriter& out) {
    // The writer's marks stay set until cleared, so this blames the right entity only if it is
    // called after each one and the marks were clear before. A non-finite coordinate is named
    // ahead of a refused value.
    if (!out.sawNonFinite() && out.refusal().empty()) return std::string();
    char handle[20];
    return "entity " + std::string(handle, FormatHandle(entity.handle(), handle)) + " (" + entity.className() + ") " +
           (out.sawNonFinite() ? "holds a coordinate that is not a finite number" : "has " + out.refusal());
}

// Where the chunks of ENTITIES begin, and their end; fewer than two chunks'
// worth gives just the end.
std::vector<size_t> ChunkBounds(const AcDbEntityList& entities) {
    std::vector<size_t> bounds{0};
    size_t items = 0;
    for (size_t i = 0; i < entities.size(); ++i) {
        // A chunk ends with the entity that brings it to kChunkItems; an entity is never split.
        // Entities of 10000, 10000 and 5000 items reach 20000 at the second, so the bounds are 0,
        // 2 and 3. One huge entity makes a chunk by itself.
        items += entities[i]->dxfItems();
        if (items >= kChunkItems) {
            bounds.push_back(i + 1);
            items = 0;
        }
    }
    // Adds the rest as a last chunk, unless the last entity has just closed one; a chunk without
    // entities would result otherwise. An empty list leaves the single bound 0.
    if (bounds.back() != entities.size()) bounds.push_back(entities.size());
    return bounds;
}

// Writes the entities of RECORD that hold geometry; false with ERROR filled
// for the first one that holds a value that is not a finite number.
bool WriteEntities(TagWriter& out, const AcDbBlockTableRecord& record, Written& written, std::string& error) {
    // A value refused before the entities is not theirs.
    if (!out.refusal().empty()) {
        error = "the drawing has " + out.refusal();
        return false;
    }
    const AcDbEntityList& entities = record.entities();
    // Formatting in parallel needs writers of the same format and a way to pass on finished bytes,
    // which the buffered writers offer. Any other writer takes the plain loop.
    auto* stream = dynamic_cast<BufferedTagWriter*>(&out);
    const std::vector<size_t> bounds =
        stream && stream->splitAcrossCores() ? ChunkBounds(entities) : std::vector<size_t>{};
    // Fewer than three bounds are at most one chunk, which would gain nothing from more threads.
    // The empty list of a writer that does not split ends here too.
    if (bounds.size() < 3) {
        for (const AcDbEntity* entity : entities) {
            // Counted before the test for geometry, as the parallel path also counts all entities
            // of a chunk. Both ways reach the same total.
            written.step();
            if (!entity->hasDxfGeometry()) continue;
            WriteEntity(out, *entity);
            error = Fault(*entity, out);
            if (!error.empty()) return false;
        }
        return true;
    }
    // On every core: the same bytes, chunk by chunk, in drawing order.
    const size_t chunks = bounds.size() - 1;
    // Sized in advance, one text per chunk: each thread writes just the element of the chunk it
    // formats, so no lock is needed, and the texts are read after FormatChunks has returned.
    std::vector<std::string> failed(chunks);
    const size_t stopped = FormatChunks(
        chunks, *stream,
        [&](size_t c, TagWriter& chunk) {
            for (size_t i = bounds[c]; i < bounds[c + 1]; ++i) {
                const AcDbEntity* entity = entities[i];
                if (!entity->hasDxfGeometry()) continue;
                WriteEntity(chunk, *entity);
                // The marks are those of the chunk's own writer and do not reach the file's
                // writer, so an error has to travel through this text.
                failed[c] = Fault(*entity, chunk);
                if (!failed[c].empty()) return false;
            }
            return true;
        },
        [&](size_t c, std::string_view chunk) {
            // Runs on the calling thread in chunk order, so neither the file's writer nor the
            // counter needs a lock.
            stream->writeRaw(chunk);
            written.advance(bounds[c + 1] - bounds[c]);
        });
    if (stopped < chunks) {
        // Chunks are handed over in order, so this is the earliest faulty entity in drawing order,
        // even if a later chunk failed sooner. The chunks before it are already in the output.
        error = failed[stopped];
        return false;
    }
    return true;
}

bool WriteBlocks(TagWriter& out, const AcDbDatabase& db, Written& written, std::string& error) {
    BeginSection(out, "BLOCKS");
    for (const AcDbSymbolTableRecord* r : db.blockTable()->records()) {
        if (r->isErased()) continue;
        const auto* record = static_cast<const AcDbBlockTableRecord*>(r);
        const bool paper = record->objectId() == db.paperSpaceId();
        const bool layout = paper || record->objectId() == db.modelSpaceId();
        // The two spaces get a BLOCK and ENDBLK pair as well, with nothing between them. The begin
        // and end have handles of their own, kept by the record, and the record's handle as owner.
        WriteEntityHeader(out, "BLOCK", record->blockBeginHandle(), record->handle(), "0", AcCmColor(), paper);
        out.writeString(100, "AcDbBlockBegin");
        out.writeString(2, record->nameUtf8());
        out.writeInt(70, 0);
        out.writePoint(10, 0.0, 0.0, 0.0);
        out.writeString(3, record->nameUtf8());
        out.writeString(1, "");
        // The spaces' entities go to the ENTITIES section.
        if (!layout && !WriteEntities(out, *record, written, error)) return false;
        WriteEntityHeader(out, "ENDBLK", record->blockEndHandle(), record->handle(), "0", AcCmColor(), paper);
        out.writeString(100, "AcDbBlockEnd");
    }
    EndSection(out);
    return true;
}

bool WriteEntitiesSection(TagWriter& out, const AcDbDatabase& db, Written& written, std::string& error) {
    BeginSection(out, "ENTITIES");
    // Model space comes first, then paper space. Both ids must resolve to block records, since the
    // pointers are used at once.
    for (const AcDbObjectId id : {db.modelSpaceId(), db.paperSpaceId()})
        if (!WriteEntities(out, *static_cast<const AcDbBlockTableRecord*>(id.object()), written, error)) return false;
    EndSection(out);
    return true;
}

// --- OBJECTS -----------------------------------------------------------------

void BeginObject(TagWriter& out, const char* type, uint64_t handle, uint64_t owner) {
    out.writeString(0, type);
    out.writeHandle(5, handle);
    // The owner is written twice: inside the braces as a reactor, to be told of changes, and after
    // them as the actual owner. The closing brace must come before the second 330, or both would
    // be read as reactors.
    out.writeString(102, "{ACAD_REACTORS");
    out.writeHandle(330, owner);
    out.writeString(102, "}");
    out.writeHandle(330, owner);
}

void WriteLayout(TagWriter& out, uint64_t handle, const char* name, int tabOrder, uint64_t blockRecord,
                 uint64_t viewport, const AcDbExtents& extents) {
    BeginObject(out, "LAYOUT", handle, h::kLayoutDictionary);
    // Several codes, among them 1, 70 and 76, occur twice with different meanings. The subclass
    // marker before them tells which is meant, so a group must not be moved across the
    // "AcDbLayout" marker below.
    out.writeString(100, "AcDbPlotSettings");
    out.writeString(1, "");
    out.writeString(2, "none_device");
    out.writeString(4, "ISO_A3_(420.00_x_297.00_MM)");
    out.writeString(6, "");
    // Margins, paper size, origin, window and scale of an A3 sheet.
    WriteReals(out, {{40, 7.5},
                     {41, 20.0},
                     {42, 7.5},
                     {43, 20.0},
                     {44, 420.0},
                     {45, 297.0},
                     {46, 0.0},
                     {47, 0.0},
                     {48, 0.0},
                     {49, 0.0},
                     {140, 0.0},
                     {141, 0.0},
                     {142, 1.0},
                     {143, 1.0}});
    // Tab 0 is the model tab, and 1024 in group 70 marks its plot settings as such; a paper layout
    // gets 0.
    WriteInts(out, {{70, tabOrder == 0 ? 1024 : 0}, {72, 1}, {73, 0}, {74, 5}});
    out.writeString(7, "");
    out.writeInt(75, 16);
    out.writeInt(76, 0);
    out.writeInt(77, 2);
    out.writeInt(78, 300);
    out.writeDouble(147, 1.0);
    out.writeDouble(148, 0.0);
    out.writeDouble(149, 0.0);
    out.writeString(100, "AcDbLayout");
    out.writeString(1, name);
    out.writeInt(70, 1);
    out.writeInt(71, tabOrder);
    out.writePoint2d(10, 0.0, 0.0);
    out.writePoint2d(11, 420.0, 297.0);
    out.writePoint(12, 0.0, 0.0, 0.0);
    // For an empty space these are the reversed 1e20 values from ExtentsOf.
    out.writePoint(14, extents.minPoint());
    out.writePoint(15, extents.maxPoint());
    out.writeDouble(146, 0.0);
    out.writePoint(13, 0.0, 0.0, 0.0);
    out.writePoint(16, 1.0, 0.0, 0.0);
    out.writePoint(17, 0.0, 1.0, 0.0);
    out.writeInt(76, 0);
    out.writeHandle(330, blockRecord);
    // The group is left out for 0, so that a layout without a viewport holds no empty reference.
    if (viewport) out.writeHandle(331, viewport);
}

void WriteObjects(TagWriter& out, const AcDbDatabase& db, const AcDbExtents& modelExtents) {
    BeginSection(out, "OBJECTS");
    // The root dictionary has no owner and no reactors, so it is written by hand instead of
    // through BeginObject. Its entries are pairs, a name in group 3 and a handle in group 350, and
    // the three dictionaries they name follow below.
    out.writeString(0, "DICTIONARY");
    out.writeHandle(5, h::kRootDictionary);
    out.writeHandle(330, 0);
    out.writeString(100, "AcDbDictionary");
    out.writeInt(281, 1);
    out.writeString(3, "ACAD_GROUP");
    out.writeHandle(350, h::kGroupDictionary);
    out.writeString(3, "ACAD_LAYOUT");
    out.writeHandle(350, h::kLayoutDictionary);
    out.writeString(3, "ACAD_PLOTSTYLENAME");
    out.writeHandle(350, h::kPlotStyleDictionary);

    // Without entries: the drawing's file holds no groups.
    BeginObject(out, "DICTIONARY", h::kGroupDictionary, h::kRootDictionary);
    out.writeString(100, "AcDbDictionary");
    out.writeInt(281, 1);

    BeginObject(out, "DICTIONARY", h::kLayoutDictionary, h::kRootDictionary);
    out.writeString(100, "AcDbDictionary");
    out.writeInt(281, 1);
    out.writeString(3, "Layout1");
    // The names here must match those given to WriteLayout below, and the handles those of the
    // layout objects.
    out.writeHandle(350, h::kPaperLayout);
    out.writeString(3, "Model");
    out.writeHandle(350, h::kModelLayout);

    BeginObject(out, "ACDBDICTIONARYWDFLT", h::kPlotStyleDictionary, h::kRootDictionary);
    out.writeString(100, "AcDbDictionary");
    out.writeInt(281, 1);
    out.writeString(3, "Normal");
    out.writeHandle(350, h::kPlotStyleNormal);
    out.writeString(100, "AcDbDictionaryWithDefault");
    // The default entry, used for names that the dictionary does not hold, is the same placeholder
    // as "Normal".
    out.writeHandle(340, h::kPlotStyleNormal);

    // The placeholder consists of its handle and owner alone; layers point to it as their plot
    // style.
    BeginObject(out, "ACDBPLACEHOLDER", h::kPlotStyleNormal, h::kPlotStyleDictionary);

    // The layouts name their block records by reserved handles, while the BLOCK_RECORD table
    // writes the handles the records really have. The database must therefore give its two spaces
    // exactly these handles.
    WriteLayout(out, h::kPaperLayout, "Layout1", 1, h::kPaperSpaceRecord, 0, ExtentsOf(Space(db.paperSpaceId())));
    WriteLayout(out, h::kModelLayout, "Model", 0, h::kModelSpaceRecord, h::kVportActive, modelExtents);
    EndSection(out);
}

}  // namespace

bool WriteDrawing(TagWriter& out, const AcDbDatabase& db, std::string& error) {
    // Marks left from earlier use of this writer would otherwise be blamed on this drawing.
    out.clearNonFinite();
    out.clearRefusal();
    // The drawing's extents as saved: those of model space, where its
    // entities are seen.
    const AcDbExtents extents = ExtentsOf(Space(db.modelSpaceId()));
    // The extents are worked out before anything is written, because the header comes first; the
    // model layout repeats them at the end.
    WriteHeader(out, db, extents);
    WriteClasses(out, db);
    WriteTables(out, db);
    Written written;
    // On failure ERROR is filled and the function returns at once. What has been written by then
    // is an incomplete document that the caller must not keep.
    if (!WriteBlocks(out, db, written, error)) return false;
    if (!WriteEntitiesSection(out, db, written, error)) return false;
    progress::Move(written.count);
    WriteObjects(out, db, extents);
    out.writeString(0, "EOF");
    // WriteEntities looks for refused values before and during the entities; this catches those
    // that came after, and also marks from the file's own writer when no entity loop looked again.
    if (!out.refusal().empty()) {
        error = "the drawing has " + out.refusal();
        return false;
    }
    return true;
}

}  // namespace cad::dxf
