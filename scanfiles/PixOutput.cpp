/*
 * Turns a Scan into a PIX file: FormatHeader makes the text header, WriteBody sends the numbers
 * after it, and both go through Output's buffer to the descriptor of a replacement file. Output
 * remembers a write error instead of returning it, so WritePix flushes, looks once and then
 * commits or abandons. Header and body must agree on kind, encoding and number width, because the
 * body carries no marks of its own.
 */
#include "PixOutput.h"

#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <vector>

#include "fileio/file_replacement.h"

namespace scanfiles {

namespace {

static_assert(std::endian::native == std::endian::little, "PIX binary bodies are written as this machine holds them");

// Asked by both the header's scalar line and the body, so that the width stated is the width
// written.
bool Float32Body(const Scan& scan) { return !scan.needsDoubles; }

// An output file that gathers bytes and writes them in large pieces.
class Output {
public:
    // The spare 64 bytes let a number run past the chunk size without the buffer growing.
    explicit Output(int fd) : m_fd(fd) { m_buffer.reserve(kChunk + 64); }

    void Append(const char* data, size_t size) {
        // A large block is written straight from the caller's memory; flushing first keeps the
        // bytes in order.
        if (size >= kChunk) {
            Flush();
            Write(data, size);
            return;
        }
        m_buffer.append(data, size);
        if (m_buffer.size() >= kChunk) Flush();
    }
    void Append(std::string_view text) { Append(text.data(), text.size()); }
    void Number(double value) {
        // to_chars may write a NaN with a sign or a payload; this gives the one spelling that
        // "missing nan" announces.
        if (std::isnan(value)) {
            m_buffer += "nan";
            return;
        }
        // The shortest form of a double takes at most 24 characters. No flush is checked for here:
        // the Char that follows each number does that.
        char text[32];
        m_buffer.append(text, size_t(std::to_chars(text, text + sizeof text, value).ptr - text));
    }
    void Char(char c) {
        m_buffer += c;
        if (m_buffer.size() >= kChunk) Flush();
    }
    void Flush() {
        Write(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
    }
    int Errno() const { return m_errno; }

private:
    static constexpr size_t kChunk = 1 << 20;

    void Write(const char* data, size_t size) {
        // write may take only part of the data, so the loop goes on with the rest. After an error
        // every later call does nothing, which keeps the first errno.
        while (size > 0 && m_errno == 0) {
            ssize_t n = ::write(m_fd, data, size);
            if (n < 0) {
                if (errno == EINTR) continue;
                m_errno = errno;
                return;
            }
            data += n;
            size -= size_t(n);
        }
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
    // Doubles are narrowed in steps of 65536, so no second copy of the whole array is needed:
    // 70000 values go out as 65536 and then 4464.
    std::vector<float> chunk;
    constexpr size_t kStep = 1 << 16;
    for (size_t i = 0; i < values.size(); i += kStep) {
        const size_t n = std::min(kStep, values.size() - i);
        chunk.assign(values.begin() + i, values.begin() + i + n);
        out.Append(reinterpret_cast<const char*>(chunk.data()), n * sizeof(float));
    }
}

void WriteBody(Output& out, const Scan& scan, Encoding encoding) {
    const bool single = Float32Body(scan);
    if (encoding == Encoding::Binary) {
        // A grid scan writes its points alone; its meshes are not looked at, just as in the
        // header.
        if (scan.grid) {
            WriteBinaryNumbers(out, scan.points, single);
            return;
        }
        for (const Mesh& mesh : scan.meshes) {
            WriteBinaryNumbers(out, mesh.vertices, single);
            out.Append(reinterpret_cast<const char*>(mesh.faces.data()), mesh.faces.size() * sizeof(int32_t));
        }
        return;
    }
    auto triples = [&](const std::vector<double>& values) {
        for (size_t i = 0; i < values.size(); ++i) {
            out.Number(values[i]);
            // Three coordinates to a line: the third, where i % 3 is 2, ends it.
            out.Char(i % 3 == 2 ? '\n' : ' ');
        }
    };
    if (scan.grid) {
        triples(scan.points);
        return;
    }
    for (const Mesh& mesh : scan.meshes) {
        triples(mesh.vertices);
        for (size_t i = 0; i < mesh.faces.size(); ++i) {
            // An int32_t takes at most 11 characters, sign included.
            char text[16];
            out.Append(text, size_t(std::to_chars(text, text + sizeof text, mesh.faces[i]).ptr - text));
            out.Char(i % 4 == 3 ? '\n' : ' ');
        }
    }
}

// Only printable text without line ends may go into a header line.
bool IsHeaderText(const std::string& text) {
    // Read as unsigned, so the bytes of UTF-8 letters, 0x80 and up, are not mistaken for control
    // characters.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return false;
    return !text.empty();
}

}  // namespace

std::string FormatHeader(const Scan& scan, Encoding encoding, const std::string& name) {
    std::string text = "PIX 1\n";
    text += encoding == Encoding::Ascii ? "encoding ascii\n" : "encoding binary\n";
    text += scan.grid ? "kind point-grid\n" : "kind meshes\n";
    // A name that does not fit on a header line is left out, and the file is still written.
    if (IsHeaderText(name)) text += "name " + name + "\n";
    // Only a binary body needs its number width stated.
    if (encoding == Encoding::Binary) text += Float32Body(scan) ? "scalar float32\n" : "scalar float64\n";
    if (scan.grid) {
        text += "rows " + std::to_string(scan.rows) + "\ncolumns " + std::to_string(scan.columns) + "\n";
        if (scan.missing) text += "missing nan\n";
    } else {
        text += "meshes " + std::to_string(scan.meshes.size()) + "\n";
        // The counts stand in the order in which WriteBody sends the meshes; from them a reader
        // can tell where the vertices end and the faces begin.
        for (const Mesh& mesh : scan.meshes)
            text += "mesh " + std::to_string(mesh.VertexCount()) + " " + std::to_string(mesh.FaceCount()) + "\n";
    }
    // Extra lines are copied as they are, so they must hold no line ends of their own.
    for (const std::string& line : scan.extraHeader) text += line + "\n";
    return text + "end_header\n";
}

bool WritePix(const Scan& scan, Encoding encoding, const std::string& name, const std::string& path,
              std::string& error) {
    fileio::FileReplacement file;
    if (fileio::Outcome failed = file.Open(path)) {
        error = path + ": cannot create: " + failed->reason;
        return false;
    }
    Output out(file.Descriptor());
    out.Append(FormatHeader(scan, encoding, name));
    WriteBody(out, scan, encoding);
    // The last part of a chunk is still in the buffer, so Errno tells the whole story only after
    // this.
    out.Flush();
    fileio::Outcome failed;
    if (out.Errno() != 0) {
        // After a write error the new file is dropped and never committed; either branch leaves
        // its failure in the same variable for the message below.
        file.Abandon();
        failed = file.Error(out.Errno());
    } else {
        failed = file.Commit();
    }
    if (failed) {
        error = path + ": cannot write: " + failed->reason;
        return false;
    }
    return true;
}

}  // namespace scanfiles
