/*
 * Keeps the commands that modules register in one list, and turns a typed name into a call of the
 * matching handler. A registration enters through the stack object published in the system
 * registry; RunCommand then looks it up, resets the outcome and calls the handler, whose notes
 * collect in that outcome. The stack exists only between Start and Stop, and the functions here
 * that use it accept its absence. An entry holds a raw pointer into module code, so
 * RemoveCommandsOf has to run before that code is unmapped.
 */
#include "rx/command_stack.h"

#include <dlfcn.h>

#include <exception>
#include <memory>

#include "cad/cstring.h"
#include "cad/ed.h"
#include "cad/host.h"
#include "common/recorder.h"
#include "common/text_util.h"

namespace {

struct Command {
    std::wstring group, globalName, localName;
    Adesk::Int32 flags;
    AcRxFunctionPtr handler;
    HINSTANCE resourceInstance;
    const void* moduleBase;  // load address of the object that holds the handler
};

// Finds the load address through dladdr, the same way the linker fills a module's record, so the
// two can be compared for equality. Null means the address lies in no known object;
// RemoveCommandsOf ignores a null base, so such an entry stays until it is removed by name or
// group, or the whole list is cleared.
const void* BaseOf(AcRxFunctionPtr handler) {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(handler), &info) == 0) return nullptr;
    return info.dli_fbase;
}

class CommandStack : public AcEdCommandStack {
public:
    Acad::ErrorStatus addCommand(const wchar_t* group, const wchar_t* globalName, const wchar_t* localName,
                                 Adesk::Int32 flags, AcRxFunctionPtr handler, AcEdUIContext*, int,
                                 HINSTANCE resourceInstance, AcEdCommand** command) override {
        // The result is cleared before the first check, so the caller reads null on every path; no
        // command object is handed out.
        if (command) *command = nullptr;
        if (!group || !*group || !globalName || !*globalName || !handler) return Acad::eInvalidInput;
        // Without a local name the global one serves for both, so a stored local name is never
        // empty.
        std::wstring local = localName && *localName ? localName : globalName;
        // Every call is recorded, refused or not, so tests see what was asked.
        if (cad::rec::On())
            cad::rec::Add("addCommand " + cad::ToUtf8(group) + " " + cad::ToUtf8(globalName) + " " +
                          cad::ToUtf8(local) + " " + std::to_string(flags));
        if (cad::rec::Fault(cadtest::Fault::AddCommandRefused)) return Acad::eInvalidInput;
        // Within one group, global is compared with global and local with local, ignoring case.
        // The same name in another group is accepted, and find then settles which one runs.
        for (const Command& c : m_commands) {
            if (!cad::text::EqualNoCase(c.group, group)) continue;
            if (cad::text::EqualNoCase(c.globalName, globalName) || cad::text::EqualNoCase(c.localName, local))
                return Acad::eDuplicateKey;
        }
        // Appending keeps the list in registration order, which find relies on when it walks
        // backwards.
        m_commands.push_back({group, globalName, local, flags, handler, resourceInstance, BaseOf(handler)});
        return Acad::eOk;
    }

    Acad::ErrorStatus removeCmd(const wchar_t* group, const wchar_t* globalName) override {
        if (!group || !globalName) return Acad::eInvalidInput;
        for (auto it = m_commands.begin(); it != m_commands.end(); ++it) {
            // Only the global name identifies the entry here. addCommand refuses a second one in
            // the same group, so the search can stop at the first match.
            if (cad::text::EqualNoCase(it->group, group) && cad::text::EqualNoCase(it->globalName, globalName)) {
                m_commands.erase(it);
                if (cad::rec::On()) cad::rec::Add("removeCmd " + cad::ToUtf8(group) + " " + cad::ToUtf8(globalName));
                return Acad::eOk;
            }
        }
        return Acad::eKeyNotFound;
    }

    Acad::ErrorStatus removeGroup(const wchar_t* group) override {
        if (!group) return Acad::eInvalidInput;
        size_t before = m_commands.size();
        std::erase_if(m_commands, [&](const Command& c) { return cad::text::EqualNoCase(c.group, group); });
        // An unchanged size means no entry carried the group name.
        return m_commands.size() == before ? Acad::eKeyNotFound : Acad::eOk;
    }

