#include "scan_conversion.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "ScanConvert.h"
#include "cad/rxmfcapi.h"

ScanConversion::~ScanConversion() {
    for (const std::string& path : m_written) std::remove(path.c_str());
    if (!m_folder.empty()) rmdir(m_folder.c_str());
}

bool ScanConversion::Prepare(const std::string& scan, std::string& error) {
    if (!scanfiles::FormatOfPath(scan)) {
        m_scans = {{scan, false}};
        return true;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/morvane-XXXXXX";
    if (!mkdtemp(folder.data())) {
        error = folder + ": cannot make a folder for the converted scan";
        return false;
    }
    m_folder = folder;
    scanfiles::ConvertRequest request;
    request.input = scan;
    request.output = m_folder + "/scan.pix";
    std::vector<scanfiles::ConvertedFile> written;
    acedSetStatusBarProgressMeter(L"Converting scan", 0, 1);
    const bool converted = scanfiles::ConvertScanFile(request, written, error);
    acedRestoreStatusBar();
    if (!converted) return false;
    for (const scanfiles::ConvertedFile& file : written) {
        m_written.push_back(file.path);
        m_scans.push_back({file.path, file.pointsOnly});
    }
    return true;
}
