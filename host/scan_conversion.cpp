#include "scan_conversion.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "ScanConvert.h"
#include "SimplifyFile.h"
#include "cad/rxmfcapi.h"

ScanConversion::~ScanConversion() {
    for (const std::string& path : m_written) std::remove(path.c_str());
    if (!m_folder.empty()) rmdir(m_folder.c_str());
    m_cleanup.Release();
}

bool ScanConversion::Prepare(const std::string& scan, const simplify::Settings* simplifying, std::string& error) {
    if (!simplifying && !scanfiles::FormatOfPath(scan)) {
        m_scans = {{scan, false, std::string()}};
        return true;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/morvane-XXXXXX";
    if (!mkdtemp(folder.data())) {
        error = folder + ": cannot make a folder for the converted scan";
        return false;
    }
    m_folder = folder;
    m_cleanup = fileio::RemoveOnInterrupt(m_folder);
    if (!m_cleanup.Held()) {
        error = folder + ": cannot make a folder for the converted scan: its name is too long";
        return false;
    }
    scanfiles::ConvertRequest request;
    request.input = scan;
    request.output = m_folder + "/scan.pix";
    std::vector<scanfiles::ConvertedFile> written;
    acedSetStatusBarProgressMeter(L"Converting scan", 0, 1);
    const bool converted = simplifying ? simplify::SimplifyScanFile(request, *simplifying, written, m_outcomes, error)
                                       : scanfiles::ConvertScanFile(request, written, error);
    acedRestoreStatusBar();
    if (!converted) return false;
    for (const scanfiles::ConvertedFile& file : written) {
        m_written.push_back(file.path);
        m_scans.push_back({file.path, file.pointsOnly, file.layer});
        m_notes.insert(m_notes.end(), file.notes.begin(), file.notes.end());
    }
    return true;
}
