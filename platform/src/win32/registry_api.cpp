// win32/: the Win32 stand-in: the registry over the settings store file, the shell, message boxes.
// The Win32 registry calls over the host's settings store file.
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "cad/win32.h"
#include "win32/registry_store.h"

namespace {

constexpr DWORD kCreatedNewKey = 1;
constexpr DWORD kOpenedExistingKey = 2;
constexpr DWORD kRegBinary = 3;
constexpr DWORD kRegExpandSz = 2;

// An open key: the handle is this object's address.
struct OpenKey {
    // Full path from the root name down, as Resolve built it. The store need not hold such a key
    // yet.
    std::wstring path;
};

// The unique_ptr keeps each OpenKey at a fixed address while the set changes, so the address can
// serve as the handle until RegCloseKey erases the entry.
struct Keys {
    std::set<std::unique_ptr<OpenKey>> open;
};

Keys& TheKeys() {
    static Keys keys;
    return keys;
}

// The full path of KEY, or false for a handle that is neither a root nor open.
bool PathOf(HKEY key, std::wstring& path) {
    if (key == HKEY_CURRENT_USER) {
        path = L"HKEY_CURRENT_USER";
        return true;
    }
    if (key == HKEY_LOCAL_MACHINE) {
        path = L"HKEY_LOCAL_MACHINE";
        return true;
    }
    // The handle is only compared as an address before anything is read through it, so an unknown
    // value gives false.
    for (const auto& k : TheKeys().open)
        if (reinterpret_cast<HKEY>(k.get()) == key) {
            path = k->path;
            return true;
        }
    return false;
}

// KEY's path with SUBKEY below it: separators made single backslashes.
bool Resolve(HKEY key, LPCWSTR subKey, std::wstring& path) {
    if (!PathOf(key, path)) return false;
    std::wstring part;
    // The loop also runs on the terminator, which flushes the last part. Empty parts are dropped:
    // "\Soft//App" under HKEY_CURRENT_USER gives HKEY_CURRENT_USER\Soft\App, and a null or empty
    // SUBKEY gives the path of KEY itself.
    for (const wchar_t* p = subKey ? subKey : L"";; ++p) {
        if (*p == L'\\' || *p == L'/' || *p == L'\0') {
            if (!part.empty()) path += L"\\" + part;
            part.clear();
            if (!*p) break;
        } else {
            part += *p;
        }
    }
    return true;
}

HKEY NewHandle(const std::wstring& path) {
    auto key = std::make_unique<OpenKey>(OpenKey{path});
    HKEY handle = reinterpret_cast<HKEY>(key.get());
    TheKeys().open.insert(std::move(key));
    return handle;
}

// Root names hold no backslash and Resolve puts one before each part below them, so a path without
// one is a bare root.
bool IsRoot(const std::wstring& path) { return path.find(L'\\') == std::wstring::npos; }

}  // namespace

// Makes a handle but writes nothing to the store. Creating the same new key twice with no value
// set in between therefore reports a new key both times.
LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, void*, PHKEY result, DWORD* disposition) {
    std::wstring path;
    if (!result) return ERROR_INVALID_PARAMETER;
    if (!Resolve(key, subKey, path)) return ERROR_INVALID_HANDLE;
    // A new key reaches the file with its first value.
    bool existed = IsRoot(path) || cad::registry::Load().exists(path);
    if (disposition) *disposition = existed ? kOpenedExistingKey : kCreatedNewKey;
    *result = NewHandle(path);
    return ERROR_SUCCESS;
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result) {
    std::wstring path;
    if (!result) return ERROR_INVALID_PARAMETER;
    if (!Resolve(key, subKey, path)) return ERROR_INVALID_HANDLE;
    // A root opens even when the store lists nothing under it.
    if (!IsRoot(path) && !cad::registry::Load().exists(path)) return ERROR_FILE_NOT_FOUND;
    *result = NewHandle(path);
    return ERROR_SUCCESS;
}

