#pragma once
// The host side of the platform: starting the headless host, where its user
// interface reads answers and writes, loading modules, running commands and
// saving the drawing. Used by the host programs and by end-to-end tests.
#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cad/export.h"

namespace cad::host {

// Where the host's prompts and dialogs read their answers: one line per
// answer, as a user would type it.
class CAD_API Input {
public:
    virtual ~Input();
    // The next line for PROMPT (without its line end), or nothing at the end
    // of input.
    virtual std::optional<std::string> readLine(const std::string& prompt) = 0;
    // True when a person answers at a terminal: prompts and forms are drawn.
    virtual bool interactive() const { return false; }
    // Where the last line came from, for messages ("build.scr line 12").
    virtual std::string where() const { return std::string(); }
};

// A progress meter as the host shows it: its label and how far it has come.
struct Meter {
    std::string label;      // without control characters
    bool counting = false;  // a running count with no known end
    int64_t reached = 0;    // tenths of a percent (0 to 1000), or the count
};
// Hears the meter each time it is shown anew, and nothing (an empty optional)
// each time it is taken away.
using MeterListener = std::function<void(const std::optional<Meter>&)>;

struct Options {
    std::ostream* commandLine = nullptr;  // the command-line transcript (null: standard output)
    std::ostream* windows = nullptr;      // message boxes, dialogs, about box (null: standard error)
    bool echoPrompts = true;              // write prompts and answers to the transcript
    // Where progress meters are drawn, as one line redrawn in place: a
    // terminal, or nothing (null). At most one redraw per progressInterval.
    std::ostream* progress = nullptr;
    int progressIntervalMs = 100;
    // The clock the redraw interval is measured by (empty: the steady clock).
    // The first draw of a meter never waits for it.
    std::function<std::chrono::steady_clock::time_point()> progressClock;
    // Told of the progress meter as a record at each redraw and erasure, at
    // the same times as (and whether or not) it is drawn on progress: for a
    // host program that passes the stages on instead of drawing them. Empty:
    // none.
    MeterListener meterListener;
    // When the run began, for StageTimes: a host program that starts the host
    // after some work of its own gives its own start, so that the total is
    // the whole run and the work before is "other" (empty: the host's start).
    std::optional<std::chrono::steady_clock::time_point> started;
};

// Starts the host: one document with a new drawing, the system registry, the
// command stack, the document manager. Starting a running host only takes the
// new options. Stop closes the document (reactors are told), unloads every
// module, locked ones too, and shuts the services down.
CAD_API void Start(const Options& options);
CAD_API void Stop();
CAD_API void SetInput(Input* input);
// Reads the next line for PROMPT as the host's own prompts do: on a terminal
// the prompt is shown first; otherwise, when the host echoes, prompt and
// answer are written to the transcript. Nothing at the end of input.
CAD_API std::optional<std::string> ReadInput(const std::string& prompt);
// How many lines of input the host's prompts and dialogs could not use (each
// reported on the windows stream with where it came from) since the host
// started or was reset.
CAD_API int RejectedInputLines();

CAD_API bool LoadModule(const std::string& path, std::string& error);
// NAME is the module's file name ("Morvane.arx", any case, the extension may be
// left out) or its path. A module that has not unlocked itself stays loaded.
CAD_API bool UnloadModule(const std::string& name, std::string& error);
CAD_API std::vector<std::string> LoadedModules();

// Runs a registered command typed by its local or global name, any case.
// False with a message when no command has that name.
CAD_API bool RunCommand(const std::string& name, std::string& error);
// "GROUP GLOBAL LOCAL" for each registered command, in registration order.
CAD_API std::vector<std::string> RegisteredCommands();
// Menu files loaded so far, one "GROUP PATH" per load, in order.
CAD_API std::vector<std::string> LoadedMenus();

// Sets a system variable; the host's own DXFOUTPREC (the accuracy of DXFOUT)
// takes 0 to 16 or "binary", PNGVIEW (the view of its pictures) a view's name
// (cad/picture.h), INSUNITS (the working drawing's units) 0 to 20, and each
// refuses anything else. CLAYER makes the named layer of the working drawing
// current, adding the layer when it is missing; entities appended without a
// layer go on it.
CAD_API bool SetSysVar(const std::string& name, const std::string& value, std::string& error);
// Saves the working drawing as DXFOUT does: with DXFOUTPREC's accuracy (16
// unless set), ASCII or binary.
CAD_API bool SaveDxf(const std::string& path, std::string& error);
// Saves a PNG picture of the drawing's model space (see cad/picture.h), of
// the size the system variable SCREENSIZE gives ("1280x960" unless set), seen
// from the view PNGVIEW names ("se-iso" unless set).
CAD_API bool SavePng(const std::string& path, std::string& error);

// What happened in the last command run: a prompt or dialog cancelled, and
// message boxes shown.
struct CommandOutcome {
    bool cancelled = false;
    int messageBoxes = 0;
};
CAD_API CommandOutcome LastCommandOutcome();

// Where the time since the host started went, stage by stage, in the order the
// stages first ran: one per progress meter label (the time from
// acedSetStatusBarProgressMeter to acedRestoreStatusBar, e.g. "Reading scan"),
// "Creating entities" (from the end of the stage before the first appended
// entity until the next stage begins), "Saving drawing" (SaveDxf formatting
// and writing the file), "Syncing drawing" (SaveDxf waiting for the disk to
// hold it), then
// "other" (everything else: start-up, prompts, dialogs) and "total".
struct StageTime {
    std::string name;
    double seconds = 0;
};
CAD_API std::vector<StageTime> StageTimes();

// The settings store as a whole, for a host program that runs several hosts
// on one set of settings: read once before they start, written once after
// they end. ReadSettingsStore gives the text of a .reg file (that of an empty
// store when there is none; an unreadable or damaged store is reported on the
// windows stream and read as empty). WriteSettingsStore replaces the store
// with TEXT atomically; false, reported on the windows stream, when TEXT is
// not a .reg file's or the store cannot be written.
CAD_API std::string ReadSettingsStore();
CAD_API bool WriteSettingsStore(const std::string& text);
// The settings that several hosts started from BASE (each the text of a .reg
// file) leave together: BASE with every value that one of COPIES stored or
// removed, the first copy to change a value deciding it. A copy that is not
// a .reg file's text changes nothing.
CAD_API std::string MergeSettingsStores(const std::string& base, const std::vector<std::string>& copies);

}  // namespace cad::host
