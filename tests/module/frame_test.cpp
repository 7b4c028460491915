/*
 * Loads the built module into the test host and checks what it does there: the commands it
 * registers, the menu it asks for and the message boxes it shows. Calls into the host are recorded
 * as text events in order, and the tests filter them by their first word. The log runs on through
 * a test until ClearEvents, so counts after a reload include the first load.
 */
#include <dlfcn.h>

#include "cad/ed.h"
#include "cad/host.h"
#include "host_fixture.h"
#include "product_caption.h"

namespace {

// The built module, and a copy of it in a folder without its menu file.
class FrameTest : public HostTest {
protected:
    // Modules go before the base fixture is torn down, so no test starts with commands left
    // registered by the one before. An unload error is ignored here.
    void TearDown() override {
        std::string error;
        for (const auto& name : cad::host::LoadedModules()) cad::host::UnloadModule(name, error);
        HostTest::TearDown();
    }
    std::string Load(const std::string& path) {
        std::string error;
        EXPECT_TRUE(cad::host::LoadModule(path, error)) << error;
        return error;
    }
    // The module looks for Morvane.cuix in its own folder, so a copy alone in dir finds none.
    std::string LoneCopy() {
        auto copy = dir / "Morvane.arx";
        std::filesystem::copy_file(MORVANE_ARX, copy, std::filesystem::copy_options::overwrite_existing);
        return copy.string();
    }
};

// Compared as a whole vector, so the order of registration counts too.
const std::vector<std::string> kRegistered = {
    "addCommand TLV_Morvane _Morvane Morvane 1",
    "addCommand TLV_Morvane _MorvaneHelp MorvaneHelp 1",
    "addCommand TLV_Morvane _MorvaneAbout MorvaneAbout 1",
};

TEST_F(FrameTest, LoadRegistersTheCommandsAndLoadsTheMenuOnce) {
    Load(MORVANE_ARX);
    EXPECT_EQ(cadtest::EventsStartingWith("addCommand"), kRegistered);
    const std::string menu = (std::filesystem::path(MORVANE_ARX).parent_path() / "Morvane.cuix").string();
    EXPECT_EQ(cadtest::EventsStartingWith("menuload"), std::vector<std::string>{"menuload " + menu});
    EXPECT_EQ(cad::host::RegisteredCommands().size(), 3u);
}

TEST_F(FrameTest, UnloadRemovesTheCommandsAndReloadRegistersThemAgain) {
    Load(MORVANE_ARX);
    std::string error;
    ASSERT_TRUE(cad::host::UnloadModule("Morvane.arx", error)) << error;
    EXPECT_EQ(cadtest::EventsStartingWith("removeCmd"),
              (std::vector<std::string>{"removeCmd TLV_Morvane _Morvane", "removeCmd TLV_Morvane _MorvaneHelp",
                                        "removeCmd TLV_Morvane _MorvaneAbout"}));
    EXPECT_TRUE(cad::host::RegisteredCommands().empty());
    const auto menus = cad::host::LoadedMenus();
    // The menu outlives the module: unloading takes away the commands only.
    EXPECT_FALSE(menus.empty());
    EXPECT_FALSE(cad::host::RunCommand("Morvane", error));

    Load(MORVANE_ARX);
    // Three from each load, as the log was not cleared; the menu is likewise asked for once per
    // load.
    EXPECT_EQ(cadtest::EventsStartingWith("addCommand").size(), 6u);
    EXPECT_EQ(cadtest::EventsStartingWith("menuload").size(), 2u);
    EXPECT_EQ(cad::host::RegisteredCommands().size(), 3u);
}

TEST_F(FrameTest, RefusedCommandsAndAMissingMenuStillLoadTheModule) {
    // Set before loading, because the commands are registered during the load. All three must
    // still be tried after the first is refused.
    cadtest::SetFault(cadtest::Fault::AddCommandRefused, true);
    Load(LoneCopy());
    EXPECT_TRUE(cad::host::RegisteredCommands().empty());
    EXPECT_EQ(cadtest::EventsStartingWith("addCommand").size(), 3u);
    EXPECT_EQ(cad::host::LoadedModules().size(), 1u);
    // The menu load was asked for; the host could not load the missing file.
    EXPECT_EQ(cadtest::EventsStartingWith("menuload").size(), 1u);
    // Other menus may be loaded already, so only paths inside dir are ruled out.
    for (const auto& menu : cad::host::LoadedMenus()) EXPECT_EQ(menu.find(dir.string()), std::string::npos) << menu;
}

TEST_F(FrameTest, CommandsAreTypedByEitherNameInAnyCase) {
    Load(MORVANE_ARX);
    std::string error;
    for (const char* name : {"MorvaneAbout", "morvaneabout", "_MORVANEABOUT"}) {
        cadtest::ClearEvents();
        EXPECT_TRUE(cad::host::RunCommand(name, error)) << name << ": " << error;
        EXPECT_EQ(cadtest::EventsStartingWith("messagebox").size(), 1u) << name;
    }
}

TEST_F(FrameTest, FirstBoxOfAFreshModuleAlreadyCarriesTheCaption) {
    Load(LoneCopy());
    auto scan = WriteFile("broken.pix", "not a scan\n");
    // Answers are queued before the command runs: the file to open, then the button for the box
    // about the unreadable scan.
    cadtest::SetAnswers({scan.string(), "ok"});
    std::string error;
    ASSERT_TRUE(cad::host::RunCommand("Morvane", error)) << error;
    auto boxes = cadtest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, L"Morvane for AutoCAD 2011 version 1.0");
}

TEST_F(FrameTest, MessagesWithoutWorkAnswerOkAndDoNothing) {
    Load(LoneCopy());
    // RTLD_NOLOAD yields a handle only if the library is already in memory, so this is the very
    // instance the host loaded. It still adds a reference, which dlclose must give back or the
    // unload in TearDown would leave the library mapped.
    void* handle = dlopen((dir / "Morvane.arx").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    auto entry = reinterpret_cast<AcRxEntryPointFn>(dlsym(handle, "acrxEntryPoint"));
    ASSERT_NE(entry, nullptr);
    cadtest::ClearEvents();
    // 1 and 2 are left out: they are ObjectARX's load and unload messages, which do have work to
    // do.
    for (int code : {0, 3, 4, 5, 6, 15, 16, 17, 100})
        EXPECT_EQ(entry(static_cast<AcRx::AppMsgCode>(code), nullptr), AcRx::kRetOK) << code;
    for (const auto& e : cadtest::Events()) EXPECT_TRUE(e.rfind("getfuncode", 0) == 0) << e;
    dlclose(handle);
}

}  // namespace
