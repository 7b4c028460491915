#include "SimplifyFile.h"

#include "PixRead.h"

namespace simplify {

bool IsPixPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() <= 4) return false;
    std::string extension = name.substr(name.size() - 4);
    for (char& c : extension) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == ".pix";
}

bool SimplifyScanFile(scanfiles::ConvertRequest request, const Settings& settings,
                      std::vector<scanfiles::ConvertedFile>& written, std::vector<std::string>& lines,
                      std::string& error) {
    std::vector<pix::Scan> scans;
    Measure measure = Measure::Distance;
    if (IsPixPath(request.input)) {
        if (request.output.empty())
            request.output = request.input.substr(0, request.input.size() - 4) + "-simplified.pix";
        pix::Kind kind = pix::Kind::Meshes;
        if (!pix::ReadPix(request.input, scans.emplace_back(), kind, error)) return false;
        measure = kind == pix::Kind::HeightGrid ? Measure::Vertical : Measure::Distance;
    } else if (!scanfiles::ReadScanFile(request.input, scans, error)) {
        return false;
    }
    std::vector<std::string> outcomes;
    for (size_t i = 0; i < scans.size(); ++i) {
        const std::string name = scanfiles::ScanName(request.input, i, scans.size());
        Outcome outcome;
        if (!SimplifyScan(scans[i], measure, settings, name, outcome, error)) return false;
        outcomes.push_back(OutcomeLine(name, settings, outcome));
    }
    if (!scanfiles::WriteScans(request, scans, written, error)) return false;
    lines = std::move(outcomes);
    return true;
}

}  // namespace simplify
