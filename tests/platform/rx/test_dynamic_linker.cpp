// The dynamic linker with real modules: start-up order, refusals, unload, and
// the services a module finds in the system registry.
#include <filesystem>

#include "cad/ap.h"
#include "cad/ed.h"
#include "cad/rx.h"
#include "host_fixture.h"

namespace {

// Loads real module files and checks the order of the steps in their lives, from mapping to
// unmapping. Steps inside a module show up in the host's log as "getvar rt:" events, so one log
// holds the host's steps and the module's in sequence. LifeEvents filters that log, and a test
// clears it first when only the later steps matter. Refusals are checked by the error text and by
// what is left behind: no loaded module and no command.
std::string ModulePath(const std::string& name) { return std::string(RT_MODULE_DIR) + "/" + name + ".arx"; }

// The events that show the life of a module, in order.
std::vector<std::string> LifeEvents() {
    std::vector<std::string> out;
    // rfind with position 0 can match only at the start, so each test is a prefix check. Other
    // events are dropped and the rest keep their order.
    for (const std::string& e : cadtest::Events())
        if (e.rfind("mfcstartup", 0) == 0 || e.rfind("getvar rt:", 0) == 0 || e.rfind("addCommand", 0) == 0 ||
            e.rfind("removeCmd", 0) == 0)
            out.push_back(e);
    return out;
}

// Null once the host has stopped, since the registry entry is then gone.
AcRxDynamicLinker* Linker() { return dynamic_cast<AcRxDynamicLinker*>(acrxSysRegistry()->at(L"DynamicLinker")); }

using DynamicLinkerTest = HostTest;

TEST_F(DynamicLinkerTest, LoadRunsStartupStaticDataDllMainThenInitialisation) {
    std::string error;
    ASSERT_TRUE(cad::host::LoadModule(ModulePath("rt_module"), error)) << error;
    // Static constructors run while the file is being mapped, before DllMain gets its attach call.
    // Commands are registered only after initialisation has begun.
    EXPECT_EQ(LifeEvents(),
              (std::vector<std::string>{"mfcstartup rt_module.arx", "getvar rt:static-ctor", "getvar rt:attach",
                                        "getvar rt:init", "addCommand RT_GROUP _RtHello RtHello 1",
                                        "addCommand RT_GROUP _RtDialog RtDialog 1",
                                        "addCommand RT_GROUP _RtBareDialog RtBareDialog 1",
                                        "addCommand RT_GROUP _RtBox RtBox 1", "addCommand RT_GROUP _RtAsk RtAsk 1"}));
    EXPECT_EQ(cad::host::LoadedModules(), std::vector<std::string>{ModulePath("rt_module")});
    // Modules are listed by full path, but the lock is asked for by file name alone.
    EXPECT_FALSE(Linker()->isApplicationLocked(L"rt_module.arx"));
}

TEST_F(DynamicLinkerTest, UnloadSendsUnloadThenDetachesAndUnmaps) {
    std::string error;
    ASSERT_TRUE(cad::host::LoadModule(ModulePath("rt_module"), error)) << error;
    // Drops the events of the load, so that the list below starts with the unload.
    cadtest::ClearEvents();
    // The file name without its folder is enough, and case is ignored. The next test leaves the
    // extension out as well.
    ASSERT_TRUE(cad::host::UnloadModule("RT_MODULE.ARX", error)) << error;
    // The commands go while the module's code is still mapped; the static destructors come last.
    EXPECT_EQ(LifeEvents(), (std::vector<std::string>{
                                "getvar rt:unload", "removeCmd RT_GROUP _RtHello", "removeCmd RT_GROUP _RtDialog",
                                "removeCmd RT_GROUP _RtBareDialog", "removeCmd RT_GROUP _RtBox",
                                "removeCmd RT_GROUP _RtAsk", "getvar rt:detach", "getvar rt:static-dtor"}));
    EXPECT_TRUE(cad::host::LoadedModules().empty());
    EXPECT_TRUE(cad::host::RegisteredCommands().empty());
}

TEST_F(DynamicLinkerTest, LoadUnloadLoadGoesThroughEveryStepAgain) {
    std::string error;
    ASSERT_TRUE(cad::host::LoadModule(ModulePath("rt_module"), error)) << error;
    ASSERT_TRUE(cad::host::UnloadModule("rt_module", error)) << error;
    ASSERT_TRUE(cad::host::LoadModule(ModulePath("rt_module"), error)) << error;
    // Two constructor runs show that the first unload really unmapped the file. Had it stayed
    // mapped, the second load would have reused its static data.
    EXPECT_EQ(cadtest::EventsStartingWith("getvar rt:static-ctor").size(), 2u);
    EXPECT_EQ(cadtest::EventsStartingWith("addCommand RT_GROUP _RtHello").size(), 2u);
    // Five, not ten: the first set was removed by the unload.
    EXPECT_EQ(cad::host::RegisteredCommands().size(), 5u);
    ASSERT_TRUE(cad::host::RunCommand("RtHello", error)) << error;
    EXPECT_EQ(cadtest::CommandLine(), L"Hello wide 42\n");
}

TEST_F(DynamicLinkerTest, RefusedModulesStayUnloaded) {
    // The rows fail at different points: no version function to call, a version the host does not
    // accept, and a module that itself declines to initialise.
    struct Case {
        const char* module;
        const char* reason;
    } cases[] = {
        {"rt_module_noversion", "does not export acrxGetApiVersion"},
        {"rt_module_oldversion", "interface version 0x110000"},
        {"rt_module_refuse", "refused to initialise"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        // Without this the destructor count below would include the modules of earlier rows.
        cadtest::ClearEvents();
        std::string error;
        EXPECT_FALSE(cad::host::LoadModule(ModulePath(c.module), error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The message must name the file as well as the reason, as several modules may be loaded
        // in a row.
        EXPECT_NE(error.find(ModulePath(c.module)), std::string::npos) << error;
        EXPECT_TRUE(cad::host::LoadedModules().empty());
        EXPECT_TRUE(cad::host::RegisteredCommands().empty());
        // The module was unmapped again: its static data is gone.
        EXPECT_EQ(cadtest::EventsStartingWith("getvar rt:static-dtor").size(), 1u);
    }
}

TEST_F(DynamicLinkerTest, ModuleRefusedBeforeDllMainIsNeverAttached) {
    std::string error;
    EXPECT_FALSE(cad::host::LoadModule(ModulePath("rt_module_oldversion"), error));
    // The version is checked between mapping and DllMain. Static constructors have run by then,
    // but neither attach nor initialisation has.
    EXPECT_TRUE(cadtest::EventsStartingWith("getvar rt:attach").empty());
    EXPECT_TRUE(cadtest::EventsStartingWith("getvar rt:init").empty());
}

TEST_F(DynamicLinkerTest, FilesThatAreNotModulesAreRefusedWithTheReason) {
    std::string error;
    EXPECT_FALSE(cad::host::LoadModule((scratch / "absent.arx").string(), error));
    EXPECT_NE(error.find("no such module file"), std::string::npos) << error;
    // This file exists but cannot be mapped. Only its path is expected in the message, so the
    // wording of the reason is left open.
    std::string text = WriteFile("text.arx", "not a shared object\n");
    EXPECT_FALSE(cad::host::LoadModule(text, error));
    EXPECT_NE(error.find(text), std::string::npos) << error;
    EXPECT_TRUE(cad::host::LoadedModules().empty());
}

TEST_F(DynamicLinkerTest, TheSameModuleIsNotLoadedTwice) {
    std::string error;
    ASSERT_TRUE(cad::host::LoadModule(ModulePath("rt_module"), error)) << error;
    EXPECT_FALSE(cad::host::LoadModule(ModulePath("rt_module"), error));
    EXPECT_NE(error.find("already loaded"), std::string::npos) << error;
    // A copy of the same name elsewhere is the same application.
    std::filesystem::copy_file(ModulePath("rt_module"), scratch / "rt_module.arx");
    // Identity goes by file name, not by folder, so a copy in the scratch folder is refused too.
    EXPECT_FALSE(cad::host::LoadModule((scratch / "rt_module.arx").string(), error));
    EXPECT_EQ(cad::host::LoadedModules().size(), 1u);
    // One initialisation in the log shows that the refused loads never reached the module's entry
    // point.
    EXPECT_EQ(cadtest::EventsStartingWith("getvar rt:init").size(), 1u);
}

TEST_F(DynamicLinkerTest, ALockedModuleIsNotUnloaded) {
    std::string error;
    ASSERT_TRUE(cad::host::LoadModule(ModulePath("rt_module_locked"), error)) << error;
    EXPECT_TRUE(Linker()->isApplicationLocked(L"rt_module_locked.arx"));
    EXPECT_FALSE(cad::host::UnloadModule("rt_module_locked.arx", error));
    EXPECT_NE(error.find("locked"), std::string::npos) << error;
    EXPECT_EQ(cad::host::LoadedModules().size(), 1u);
    // The lock is checked before the module is told anything, so a refused unload leaves it
    // untouched.
    EXPECT_TRUE(cadtest::EventsStartingWith("getvar rt:unload").empty());
    // A null application cannot be unlocked, and the call says so with false.
    EXPECT_FALSE(Linker()->unlockApplication(nullptr));
}

TEST_F(DynamicLinkerTest, UnloadingAnUnknownModuleSaysSo) {
    std::string error;
    EXPECT_FALSE(cad::host::UnloadModule("nothing.arx", error));
    EXPECT_NE(error.find("nothing.arx"), std::string::npos) << error;
}

TEST_F(DynamicLinkerTest, CommandsAModuleLeavesBehindAreRemovedWithIt) {
    std::string error;
    ASSERT_TRUE(cad::host::LoadModule(ModulePath("rt_module_leaves"), error)) << error;
    // This module registers the same five commands but does not remove them when unloaded.
    ASSERT_EQ(cad::host::RegisteredCommands().size(), 5u);
    ASSERT_TRUE(cad::host::UnloadModule("rt_module_leaves", error)) << error;
    EXPECT_TRUE(cad::host::RegisteredCommands().empty());
    // The host clears up and names the leftover command in its window output.
    EXPECT_NE(windows.str().find("_RtHello"), std::string::npos) << windows.str();
    // A command left in the stack would point at a handler in unmapped code, so it has to be
    // unknown by now.
    EXPECT_FALSE(cad::host::RunCommand("RtHello", error));
}

TEST_F(DynamicLinkerTest, StopClosesTheDocumentThenUnloadsThenEndsTheManager) {
    std::string error;
    // A locked module is used to show that Stop unloads it all the same, unlike UnloadModule.
    ASSERT_TRUE(cad::host::LoadModule(ModulePath("rt_module_locked"), error)) << error;
    ASSERT_NE(acDocManagerPtr(), nullptr);
    cadtest::ClearEvents();
    cad::host::Stop();
    // The closing notice comes first, while the module is still loaded and can react to it.
    EXPECT_EQ(LifeEvents(),
              (std::vector<std::string>{"getvar rt:document-closing", "getvar rt:unload", "removeCmd RT_GROUP _RtHello",
                                        "removeCmd RT_GROUP _RtDialog", "removeCmd RT_GROUP _RtBareDialog",
                                        "removeCmd RT_GROUP _RtBox", "removeCmd RT_GROUP _RtAsk", "getvar rt:detach",
                                        "getvar rt:static-dtor"}));
    EXPECT_EQ(acDocManagerPtr(), nullptr);
    // The entries are gone from the registry, so a late lookup gets null and not a pointer to a
    // dead service.
    EXPECT_EQ(acrxSysRegistry()->at(L"DynamicLinker"), nullptr);
    EXPECT_EQ(acrxSysRegistry()->at(L"ACAD_REGISTERED_COMMANDS"), nullptr);
    EXPECT_TRUE(cad::host::LoadedModules().empty());
}

TEST_F(DynamicLinkerTest, TheRegistryHoldsTheHostServicesWhileItRuns) {
    // The cast checks the class of the entry as well as its presence.
    EXPECT_NE(dynamic_cast<AcRxDynamicLinker*>(acrxSysRegistry()->at(L"DynamicLinker")), nullptr);
    EXPECT_NE(dynamic_cast<AcEdCommandStack*>(acrxSysRegistry()->at(L"ACAD_REGISTERED_COMMANDS")), nullptr);
    EXPECT_EQ(acrxSysRegistry()->at(L"NoSuchService"), nullptr);
}

}  // namespace
