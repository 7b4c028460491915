#include "rx/system_variables.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <map>
#include <string>

#include "cad/cstring.h"
#include "cad/db.h"
#include "cad/ed.h"
#include "cad/host.h"
#include "cad/picture.h"
#include "common/recorder.h"
#include "common/text_util.h"

namespace {

struct NoCaseLess {
    bool operator()(const std::wstring& a, const std::wstring& b) const { return cad::text::LessNoCase(a, b); }
};

using Variables = std::map<std::wstring, std::wstring, NoCaseLess>;

// The host's own values: a release 18.1 host ("E" names the 2011 release).
Variables Defaults() {
    return {
        {L"_VERNUM", L"E.54.0.0 (UNICODE)"},
        {L"ACADVER", L"18.1s (LMS Tech)"},
        {L"PRODUCT", L"AutoCAD"},
        {L"PLATFORM", L"Linux"},
        {L"DWGNAME", L"Drawing1.dwg"},
        // The host's own: the accuracy of DXFOUT (AutoCAD asks for it at
        // each save; a script-driven host takes it as a setting).
        {L"DXFOUTPREC", L"16"},
        // The size of the host's view in pixels: the size of its pictures.
        {L"SCREENSIZE", L"1280x960"},
        // The host's own: the view its pictures are seen from.
        {L"PNGVIEW", L"se-iso"},
    };
}

Variables& TheVariables() {
    static Variables variables = Defaults();
    return variables;
}

bool IsStringType(short type) { return type == RTSTR; }

// INSUNITS belongs to the drawing: it is the working database's.
bool IsDrawingUnits(const std::wstring& name) { return cad::text::EqualNoCase(name, L"INSUNITS"); }

// Sets INSUNITS of the working drawing from VALUE, a whole number 0 to kUnitsMax.
bool SetDrawingUnits(const std::string& value, std::string& error) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) {
        error = "there is no drawing open";
        return false;
    }
    const bool digits =
        !value.empty() && value.size() <= 2 && value.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || db->setInsunits(static_cast<AcDb::UnitsValue>(std::stoi(value))) != Acad::eOk) {
        error =
            "INSUNITS takes 0 to " + std::to_string(AcDb::kUnitsMax) +
            " (0 none, 1 inches, 2 feet, 4 millimetres, 5 centimetres, 6 metres, ..., 21 US survey feet, ...), not \"" +
            value + "\"";
        return false;
    }
    return true;
}

// CLAYER lives in the working drawing: its current layer's name.
bool IsCurrentLayer(const std::wstring& name) { return cad::text::EqualNoCase(name, L"CLAYER"); }

bool CurrentLayerName(std::wstring& value) {
    const AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return false;
    value = static_cast<const AcDbLayerTableRecord*>(db->clayer().object())->name();
    return true;
}

// Makes layer NAME current in the working drawing, adding it when the drawing
// has none of that name (as the LAYER command's Make does).
bool MakeCurrentLayer(const std::string& name, std::string& error) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) {
        error = "CLAYER: no drawing is open";
        return false;
    }
    const std::wstring wide = cad::FromUtf8(name);
    AcDbLayerTable* table = nullptr;
    if (db->getSymbolTable(table, AcDb::kForWrite) != Acad::eOk) {
        error = "CLAYER: the layer table cannot be opened";
        return false;
    }
    AcDbObjectId id;
    Acad::ErrorStatus es = table->getAt(wide.c_str(), id, false);
    if (es != Acad::eOk) {
        auto* record = new AcDbLayerTableRecord();
        record->setName(wide.c_str());
        es = table->add(id, record);
        record->close();  // a record the table refused is in no database: closing frees it
    }
    table->close();
    if (es == Acad::eOk) es = db->setClayer(id);
    if (es != Acad::eOk) {
        error = "CLAYER: \"" + name + "\" cannot be a layer name";
        return false;
    }
    return true;
}

}  // namespace

