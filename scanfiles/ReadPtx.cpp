// Leica PTX: per scan, the number of columns and of rows, the scanner's
// registered position and its X, Y and Z axes (a line of three numbers each),
// a 4 x 4 transformation (four lines of four numbers, applied to a point as a
// row vector: p' = [x y z 1] M), then columns x rows point lines, column by
// column, each "x y z" with an optional intensity and colour. A point at 0 0 0
// is one the scanner did not measure.
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "ScanReaders.h"
#include "TextScan.h"

namespace scanfiles {

namespace {

class PtxReader {
public:
    PtxReader(std::string_view bytes, const std::string& name) : m_lines(bytes), m_name(name) {}

    bool Read(std::vector<Scan>& scans, std::string& error) {
        std::string_view line;
        while (true) {
            // Blank lines may stand between scans and at the end.
            bool found = false;
            while (m_lines.Next(line))
                if (!IsEmptyLine(line)) {
                    found = true;
                    break;
                }
            if (!found) break;
            Scan scan;
            if (!ReadScan(line, scan)) {
                error = m_error;
                return false;
            }
            scans.push_back(std::move(scan));
        }
        if (scans.empty()) {
            error = m_name + ": holds no scan";
            return false;
        }
        return true;
    }

private:
    bool Fail(const std::string& what) {
        m_error = AtLine(m_name, m_lines.Number(), what);
        return false;
    }

    bool ReadSide(std::string_view line, const char* what, int& side) {
        FieldReader fields(line);
        std::string_view field;
        int64_t value = 0;
        if (!fields.Next(field) || !pix::ParseFieldWhole(field, value) || !fields.AtEnd())
            return Fail(std::string("expected the number of ") + what + ", found " + Quote(line));
        if (value < 1 || value > kMaxGridSide)
            return Fail(std::string("the number of ") + what + " " + std::to_string(value) + " is not from 1 to " +
                        std::to_string(kMaxGridSide));
        side = static_cast<int>(value);
        return true;
    }

    bool NextLine(std::string_view& line, const char* what) {
        if (m_lines.Next(line)) return true;
        m_error = m_name + ": line " + std::to_string(m_lines.Number() + 1) + ": the file ends before " + what;
        return false;
    }

    // A header line of exactly COUNT numbers.
    bool ReadNumbers(const char* what, double* values, int count) {
        std::string_view line, field;
        if (!NextLine(line, what)) return false;
        FieldReader fields(line);
        for (int i = 0; i < count; ++i) {
            if (!fields.Next(field))
                return Fail(std::string("the ") + what + " needs " + std::to_string(count) + " numbers");
            if (!pix::ParseFieldNumber(field, values[i]))
                return Fail(std::string("the ") + what + " holds " + Quote(field) + ", not a number");
        }
        if (!fields.AtEnd())
            return Fail(std::string("the ") + what + " has more than " + std::to_string(count) + " numbers");
        return true;
    }

    static void AppendTriple(std::string& text, const char* key, const double* v) {
        text += key;
        for (int i = 0; i < 3; ++i) {
            char buffer[32];
            auto r = std::to_chars(buffer, buffer + sizeof buffer, v[i]);
            text += ' ';
            text.append(buffer, r.ptr);
        }
    }

