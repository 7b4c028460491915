/*
 * Carries a scan file from reading through simplification to writing. SimplifyScans reads all
 * scans into memory, picks how deviation is measured and simplifies them one by one;
 * SimplifyScanFile settles the output name, calls it and passes the scans to WriteScans.
 */
#include "SimplifyFile.h"

#include "ClassFilter.h"
#include "PixRead.h"
#include "fileio/path_text.h"

namespace simplify {

bool SimplifyScans(const std::string& input, const Settings& settings, std::vector<pix::Scan>& scans,
                   std::vector<std::string>& lines, std::string& error, const scanfiles::ReadSettings& reading) {
    std::vector<pix::Scan> read;
    Measure measure = Measure::Distance;
    // Refused before the file is read, since a choice of classes could not be applied to it.
    if (fileio::ExtensionIs(input, "pix") && reading.classes) {
        error = scanfiles::NoClassesError(input, "PIX files record no point classes");
        return false;
    }
    if (fileio::ExtensionIs(input, "pix")) {
        pix::Kind kind = pix::Kind::Meshes;
        if (!pix::ReadPix(input, read.emplace_back(), kind, error)) return false;
        // Only a height-grid is measured along z; scans of other formats keep the distance set
        // above.
        measure = kind == pix::Kind::HeightGrid ? Measure::Vertical : Measure::Distance;
    } else if (!scanfiles::ReadScanFile(input, read, error, reading)) {
        return false;
    }
    std::vector<std::string> outcomes;
    for (size_t i = 0; i < read.size(); ++i) {
        // The scan keeps its units and its name (ScanName); a PIX file is
        // named in messages by its file's name, a scan of another format by
        // its own name.
        const std::string fileName = scanfiles::ScanName(input, pix::Scan(), i, read.size());
        read[i].name = scanfiles::ScanName(input, read[i], i, read.size());
        const std::string name = fileio::ExtensionIs(input, "pix") ? fileName : read[i].name;
        Outcome outcome;
        if (!SimplifyScan(read[i], measure, settings, name, outcome, error)) return false;
        outcomes.push_back(OutcomeLine(name, settings, outcome));
    }
    // Handed over only once every scan has succeeded: a failure at the third of five leaves the
    // caller's SCANS and LINES as they were.
    scans = std::move(read);
    lines = std::move(outcomes);
    return true;
}

bool SimplifyScanFile(scanfiles::ConvertRequest request, const Settings& settings,
                      std::vector<scanfiles::ConvertedFile>& written, std::vector<std::string>& lines,
                      std::string& error, const scanfiles::ReadSettings& reading) {
    // Dropping four characters removes the extension with its dot: "hall.pix" gives
    // "hall-simplified.pix". REQUEST is a copy, so the caller's stays unchanged.
    if (fileio::ExtensionIs(request.input, "pix") && request.output.empty())
        request.output = request.input.substr(0, request.input.size() - 4) + "-simplified.pix";
    std::vector<pix::Scan> scans;
    std::vector<std::string> outcomes;
    if (!SimplifyScans(request.input, settings, scans, outcomes, error, reading)) return false;
    if (!scanfiles::WriteScans(request, scans, written, error)) return false;
    // LINES is set after the write, so a failed write reports no outcomes.
    lines = std::move(outcomes);
    return true;
}

}  // namespace simplify
