// rx/: the ObjectARX runtime: module loading, command stack, system variables, documents, menu packages.
#include "rx/dynamic_linker.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include "cad/cstring.h"
#include "cad/host.h"
#include "cad/rx.h"
#include "common/text_util.h"
#include "console/host_io.h"
#include "rx/command_stack.h"
#include "rx/module_record.h"

namespace {

std::string Hex(unsigned value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%X", value);
    return buffer;
}

std::string FileNameOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The two function pointers are valid only while the module is mapped; the record outlives them.
struct Loaded {
    HINSTANCE record;
    DllMainFn dllMain;
    AcRxEntryPointFn entryPoint;
};

// The application id a module passes here is its record, the same pointer its entry point
// received. The flags live in the record, so const methods can set them.
class DynamicLinker : public AcRxDynamicLinker {
public:
    bool unlockApplication(void* appId) const override {
        HINSTANCE r = find(appId);
        if (r) r->unlocked = true;
        return r != nullptr;
    }
    bool lockApplication(void* appId) const override {
        HINSTANCE r = find(appId);
        if (r) r->unlocked = false;
        return r != nullptr;
    }
    // A name that matches no loaded module gives false, the same answer as an unlocked one.
    bool isApplicationLocked(const wchar_t* name) const override {
        const Loaded* m = findByName(cad::ToUtf8(name ? name : L""));
        return m && !m->record->unlocked;
    }
    bool registerAppMDIAware(void* appId) const override {
        HINSTANCE r = find(appId);
        if (r) r->mdiAware = true;
        return r != nullptr;
    }

    // Compares addresses without dereferencing the id, so a stale or foreign id just yields null.
    HINSTANCE find(void* appId) const {
        for (const Loaded& m : m_modules)
            if (m.record == appId) return m.record;
        return nullptr;
    }

    // A loaded module by its file name (any case, with or without extension)
    // or by its path.
    const Loaded* findByName(const std::string& name) const {
        // For "/opt/m/Hello.arx" the names "hello.arx" and "HELLO" both match, while the full path
        // must match in exact case. The returned pointer goes into m_modules and is invalid once
        // that list changes.
        std::string wanted = cad::text::Trim(name);
        std::string wantedPath = cad::text::AbsolutePath(wanted);
        for (const Loaded& m : m_modules) {
            std::string path = cad::ToUtf8(m.record->path);
            std::string file = FileNameOf(path);
            size_t dot = file.find_last_of('.');
            std::string stem = dot == std::string::npos ? file : file.substr(0, dot);
            if (path == wantedPath || cad::text::EqualNoCase(file, wanted) || cad::text::EqualNoCase(stem, wanted))
                return &m;
        }
        return nullptr;
    }

    std::vector<Loaded> m_modules;  // in load order
};

std::unique_ptr<DynamicLinker>& TheLinker() {
    static std::unique_ptr<DynamicLinker> linker;
    return linker;
}

// Calls a module's entry point, taking an exception it lets out as a refusal.
template <class Fn>
bool CallModule(Fn fn, std::string& failure) {
    // FAILURE is filled only when an exception arrives; a plain refusal leaves it empty. Callers
    // append it to their message, and LoadModule also uses it to tell the two cases apart. The
    // text is copied here, while the module that threw is still mapped.
    try {
        return fn();
    } catch (const std::exception& e) {
        failure = std::string(": it threw ") + e.what();
    } catch (...) {
        failure = ": it threw an exception";
    }
    return false;
}

// The module's answer and any exception are dropped, because the unload goes on regardless.
void Detach(const Loaded& m) {
    std::string ignored;
    CallModule([&] { return m.dllMain(m.record, DLL_PROCESS_DETACH, nullptr) != FALSE; }, ignored);
}

void Close(HINSTANCE record) {
    // Commands the module left behind would call into unmapped code.
    for (const std::string& name : cad::commands::RemoveCommandsOf(record->base))
        cad::ui::WriteWindows("The host removed the command " + name + " that " + cad::modules::DisplayName(record) +
                              " left registered.\n");
    // The fields are cleared because the record stays alive for handles a module may have kept;
    // they then show it as unloaded.
    dlclose(record->handle);
    record->handle = nullptr;
    record->base = nullptr;
    record->loaded = false;
}

// Asks the module to go, then takes it off the list, detaches it and unmaps it. With FORCE neither
// a lock nor a refusal stops this, and ERROR is not written.
bool Unload(DynamicLinker& linker, size_t index, bool force, std::string& error) {
    // A copy, because the erase below destroys the list entry while its pointers are still needed.
    Loaded m = linker.m_modules[index];
    std::string name = cad::modules::DisplayName(m.record);
    // The lock is checked before the message is sent, so a locked module is not told to shut down
    // and then kept. Records start locked, so a module must call unlockApplication before
    // UnloadModule can remove it.
    if (!force && !m.record->unlocked) {
        error = name + " is locked and cannot be unloaded";
        return false;
    }
    std::string failure;
    bool agreed = CallModule([&] { return m.entryPoint(AcRx::kUnloadAppMsg, m.record) != AcRx::kRetError; }, failure);
    if (!agreed && !force) {
        error = name + " refused to unload" + failure;
        return false;
    }
    // The entry goes before DllMain runs, so a lookup made during the detach no longer finds the
    // module.
    linker.m_modules.erase(linker.m_modules.begin() + static_cast<std::ptrdiff_t>(index));
    Detach(m);
    Close(m.record);
    return true;
}

}  // namespace