    bool ReadScan(std::string_view firstLine, Scan& scan) {
        std::string_view line;
        if (!ReadSide(firstLine, "columns", scan.columns)) return false;
        if (!NextLine(line, "the number of rows") || !ReadSide(line, "rows", scan.rows)) return false;
        double position[3], axes[3][3], matrix[4][4];
        if (!ReadNumbers("scanner position", position, 3) || !ReadNumbers("scanner X axis", axes[0], 3) ||
            !ReadNumbers("scanner Y axis", axes[1], 3) || !ReadNumbers("scanner Z axis", axes[2], 3))
            return false;
        for (int r = 0; r < 4; ++r)
            if (!ReadNumbers("transformation row", matrix[r], 4)) return false;

        // Every point takes a line of at least "0 0 0": a count beyond what the
        // rest of the file can hold is refused before anything is set aside.
        const int64_t count = int64_t(scan.rows) * scan.columns;
        if (count > int64_t(m_lines.Remaining() / 6 + 1))
            return Fail("the scan claims " + std::to_string(scan.columns) + " x " + std::to_string(scan.rows) +
                        " points, more than the rest of the file can hold");
        scan.grid = true;
        scan.points.resize(size_t(count) * 3);
        std::string position_text;
        AppendTriple(position_text, "x-scanner-position", position);
        std::string axes_text = "x-scanner-axes";
        for (auto& axis : axes) AppendTriple(axes_text, "", axis);
        scan.extraHeader = {position_text, axes_text};
        // Where the scanner stood, in the points' coordinates: the header's
        // registered position, which a registered file repeats as the
        // matrix's translation; a header that leaves it at the origin has the
        // scanner where the matrix takes the scanner's own origin.
        std::array<double, 3> scanner{position[0], position[1], position[2]};
        if (position[0] == 0 && position[1] == 0 && position[2] == 0)
            scanner = {matrix[3][0], matrix[3][1], matrix[3][2]};
        scan.scanner = scanner;

        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (int c = 0; c < scan.columns; ++c) {
            for (int r = 0; r < scan.rows; ++r) {
                if (!NextLine(line, "all its points are listed")) return false;
                double p[7];
                int fields = 0;
                if (!ReadPoint(line, p, fields)) return false;
                const size_t index = size_t(r) * scan.columns + c;
                KeepValues(scan, index, p, fields);
                double* out = &scan.points[index * 3];
                if (p[0] == 0 && p[1] == 0 && p[2] == 0) {
                    out[0] = out[1] = out[2] = nan;
                    scan.missing = true;
                    continue;
                }
                for (int k = 0; k < 3; ++k) {
                    out[k] = p[0] * matrix[0][k] + p[1] * matrix[1][k] + p[2] * matrix[2][k] + matrix[3][k];
                    if (!std::isfinite(out[k]))
                        return Fail("the transformation takes this point beyond the range of numbers");
                }
            }
        }
        return true;
    }

    // The intensity and colour of point INDEX, from the FIELDS values of its
    // line: the first point line says which the scan has; a later line
    // holding less leaves the rest 0.
    void KeepValues(Scan& scan, size_t index, const double* p, int fields) {
        const bool intensity = fields == 4 || fields == 5 || fields == 7;
        const bool rgb = fields >= 6;
        if (index == 0) {
            const size_t count = size_t(scan.rows) * size_t(scan.columns);
            if (intensity) scan.colours.intensity.resize(count);
            if (rgb) scan.colours.rgb.resize(count * 3);
        }
        if (intensity && !scan.colours.intensity.empty()) scan.colours.intensity[index] = float(p[3]);
        if (rgb && !scan.colours.rgb.empty())
            for (int k = 0; k < 3; ++k) {
                const double v = p[fields - 3 + k];
                scan.colours.rgb[index * 3 + size_t(k)] = v <= 0 ? 0 : v >= 255 ? 255 : uint8_t(std::lround(v));
            }
    }

    // x y z, then up to four more numbers (intensity, colour): P holds them.
    bool ReadPoint(std::string_view line, double* p, int& count) {
        const char* at = line.data();
        const char* end = at + line.size();
        int fields = 0;
        while (true) {
            while (at != end && IsBlank(*at)) ++at;
            if (at == end) break;
            const char* start = at;
            while (at != end && !IsBlank(*at)) ++at;
            std::string_view field(start, size_t(at - start));
            if (fields >= 7) return Fail("a point line holds more than 7 numbers");
            if (!pix::ParseFieldNumber(field, p[fields]))
                return Fail(std::string(fields < 3 ? "point coordinate " : "point value ") + Quote(field) +
                            " is not a number");
            ++fields;
        }
        if (fields < 3) return Fail("a point line needs x, y and z, found " + Quote(line));
        // An intensity (the fourth number of 4, 5 or 7) is kept in single
        // precision, as PIX stores it.
        if ((fields == 4 || fields == 5 || fields == 7) && !(std::fabs(p[3]) <= std::numeric_limits<float>::max()))
            return Fail("point intensity " + Quote(line) + " is beyond the range of an intensity");
        count = fields;
        return true;
    }

    LineReader m_lines;
    const std::string& m_name;
    std::string m_error;
};

}  // namespace

bool ReadPtx(std::string_view bytes, const std::string& name, std::vector<Scan>& scans, std::string& error) {
    std::vector<Scan> read;
    if (!PtxReader(bytes, name).Read(read, error)) return false;
    for (Scan& scan : read) scans.push_back(std::move(scan));
    return true;
}

}  // namespace scanfiles
