/*
 * Converts one scan or mesh file into one or more PIX files. The path's extension picks the
 * format, the file is mapped into memory, and ReadSource checks the bytes before handing them to
 * that format's reader. The resulting scans go to WriteScans, which works out paths, names and
 * options, begins every output and only then commits them. Paths, layer names and open files are
 * all matched to the scans by index, so their order must stay the same. Failures return false with
 * a text in the error argument, and the caller's result lists are extended or replaced only on
 * success.
 */
#include "ScanConvert.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "ClassFilter.h"
#include "PixSignature.h"
#include "ScanReaders.h"
#include "fileio/path_text.h"

namespace scanfiles {

namespace {

// The input's bytes, mapped read-only for as long as this lives.
class MappedFile {
public:
    // m_data stays null after a failed open or for an empty file, and then there is nothing to
    // unmap.
    ~MappedFile() {
        if (m_data) munmap(m_data, m_size);
    }
    // Meant to be called once per object, as the destructor unmaps only the last mapping.
    bool Open(const std::string& path, std::string& error) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error = path + ": cannot open: " + std::strerror(errno);
            return false;
        }
        struct stat info {};
        bool ok = fstat(fd, &info) == 0;
        if (ok && !S_ISREG(info.st_mode)) {
            ::close(fd);
            error = path + ": not a regular file";
            return false;
        }
        // mmap refuses a length of 0. An empty file therefore opens successfully with no mapping,
        // and ReadSource reports it from the empty view.
        if (ok && info.st_size > 0) {
            m_size = size_t(info.st_size);
            void* data = mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
            ok = data != MAP_FAILED;
            m_data = ok ? data : nullptr;
        }
        // Closing may change errno, so the reason of a failed fstat or mmap is kept first. The
        // mapping itself remains valid after the descriptor is closed.
        const int saved = errno;
        ::close(fd);
        if (!ok) {
            error = path + ": cannot read: " + std::strerror(saved);
            return false;
        }
        return true;
    }
    // The view points into the mapping and must not be used after this object is gone.
    std::string_view Bytes() const {
        return m_data ? std::string_view(static_cast<const char*>(m_data), m_size) : std::string_view();
    }

private:
    void* m_data = nullptr;
    size_t m_size = 0;
};

// "scans/hall.ptx" gives "hall.ptx"; a path without a slash is returned whole.
std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Text for the user about what was converted, such as "point-grid of 2 rows and 3 columns, 1
// missing point".
std::string Summary(const Scan& scan) {
    if (scan.grid) {
        size_t missing = 0;
        // Looking at x is enough for a point marked as missing the way ReadPtx does it, with NaN
        // in all three coordinates.
        for (size_t i = 0; i < scan.points.size(); i += 3) missing += std::isnan(scan.points[i]) ? 1 : 0;
        std::string text =
            "point-grid of " + std::to_string(scan.rows) + " rows and " + std::to_string(scan.columns) + " columns";
        return missing ? text + ", " + std::to_string(missing) + (missing == 1 ? " missing point" : " missing points")
                       : text;
    }
    size_t vertices = 0, faces = 0;
    for (const Mesh& m : scan.meshes) {
        vertices += m.VertexCount();
        faces += m.FaceCount();
    }
    return std::to_string(scan.meshes.size()) + (scan.meshes.size() == 1 ? " mesh of " : " meshes of ") +
           std::to_string(vertices) + " vertices and " + std::to_string(faces) + " faces";
}

// TEXT with what a layer name cannot hold (control characters and
// <>/\":;?*|,=`) made '_', cut to 255 characters.
std::string LayerText(const std::string& text) {
    std::string out;
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the cut
        // falls before a whole character and never inside one.
        if ((c & 0xC0) != 0x80 && ++characters > 240) break;
        // C is unsigned, so the bytes of non-ASCII characters are above 0x7F and pass unchanged;
        // as negative chars they would count as control characters. "a/b" becomes "a_b".
        out += c < 0x20 || c == 0x7F || std::strchr("<>/\\\":;?*|,=`", c) ? '_' : char(c);
    }
    return out;
}

}  // namespace

// Float32 needs both a binary encoding and a scan that can do without doubles; every other case is
// written as Float64.
pix::WriteOptions ConvertedWriteOptions(const Scan& scan, pix::Encoding encoding, const std::string& name) {
    pix::WriteOptions options;
    options.encoding = encoding;
    options.scalar =
        encoding == pix::Encoding::Binary && !scan.needsDoubles ? pix::Scalar::Float32 : pix::Scalar::Float64;
    options.units = scan.units;
    options.name = name;
    return options;
}

