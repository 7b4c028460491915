/*
 * Reads and writes 32-bit values under one registry key that stays open between calls. SetKey
 * comes first: until it has succeeded, reads return the caller's default and writes return 0.
 * Reads go through ReadDword and writes through WriteInt, so integers and truth values share one
 * stored form.
 */
#include "TLVRegistry.h"

TLVRegistry::~TLVRegistry() { Release(); }

// Clearing the handle lets SetKey and the destructor both call this without closing a key twice.
void TLVRegistry::Release() {
    if (m_key) RegCloseKey(m_key);
    m_key = nullptr;
}

int TLVRegistry::SetKey(CString key, int create) {
    Release();
    m_keyPath = key;
    m_create = create != 0;
    LONG status = m_create ? RegCreateKeyExW(HKEY_CURRENT_USER, m_keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                             KEY_ALL_ACCESS, nullptr, &m_key, nullptr)
                           : RegOpenKeyExW(HKEY_CURRENT_USER, m_keyPath, 0, KEY_ALL_ACCESS, &m_key);
    if (status != ERROR_SUCCESS) m_key = nullptr;
    return m_key != nullptr;
}

bool TLVRegistry::ReadDword(const CString& name, DWORD& value) {
    if (!m_key) return false;
    DWORD type = REG_NONE;
    DWORD size = sizeof(value);
    DWORD data = 0;
    LONG status = RegQueryValueExW(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
    // A value of another type counts as not stored, and the caller's variable stays untouched.
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(data)) return false;
    value = data;
    return true;
}

int TLVRegistry::ReadInt(CString name, int defaultValue) {
    DWORD value = 0;
    return ReadDword(name, value) ? static_cast<int>(value) : defaultValue;
}

int TLVRegistry::ReadBool(CString name, int defaultValue) {
    DWORD value = 0;
    if (!ReadDword(name, value)) return defaultValue;
    return value != 0 ? 1 : 0;
}

int TLVRegistry::WriteInt(CString name, int value) {
    if (!m_key) return 0;
    // -1 is stored as 4294967295, and ReadInt's cast turns it back into -1.
    DWORD data = static_cast<DWORD>(value);
    return RegSetValueExW(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data)) ==
           ERROR_SUCCESS;
}

int TLVRegistry::WriteBool(CString name, int value) { return WriteInt(name, value != 0 ? 1 : 0); }