    // The command a user reaches by typing NAME: its local or global name in
    // any case; a leading underscore asks for the global name, a leading dot
    // is accepted and ignored. The newest registration wins.
    const Command* find(std::wstring_view name) const {
        // For "._LINE" the dot goes first and "_LINE" is compared as it stands; then "LINE" is
        // compared with global names only. A lone "_" is not shortened, and a lone "." becomes
        // empty and matches nothing.
        if (!name.empty() && name.front() == L'.') name.remove_prefix(1);
        for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it) {
            if (cad::text::EqualNoCase(it->localName, name) || cad::text::EqualNoCase(it->globalName, name))
                return &*it;
            if (name.size() > 1 && name.front() == L'_' && cad::text::EqualNoCase(it->globalName, name.substr(1)))
                return &*it;
        }
        return nullptr;
    }

    std::vector<Command> m_commands;
};

struct State {
    std::unique_ptr<CommandStack> stack;
    cad::host::CommandOutcome outcome;
};

State& TheState() {
    static State state;
    return state;
}

}  // namespace

namespace cad::commands {

void Start() {
    State& s = TheState();
    // A second Start keeps the existing stack and its commands and just enters the same pointer
    // again.
    if (!s.stack) s.stack = std::make_unique<CommandStack>();
    acrxSysRegistry()->atPut(L"ACAD_REGISTERED_COMMANDS", s.stack.get());
}

void Stop() {
    // The registry entry goes first, so the registry never holds a pointer to a destroyed stack.
    acrxSysRegistry()->atPut(L"ACAD_REGISTERED_COMMANDS", nullptr);
    TheState().stack.reset();
}

void Clear() {
    // The list is emptied but the stack object stays, so the pointer in the registry remains
    // valid.
    if (TheState().stack) TheState().stack->m_commands.clear();
    ResetOutcome();
}

std::vector<std::string> RemoveCommandsOf(const void* base) {
    std::vector<std::string> removed;
    if (!TheState().stack || !base) return removed;
    auto& commands = TheState().stack->m_commands;
    for (auto it = commands.begin(); it != commands.end();) {
        if (it->moduleBase == base) {
            removed.push_back(cad::ToUtf8(it->globalName));
            // erase returns the entry after the removed one, so the iterator advances only in the
            // other branch.
            it = commands.erase(it);
        } else {
            ++it;
        }
    }
    return removed;
}

void NoteCancelled() { TheState().outcome.cancelled = true; }
void NoteMessageBox() { ++TheState().outcome.messageBoxes; }
void ResetOutcome() { TheState().outcome = host::CommandOutcome{}; }

}  // namespace cad::commands

namespace cad::host {

bool RunCommand(const std::string& name, std::string& error) {
    State& s = TheState();
    std::wstring typed = cad::text::Trim(cad::FromUtf8(name));
    const Command* command = s.stack ? s.stack->find(typed) : nullptr;
    if (!command) {
        error = "unknown command \"" + cad::ToUtf8(typed) + "\"";
        return false;
    }
    // The handler may change the stack (a command that unloads a module), so
    // keep what is needed of the entry before calling it.
    AcRxFunctionPtr handler = command->handler;
    std::string global = cad::ToUtf8(command->globalName);
    // The reset comes after the lookup, so an unknown name leaves the previous command's outcome
    // in place. Notes made before a handler throws are kept.
    commands::ResetOutcome();
    try {
        handler();
    } catch (const std::exception& e) {
        error = "command " + global + " failed: " + e.what();
        return false;
    } catch (...) {
        error = "command " + global + " failed with an unknown exception";
        return false;
    }
    return true;
}

// Gives one line per command in registration order, as group, global name and local name, for
// example "TOOLS LINE LINIE".
std::vector<std::string> RegisteredCommands() {
    std::vector<std::string> out;
    if (!TheState().stack) return out;
    for (const Command& c : TheState().stack->m_commands)
        out.push_back(cad::ToUtf8(c.group) + " " + cad::ToUtf8(c.globalName) + " " + cad::ToUtf8(c.localName));
    return out;
}

CommandOutcome LastCommandOutcome() { return TheState().outcome; }

}  // namespace cad::host
