/*
 * Finds, reads and writes the colours that follow a body. For reading, FindColourPart gives the
 * offset that ReadColourPart starts from; that one sizes the arrays from the header and lets the
 * ASCII or the binary reader fill them. For writing, FormatColourPart asks ColourPartOf what the
 * scan can offer and emits just that. Both directions go through the grids or meshes twice, first
 * for rgb and then for intensity, and the two orders must stay the same.
 */
#include "PixColourPart.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "PixAsciiValues.h"
#include "PixLittleEndian.h"

namespace pix {

namespace {

constexpr std::string_view kMarker = "colours";

// The grids' and meshes' point counts, in the part's order.
std::vector<size_t> PointCounts(const Header& header) {
    // A grid counts as a single entry, so the readers can loop over entries without asking for the
    // kind.
    if (header.kind != Kind::Meshes) return {size_t(header.rows) * size_t(header.columns)};
    std::vector<size_t> counts;
    for (const MeshSize& mesh : header.meshes) counts.push_back(size_t(mesh.vertices));
    return counts;
}

// The colours of each grid or mesh of SCAN, in the part's order.
std::vector<const PointColours*> ScanColours(const Scan& scan, std::vector<size_t>& counts) {
    // The pointers lead into SCAN, which must outlive them. COUNTS is appended to, so it has to
    // come in empty for its indices to match those of the result.
    std::vector<const PointColours*> colours;
    if (scan.grid) {
        colours.push_back(&scan.colours);
        counts.push_back(size_t(scan.rows) * size_t(scan.columns));
    }
    for (const Mesh& mesh : scan.meshes) {
        // A scan with a grid is written as that grid alone; its meshes are passed over.
        if (scan.grid) break;
        colours.push_back(&mesh.colours);
        counts.push_back(mesh.VertexCount());
    }
    return colours;
}

// The array sizes set by ReadColourPart decide how many numbers are read. LINE is the file line of
// PART's first byte, which the error messages count on from.
bool ReadAsciiPart(std::string_view part, int line, const Header& header, std::vector<PointColours>& colours,
                   std::string& error) {
    const uint64_t total = header.ColourPointCount();
    // With rgb and intensity, 10 points make 10 * (3 + 1) = 40 values.
    AsciiValues values(part, line, total * ((header.rgb ? 3 : 0) + (header.intensity ? 1 : 0)));
    if (header.rgb)
        for (PointColours& c : colours)
            for (uint8_t& byte : c.rgb) {
                int64_t v = 0;
                if (!values.NextWhole(v, error)) return false;
                // Tested while still 64 bits wide: narrowed first, 256 would pass as 0.
                if (v < 0 || v > 255)
                    return values.Fail("colour " + std::to_string(v) + " is not from 0 to 255", error);
                byte = uint8_t(v);
            }
    if (header.intensity)
        for (PointColours& c : colours)
            for (float& value : c.intensity) {
                double v = 0;
                if (!values.NextDecimal(v, error)) return false;
                value = float(v);
            }
    // Numbers left over after the last expected one are an error, not ignored.
    return values.Finish(error);
}

// OFFSET is the file position of AT. Both must advance by the same amount at each step, or the
// error would name the wrong byte.
bool ReadBinaryPart(const char* at, size_t offset, const Header& header, std::vector<PointColours>& colours,
                    std::string& error) {
    if (header.rgb)
        for (PointColours& c : colours) {
            std::memcpy(c.rgb.data(), at, c.rgb.size());
            at += c.rgb.size();
            offset += c.rgb.size();
        }
    if (header.intensity)
        for (PointColours& c : colours)
            for (float& value : c.intensity) {
                value = LoadLittleEndian<float>(at);
                // The bytes can spell any float, NaN and infinities included, so the value is
                // tested after loading.
                if (!std::isfinite(value)) {
                    error = "byte offset " + std::to_string(offset) + ": intensity is not finite";
                    return false;
                }
                at += 4;
                offset += 4;
            }
    return true;
}

}  // namespace

bool FindColourPart(std::string_view file, const Header& header, size_t& bodyEnd, std::string& error) {
    // Without a colour part the body runs to the end of the file.
    bodyEnd = file.size();
    if (!header.rgb && !header.intensity) return true;
    if (header.encoding == Encoding::Binary) {
        const uint64_t bytes = header.BinaryColourBytes();
        // A file too short for its colour part is found short in its body.
        if (file.size() - header.bodyOffset >= bytes) bodyEnd = file.size() - size_t(bytes);
        return true;
    }
    // The part holds only numbers, so its line is the last `colours` of the file.
    for (size_t at = file.rfind(kMarker); at != std::string_view::npos && at >= header.bodyOffset;
         at = at == 0 ? std::string_view::npos : file.rfind(kMarker, at - 1)) {
        const size_t end = at + kMarker.size();
        // The word counts only as a whole line, so the byte before it and the byte after it are
        // checked; a carriage return may end the line too.
        const bool lineStart = at == header.bodyOffset || file[at - 1] == '\n';
        const bool lineEnd = end == file.size() || file[end] == '\n' || file[end] == '\r';
        if (lineStart && lineEnd) {
            bodyEnd = at;
            return true;
        }
    }
    error = "the header says 'colour', but no line 'colours' follows the body";
    return false;
}

bool ReadColourPart(std::string_view file, const Header& header, size_t bodyEnd, std::vector<PointColours>& colours,
                    std::string& error) {
    // On failure COLOURS keeps its entries, filled up to the value at fault.
    colours.clear();
    if (!header.rgb && !header.intensity) return true;
    for (size_t count : PointCounts(header)) {
        PointColours& c = colours.emplace_back();
        if (header.rgb) c.rgb.resize(3 * count);
        if (header.intensity) c.intensity.resize(count);
        c.intensityLimits[0] = header.intensityLimits[0];
        c.intensityLimits[1] = header.intensityLimits[1];
    }
    if (header.encoding == Encoding::Binary)
        return ReadBinaryPart(file.data() + bodyEnd, bodyEnd, header, colours, error);
    const std::string_view before = file.substr(0, bodyEnd);
    int line = 1;
    for (char c : before) line += c == '\n';
    size_t start = file.find('\n', bodyEnd);
    // A marker that ends the file without a line end leaves an empty part, and reading the first
    // value then fails.
    start = start == std::string_view::npos ? file.size() : start + 1;
    return ReadAsciiPart(file.substr(start), line + 1, header, colours, error);
}

void ColourPartOf(const Scan& scan, bool& rgb, bool& intensity, double* limits) {
    std::vector<size_t> counts;
    const std::vector<const PointColours*> colours = ScanColours(scan, counts);
    // Starts from true when there is something to check; a single grid or mesh whose array has the
    // wrong size then turns the flag off for the whole scan.
    rgb = intensity = !colours.empty();
    for (size_t i = 0; i < colours.size(); ++i) {
        rgb &= colours[i]->rgb.size() == 3 * counts[i];
        intensity &= colours[i]->intensity.size() == counts[i];
    }
    // A set of meshes of no vertex at all has no colour to keep.
    size_t points = 0;
    for (size_t n : counts) points += n;
    if (points == 0) rgb = intensity = false;
    // A scan with neither grid nor meshes gets the limits 0 and 1. Equal limits such as 5 and 5
    // become 5 and 6 below, because the header parser refuses a lower limit that is not below the
    // upper.
    limits[0] = colours.empty() ? 0 : colours[0]->intensityLimits[0];
    limits[1] = colours.empty() ? 1 : colours[0]->intensityLimits[1];
    // Intensities all alike: limits around them that a header can hold.
    if (!(limits[0] < limits[1])) limits[1] = limits[0] + 1;
}

// Writes nothing, not even the marker line, when ColourPartOf finds neither rgb nor intensity.
void FormatColourPart(const Scan& scan, Encoding encoding, const std::function<void(std::string_view)>& write) {
    bool rgb = false, intensity = false;
    double limits[2];
    ColourPartOf(scan, rgb, intensity, limits);
    if (!rgb && !intensity) return;
    std::vector<size_t> counts;
    const std::vector<const PointColours*> colours = ScanColours(scan, counts);
    if (encoding == Encoding::Binary) {
        for (const PointColours* c : colours)
            if (rgb) write(std::string_view(reinterpret_cast<const char*>(c->rgb.data()), c->rgb.size()));
        for (const PointColours* c : colours)
            if (intensity)
                write(std::string_view(reinterpret_cast<const char*>(c->intensity.data()),
                                       c->intensity.size() * sizeof(float)));
        return;
    }
    std::string text = std::string(kMarker) + "\n";
    // Gathers small numbers into one string and hands it on once it reaches 1 MiB, so WRITE is not
    // called for each number. The last call passes true to send what remains.
    auto flush = [&](bool always) {
        if (!always && text.size() < (1 << 20)) return;
        write(text);
        text.clear();
    };
    char number[32];
    for (const PointColours* c : colours)
        for (size_t i = 0; rgb && i < c->rgb.size(); ++i) {
            text.append(number,
                        size_t(std::to_chars(number, number + sizeof number, unsigned(c->rgb[i])).ptr - number));
            // Indices 0, 1 and 2 are one point's r, g and b: two blanks, then a line end, which
            // gives one point per line.
            text += i % 3 == 2 ? '\n' : ' ';
            flush(false);
        }
    for (const PointColours* c : colours)
        for (size_t i = 0; intensity && i < c->intensity.size(); ++i) {
            // Without a precision, to_chars gives the shortest text that reads back as the same
            // float.
            text.append(number, size_t(std::to_chars(number, number + sizeof number, c->intensity[i]).ptr - number));
            text += '\n';
            flush(false);
        }
    flush(true);
}

}  // namespace pix
