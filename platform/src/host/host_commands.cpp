/*
 * Runs the host's own command for modules, the loading of a customization file, and remembers what
 * was loaded. acedCommand turns its variable argument list into text arguments, strips the prefix
 * from the command name and hands the arguments to CuiLoad. CuiLoad adds one entry for each
 * successful load to a list shared by the whole process, which Reset empties and LoadedMenus
 * copies out.
 */
#include "host/host_commands.h"

#include <cstdarg>
#include <optional>
#include <string>
#include <vector>

#include "cad/cstring.h"
#include "cad/ed.h"
#include "cad/host.h"
#include "common/recorder.h"
#include "common/text_util.h"
#include "console/host_io.h"
#include "rx/cui_package.h"

namespace {

// One argument of acedCommand, as text for the commands that read it.
struct Argument {
    int type;
    std::wstring text;
};

std::vector<std::string>& Menus() {
    static std::vector<std::string> menus;
    return menus;
}

// Either kind of slash ends the folder part, and a leading dot is no extension: "menus/acad.cuix"
// gives "acad", while ".cuix" stays ".cuix".
std::wstring BaseNameWithoutExtension(const std::wstring& path) {
    size_t slash = path.find_last_of(L"/\\");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
}

// "_CUILOAD": loads a customization file and notes the menu group it names. A
// file that cannot be loaded is reported and nothing else happens.
void CuiLoad(const std::vector<Argument>& args) {
    std::wstring path;
    // args[0] is the command's name, so a path was passed only when there are two or more.
    if (args.size() > 1) {
        path = args[1].text;
    } else {
        std::optional<std::string> answer =
            cad::ui::Ask("Enter name of customization file to load: ", cad::ui::Surface::CommandLine);
        // No answer ends the command silently; an empty answer goes on and is reported below.
        if (!answer) return;
        path = cad::FromUtf8(cad::text::Trim(*answer));
    }
    std::string pathUtf8 = cad::ToUtf8(path);
    // Recorded before the load is tried, so a failed load appears in the record too.
    if (cad::rec::On()) cad::rec::Add("menuload " + pathUtf8);
    std::wstring group;
    std::string error;
    // The test for an empty path comes first, so ReadMenuGroup is not called without a file name.
    if (path.empty() || !cad::cui::ReadMenuGroup(pathUtf8, group, error)) {
        if (path.empty()) error = "no file name given";
        cad::ui::WriteHostRemark(L"Unable to load customization file: " + path + L" (" + cad::FromUtf8(error) + L")\n");
        return;
    }
    if (group.empty()) group = BaseNameWithoutExtension(path);
    // Loading the same file twice adds two entries.
    Menus().push_back(cad::ToUtf8(group) + " " + pathUtf8);
    if (cad::ui::EchoPrompts())
        cad::ui::WriteCommandLine(L"Customization file loaded successfully. Customization Group: " + group + L"\n");
}

}  // namespace

namespace cad::hostcommands {
void Reset() { Menus().clear(); }
}  // namespace cad::hostcommands

int acedCommand(int type, ...) {
    std::vector<Argument> args;
    va_list list;
    va_start(list, type);
    bool wellFormed = true;
    // The caller must end the list with RTNONE or 0, since nothing else tells va_arg where to
    // stop.
    for (int t = type; t != RTNONE && t != 0; t = va_arg(list, int)) {
        Argument a{t, std::wstring()};
        switch (t) {
            case RTSTR: {
                const wchar_t* s = va_arg(list, const wchar_t*);
                a.text = s ? s : L"";
                break;
            }
            case RTREAL:
            case RTANG:
                a.text = std::to_wstring(va_arg(list, double));
                break;
            // A short passed through "..." is promoted to int, so both types are read as int.
            case RTSHORT:
            case RTLONG:
                a.text = std::to_wstring(va_arg(list, int));
                break;
            case RTPOINT:
            case RT3DPOINT: {
                const double* p = va_arg(list, const double*);
                // A null point still counts as an argument, with empty text.
                if (p) a.text = std::to_wstring(p[0]) + L"," + std::to_wstring(p[1]) + L"," + std::to_wstring(p[2]);
                break;
            }
            default:
                // The size of an argument of unknown type is unknown, so nothing after it can be
                // read and the whole call is refused.
                wellFormed = false;
                break;
        }
        if (!wellFormed) break;
        args.push_back(std::move(a));
    }
    va_end(list);
    if (!wellFormed) return RTERROR;
    if (args.empty()) return RTNORM;
    if (args[0].type != RTSTR) return RTERROR;
    std::wstring name = args[0].text;
    if (!name.empty() && (name[0] == L'_' || name[0] == L'.')) name.erase(0, 1);
    // The second pass accepts both prefixes together, in either order: "_.CUILOAD" and "._CUILOAD"
    // both become "CUILOAD".
    if (!name.empty() && (name[0] == L'_' || name[0] == L'.')) name.erase(0, 1);
    if (cad::text::EqualNoCase(name, L"cuiload")) {
        CuiLoad(args);
        // RTNORM says that the command was known; a file that failed to load has been reported by
        // CuiLoad and gives RTNORM as well.
        return RTNORM;
    }
    return RTERROR;
}

// The host has no LISP interpreter, so no LISP function is ever being invoked.
int acedGetFunCode() { return -1; }

namespace cad::host {
std::vector<std::string> LoadedMenus() { return Menus(); }
}  // namespace cad::host
