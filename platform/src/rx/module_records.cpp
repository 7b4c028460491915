/*
 * Keeps one heap record for each NewRecord call and hands out the record's address as the
 * HINSTANCE. Records are added and not taken out, so a handle stays good for the rest of the run.
 * IsRecord compares addresses without reading through its argument, so DisplayName can be asked
 * about a handle that is no record.
 */
#include <unistd.h>

#include <deque>
#include <memory>

#include "cad/cstring.h"
#include "rx/module_record.h"

namespace {

std::deque<std::unique_ptr<HINSTANCE__>>& Records() {
    static std::deque<std::unique_ptr<HINSTANCE__>> records;
    return records;
}

std::wstring ExecutablePath() {
    std::string buffer(4096, '\0');
    // readlink writes no terminator, so the returned count sets the length.
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return std::wstring();
    buffer.resize(static_cast<size_t>(n));
    return cad::FromUtf8(buffer);
}

}  // namespace

namespace cad::modules {

HINSTANCE NewRecord(std::wstring path, const ResourceTable* resources) {
    auto record = std::make_unique<HINSTANCE__>();
    record->path = std::move(path);
    record->resources = resources;
    Records().push_back(std::move(record));
    return Records().back().get();
}

bool IsRecord(HINSTANCE instance) {
    if (!instance) return false;
    for (const auto& r : Records())
        if (r.get() == instance) return true;
    return false;
}

HINSTANCE HostInstance() {
    static HINSTANCE host = NewRecord(ExecutablePath(), nullptr);
    return host;
}

std::string DisplayName(HINSTANCE instance) {
    if (!IsRecord(instance)) return "an unknown module";
    const std::wstring& path = instance->path;
    size_t slash = path.find_last_of(L"/\\");
    return cad::ToUtf8(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

}  // namespace cad::modules
