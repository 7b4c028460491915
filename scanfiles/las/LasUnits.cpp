// The linear unit of a LAS file's coordinate system. The records of user id
// "LASF_Projection" describe it: the GeoTIFF key directory (record 34735:
// 16-bit numbers, four of a header, then four per key: its id, where its
// value lies (0: in the key itself), a count and the value), whose
// ProjLinearUnitsGeoKey (3076) names the unit by its EPSG code; or OGC WKT
// (record 2112), whose projected system's UNIT (LENGTHUNIT in WKT 2) gives
// its length in metres.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <utility>

#include "LasFile.h"

namespace scanfiles::las {

namespace {

constexpr uint16_t kGeoKeys = 34735;
constexpr uint16_t kWkt = 2112;
constexpr const char kProjection[] = "LASF_Projection";
// Bit 4 of the global encoding: the coordinate system is given as WKT.
constexpr uint16_t kWktBit = 1 << 4;

struct Units {
    std::string units;  // "m", "ft", "us-ft", or "unitless" with a note
    std::string note;
};

Units Unknown(const std::string& note) { return {"unitless", note}; }

std::optional<std::string> UnitOfFactor(double metres) {
    const double kUsFoot = 1200.0 / 3937.0;
    if (std::fabs(metres - 1) < 1e-9) return "m";
    if (std::fabs(metres - 0.3048) < 1e-9) return "ft";
    if (std::fabs(metres - kUsFoot) < 1e-9) return "us-ft";
    return std::nullopt;
}

Units FromGeoKeys(std::string_view data, const std::string& name) {
    auto at = [&](size_t i) { return U16(data.data() + 2 * i); };
    if (data.size() < 8 || at(3) > (data.size() - 8) / 8)
        return Unknown(name + ": the GeoTIFF key directory is damaged: its units are unknown");
    std::optional<uint16_t> model, geographic, projected, linear;
    for (size_t k = 0; k < at(3); ++k) {
        const size_t key = 4 + 4 * k;
        if (at(key + 1) != 0) continue;  // a value held elsewhere: none of the keys read here
        const uint16_t value = at(key + 3);
        switch (at(key)) {
            case 1024:
                model = value;
                break;
            case 2048:
                geographic = value;
                break;
            case 3072:
                projected = value;
                break;
            case 3076:
                linear = value;
                break;
        }
    }
    if (linear) {
        if (*linear == 9001) return {"m", ""};
        if (*linear == 9002) return {"ft", ""};
        if (*linear == 9003) return {"us-ft", ""};
        return Unknown(name + ": the coordinate system's linear unit (EPSG " + std::to_string(*linear) +
                       ") is not metre, foot or US survey foot: its units are unknown");
    }
    if (projected)
        return Unknown(name + ": the projected coordinate system EPSG:" + std::to_string(*projected) +
                       " is named without its linear unit: its units are unknown");
    if (geographic || model == 2)
        return Unknown(name + ": the coordinates are geographic (degrees), not lengths: read as unitless");
    return Unknown(name + ": the GeoTIFF key directory names no linear unit: its units are unknown");
}

// The WKT's nodes: KEYWORD[...] (or KEYWORD(...)), found outside quoted text.
class Wkt {
public:
    explicit Wkt(std::string_view text) : m_text(text) {}

    // The extent [begin, end) of the first node of one of KEYWORDS within
    // [FROM, TO), or nothing.
    std::optional<std::pair<size_t, size_t>> Find(std::initializer_list<std::string_view> keywords, size_t from,
                                                  size_t to) const {
        std::optional<std::pair<size_t, size_t>> last;
        ForEachNode(from, to, [&](std::string_view word, size_t begin, size_t end) {
            for (std::string_view k : keywords)
                if (Equal(word, k) && !last) last = std::make_pair(begin, end);
        });
        return last;
    }
    // The extent of the last node of one of KEYWORDS within [FROM, TO).
    std::optional<std::pair<size_t, size_t>> Last(std::initializer_list<std::string_view> keywords, size_t from,
                                                  size_t to) const {
        std::optional<std::pair<size_t, size_t>> last;
        ForEachNode(from, to, [&](std::string_view word, size_t begin, size_t end) {
            for (std::string_view k : keywords)
                if (Equal(word, k)) last = std::make_pair(begin, end);
        });
        return last;
    }
    // The number after the node's first (quoted) value: a unit's length in metres.
    std::optional<double> Factor(std::pair<size_t, size_t> node) const {
        const std::string_view body = m_text.substr(node.first, node.second - node.first);
        size_t quote = body.find('"');
        if (quote == std::string_view::npos) return std::nullopt;
        quote = body.find('"', quote + 1);
        const size_t comma = quote == std::string_view::npos ? quote : body.find(',', quote);
        if (comma == std::string_view::npos) return std::nullopt;
        const std::string number(body.substr(comma + 1, body.size() - comma - 1));
        char* end = nullptr;
        const double value = std::strtod(number.c_str(), &end);
        if (end == number.c_str() || !std::isfinite(value)) return std::nullopt;
        return value;
    }
    size_t Size() const { return m_text.size(); }

private:
    static bool Equal(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
        return true;
    }
    static bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

