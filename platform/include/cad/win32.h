#pragma once
// The Win32 and C-runtime subset that modules use: basic types, message boxes,
// the shell, module file names, path splitting and the registry.
#include <cstdint>

#include "cad/export.h"

typedef int BOOL;
typedef unsigned int UINT;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LRESULT;
typedef uint8_t BYTE;
typedef wchar_t WCHAR;
typedef wchar_t TCHAR;
typedef wchar_t ACHAR;
typedef const wchar_t* LPCWSTR;
typedef const wchar_t* LPCTSTR;
typedef wchar_t* LPWSTR;
typedef void* LPVOID;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif
#define WINAPI
#define APIENTRY
#define _T(x) L##x

// A loaded module. The host's dynamic linker hands each module its own handle.
struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
// A window. The host has one main window; dialogs are windows of their own.
struct HWND__;
typedef HWND__* HWND;

#define MAX_PATH 260
#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

#define IDOK 1
#define IDCANCEL 2

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ICONERROR 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONWARNING 0x00000030u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONINFORMATION 0x00000040u

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5

// Window and control styles used by dialog templates.
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_CAPTION 0x00C00000u
#define WS_VSCROLL 0x00200000u
#define WS_SYSMENU 0x00080000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define DS_MODALFRAME 0x00000080u
#define DS_SETFONT 0x00000040u
#define CBS_DROPDOWNLIST 0x0003u
#define CBS_SORT 0x0100u
#define BS_PUSHBUTTON 0x0000u
#define BS_DEFPUSHBUTTON 0x0001u
#define BS_AUTOCHECKBOX 0x0003u
#define SS_LEFT 0x0000u
#define SS_ETCHEDHORZ 0x0010u

// Shows TEXT in a modal box; the host's user interface answers for the user.
// Returns the button pressed (IDOK for an OK-only box).
CAD_API int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// Hands FILE to the program that opens it ($CADHOST_OPEN, else xdg-open) as one
// argument, never through a shell. Returns a value greater than 32 on success,
// 2 when the file does not exist, 31 when no program could open it.
CAD_API HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                                int showCommand);

// Writes the full path of MODULE (null: the host program) into BUFFER, truncated
// to SIZE characters including the terminating NUL. Returns the characters
// written without the NUL, or 0 for an unknown module.
CAD_API DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

// Splits PATH into drive, directory (ending with its separator), file name and
// extension (with its dot). Any output may be null. Paths without a drive give
// an empty drive; both '/' and '\\' separate directories.
CAD_API void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext);

// The registry: one settings store per user, kept as a .reg file by the host.
struct HKEY__;
typedef HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u)))
#define KEY_READ 0x20019u
#define KEY_WRITE 0x20006u
#define KEY_ALL_ACCESS 0xF003Fu
#define REG_NONE 0u
#define REG_SZ 1u
#define REG_DWORD 4u
#define REG_OPTION_NON_VOLATILE 0u
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_MORE_DATA 234L
#define ERROR_WRITE_FAULT 29L
#define ERROR_INVALID_PARAMETER 87L

// Opens KEY\SUBKEY, creating it when missing (a new key reaches the file with
// its first value). The handle lives until RegCloseKey.
CAD_API LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                             void* security, PHKEY result, DWORD* disposition);
// Opens an existing KEY\SUBKEY; ERROR_FILE_NOT_FOUND when it does not exist.
CAD_API LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
// Reads a value. DATA may be null to learn the type and size; SIZE is in bytes.
CAD_API LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
// Stores a value and saves the store at once (atomically: the file on disk is
// always either the old or the new whole content).
CAD_API LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// Removes a value and saves the store at once, as RegSetValueExW does;
// ERROR_FILE_NOT_FOUND when the key has no such value.
CAD_API LONG RegDeleteValueW(HKEY key, LPCWSTR valueName);
CAD_API LONG RegCloseKey(HKEY key);
