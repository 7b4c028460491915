#include "morvane_job.h"

#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <vector>

#include "cad/cstring.h"
#include "cad/host.h"
#include "fileio/path_text.h"
#include "host_link.h"
#include "morvane_contract.h"
#include "nothing_drawn.h"
#include "scan_conversion.h"
#include "stored_choices.h"

namespace {

// The answers morvane gives, in order: the scan at the file prompt, the
// dialog's controls, then OK. When the dialog could not use one of them, it
// presses Cancel instead of OK, so nothing is stored or imported.
class JobInput : public cad::host::Input {
public:
    struct Answer {
        std::string line, source;
    };
    explicit JobInput(std::vector<Answer> answers) : m_answers(std::move(answers)) {}

    std::optional<std::string> readLine(const std::string&) override {
        if (m_next >= m_answers.size()) return std::nullopt;
        const Answer& a = m_answers[m_next++];
        if (a.line == "ok" && cad::host::RejectedInputLines() > 0) {
            m_refused = true;
            return std::string("cancel");
        }
        return a.line;
    }
    std::string where() const override {
        return m_next == 0 ? std::string() : "morvane " + m_answers[m_next - 1].source;
    }
    bool refusedAnswer() const { return m_refused; }

private:
    std::vector<Answer> m_answers;
    size_t m_next = 0;
    bool m_refused = false;
};

// INSUNITS for the units a PIX header names (pix::kUnitNames).
const char* InsunitsOf(const std::string& units) {
    static const struct {
        const char* units;
        const char* insunits;
    } kCodes[] = {{"unitless", "0"}, {"in", "1"}, {"ft", "2"}, {"mm", "4"}, {"cm", "5"}, {"m", "6"}, {"us-ft", "21"}};
    for (const auto& code : kCodes)
        if (units == code.units) return code.insunits;
    return "4";
}

// Gives the new drawing the units its scans measure (UNITS, what each import
// reported of its scan: the scan's units line, millimetres where there is
// none; or the units --units gave), so that it scales right when inserted into another drawing. Scans of
// different units leave the drawing's units unset, said on WINDOWS.
void SetDrawingUnits(const std::vector<std::string>& scanUnits, const std::string& shown, std::ostream& windows) {
    std::string units, error;
    for (const std::string& these : scanUnits) {
        if (!units.empty() && these != units) {
            windows << "morvane: " << shown << ": the drawing's units are left unset: its scans measure " << units
                    << " and " << these << "\n";
            return;
        }
        units = these;
    }
    if (!units.empty() && !cad::host::SetSysVar("INSUNITS", InsunitsOf(units), error))
        windows << "morvane: " << shown << ": the drawing's units are left unset: " << error << "\n";
}

bool IsNone(const std::optional<std::string>& answer) { return answer && fileio::EqualNoCase(*answer, "none"); }

// Says on WINDOWS what data of the scan the import left out because its
// choice is none (OUTCOME, as the import reported it), once a run.
// Says once on WINDOWS where the scan's colours could not be drawn: a
// representation whose entities cannot carry them, or intensities asked for
// where the scan recorded none.
void ReportColours(const MorvaneOptions& options, const contract::ImportOutcome& outcome, bool& said,
                   std::ostream& windows) {
    if (said) return;
    if (!outcome.uncoloured.empty()) {
        windows << options.scan << ": " << outcome.uncoloured
                << " entities cannot carry the scan's colours: drawn ByLayer\n";
        said = true;
    } else if (outcome.colouringMissing) {
        windows << options.scan << ": the scan recorded no intensity: drawn ByLayer (--color intensity)\n";
        said = true;
    }
}

void ReportLeftOut(const MorvaneOptions& options, const contract::ImportOutcome& outcome, bool& surfaceSaid,
                   bool& meshesSaid, std::ostream& windows) {
    struct Data {
        bool leftOut;
        const char* choice;
        const char* what;  // "the meshes are", "the surface grid is"
        const char* pronoun;
        const char* option;
        const std::optional<std::string>& answer;
        bool& said;
    };
    const Data kinds[] = {
        {outcome.surfaceLeftOut, "surface", "the surface grid is", "it", "--surface", options.surface, surfaceSaid},
        {outcome.meshesLeftOut, "mesh", "the meshes are", "them", "--mesh", options.mesh, meshesSaid},
    };
    for (const Data& data : kinds) {
        if (data.said || !data.leftOut) continue;
        data.said = true;
        windows << options.scan << ": " << data.what << " not imported: ";
        if (IsNone(data.answer))
            windows << data.option << " none leaves " << data.pronoun << " out\n";
        else
            windows << "the stored " << data.choice << " choice is none (choose one with " << data.option << ")\n";
    }
}

// "200=ITEM": the answer that sets the dialog's control CONTROL.
std::string ControlAnswer(int control, const std::string& value) { return std::to_string(control) + "=" + value; }

}  // namespace