// With null DATA only the size in bytes is given. With a buffer that is too small, *SIZE is set to
// the bytes needed and nothing is copied, so a caller can ask, allocate and call again.
LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    std::wstring path;
    if (!PathOf(key, path)) return ERROR_INVALID_HANDLE;
    if (data && !size) return ERROR_INVALID_PARAMETER;
    cad::registry::Store store = cad::registry::Load();
    cad::registry::Key* k = store.find(path);
    cad::registry::Value* v = k ? k->find(valueName ? valueName : L"") : nullptr;
    if (!v) return ERROR_FILE_NOT_FOUND;
    std::string bytes;
    if (v->type == REG_DWORD) {
        bytes.assign(reinterpret_cast<const char*>(&v->dword), sizeof v->dword);
    } else if (v->type == REG_SZ || v->type == kRegExpandSz) {
        // The terminator counts in the size: "ab" takes 3 wide characters, which is 12 bytes where
        // wchar_t has 4.
        bytes.assign(reinterpret_cast<const char*>(v->text.c_str()), (v->text.size() + 1) * sizeof(wchar_t));
    } else {
        bytes.assign(v->bytes.begin(), v->bytes.end());
    }
    // Set before the size check, so the caller learns the type along with ERROR_MORE_DATA too.
    if (type) *type = v->type;
    DWORD needed = static_cast<DWORD>(bytes.size());
    if (!data) {
        if (size) *size = needed;
        return ERROR_SUCCESS;
    }
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, bytes.data(), bytes.size());
    *size = needed;
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
    std::wstring path;
    if (!PathOf(key, path)) return ERROR_INVALID_HANDLE;
    if (IsRoot(path)) return ERROR_ACCESS_DENIED;
    if (!data && size > 0) return ERROR_INVALID_PARAMETER;
    cad::registry::Value value;
    value.name = valueName ? valueName : L"";
    value.type = type;
    if (type == REG_DWORD) {
        if (size != sizeof(uint32_t)) return ERROR_INVALID_PARAMETER;
        std::memcpy(&value.dword, data, sizeof value.dword);
    } else if (type == REG_SZ || type == kRegExpandSz) {
        // Bytes at the end that fill no whole wide character are dropped. The text stops at the
        // first NUL; when there is none, find gives npos and substr keeps it all.
        std::wstring chars(size / sizeof(wchar_t), L'\0');
        std::memcpy(chars.data(), data, chars.size() * sizeof(wchar_t));
        value.text = chars.substr(0, chars.find(L'\0'));
    } else if (type == kRegBinary) {
        value.bytes.assign(data, data + size);
    } else {
        return ERROR_INVALID_PARAMETER;
    }
    // The whole store is loaded, changed and saved. ensure adds the key if needed, which is when
    // one made by RegCreateKeyExW first enters the store.
    cad::registry::Store store = cad::registry::Load();
    cad::registry::Key& k = store.ensure(path);
    if (cad::registry::Value* old = k.find(value.name)) {
        value.name = old->name;  // the name keeps the case it was first stored with
        *old = value;
    } else
        k.values.push_back(value);
    return static_cast<LONG>(cad::registry::Save(store));
}

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
    std::wstring path;
    if (!PathOf(key, path)) return ERROR_INVALID_HANDLE;
    if (IsRoot(path)) return ERROR_ACCESS_DENIED;
    cad::registry::Store store = cad::registry::Load();
    cad::registry::Key* k = store.find(path);
    cad::registry::Value* v = k ? k->find(valueName ? valueName : L"") : nullptr;
    if (!v) return ERROR_FILE_NOT_FOUND;
    // V points into k->values, so its distance from data() is its index.
    k->values.erase(k->values.begin() + (v - k->values.data()));
    return static_cast<LONG>(cad::registry::Save(store));
}

// The roots have no OpenKey behind them, so closing one changes nothing. For other handles,
// erasing the entry frees the OpenKey.
LONG RegCloseKey(HKEY key) {
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
    auto& open = TheKeys().open;
    for (auto it = open.begin(); it != open.end(); ++it)
        if (reinterpret_cast<HKEY>(it->get()) == key) {
            open.erase(it);
            return ERROR_SUCCESS;
        }
    return ERROR_INVALID_HANDLE;
}
