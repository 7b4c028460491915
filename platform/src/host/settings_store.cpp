// The settings store handed over whole, for host programs that run several
// hosts from one reading of it.
#include "cad/host.h"
#include "common/text_util.h"
#include "console/host_io.h"
#include "win32/registry_file.h"
#include "win32/registry_store.h"

namespace cad::host {

std::string ReadSettingsStore() { return registry::Serialize(registry::Load()); }

bool WriteSettingsStore(const std::string& text) {
    registry::Store store;
    std::string error;
    // The text is parsed whole before Save is called, so malformed text leaves the stored settings
    // as they were.
    if (!registry::Parse(text, store, error)) {
        ui::WriteWindows("The settings are not stored: they are not the text of a .reg file (" + error + ").\n");
        return false;
    }
    // A store that cannot be written is reported by Save.
    return registry::Save(store) == ERROR_SUCCESS;
}

namespace {

// The names are not compared, since the caller has already paired the values by name.
bool SameValue(const registry::Value& a, const registry::Value& b) {
    return a.type == b.type && a.dword == b.dword && a.text == b.text && a.bytes == b.bytes;
}

}  // namespace

// A three-way merge: each copy is compared with the base and only its differences are taken. The
// first copy in order to change a value decides it: with 1 in the base and 1, 2 and 3 in the
// copies, the result is 2. A base that cannot be parsed is returned as it came, and such a copy is
// skipped.
std::string MergeSettingsStores(const std::string& base, const std::vector<std::string>& copies) {
    registry::Store merged, start;
    std::string error;
    if (!registry::Parse(base, start, error)) return base;
    // start stays untouched as the reference for every copy, while merged collects the changes.
    merged = start;
    // Which values a copy already decided, by key and name.
    std::vector<std::pair<std::wstring, std::wstring>> decided;
    auto isDecided = [&](const std::wstring& key, const std::wstring& name) {
        for (const auto& [k, n] : decided)
            if (text::EqualNoCase(k, key) && text::EqualNoCase(n, name)) return true;
        return false;
    };
    for (const std::string& copyText : copies) {
        registry::Store copy;
        if (!registry::Parse(copyText, copy, error)) continue;
        for (const registry::Key& key : copy.keys) {
            // Null when the copy added this key, and then each of its values counts as changed.
            registry::Key* was = start.find(key.path);
            for (const registry::Value& value : key.values) {
                const registry::Value* old = was ? was->find(value.name) : nullptr;
                // An unchanged value is not marked as decided, so a later copy can still change
                // it.
                if ((old && SameValue(*old, value)) || isDecided(key.path, value.name)) continue;
                decided.push_back({key.path, value.name});
                registry::Key& target = merged.ensure(key.path);
                if (registry::Value* slot = target.find(value.name))
                    *slot = value;
                else
                    target.values.push_back(value);
            }
        }
        // Values the copy removed.
        for (const registry::Key& key : start.keys) {
            registry::Key* now = copy.find(key.path);
            for (const registry::Value& value : key.values) {
                // A key missing from the copy counts as the removal of each of its values. Only
                // values are erased below, so the key itself stays in the result, if need be
                // empty.
                if ((now && now->find(value.name)) || isDecided(key.path, value.name)) continue;
                decided.push_back({key.path, value.name});
                registry::Key* target = merged.find(key.path);
                auto& values = target->values;
                for (auto it = values.begin(); it != values.end(); ++it)
                    if (text::EqualNoCase(it->name, value.name)) {
                        // Erasing invalidates the iterator, so the loop must end at once.
                        values.erase(it);
                        break;
                    }
            }
        }
    }
    return registry::Serialize(merged);
}

}  // namespace cad::host
