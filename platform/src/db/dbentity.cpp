// What every entity has: its layer and its colour. The setters record an
// event when they change something.
#include <string>

#include "cad/db.h"
#include "cad/testing.h"
#include "common/recorder.h"
#include "db/db_events.h"

std::wstring AcDbEntity::layer() const {
    // An entity whose layer was never set counts as being on layer "0", which needs no layer
    // record to exist.
    if (m_layer.isNull()) return L"0";
    return static_cast<const AcDbLayerTableRecord*>(m_layer.object())->name();
}

// Returns a reference, so the fallback name is a static that outlives the call.
const std::string& AcDbEntity::layerNameUtf8() const {
    static const std::string kZero = "0";
    if (m_layer.isNull()) return kZero;
    return static_cast<const AcDbLayerTableRecord*>(m_layer.object())->nameUtf8();
}

// An entity outside a database is never in paper space; testing that first keeps the null database
// from being dereferenced.
bool AcDbEntity::isInPaperSpace() const { return database() && ownerId() == database()->paperSpaceId(); }

Acad::ErrorStatus AcDbEntity::setLayer(AcDbObjectId layer, bool /*doSubents*/, bool /*allowHiddenLayer*/) {
    if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
    if (layer.isNull()) return Acad::eNullObjectId;
    auto* record = dynamic_cast<AcDbLayerTableRecord*>(layer.object());
    // Refusing ids of other object types here is what lets layer() and layerNameUtf8() use a
    // static_cast.
    if (!record || !record->database()) return Acad::eInvalidLayer;
    // An entity not yet in a database may take a layer from whichever database holds the record.
    if (database() && database() != record->database()) return Acad::eInvalidLayer;
    if (record->isErased()) return Acad::eWasErased;
    m_layer = layer;
    if (cad::db::Recording()) cad::db::Note("setLayer", className(), record->nameUtf8());
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setColor(const AcCmColor& color, bool /*doSubents*/) {
    if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
    // Lets a test force a refusal; the old colour is kept.
    if (cad::rec::Fault(cadtest::Fault::ColorRefused)) return Acad::eInvalidColor;
    if (color.colorMethod() == AcCmColor::kNone) return Acad::eInvalidColor;
    m_color = color;
    if (cad::db::Recording()) cad::db::Note("setColor", className(), std::to_string(color.colorIndex()));
    return Acad::eOk;
}
