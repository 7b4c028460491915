/*
 * Starts the host once per process and gives a test an emptied folder, its own settings store and
 * a new recording. SetUp starts the host before resetting it and places the module handle in the
 * test's folder. TearDown ends the recording and clears faults but leaves the folder on disk,
 * where the next run of the same test removes it.
 */
#include "host_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "cad/host.h"
#include "module_paths.h"
#include "resource_table_access.h"

namespace {
std::ostringstream g_transcript;
std::ostringstream g_windows;
}  // namespace

void StartTestHost() {
    static bool started = false;
    if (started) return;
    started = true;
    cad::host::Options options;
    options.commandLine = &g_transcript;
    options.windows = &g_windows;
    options.echoPrompts = false;
    cad::host::Start(options);
}

void HostTest::SetUp() {
    StartTestHost();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() / "morvane-tests" /
          (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    store = dir / "registry.reg";
    // The final 1 replaces a value left by an earlier test or inherited from the environment.
    setenv("CADHOST_REGISTRY", store.c_str(), 1);
    cadtest::ResetHost();
    cadtest::StartRecording();
    // The module's code is linked into this test; its handle names a module
    // file in the test's folder and carries the module's resources.
    ModuleInstance = cadtest::MakeInstance((dir / "Morvane.arx").wstring(), &ModuleResources());
}

void HostTest::TearDown() {
    cadtest::StopRecording();
    cadtest::ClearFaults();
}

std::filesystem::path HostTest::WriteFile(const std::string& name, const std::string& text) const {
    std::filesystem::path path = dir / name;
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the caller gets the path.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::vector<AcDbEntity*> HostTest::ModelSpace() {
    std::vector<AcDbEntity*> out;
    AcDbBlockTable* blocks = nullptr;
    // A failure here gives an empty list, which a caller cannot tell from an empty drawing.
    if (acdbHostApplicationServices()->workingDatabase()->getSymbolTable(blocks, AcDb::kForRead) != Acad::eOk)
        return out;
    AcDbBlockTableRecord* modelSpace = nullptr;
    if (blocks->getAt(ACDB_MODEL_SPACE, modelSpace, AcDb::kForRead) == Acad::eOk) {
        out.assign(modelSpace->entities().begin(), modelSpace->entities().end());
        modelSpace->close();
    }
    blocks->close();
    return out;
}

std::string HostTest::StoreText() const {
    std::ifstream in(store, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
