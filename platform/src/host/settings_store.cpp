// The settings store handed over whole, for host programs that run several
// hosts from one reading of it.
#include "cad/host.h"
#include "console/host_io.h"
#include "win32/registry_file.h"
#include "win32/registry_store.h"

namespace cad::host {

std::string ReadSettingsStore() { return registry::Serialize(registry::Load()); }

bool WriteSettingsStore(const std::string& text) {
    registry::Store store;
    std::string error;
    if (!registry::Parse(text, store, error)) {
        ui::WriteWindows("The settings are not stored: they are not the text of a .reg file (" + error + ").\n");
        return false;
    }
    // A store that cannot be written is reported by Save.
    return registry::Save(store) == ERROR_SUCCESS;
}

}  // namespace cad::host
