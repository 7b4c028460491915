// host/: the host itself: starting and stopping it, its own commands, saving its drawing.
// Starting and stopping the host, saving its drawing, and the fresh host that
// tests ask for.
#include "cad/cstring.h"
#include "cad/db.h"
#include "cad/host.h"
#include "cad/picture.h"
#include "cad/rx.h"
#include "cad/testing.h"
#include "console/host_io.h"
#include "console/progress_display.h"
#include "console/stage_clock.h"
#include "console/status_bar.h"
#include "host/host_commands.h"
#include "rx/command_stack.h"
#include "rx/document_manager.h"
#include "rx/dynamic_linker.h"
#include "rx/module_record.h"
#include "rx/resource_handle.h"
#include "rx/system_variables.h"
#include "win32/message_box.h"
#include "win32/registry_store.h"
#include "win32/shell_execute.h"

namespace {
// Shared by Start, Stop and ResetHost, and what makes a repeated Start or Stop harmless to the
// services.
bool& Running() {
    static bool running = false;
    return running;
}
}  // namespace

namespace cad::host {

void Start(const Options& options) {
    // The options are applied before the running check, so calling Start on a running host changes
    // its settings without starting the services again.
    ui::Configure(options);
    progress::Configure(options.progress, std::chrono::milliseconds(options.progressIntervalMs), options.progressClock,
                        options.meterListener);
    if (Running()) return;
    Running() = true;
    if (options.started)
        stages::Reset(*options.started);
    else
        stages::Reset();
    modules::HostInstance();
    linker::Start();
    commands::Start();
    documents::Start();
}

void Stop() {
    if (!Running()) return;
    // The document goes first, so that modules hear of it while loaded; then
    // the modules; then the services they used.
    documents::CloseDocument();
    linker::UnloadAll();
    // The services stop in the reverse of the order in which Start brought them up: documents,
    // commands, linker.
    documents::Stop();
    commands::Stop();
    linker::Stop();
    shell::ReapFinished();
    statusbar::Reset();
    progress::End();
    // Cleared last; a later Start then goes through the whole startup again.
    Running() = false;
}

bool SaveDxf(const std::string& path, std::string& error) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) {
        error = "cannot save " + path + ": there is no drawing open";
        return false;
    }
    if (db->dxfOut(cad::FromUtf8(path).c_str(), sysvars::DxfOutPrecision()) != Acad::eOk) {
        // The database's own account of the failure is preferred, and the general message serves
        // only when it left none.
        error = db->lastSaveError().empty() ? "cannot save " + path : db->lastSaveError();
        return false;
    }
    return true;
}

bool SavePng(const std::string& path, std::string& error) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) {
        error = "cannot save " + path + ": there is no drawing open";
        return false;
    }
    int width = picture::kDefaultWidth, height = picture::kDefaultHeight;
    std::wstring size;
    // The default size stands when SCREENSIZE is not set. A value that is set but cannot be parsed
    // ends the save here, before the picture stage begins, instead of falling back to the default.
    if (sysvars::Get(L"SCREENSIZE", size) && !picture::ParseSize(cad::ToUtf8(size), width, height, error)) return false;
    picture::ViewDirection view = picture::ViewDirection::SouthEastIso;
    std::wstring viewName;
    // PNGVIEW follows the same rule: unset means the south-east view, unreadable means failure.
    if (sysvars::Get(L"PNGVIEW", viewName) && !picture::ParseView(cad::ToUtf8(viewName), view, error)) return false;
    stages::Begin(stages::kSavingPicture);
    // The result is held in a variable so that the stage is ended after a failed save as well.
    const bool saved = picture::SavePng(*db, path, width, height, view, error) == Acad::eOk;
    stages::End();
    return saved;
}

std::vector<StageTime> StageTimes() { return stages::Times(); }

}  // namespace cad::host

namespace cadtest {

// A running host is kept and only its state is cleared; it is not stopped and started again.
// Events and faults are cleared last, so that none noted by the steps above are left for the next
// test.
void ResetHost() {
    if (!Running()) cad::host::Start(cad::host::Options{});
    cad::documents::NewDrawing();
    cad::commands::Clear();
    cad::hostcommands::Reset();
    cad::sysvars::Reset();
    cad::resourcehandle::Reset();
    cad::registry::ResetReports();
    cad::messageboxes::Reset();
    cad::ui::ResetIo();
    cad::statusbar::Reset();
    cad::stages::Reset();
    ClearEvents();
    ClearFaults();
}

HINSTANCE MakeInstance(const std::wstring& path, const cad::ResourceTable* table) {
    return cad::modules::NewRecord(path, table);
}

}  // namespace cadtest
