#include "scan_conversion.h"

#include <utility>

#include "ClassFilter.h"
#include "ScanConvert.h"
#include "SimplifyFile.h"
#include "cad/rxmfcapi.h"
#include "host_link.h"

namespace {

// The meter of the conversion counts tenths of a percent.
constexpr int kMeterSteps = 1000;

}  // namespace

bool ScanConversion::Prepare(const std::string& scan, const simplify::Settings* simplifying,
                             const scanfiles::ReadSettings& reading, std::string& error) {
    if (!simplifying && !scanfiles::FormatOfPath(scan)) {
        // A PIX file, which the import reads itself.
        if (reading.classes) {
            error = scanfiles::NoClassesError(scan, "PIX files record no point classes");
            return false;
        }
        m_scans = {{scan, false, std::string(), false, std::string()}};
        return true;
    }
    std::vector<pix::Scan> scans;
    acedSetStatusBarProgressMeter(L"Converting scan", 0, kMeterSteps);
    scanfiles::ReadSettings settings = reading;
    int shown = 0;
    settings.progress = [&shown](size_t done, size_t total) {
        const int step = total == 0 ? 0 : int(uint64_t(done) * kMeterSteps / total);
        // The host redraws only when the meter moves a step.
        if (step != shown) acedSetStatusBarProgressMeterPos(shown = step);
    };
    const bool converted = simplifying ? simplify::SimplifyScans(scan, *simplifying, scans, m_outcomes, error, settings)
                                       : scanfiles::ReadScanFile(scan, scans, error, settings);
    acedRestoreStatusBar();
    if (!converted) return false;
    const std::vector<std::string> layers = scanfiles::LayerNames(scan, scans);
    const std::string answer = ScanAnswer(scan);
    for (size_t i = 0; i < scans.size(); ++i) {
        pix::Scan& held = scans[i];
        m_notes.insert(m_notes.end(), held.notes.begin(), held.notes.end());
        // The name a converted PIX file holds (ScanName): messages about the
        // scan use it; the answer stays unique.
        held.name = scanfiles::ScanName(scan, held, i, scans.size());
        m_scans.push_back({scans.size() == 1 ? answer : answer + " scan " + std::to_string(i + 1), held.PointsOnly(),
                           layers[i], true, held.name});
        m_held.push_back(std::move(held));
    }
    return true;
}

pix::Scan ScanConversion::Take(size_t index) { return std::move(m_held.at(index)); }