    // Calls VISIT(keyword, begin, end) for each node starting within [FROM, TO).
    template <class Visit>
    void ForEachNode(size_t from, size_t to, Visit visit) const {
        bool quoted = false;
        for (size_t i = from; i < to && i < m_text.size(); ++i) {
            const char c = m_text[i];
            if (c == '"') quoted = !quoted;
            if (quoted || (c != '[' && c != '(')) continue;
            size_t start = i;
            while (start > from && IsWordChar(m_text[start - 1])) --start;
            if (start == i) continue;
            visit(m_text.substr(start, i - start), start, End(i));
        }
    }
    // Where the node opened at OPEN ends (past its closing bracket).
    size_t End(size_t open) const {
        int depth = 0;
        bool quoted = false;
        for (size_t i = open; i < m_text.size(); ++i) {
            const char c = m_text[i];
            if (c == '"') quoted = !quoted;
            if (quoted) continue;
            if (c == '[' || c == '(') ++depth;
            if ((c == ']' || c == ')') && --depth == 0) return i + 1;
        }
        return m_text.size();
    }

    std::string_view m_text;
};

Units FromWkt(std::string_view data, const std::string& name) {
    const Wkt wkt(data.substr(0, data.find('\0')));
    // The horizontal system: the projected one (within a compound one, where a
    // vertical system with a unit of its own follows it).
    const auto projected = wkt.Find({"PROJCS", "PROJCRS", "PROJECTEDCRS"}, 0, wkt.Size());
    if (!projected) {
        if (wkt.Find({"GEOGCS", "GEOGCRS", "GEOGRAPHICCRS", "GEODCRS", "GEODETICCRS"}, 0, wkt.Size()))
            return Unknown(name + ": the coordinates are geographic (degrees), not lengths: read as unitless");
        return Unknown(name + ": the coordinate system's WKT names no projected system: its units are unknown");
    }
    // Its own unit comes after its base system's and its parameters' units.
    const auto unit = wkt.Last({"UNIT", "LENGTHUNIT"}, projected->first + 1, projected->second);
    const std::optional<double> metres = unit ? wkt.Factor(*unit) : std::nullopt;
    if (!metres) return Unknown(name + ": the projected coordinate system names no linear unit: its units are unknown");
    if (const std::optional<std::string> units = UnitOfFactor(*metres)) return {*units, ""};
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", *metres);
    return Unknown(name + ": the coordinate system's linear unit (" + text +
                   " m) is not metre, foot or US survey foot: its units are unknown");
}

}  // namespace

std::string UnitsOf(const Header& header, const std::vector<Record>& records, const std::string& name,
                    std::string& note) {
    const Record *geoKeys = nullptr, *wkt = nullptr;
    for (const Record& r : records) {
        if (r.userId != kProjection) continue;
        if (r.recordId == kGeoKeys && !geoKeys) geoKeys = &r;
        if (r.recordId == kWkt && !wkt) wkt = &r;
    }
    Units units = Unknown(name + ": the file names no coordinate system: its units are unknown (unitless)");
    if (wkt && (!geoKeys || (header.globalEncoding & kWktBit)))
        units = FromWkt(wkt->data, name);
    else if (geoKeys)
        units = FromGeoKeys(geoKeys->data, name);
    note = units.note;
    return units.units;
}

}  // namespace scanfiles::las
