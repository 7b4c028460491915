#include "Ravscan.h"

#include <string>

#include "PixBodySize.h"
#include "PixFileBytes.h"
#include "PixGridBody.h"
#include "PixHeader.h"
#include "PixMeshBody.h"

namespace {

// The one piece of state the reader keeps: the text of its last failure, per
// thread so that readers on different threads do not see each other's errors.
CString& LastError() {
    thread_local CString lastError;
    return lastError;
}

// Reads the whole file; on failure sets `error` without the file name.
bool ReadPix(const std::string& path, int& dataKind, int& rows, int& columns, ON_3dPointArray& points,
             ON_ClassArray<ON_Mesh>& meshes, const ON_ProgressCallback& progress, std::string& error) {
    pix::FileBytes bytes;
    if (!bytes.Open(path, error)) return false;
    // A file that is no PIX file is refused from its first line, unread.
    if (!bytes.ReadStart(4096, error) || !pix::CheckFirstLine(bytes.View(), error)) return false;
    if (!bytes.ReadAll(error)) return false;
    const std::string_view file = bytes.View();
    pix::Header header;
    if (!pix::ParseHeader(file, header, error)) return false;
    if (!pix::CheckBodySize(file, header, error)) return false;
    if (header.kind == pix::Kind::Meshes) {
        if (!pix::ReadMeshBody(file, header, meshes, error, progress)) return false;
    } else {
        if (!pix::ReadGridBody(file, header, points, error, progress)) return false;
        rows = header.rows;
        columns = header.columns;
    }
    dataKind = static_cast<int>(header.kind);
    return true;
}

}  // namespace

int Ravscan::ReadPIXFile(const CString& path, int& dataKind, int& rows, int& columns, ON_3dPointArray& points,
                         ON_ClassArray<ON_Mesh>& meshes, const ON_ProgressCallback& progress) {
    dataKind = rows = columns = 0;
    points.Destroy();
    meshes.Destroy();
    const std::string utf8Path = path.ToUtf8();
    std::string error;
    bool ok = false;
    try {
        ok = ReadPix(utf8Path, dataKind, rows, columns, points, meshes, progress, error);
    } catch (const std::bad_alloc&) {
        error = "not enough memory to hold the data";
    }
    if (ok) return 1;
    dataKind = rows = columns = 0;
    points.Destroy();
    meshes.Destroy();
    LastError() = CString((utf8Path + ": " + error).c_str());
    return 0;
}

CString Ravscan::GetError() { return LastError(); }
