// The settings store handed over whole, for host programs that run several
// hosts from one reading of it.
#include "cad/host.h"
#include "win32/registry_file.h"
#include "win32/registry_store.h"

namespace cad::host {

std::string ReadSettingsStore() { return registry::Serialize(registry::Load()); }

bool WriteSettingsStore(const std::string& text, std::string& error) {
    registry::Store store;
    if (!registry::Parse(text, store, error)) {
        error = "the settings are not a .reg file's: " + error;
        return false;
    }
    if (registry::Save(store) != ERROR_SUCCESS) {
        error = "the settings store " + registry::StorePath() + " cannot be written";
        return false;
    }
    return true;
}

}  // namespace cad::host
