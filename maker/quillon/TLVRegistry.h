#pragma once
// The maker's settings store access: one key of the current user's registry,
// read and written value by value. One object serves one pass of reads or
// writes; the key handle is released when the object goes.
#include "cad/cstring.h"
#include "cad/win32.h"

class TLVRegistry {
public:
    TLVRegistry() = default;
    ~TLVRegistry();
    TLVRegistry(const TLVRegistry&) = delete;
    TLVRegistry& operator=(const TLVRegistry&) = delete;

    // Selects KEY under the current user's root for the calls that follow.
    // CREATE nonzero makes the key when it is missing. Nonzero on success.
    int SetKey(CString key, int create);
    // The stored integer NAME, or DEFAULTVALUE when it is not stored.
    int ReadInt(CString name, int defaultValue);
    // The stored truth value NAME as 1 or 0, or DEFAULTVALUE when not stored.
    int ReadBool(CString name, int defaultValue);
    // Stores VALUE under NAME. Nonzero on success.
    int WriteInt(CString name, int value);
    int WriteBool(CString name, int value);

private:
    void Release();
    bool ReadDword(const CString& name, DWORD& value);

    CString m_keyPath;
    HKEY m_key = nullptr;
    bool m_create = false;
};