// One name per scan, in the same order. With fewer than two scans the names are empty; otherwise
// they are non-empty and differ even when case is ignored.
std::vector<std::string> LayerNames(const std::string& input, const std::vector<Scan>& scans) {
    if (scans.size() < 2) return std::vector<std::string>(scans.size());
    std::string stem = LayerText(BaseName(fileio::WithoutExtension(input)));
    if (stem.empty()) stem = "scan";
    std::vector<std::string> names, taken;
    // TAKEN holds lower-case names, so only the candidate has to be lowered here.
    auto free = [&](const std::string& name) {
        for (const std::string& t : taken)
            if (t == fileio::Lower(name)) return false;
        return true;
    };
    for (size_t i = 0; i < scans.size(); ++i) {
        std::string base = LayerText(scans[i].name);
        // Blanks at either end would not show in a layer list.
        while (!base.empty() && base.back() == ' ') base.pop_back();
        while (!base.empty() && base.front() == ' ') base.erase(0, 1);
        std::string name = base.empty() ? stem + "-" + std::to_string(i + 1) : base;
        // Tries -2, -3 and so on until a name is free. Scans named "Wall", "wall" and "" from
        // hall.e57 become "Wall", "wall-2" and "hall-3".
        for (size_t n = 2; !free(name); ++n) name = (base.empty() ? stem : base) + "-" + std::to_string(n);
        taken.push_back(fileio::Lower(name));
        names.push_back(name);
    }
    return names;
}

// Works on the last path component, so a dot in a directory name does not count. "a.b.LAS" is LAS,
// while ".ptx" is a name without an extension and gives nothing.
std::optional<SourceFormat> FormatOfPath(const std::string& path) {
    const std::string name = BaseName(path);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return std::nullopt;
    const std::string extension = fileio::Lower(name.substr(dot + 1));
    if (extension == "ptx") return SourceFormat::Ptx;
    if (extension == "e57") return SourceFormat::E57;
    if (extension == "las") return SourceFormat::Las;
    if (extension == "ply") return SourceFormat::Ply;
    if (extension == "obj") return SourceFormat::Obj;
    if (extension == "stl") return SourceFormat::Stl;
    if (extension == "off") return SourceFormat::Off;
    return std::nullopt;
}

// The fallback for scans whose reader left the units empty; units set by the reader win in
// ReadSource.
std::string UnitsOf(SourceFormat format) {
    return format == SourceFormat::Ptx || format == SourceFormat::E57 ? "m" : "unitless";
}

// ReadSource refuses a class selection for formats where this is false, so the answer must match
// the readers that are given the settings in ReadFormat.
bool RecordsClasses(SourceFormat format) { return format == SourceFormat::Las || format == SourceFormat::Ply; }

namespace {

pix::FileKind KindOf(SourceFormat format) {
    switch (format) {
        case SourceFormat::Ptx:
            return pix::FileKind::Ptx;
        case SourceFormat::E57:
            return pix::FileKind::E57;
        case SourceFormat::Las:
            return pix::FileKind::Las;
        case SourceFormat::Ply:
            return pix::FileKind::Ply;
        case SourceFormat::Obj:
            return pix::FileKind::Obj;
        case SourceFormat::Stl:
            return pix::FileKind::Stl;
        case SourceFormat::Off:
            return pix::FileKind::Off;
    }
    // Reached only by a value that matches no case above. A new format needs its case here, or its
    // own signature would be compared with that of PIX.
    return pix::FileKind::Pix;
}

// Only the LAS and PLY readers take the settings.
bool ReadFormat(SourceFormat format, std::string_view bytes, const std::string& name, const ReadSettings& settings,
                std::vector<Scan>& scans, std::string& error) {
    switch (format) {
        case SourceFormat::Ptx:
            return ReadPtx(bytes, name, scans, error);
        case SourceFormat::E57:
            return ReadE57(bytes, name, scans, error);
        case SourceFormat::Las:
            return ReadLas(bytes, name, settings, scans, error);
        case SourceFormat::Ply:
            return ReadPly(bytes, name, settings, scans, error);
        case SourceFormat::Obj:
            return ReadObj(bytes, name, scans, error);
        case SourceFormat::Stl:
            return ReadStl(bytes, name, scans, error);
        case SourceFormat::Off:
            return ReadOff(bytes, name, scans, error);
    }
    return false;
}

}  // namespace

// Cheap checks come first: empty input, a signature of another format, then a class selection the
// format cannot serve. Only after them is the content parsed.
bool ReadSource(SourceFormat format, std::string_view bytes, const std::string& name, std::vector<Scan>& scans,
                std::string& error, const ReadSettings& settings) {
    if (bytes.empty()) {
        error = name + ": the file is empty";
        return false;
    }
    // A file whose own signature says another format is named, not misread.
    const std::optional<pix::FileKind> kind = pix::RecogniseFile(bytes, bytes.size());
    // A kind without its own signature is not held against the extension; the format's reader then
    // decides whether it can use the bytes.
    if (kind && pix::HasOwnSignature(*kind) && *kind != KindOf(format)) {
        error = name + ": " + pix::DescribeFile(*kind, KindOf(format));
        return false;
    }
    if (settings.classes && !RecordsClasses(format)) {
        error = NoClassesError(name, std::string(pix::FileKindName(KindOf(format))) + " files record no point classes");
        return false;
    }
    // Reads into a local list, so a reader that fails halfway adds nothing to the caller's scans.
    std::vector<Scan> read;
    if (!ReadFormat(format, bytes, name, settings, read, error)) return false;
    for (Scan& scan : read) {
        if (scan.units.empty()) scan.units = UnitsOf(format);
        scans.push_back(std::move(scan));
    }
    return true;
}

