// A program that writes the settings store over and over, for the test that
// kills it while it writes; and reads the store back for the test's check.
//
//   registry_writer write COUNT   sets "Fixed" once, then "Record" COUNT times,
//                                 printing "wrote N" when record N is stored
//   registry_writer read          prints "Fixed" and "Record" as stored
//
// Each record carries its own number at both ends around a run of letters
// whose length depends on the number, so a record cut short or mixed from two
// writes cannot pass for a whole one.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cad/cstring.h"
#include "cad/win32.h"

namespace {

const wchar_t kKey[] = L"Software\\Talvarin\\Morvane fault tests";

std::wstring Record(unsigned n) {
    const std::wstring number = std::to_wstring(n);
    return number + L":" + std::wstring((n * 7919u) % 4000u, L'a' + n % 26) + L":" + number;
}

int Write(unsigned count) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return 1;
    const DWORD fixed = 42;
    if (RegSetValueExW(key, L"Fixed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&fixed), sizeof fixed) !=
        ERROR_SUCCESS)
        return 1;
    std::puts("started");
    std::fflush(stdout);
    for (unsigned n = 1; n <= count; ++n) {
        const std::wstring text = Record(n);
        if (RegSetValueExW(key, L"Record", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS)
            return 1;
        std::printf("wrote %u\n", n);
        std::fflush(stdout);
    }
    RegCloseKey(key);
    return 0;
}

int Read() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        std::puts("no key");
        return 0;
    }
    DWORD fixed = 0, type = 0, size = sizeof fixed;
    if (RegQueryValueExW(key, L"Fixed", nullptr, &type, reinterpret_cast<BYTE*>(&fixed), &size) == ERROR_SUCCESS)
        std::printf("Fixed=%u\n", static_cast<unsigned>(fixed));
    size = 0;
    if (RegQueryValueExW(key, L"Record", nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        std::wstring text(size / sizeof(wchar_t), L'\0');
        RegQueryValueExW(key, L"Record", nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
        while (!text.empty() && text.back() == L'\0') text.pop_back();
        std::printf("Record=%s\n", cad::ToUtf8(text).c_str());
    }
    RegCloseKey(key);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "write") == 0) return Write(static_cast<unsigned>(std::atoi(argv[2])));
    if (argc == 2 && std::strcmp(argv[1], "read") == 0) return Read();
    std::fputs("usage: registry_writer write COUNT | registry_writer read\n", stderr);
    return 2;
}
