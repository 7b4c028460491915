/*
 * Reads single numeric choices from the current user's registry settings and puts them back. Both
 * functions open the key through a guard whose destructor closes it on every way out. A missing
 * key, a missing value and a value that is not a DWORD all read as nothing.
 */
#include "stored_choices.h"

#include "cad/win32.h"
#include "morvane_contract.h"

namespace {

using contract::kOptionsKey;

// The options key, open for as long as this lives (null when it cannot be).
class OptionsKey {
public:
    explicit OptionsKey(bool create) {
        const LONG status = create ? RegCreateKeyExW(HKEY_CURRENT_USER, kOptionsKey, 0, nullptr,
                                                     REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &m_key, nullptr)
                                   : RegOpenKeyExW(HKEY_CURRENT_USER, kOptionsKey, 0, KEY_ALL_ACCESS, &m_key);
        if (status != ERROR_SUCCESS) m_key = nullptr;
    }
    ~OptionsKey() {
        if (m_key) RegCloseKey(m_key);
    }
    OptionsKey(const OptionsKey&) = delete;
    OptionsKey& operator=(const OptionsKey&) = delete;
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

}  // namespace

std::optional<int> ReadStoredChoice(const std::wstring& name) {
    OptionsKey key(false);
    if (!key.get()) return std::nullopt;
    DWORD type = REG_NONE, size = sizeof(DWORD), data = 0;
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof data) {
        return std::nullopt;
    }
    // A stored 0xFFFFFFFF comes back as -1, the index for no item chosen.
    return static_cast<int>(data);
}

void RestoreStoredChoice(const std::wstring& name, const std::optional<int>& value) {
    if (ReadStoredChoice(name) == value) return;
    // The key is created only when there is a value to put in it; removing a value from a missing
    // key needs nothing.
    OptionsKey key(value.has_value());
    if (!key.get()) return;
    if (!value) {
        RegDeleteValueW(key.get(), name.c_str());
        return;
    }
    const DWORD data = static_cast<DWORD>(*value);
    RegSetValueExW(key.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
}
