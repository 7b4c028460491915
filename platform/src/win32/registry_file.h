#pragma once
// The settings store's file: the text of a .reg export ("Windows Registry
// Editor Version 5.00"), read into keys and values and written back.
#include <cstdint>
#include <string>
#include <vector>

#include "cad/win32.h"

namespace cad::registry {

struct Value {
    std::wstring name;  // empty: the key's default value ("@")
    DWORD type = REG_NONE;
    uint32_t dword = 0;          // REG_DWORD
    std::wstring text;           // REG_SZ and REG_EXPAND_SZ
    std::vector<uint8_t> bytes;  // every other type, as stored
};

struct Key {
    std::wstring path;  // "HKEY_CURRENT_USER\\Software\\..."
    std::vector<Value> values;

    Value* find(const std::wstring& name);
};

struct Store {
    std::vector<Key> keys;  // in file order

    // The key of PATH (any case), or null.
    Key* find(const std::wstring& path);
    Key& ensure(const std::wstring& path);
    // True when PATH is a key or the parent of one.
    bool exists(const std::wstring& path) const;
};

// Reads the text of a .reg file (UTF-8, or UTF-16 with its byte-order mark).
// False with ERROR ("line 7: ...") for text that is not such a file.
bool Parse(const std::string& data, Store& store, std::string& error);
// The store as the text of a .reg file, UTF-8 with CRLF line ends.
std::string Serialize(const Store& store);

}  // namespace cad::registry
