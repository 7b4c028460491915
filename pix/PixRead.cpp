#include "PixRead.h"

#include <new>

#include "PixBodySize.h"
#include "PixColourPart.h"
#include "PixFileBytes.h"
#include "PixGridBody.h"
#include "PixMeshBody.h"

namespace pix {

namespace {

// Reads the file's header and hands the body to READBODY(file, header), the
// file cut before its colour part, then reads that part into COLOURS; on
// failure sets `error` without the file name.
template <class ReadBody>
bool ReadFile(const std::string& path, Header& header, std::vector<PointColours>& colours, std::string& error,
              ReadBody readBody) {
    FileBytes bytes;
    if (!bytes.Open(path, error)) return false;
    // A file that is no PIX file is refused from its first line, unread.
    if (!bytes.ReadStart(4096, error) || !CheckFirstLine(bytes.View(), error, bytes.FileSize())) return false;
    if (!bytes.ReadAll(error)) return false;
    const std::string_view file = bytes.View();
    if (!ParseHeader(file, header, error)) return false;
    size_t bodyEnd = 0;
    if (!FindColourPart(file, header, bodyEnd, error)) return false;
    const std::string_view body = file.substr(0, bodyEnd);
    if (!CheckBodySize(body, header, error)) return false;
    return readBody(body, header) && ReadColourPart(file, header, bodyEnd, colours, error);
}

// Runs READ, which sets `error` without the file name, and names the file in
// a failure; running out of memory is a failure too.
template <class Read>
bool NamingFile(const std::string& path, std::string& error, Read read) {
    bool ok = false;
    try {
        ok = read();
    } catch (const std::bad_alloc&) {
        error = "not enough memory to hold the data";
    }
    if (!ok) error = path + ": " + error;
    return ok;
}

}  // namespace

bool ReadPix(const std::string& utf8Path, Header& header, ON_3dPointArray& points, ON_ClassArray<ON_Mesh>& meshes,
             std::string& error, const ON_ProgressCallback& progress) {
    std::vector<PointColours> colours;
    return ReadPix(utf8Path, header, points, meshes, colours, error, progress);
}

bool ReadPix(const std::string& utf8Path, Header& header, ON_3dPointArray& points, ON_ClassArray<ON_Mesh>& meshes,
             std::vector<PointColours>& colours, std::string& error, const ON_ProgressCallback& progress) {
    return NamingFile(utf8Path, error, [&] {
        return ReadFile(utf8Path, header, colours, error, [&](std::string_view file, const Header& read) {
            return read.kind == Kind::Meshes ? ReadMeshBody(file, read, meshes, error, progress)
                                             : ReadGridBody(file, read, points, error, progress);
        });
    });
}

bool ReadPix(const std::string& utf8Path, Scan& scan, Kind& kind, std::string& error) {
    scan = Scan();
    scan.needsDoubles = false;
    Header header;
    std::vector<PointColours> colours;
    const bool ok = NamingFile(utf8Path, error, [&] {
        return ReadFile(utf8Path, header, colours, error, [&](std::string_view file, const Header& read) {
            if (read.kind == Kind::Meshes) return ReadMeshBody(file, read, scan, error);
            scan.grid = true;
            scan.rows = read.rows;
            scan.columns = read.columns;
            return ReadGridBody(file, read, scan, error);
        });
    });
    if (!ok) return false;
    kind = header.kind;
    if (scan.grid && !colours.empty()) scan.colours = std::move(colours[0]);
    for (size_t i = 0; !scan.grid && i < colours.size() && i < scan.meshes.size(); ++i)
        scan.meshes[i].colours = std::move(colours[i]);
    scan.units = header.units;
    scan.name = header.name;
    scan.scanner = header.scanner;
    return true;
}

}  // namespace pix