namespace cad::sysvars {

void Reset() { TheVariables() = Defaults(); }

std::optional<int> ParseDxfOutPrecision(const std::string& value) {
    const std::string lower = fileio::Lower(value);
    if (lower == "binary" || lower == "b") return -1;
    if (lower.empty() || lower.size() > 2) return std::nullopt;
    int places = 0;
    for (char c : lower) {
        if (c < '0' || c > '9') return std::nullopt;
        places = places * 10 + (c - '0');
    }
    if (places > 16) return std::nullopt;
    return places;
}

int DxfOutPrecision() {
    const auto it = TheVariables().find(L"DXFOUTPREC");
    const std::optional<int> precision =
        it == TheVariables().end() ? std::nullopt : ParseDxfOutPrecision(cad::ToUtf8(it->second));
    return precision.value_or(16);
}

bool Get(const std::wstring& name, std::wstring& value) {
    if (IsCurrentLayer(name)) return CurrentLayerName(value);
    if (IsDrawingUnits(name)) {
        const AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
        if (!db) return false;
        value = std::to_wstring(static_cast<int>(db->insunits()));
        return true;
    }
    auto it = TheVariables().find(name);
    if (it == TheVariables().end()) return false;
    value = it->second;
    return true;
}

}  // namespace cad::sysvars

resbuf* acutNewRb(int type) {
    auto* rb = static_cast<resbuf*>(std::calloc(1, sizeof(resbuf)));
    if (!rb) return nullptr;
    rb->restype = static_cast<short>(type);
    return rb;
}

int acutRelRb(resbuf* rb) {
    while (rb) {
        resbuf* next = rb->rbnext;
        if (IsStringType(rb->restype)) std::free(rb->resval.rstring);
        std::free(rb);
        rb = next;
    }
    return RTNORM;
}

int acedGetVar(const wchar_t* name, resbuf* result) {
    if (cad::rec::On()) cad::rec::Add("getvar " + cad::ToUtf8(name ? name : L""));
    if (!name || !result || cad::rec::Fault(cadtest::Fault::SysVarUnreadable)) return RTERROR;
    std::wstring value;
    if (!cad::sysvars::Get(name, value)) return RTERROR;
    // The string belongs to the buffer from now on; acutRelRb frees it.
    auto* copy = static_cast<wchar_t*>(std::malloc((value.size() + 1) * sizeof(wchar_t)));
    if (!copy) return RTERROR;
    std::wmemcpy(copy, value.c_str(), value.size() + 1);
    result->restype = RTSTR;
    result->resval.rstring = copy;
    return RTNORM;
}

namespace cad::host {

bool SetSysVar(const std::string& name, const std::string& value, std::string& error) {
    if (IsDrawingUnits(cad::FromUtf8(name))) return SetDrawingUnits(value, error);
    if (IsCurrentLayer(cad::FromUtf8(name))) return MakeCurrentLayer(value, error);
    auto it = TheVariables().find(cad::FromUtf8(name));
    if (it == TheVariables().end()) {
        error = "unknown system variable \"" + name + "\"";
        return false;
    }
    if (cad::text::EqualNoCase(it->first, L"DXFOUTPREC")) {
        const std::optional<int> precision = cad::sysvars::ParseDxfOutPrecision(value);
        if (!precision) {
            error = "DXFOUTPREC takes 0 to 16 (decimal places) or binary, not \"" + value + "\"";
            return false;
        }
        it->second = *precision < 0 ? L"binary" : std::to_wstring(*precision);
        return true;
    }
    // The view size is checked when it is set, so that a picture never meets
    // a size it cannot draw.
    int width = 0, height = 0;
    if (cad::text::EqualNoCase(it->first, L"SCREENSIZE") && !cad::picture::ParseSize(value, width, height, error))
        return false;
    cad::picture::ViewDirection view = cad::picture::ViewDirection::SouthEastIso;
    if (cad::text::EqualNoCase(it->first, L"PNGVIEW")) {
        if (!cad::picture::ParseView(value, view, error)) return false;
        it->second = cad::FromUtf8(cad::picture::ViewName(view));
        return true;
    }
    it->second = cad::FromUtf8(value);
    return true;
}

}  // namespace cad::host