// A single scan uses the requested output exactly as given. With several, a final ".pix" in any
// case is dropped and a number from 1 added: "site.PIX" with two scans gives "site-1.pix" and
// "site-2.pix".
std::vector<std::string> OutputPaths(const ConvertRequest& request, size_t count) {
    if (count == 1) return {request.output.empty() ? fileio::WithoutExtension(request.input) + ".pix" : request.output};
    std::string base = request.output.empty() ? fileio::WithoutExtension(request.input) : request.output;
    if (base.size() > 4 && fileio::Lower(base.substr(base.size() - 4)) == ".pix") base.resize(base.size() - 4);
    std::vector<std::string> paths;
    for (size_t i = 1; i <= count; ++i) paths.push_back(base + "-" + std::to_string(i) + ".pix");
    return paths;
}

bool ReadScanFile(const std::string& input, std::vector<Scan>& scans, std::string& error,
                  const ReadSettings& settings) {
    const std::optional<SourceFormat> format = FormatOfPath(input);
    MappedFile file;
    if (!format) {
        // A file of a known format under another name is named by its first bytes.
        std::string unread;
        // If the file cannot be opened either, that reason is dropped and the message about the
        // extension is given instead.
        if (file.Open(input, unread)) {
            const std::string_view bytes = file.Bytes();
            if (const std::optional<pix::FileKind> kind = pix::RecogniseFile(bytes, bytes.size())) {
                error = input + ": " + pix::DescribeFile(*kind);
                return false;
            }
        }
        error = input + ": not a PTX, E57, LAS, PLY, OBJ, STL or OFF file (by its extension)";
        return false;
    }
    if (!file.Open(input, error)) return false;
    // The mapping lasts until this returns, which covers the whole of the reading.
    return ReadSource(*format, file.Bytes(), input, scans, error, settings);
}

// The scan's own name wins. Otherwise the file name is used, extension included, with a number
// from 1 when there are several: index 1 of hall.ptx is "hall.ptx scan 2".
std::string ScanName(const std::string& input, const Scan& scan, size_t index, size_t count) {
    if (!scan.name.empty()) return scan.name;
    const std::string name = BaseName(input);
    return count == 1 ? name : name + " scan " + std::to_string(index + 1);
}

bool WriteScans(const ConvertRequest& request, const std::vector<Scan>& scans, std::vector<ConvertedFile>& written,
                std::string& error) {
    const std::vector<std::string> paths = OutputPaths(request, scans.size());
    // All paths are checked before the first output is begun, because a numbered path can also
    // turn out to be the input.
    for (const std::string& path : paths)
        if (fileio::SameFile(path, request.input)) {
            error = path + ": the output would be written over the input";
            return false;
        }
    // Every file is written before any takes its place, so that a failure
    // (a full disk at the third scan) leaves the earlier files as they were.
    std::vector<std::unique_ptr<fileio::FileReplacement>> files;
    for (size_t i = 0; i < scans.size(); ++i) {
        const std::string name = ScanName(request.input, scans[i], i, scans.size());
        pix::WriteOptions options = ConvertedWriteOptions(scans[i], request.encoding, name);
        // Units asked for in the request override those of the scan.
        if (!request.units.empty()) options.units = request.units;
        files.push_back(std::make_unique<fileio::FileReplacement>());
        if (!pix::BeginPix(scans[i], options, paths[i], *files.back(), error)) return false;
    }
    std::vector<ConvertedFile> done;
    const std::vector<std::string> layers = LayerNames(request.input, scans);
    for (size_t i = 0; i < scans.size(); ++i) {
        // An outcome that tests true is a failure and carries the reason.
        if (fileio::Outcome failed = files[i]->Commit()) {
            error = paths[i] + ": cannot write: " + failed->reason;
            return false;
        }
        done.push_back({paths[i], Summary(scans[i]), layers[i], scans[i].notes, scans[i].PointsOnly()});
    }
    // Set only after the last commit, so on failure the caller's list is unchanged.
    written = std::move(done);
    return true;
}

// Writing starts only if reading succeeded; whichever step fails has set ERROR.
bool ConvertScanFile(const ConvertRequest& request, std::vector<ConvertedFile>& written, std::string& error,
                     const ReadSettings& reading) {
    std::vector<Scan> scans;
    return ReadScanFile(request.input, scans, error, reading) && WriteScans(request, scans, written, error);
}

}  // namespace scanfiles
