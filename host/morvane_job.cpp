#include "morvane_job.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <streambuf>
#include <vector>

#include "PixHeader.h"
#include "cad/host.h"
#include "fileio/path_text.h"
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

// INSUNITS for the units a PIX header names.
const char* InsunitsOf(const std::string& units) {
    if (units == "in") return "1";
    if (units == "cm") return "5";
    if (units == "m") return "6";
    return "4";
}

// Gives the new drawing the units its scans measure (the scans' units line,
// millimetres where there is none), so that it scales right when inserted
// into another drawing. Scans of different units, or units that cannot be
// read, leave the drawing's units unset, said on WINDOWS.
void SetDrawingUnits(const std::vector<ScanConversion::Scan>& scans, const std::string& shown, std::ostream& windows) {
    std::string units, error;
    for (const ScanConversion::Scan& scan : scans) {
        std::string these;
        if (!scanfiles::ReadPixUnits(scan.path, these, error)) {
            windows << "morvane: " << shown << ": the drawing's units are left unset: " << error << "\n";
            return;
        }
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

// Passes what the module prints on to the transcript and keeps the text of
// the command under way: its summary line says what data the scan held.
class CommandEcho : public std::streambuf {
public:
    explicit CommandEcho(std::ostream& out) : m_out(out) {}
    void Clear() { m_text.clear(); }
    const std::string& Text() const { return m_text; }

protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        const char ch = static_cast<char>(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* data, std::streamsize size) override {
        m_text.append(data, static_cast<size_t>(size));
        m_out.write(data, size);
        return m_out ? size : 0;
    }
    int sync() override { return m_out.flush() ? 0 : -1; }

private:
    std::ostream& m_out;
    std::string m_text;
};

bool IsNone(const std::optional<std::string>& answer) { return answer && fileio::EqualNoCase(*answer, "none"); }

// Says on WINDOWS what data of the scan the import left out because its
// choice is none, once a run: the command's summary line (in TEXT) tells
// which data the scan held, the store which choice the dialog closed with.
void ReportLeftOut(const MorvaneOptions& options, const std::string& text, bool& surfaceSaid, bool& meshesSaid,
                   std::ostream& windows) {
    struct Data {
        const char* summary;   // the import's line for the data, up to its count
        bool counted;          // the line goes on with a count, which must not be 0
        const wchar_t* value;  // in the store
        const char* choice;
        const char* what;  // "the meshes are", "the surface grid is"
        const char* pronoun;
        const char* option;
        const std::optional<std::string>& answer;
        bool& said;
    };
    const Data kinds[] = {
        {"The PIX file contains a surface with ", false, L"Surface", "surface", "the surface grid is", "it",
         "--surface", options.surface, surfaceSaid},
        {"The PIX file contains ", true, L"Mesh", "mesh", "the meshes are", "them", "--mesh", options.mesh, meshesSaid},
    };
    for (const Data& data : kinds) {
        const size_t at = text.find(data.summary);
        if (data.said || at == std::string::npos) continue;
        const size_t count = at + std::strlen(data.summary);
        if (data.counted && !(count < text.size() && text[count] >= '1' && text[count] <= '9')) continue;
        const std::optional<int> stored = ReadStoredChoice(data.value);
        if (!stored || *stored >= 0) continue;
        data.said = true;
        windows << options.scan << ": " << data.what << " not imported: ";
        if (IsNone(data.answer))
            windows << data.option << " none leaves " << data.pronoun << " out\n";
        else
            windows << "the stored " << data.choice << " choice is none (choose one with " << data.option << ")\n";
    }
}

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
               std::optional<std::chrono::steady_clock::time_point> started) {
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
    CommandEcho echo(transcript);
    std::ostream commandLine(&echo);
    cad::host::Options hostOptions;
    hostOptions.commandLine = &commandLine;
    hostOptions.windows = &windows;
    hostOptions.echoPrompts = false;
    hostOptions.progress = progress;
    hostOptions.started = started;
    cad::host::Start(hostOptions);
    auto finish = [&](int status) {
        cad::host::SetInput(nullptr);
        cad::host::Stop();
        commandLine.flush();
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
    if (options.simplify) simplifying = simplify::Settings{*options.simplify, options.maxFaces};
    if (!conversion.Prepare(options.scan, simplifying ? &*simplifying : nullptr, error)) {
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
    bool surfaceSaid = false, meshesSaid = false, pointsSaid = false;
    for (const ScanConversion::Scan& scan : conversion.Scans()) {
        if (!scan.layer.empty() && !cad::host::SetSysVar("CLAYER", scan.layer, error)) {
            windows << "morvane: " << error << "\n";
            return finish(1);
        }
        std::vector<JobInput::Answer> answers = {{scan.path, "SCAN.pix"}};
        if (options.mesh) answers.push_back({"200=" + *options.mesh, "--mesh"});
        if (options.surface) answers.push_back({"201=" + *options.surface, "--surface"});
        if (options.warning) answers.push_back({"202=" + *options.warning, "--warning"});
        // A cloud of points is imported as points, whatever the mesh choice;
        // the choice stored stays as it was.
        std::optional<int> storedMesh;
        if (scan.pointsOnly) {
            storedMesh = ReadStoredChoice(L"Mesh");
            answers.push_back({"200=Points", "--mesh"});
            if (!pointsSaid) windows << options.scan << " holds points only: imported as Points\n";
            pointsSaid = true;
        }
        answers.push_back({"ok", "ok"});
        JobInput input(std::move(answers));
        cad::host::SetInput(&input);
        echo.Clear();
        const bool ran = cad::host::RunCommand("Morvane", error);
        if (scan.pointsOnly) RestoreStoredChoice(L"Mesh", storedMesh);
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
        if (!scan.pointsOnly) ReportLeftOut(options, echo.Text(), surfaceSaid, meshesSaid, windows);
    }
    SetDrawingUnits(conversion.Scans(), options.scan, windows);
    // What the transcript holds comes first where the drawing goes to it too (/dev/stdout).
    commandLine.flush();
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
