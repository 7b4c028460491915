/*
 * Turns a Scan into the bytes of a PIX file: a text header, the points as ASCII or raw binary,
 * then any colour part. FormatPix and BeginPix run the same FormatHeader and WriteBody over an
 * Output, which gathers a string for the first and writes to a descriptor for the second. Output
 * remembers the first write failure, so the formatting code runs on unchecked and BeginPix asks
 * once, after the last Flush. WritePix adds the commit that puts the file in place.
 */
#include "PixWriter.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <vector>

#include "PixColourPart.h"
#include "fileio/file_replacement.h"
#include "fileio/write_all.h"

namespace pix {

namespace {

static_assert(std::endian::native == std::endian::little, "PIX binary bodies are written as this machine holds them");

// Where the bytes go: a file, written in large pieces, or (without one) a
// string that keeps them all.
class Output {
public:
    // The 64 spare bytes let one number and its separator pass the limit before Char flushes, so
    // ASCII numbers do not make the buffer grow.
    explicit Output(int fd = -1) : m_fd(fd) {
        if (m_fd >= 0) m_buffer.reserve(kChunk + 64);
    }

    void Append(const char* data, size_t size) {
        // A large piece skips the buffer; what was buffered goes out first, or the bytes would
        // land out of order.
        if (m_fd >= 0 && size >= kChunk) {
            Flush();
            Write(data, size);
            return;
        }
        m_buffer.append(data, size);
        if (m_buffer.size() >= kChunk) Flush();
    }
    void Append(std::string_view text) { Append(text.data(), text.size()); }
    // The shortest text that reads back as VALUE in the scalar type; nan for a
    // missing point.
    void Number(double value, bool single) {
        // NaN is spelled out here because to_chars may add a sign or more to it.
        if (std::isnan(value)) {
            m_buffer += "nan";
            return;
        }
        char text[32];
        // Narrowing first gives the shorter text: a third is 0.33333334 as float and
        // 0.3333333333333333 as double. A double's shortest form takes at most 24 characters, so
        // the result is not checked for lack of room.
        const std::to_chars_result end = single ? std::to_chars(text, text + sizeof text, static_cast<float>(value))
                                                : std::to_chars(text, text + sizeof text, value);
        m_buffer.append(text, size_t(end.ptr - text));
    }
    void Char(char c) {
        m_buffer += c;
        if (m_buffer.size() >= kChunk) Flush();
    }
    void Flush() {
        // Without a file the buffer is the result itself, so it keeps growing until Take.
        if (m_fd < 0) return;
        Write(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
    }
    int Errno() const { return m_errno; }
    std::string Take() { return std::move(m_buffer); }

private:
    static constexpr size_t kChunk = 1 << 20;

    void Write(const char* data, size_t size) {
        // After a failure later pieces are dropped, so the first error number survives and no
        // bytes are written past a gap.
        if (m_errno == 0) m_errno = fileio::WriteAll(m_fd, data, size);
    }

    int m_fd;
    std::string m_buffer;
    int m_errno = 0;
};

void WriteBinaryNumbers(Output& out, const std::vector<double>& values, bool single) {
    if (!single) {
        out.Append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(double));
        return;
    }
    std::vector<float> chunk;
    constexpr size_t kStep = 1 << 16;
    // Narrows 65536 values at a time, so a large scan needs no second full copy: 100000 values go
    // as 65536 and then 34464.
    for (size_t i = 0; i < values.size(); i += kStep) {
        const size_t n = std::min(kStep, values.size() - i);
        chunk.assign(values.begin() + std::ptrdiff_t(i), values.begin() + std::ptrdiff_t(i + n));
        out.Append(reinterpret_cast<const char*>(chunk.data()), n * sizeof(float));
    }
}

// VALUES as ASCII text, PER_LINE numbers on each line.
void WriteTextNumbers(Output& out, const std::vector<double>& values, size_t perLine, bool single) {
    for (size_t i = 0; i < values.size(); ++i) {
        out.Number(values[i], single);
        // PER_LINE must not be 0. With 3, the values at indices 2, 5 and 8 end their lines.
        out.Char((i + 1) % perLine == 0 ? '\n' : ' ');
    }
}

void WritePoints(Output& out, const Scan& scan, const WriteOptions& options) {
    const bool single = options.scalar == Scalar::Float32;
    if (options.encoding == Encoding::Binary) {
        if (scan.grid) {
            WriteBinaryNumbers(out, scan.points, single);
            return;
        }
        for (const Mesh& mesh : scan.meshes) {
            WriteBinaryNumbers(out, mesh.vertices, single);
            // Indices stay 32-bit whatever the scalar type. Nothing separates vertices, faces or
            // meshes; the counts in the header's mesh lines divide them.
            out.Append(reinterpret_cast<const char*>(mesh.faces.data()), mesh.faces.size() * sizeof(int32_t));
        }
        return;
    }
    if (scan.grid) {
        // The floor of 1 keeps the remainder in WriteTextNumbers from dividing by zero when a
        // height-grid has no columns.
        WriteTextNumbers(out, scan.points, scan.heights ? size_t(std::max(scan.columns, 1)) : 3, single);
        return;
    }
    for (const Mesh& mesh : scan.meshes) {
        WriteTextNumbers(out, mesh.vertices, 3, single);
        for (size_t i = 0; i < mesh.faces.size(); ++i) {
            char text[16];
            out.Append(text, size_t(std::to_chars(text, text + sizeof text, mesh.faces[i]).ptr - text));
            out.Char(i % 4 == 3 ? '\n' : ' ');
        }
    }
}

// The points, then the colour part when the scan has one.
void WriteBody(Output& out, const Scan& scan, const WriteOptions& options) {
    WritePoints(out, scan, options);
    FormatColourPart(scan, options.encoding, [&](std::string_view piece) { out.Append(piece); });
}

// Only printable text without line ends may go into a header line.
bool IsHeaderText(const std::string& text) {
    // Read as unsigned, so the bytes of UTF-8 characters, 0x80 and up, pass instead of turning
    // negative and falling below 0x20.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return false;
    return !text.empty();
}

std::string HeaderNumbers(const char* keyword, const double* values, int count) {
    std::string line = keyword;
    for (int i = 0; i < count; ++i) {
        char text[32];
        line += ' ';
        line.append(text, size_t(std::to_chars(text, text + sizeof text, values[i]).ptr - text));
    }
    return line + "\n";
}

}  // namespace

std::string FormatHeader(const Scan& scan, const WriteOptions& options) {
    const bool binary = options.encoding == Encoding::Binary;
    std::string text = "PIX 1\n";
    text += binary ? "encoding binary\n" : "encoding ascii\n";
    text += !scan.grid ? "kind meshes\n" : scan.heights ? "kind height-grid\n" : "kind point-grid\n";
    if (IsHeaderText(options.units)) text += "units " + options.units + "\n";
    if (IsHeaderText(options.name)) text += "name " + options.name + "\n";
    if (scan.scanner) text += HeaderNumbers("scanner", scan.scanner->data(), 3);
    for (const std::string& comment : options.comments)
        if (IsHeaderText(comment)) text += "comment " + comment + "\n";
    if (scan.grid) text += "rows " + std::to_string(scan.rows) + "\ncolumns " + std::to_string(scan.columns) + "\n";
    if (binary) text += options.scalar == Scalar::Float32 ? "scalar float32\n" : "scalar float64\n";
    if (scan.grid) {
        // Looks at the points themselves, not at scan.missing, so the line agrees with the values
        // the body will hold.
        if (std::any_of(scan.points.begin(), scan.points.end(), [](double v) { return std::isnan(v); }))
            text += "missing nan\n";
        if (scan.heights) text += HeaderNumbers("origin", scan.origin, 3) + HeaderNumbers("spacing", scan.spacing, 2);
    } else {
        text += "meshes " + std::to_string(scan.meshes.size()) + "\n";
        for (const Mesh& mesh : scan.meshes)
            text += "mesh " + std::to_string(mesh.VertexCount()) + " " + std::to_string(mesh.FaceCount()) + "\n";
    }
    bool rgb = false, intensity = false;
    // Starts unset, and is read below only when ColourPartOf reports intensity.
    double limits[2];
    ColourPartOf(scan, rgb, intensity, limits);
    if (rgb || intensity) text += std::string("colour") + (rgb ? " rgb" : "") + (intensity ? " intensity" : "") + "\n";
    if (intensity) text += HeaderNumbers("intensity-limits", limits, 2);
    // Each entry is a whole header line without its line end, which is added here.
    for (const std::string& line : scan.extraHeader) text += line + "\n";
    return text + "end_header\n";
}

std::string FormatPix(const Scan& scan, const WriteOptions& options) {
    Output out;
    out.Append(FormatHeader(scan, options));
    WriteBody(out, scan, options);
    return out.Take();
}

bool WritePix(const Scan& scan, const WriteOptions& options, const std::string& path, std::string& error) {
    fileio::FileReplacement file;
    if (!BeginPix(scan, options, path, file, error)) return false;
    // A failed BeginPix has already set ERROR, so this handles the failure to commit alone.
    if (fileio::Outcome failed = file.Commit()) {
        error = path + ": cannot write: " + failed->reason;
        return false;
    }
    return true;
}

bool BeginPix(const Scan& scan, const WriteOptions& options, const std::string& path, fileio::FileReplacement& file,
              std::string& error) {
    if (fileio::Outcome failed = file.Open(path)) {
        error = path + ": cannot create: " + failed->reason;
        return false;
    }
    Output out(file.Descriptor());
    out.Append(FormatHeader(scan, options));
    WriteBody(out, scan, options);
    // The last piece, under 1 MiB, may still be in the buffer; without this it would be lost, and
    // the check below would miss its failure.
    out.Flush();
    if (out.Errno() != 0) {
        const fileio::FileError failed = file.Error(out.Errno());
        file.Abandon();
        error = path + ": cannot write: " + failed.reason;
        return false;
    }
    return true;
}

}  // namespace pix