std::string TimingsLine(const std::vector<cad::host::StageTime>& times) {
    std::string line = "morvane: timings:";
    for (size_t i = 0; i < times.size(); ++i) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, " %.3f s", times[i].seconds);
        line += (i == 0 ? " " : ", ") + times[i].name + seconds;
    }
    return line + "\n";
}

int RunMorvane(const MorvaneOptions& options, const std::string& module, std::ostream& transcript,
               std::ostream& windows, std::ostream* progress,
               std::optional<std::chrono::steady_clock::time_point> started, cad::host::MeterListener stages) {
    std::string output = options.output.empty() ? DefaultOutputPath(options.scan) : options.output;
    if (fileio::SameFile(output, options.scan))
        return cmdline::UsageError(
            kMorvaneUsage, "the drawing would be written over the scan " + options.scan + "; give another file with -o",
            windows);
    if (!options.png.empty() && (fileio::SameFile(options.png, options.scan) || fileio::SameFile(options.png, output)))
        return cmdline::UsageError(
            kMorvaneUsage,
            "the picture would be written over the " +
                (fileio::SameFile(options.png, options.scan) ? "scan " + options.scan : "drawing " + output) +
                "; give another file with --png",
            windows);
    cad::host::Options hostOptions;
    hostOptions.commandLine = &transcript;
    hostOptions.windows = &windows;
    hostOptions.echoPrompts = false;
    hostOptions.progress = progress;
    hostOptions.meterListener = std::move(stages);
    hostOptions.started = started;
    cad::host::Start(hostOptions);
    auto finish = [&](int status) {
        cad::host::SetInput(nullptr);
        cad::host::Stop();
        transcript.flush();
        if (options.timings) windows << TimingsLine(cad::host::StageTimes()) << std::flush;
        return status;
    };
    std::string error;
    if (options.vernum && !cad::host::SetSysVar("_VERNUM", *options.vernum, error))
        return finish(cmdline::UsageError(kMorvaneUsage, "--vernum: " + error, windows));
    if (options.dxfPrecision && !cad::host::SetSysVar("DXFOUTPREC", *options.dxfPrecision, error))
        return finish(cmdline::UsageError(kMorvaneUsage, error, windows));
    if (options.pngSize && !cad::host::SetSysVar("SCREENSIZE", *options.pngSize, error))
        return finish(cmdline::UsageError(kMorvaneUsage, "--png-size: " + error, windows));
    if (options.pngView && !cad::host::SetSysVar("PNGVIEW", *options.pngView, error))
        return finish(cmdline::UsageError(kMorvaneUsage, "--png-view: " + error, windows));
    // A scan in another format, or one to simplify, is converted to PIX first
    // (a stage of the run's own); the import reads that.
    ScanConversion conversion;
    std::optional<simplify::Settings> simplifying;
    // The cut at depth jumps, as the options say: by the import, or by the simplifier before it simplifies.
    contract::ImportSettings importSettings;
    importSettings.colouring = options.colouring;
    if (options.cutJumps) importSettings.cutJumps = *options.cutJumps;
    if (options.jumpAngle) importSettings.jumpAngle = *options.jumpAngle;
    if (options.simplify)
        simplifying = simplify::Settings{*options.simplify, options.maxFaces, importSettings.cutJumps,
                                         importSettings.jumpAngle, options.maxEdge};
    scanfiles::ReadSettings reading;
    reading.classes = options.classes;
    if (!conversion.Prepare(options.scan, simplifying ? &*simplifying : nullptr, reading, error)) {
        windows << "morvane: " << error << "\n";
        return finish(1);
    }
    for (const std::string& line : conversion.Outcomes()) windows << "morvane: " << line << "\n";
    if (!cad::host::LoadModule(module, error)) {
        windows << "morvane: " << error << "\n";
        return finish(1);
    }
    for (const std::string& note : conversion.Notes()) windows << "morvane: " << note << "\n";
    // One import per PIX file: a PTX or E57 file of several scans puts them all
    // into the drawing, each on a layer of its own, made current before its import.
    bool surfaceSaid = false, meshesSaid = false, pointsSaid = false, coloursSaid = false;
    std::vector<std::string> scanUnits;
    for (size_t index = 0; index < conversion.Scans().size(); ++index) {
        const ScanConversion::Scan& scan = conversion.Scans()[index];
        if (!scan.layer.empty() && !cad::host::SetSysVar("CLAYER", scan.layer, error)) {
            windows << "morvane: " << error << "\n";
            return finish(1);
        }
        std::vector<JobInput::Answer> answers = {{scan.path, "SCAN.pix"}};
        if (options.mesh) answers.push_back({ControlAnswer(contract::kMeshList, *options.mesh), "--mesh"});
        if (options.surface) answers.push_back({ControlAnswer(contract::kSurfaceList, *options.surface), "--surface"});
        if (options.warning) answers.push_back({ControlAnswer(contract::kLimitWarning, *options.warning), "--warning"});
        // A cloud of points is imported as points, whatever the mesh choice;
        // the choice stored stays as it was.
        std::optional<int> storedMesh;
        if (scan.pointsOnly) {
            storedMesh = ReadStoredChoice(contract::kMeshValue);
            answers.push_back(
                {ControlAnswer(contract::kMeshList, cad::ToUtf8(contract::kMeshItems[contract::kMeshPoints])),
                 "--mesh"});
            if (!pointsSaid) windows << options.scan << " holds points only: imported as Points\n";
            pointsSaid = true;
        }
        answers.push_back({"ok", "ok"});
        JobInput input(std::move(answers));
        cad::host::SetInput(&input);
        // A scan held in memory is handed to the import through the link.
        MorvaneLink link;
        link.SetSettings(importSettings);
        if (scan.held) link.Offer(scan.path, conversion.Take(index));
        bool ran = false;
        {
            HostLinkScope offered(link);
            ran = cad::host::RunCommand("Morvane", error);
        }
        if (link.Outcome() && link.Outcome()->read) scanUnits.push_back(link.Outcome()->units);
        if (scan.pointsOnly) RestoreStoredChoice(contract::kMeshValue, storedMesh);
        if (!ran) {
            windows << "morvane: " << error << "\n";
            return finish(1);
        }
        // The options are checked against the dialog's lists before anything is
        // read; should the dialog still refuse one, it is a usage error too.
        if (input.refusedAnswer())
            return finish(cmdline::UsageError(
                kMorvaneUsage, "the options dialog could not use a choice; nothing was imported", windows));
        cad::host::CommandOutcome outcome = cad::host::LastCommandOutcome();
        if (outcome.cancelled || outcome.messageBoxes > 0) return finish(1);
        cad::host::SetInput(nullptr);
        if (!scan.pointsOnly && link.Outcome())
            ReportLeftOut(options, *link.Outcome(), surfaceSaid, meshesSaid, windows);
        if (link.Outcome() && link.Outcome()->pointsCutOff > 0) {
            const int64_t cutOff = link.Outcome()->pointsCutOff;
            windows << "morvane: " << (scan.name.empty() ? options.scan : scan.name) << ": " << cutOff
                    << (cutOff == 1 ? " point" : " points") << " across depth jumps in no face left out\n";
        }
        if (link.Outcome() && link.Outcome()->pointsRepeated > 0) {
            const int64_t repeated = link.Outcome()->pointsRepeated;
            windows << "morvane: " << (scan.name.empty() ? options.scan : scan.name) << ": " << repeated
                    << (repeated == 1 ? " point lies" : " points lie")
                    << " at the place of another: each place is drawn as one point\n";
        }
        if (link.Outcome()) ReportColours(options, *link.Outcome(), coloursSaid, windows);
        // A representation was asked for and nothing came of it: no drawing.
        if (const std::optional<std::string> why =
                link.Outcome() ? NothingDrawnReason(*link.Outcome()) : std::nullopt) {
            windows << "morvane: " << (scan.name.empty() ? options.scan : scan.name) << ": nothing was drawn: " << *why
                    << "; no drawing was written\n";
            return finish(1);
        }
    }
    SetDrawingUnits(options.units ? std::vector<std::string>{*options.units} : scanUnits, options.scan, windows);
    // What the transcript holds comes first where the drawing goes to it too (/dev/stdout).
    transcript.flush();
    if (!cad::host::SaveDxf(output, error)) {
        windows << "morvane: " << error << "\n";
        return finish(1);
    }
    if (!options.png.empty() && !cad::host::SavePng(options.png, error)) {
        windows << "morvane: " << error << "; the drawing was saved to " << output << "\n";
        return finish(1);
    }
    return finish(0);
}