namespace cad::linker {

void Start() {
    if (!TheLinker()) TheLinker() = std::make_unique<DynamicLinker>();
    acrxSysRegistry()->atPut(L"DynamicLinker", TheLinker().get());
}

void UnloadAll() {
    DynamicLinker* linker = TheLinker().get();
    if (!linker) return;
    std::string ignored;
    while (!linker->m_modules.empty()) Unload(*linker, linker->m_modules.size() - 1, true, ignored);
}

void Stop() {
    // Modules are unloaded while the registry entry still stands, so their shutdown code can reach
    // the linker.
    UnloadAll();
    acrxSysRegistry()->atPut(L"DynamicLinker", nullptr);
    TheLinker().reset();
}

}  // namespace cad::linker

namespace cad::host {

// Loads in stages: check the file, map it, find its exports, compare versions, attach, initialise.
// A failure undoes just the stages already passed.
bool LoadModule(const std::string& path, std::string& error) {
    DynamicLinker* linker = TheLinker().get();
    if (!linker) {
        error = "cannot load " + path + ": the host is not running";
        return false;
    }
    std::string full = cad::text::AbsolutePath(cad::text::Trim(path));
    struct stat st {};
    if (stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "cannot load " + full + ": no such module file";
        return false;
    }
    // A module is addressed by its file name, so a second "Tool.arx" from another directory is
    // refused even though its path differs.
    if (linker->findByName(full) || linker->findByName(FileNameOf(full))) {
        error = "cannot load " + full + ": a module named " + FileNameOf(full) + " is already loaded";
        return false;
    }
    // Resources are passed as null because the table can be looked up only once the module is
    // mapped.
    HINSTANCE record = cad::modules::NewRecord(cad::FromUtf8(full), nullptr);
    // The module's static data is constructed here.
    void* handle = dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror may return null, and a std::string must not be built from that, hence the
        // fallback text.
        const char* why = dlerror();
        error = "cannot load " + full + ": " + (why ? why : "the system refused it");
        return false;
    }
    auto dllMain = reinterpret_cast<DllMainFn>(dlsym(handle, "DllMain"));
    auto entryPoint = reinterpret_cast<AcRxEntryPointFn>(dlsym(handle, "acrxEntryPoint"));
    auto apiVersion = reinterpret_cast<AcRxGetApiVersionFn>(dlsym(handle, "acrxGetApiVersion"));
    // Names the first missing export in this order. None of the three functions has been called
    // yet, so closing the handle is enough.
    const char* missing = !dllMain      ? "DllMain"
                          : !entryPoint ? "acrxEntryPoint"
                          : !apiVersion ? "acrxGetApiVersion"
                                        : nullptr;
    if (missing) {
        dlclose(handle);
        error = "cannot load " + full + ": it is not a module (it does not export " + missing + ")";
        return false;
    }
    std::string failure;
    int version = 0;
    // The version is compared before DllMain runs, so a mismatch needs no detach. If the call
    // throws, VERSION stays 0 and FAILURE holds the reason, which selects the message below.
    if (!CallModule(
            [&] {
                version = apiVersion();
                return true;
            },
            failure) ||
        version != ACRX_API_VERSION_18) {
        dlclose(handle);
        error = "cannot load " + full + ": " +
                (failure.empty() ? "it is built for interface version " + Hex(static_cast<unsigned>(version)) +
                                       ", this host offers " + Hex(ACRX_API_VERSION_18) + " (release 18)"
                                 : "acrxGetApiVersion failed" + failure);
        return false;
    }
    record->handle = handle;
    Dl_info info{};
    // This must be set before the module can register commands or be closed, because Close finds
    // leftover commands by comparing their handlers' base with it.
    if (dladdr(reinterpret_cast<void*>(entryPoint), &info) != 0) record->base = info.dli_fbase;
    record->resources = static_cast<const cad::ResourceTable*>(dlsym(handle, CAD_RESOURCE_TABLE_SYMBOL));
    record->loaded = true;

    Loaded m{record, dllMain, entryPoint};
    // The module is not on the list yet, so a refused attach needs only the detach and the close.
    if (!CallModule([&] { return dllMain(record, DLL_PROCESS_ATTACH, nullptr) != FALSE; }, failure)) {
        Detach(m);
        Close(record);
        error = "cannot load " + full + ": its DllMain refused to attach" + failure;
        return false;
    }
    // Listed before the init message, so that unlockApplication or registerAppMDIAware called from
    // the entry point finds the module.
    linker->m_modules.push_back(m);
    if (!CallModule([&] { return entryPoint(AcRx::kInitAppMsg, record) != AcRx::kRetError; }, failure)) {
        // Removes by record and not by position, which stays correct if the list changed during
        // the call. Close then drops commands registered before the refusal.
        std::erase_if(linker->m_modules, [&](const Loaded& l) { return l.record == record; });
        Detach(m);
        Close(record);
        error = "cannot load " + full + ": it refused to initialise" + failure;
        return false;
    }
    return true;
}

bool UnloadModule(const std::string& name, std::string& error) {
    DynamicLinker* linker = TheLinker().get();
    const Loaded* m = linker ? linker->findByName(name) : nullptr;
    if (!m) {
        error = "cannot unload " + name + ": no such module is loaded";
        return false;
    }
    // The pointer lies inside the vector, so subtracting its start gives the index Unload expects.
    return Unload(*linker, static_cast<size_t>(m - linker->m_modules.data()), false, error);
}

std::vector<std::string> LoadedModules() {
    std::vector<std::string> out;
    if (TheLinker())
        for (const Loaded& m : TheLinker()->m_modules) out.push_back(cad::ToUtf8(m.record->path));
    return out;
}

}  // namespace cad::host
