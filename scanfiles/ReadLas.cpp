// LAS points: each record's X, Y and Z (32-bit integers, times the header's
// scale plus its offset, in doubles), intensity, class and, in formats 2, 3,
// 5, 7, 8 and 10, colour (16-bit red, green and blue). Return numbers, times,
// scan angles and the rest of a record are read past. A record longer than its
// format carries extra bytes, skipped.
//
// Two passes over the records: the first finds the largest colour value and
// counts the points of each class, so that the second sets aside exactly the
// points kept; the points are read from the file's bytes where they lie.
#include <algorithm>

#include "ClassFilter.h"
#include "ScanReaders.h"
#include "las/LasFile.h"

namespace scanfiles {

namespace {

// Where a record of each point format holds its class and its colour (0: none).
struct Layout {
    unsigned classAt;
    unsigned classMask;
    unsigned colourAt;
};

Layout LayoutOf(unsigned format) {
    // Formats 0 to 5 keep the class in the low 5 bits of byte 15; 6 to 10 a
    // whole byte, 16.
    static constexpr unsigned kColourAt[] = {0, 0, 20, 28, 0, 28, 0, 30, 30, 0, 30};
    return format <= 5 ? Layout{15, 0x1F, kColourAt[format]} : Layout{16, 0xFF, kColourAt[format]};
}

// Points read between two reports of progress.
constexpr uint64_t kProgressPoints = 1 << 16;

// A 16-bit colour value as a byte, rounded.
uint8_t Scaled(uint16_t value) { return uint8_t((uint32_t(value) * 255 + 32767) / 65535); }

class LasReader {
public:
    LasReader(std::string_view bytes, const std::string& name, const ReadSettings& settings)
        : m_bytes(bytes), m_name(name), m_settings(settings), m_filter(settings) {}

    bool Read(Scan& scan, std::string& error) {
        std::vector<las::Record> records;
        if (!las::ReadHeader(m_bytes, m_name, m_header, records, error)) return false;
        if (m_header.pointCount == 0) {
            error = m_name + ": holds no points";
            return false;
        }
        m_layout = LayoutOf(m_header.pointFormat);
        const uint64_t kept = Survey();
        if (kept == 0) {
            error = m_filter.NoneKept(m_name, m_header.pointCount);
            return false;
        }
        if (kept > uint64_t(INT32_MAX)) {
            error = m_name + ": " + std::to_string(kept) + " points are more than a PIX mesh holds (" +
                    std::to_string(INT32_MAX) + ")";
            return false;
        }
        std::string unitsNote;
        scan.units = las::UnitsOf(m_header, records, m_name, unitsNote);
        if (!unitsNote.empty()) scan.notes.push_back(unitsNote);
        Mesh mesh;
        ReadPoints(mesh, size_t(kept));
        if (m_filter.Active()) scan.notes.push_back(m_filter.Note(m_name));
        if (m_colourBytes) scan.notes.push_back(m_name + ": its colours never exceed 255: read as 8-bit values");
        if (m_noColour) scan.notes.push_back(m_name + ": every colour is 0: the file records none, and none is kept");
        if (mesh.colours.intensity.empty())
            scan.notes.push_back(m_name + ": every intensity is 0: the file records none, and none is kept");
        scan.needsDoubles = true;
        scan.meshes.push_back(std::move(mesh));
        return true;
    }

private:
    const char* Record(uint64_t i) const { return m_bytes.data() + m_header.pointOffset + i * m_header.recordLength; }
    unsigned ClassOf(const char* record) const { return uint8_t(record[m_layout.classAt]) & m_layout.classMask; }

    // The first pass: the points of each class, whether any colour exceeds
    // 255 and whether any intensity is other than 0. Answers how many points
    // are kept.
    uint64_t Survey() {
        uint64_t perClass[256] = {};
        uint16_t largest = 0;
        for (uint64_t i = 0; i < m_header.pointCount; ++i) {
            const char* r = Record(i);
            ++perClass[ClassOf(r)];
            m_intensity = m_intensity || las::U16(r + 12) != 0;
            if (m_layout.colourAt)
                largest = std::max({largest, las::U16(r + m_layout.colourAt), las::U16(r + m_layout.colourAt + 2),
                                    las::U16(r + m_layout.colourAt + 4)});
        }
        // Colours all 0 are none recorded (a writer's zeros), not black.
        m_noColour = m_layout.colourAt != 0 && largest == 0;
        if (m_noColour) m_layout.colourAt = 0;
        m_colourBytes = m_layout.colourAt != 0 && largest <= 255;
        uint64_t kept = 0;
        for (unsigned c = 0; c < 256; ++c)
            if (m_filter.Keeps(c)) kept += perClass[c];
        return kept;
    }

    void ReadPoints(Mesh& mesh, size_t kept) {
        mesh.vertices.resize(kept * 3);
        if (m_layout.colourAt) mesh.colours.rgb.resize(kept * 3);
        if (m_intensity) mesh.colours.intensity.resize(kept);
        const las::Header& h = m_header;
        uint16_t lowest = UINT16_MAX, highest = 0;
        size_t k = 0;
        for (uint64_t i = 0; i < h.pointCount; ++i) {
            if (i % kProgressPoints == 0) ON_ReportProgress(m_settings.progress, size_t(i), size_t(h.pointCount));
            const char* r = Record(i);
            if (!m_filter.Keep(ClassOf(r))) continue;
            double* xyz = &mesh.vertices[k * 3];
            for (int a = 0; a < 3; ++a) xyz[a] = double(las::I32(r + 4 * a)) * h.scale[a] + h.offset[a];
            if (m_intensity) {
                const uint16_t intensity = las::U16(r + 12);
                mesh.colours.intensity[k] = float(intensity);
                lowest = std::min(lowest, intensity);
                highest = std::max(highest, intensity);
            }
            if (m_layout.colourAt)
                for (int c = 0; c < 3; ++c) {
                    const uint16_t value = las::U16(r + m_layout.colourAt + 2 * c);
                    mesh.colours.rgb[k * 3 + c] = m_colourBytes ? uint8_t(value) : Scaled(value);
                }
            ++k;
        }
        ON_ReportProgress(m_settings.progress, size_t(h.pointCount), size_t(h.pointCount));
        // LAS states no intensity limits a scanner could record: the values'
        // own range is taken (from 0 where they are all one value, to 1 at least).
        if (m_intensity) {
            mesh.colours.intensityLimits[0] = lowest < highest ? lowest : 0;
            mesh.colours.intensityLimits[1] = std::max<double>(highest, mesh.colours.intensityLimits[0] + 1);
        }
    }

    std::string_view m_bytes;
    const std::string& m_name;
    const ReadSettings& m_settings;
    ClassFilter m_filter;
    las::Header m_header;
    Layout m_layout{};
    bool m_colourBytes = false;
    bool m_noColour = false;
    bool m_intensity = false;
};

}  // namespace

bool ReadLas(std::string_view bytes, const std::string& name, const ReadSettings& settings, std::vector<Scan>& scans,
             std::string& error) {
    Scan scan;
    if (!LasReader(bytes, name, settings).Read(scan, error)) return false;
    scans.push_back(std::move(scan));
    return true;
}

}  // namespace scanfiles
