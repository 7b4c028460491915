/*
 * Works on paths as text; only SameFile looks files up on the disk. The extension functions all
 * rest on ExtensionStart, so they agree on where an extension begins, and letter case is folded in
 * LowerChar alone. No state is kept between calls.
 */
#include "fileio/path_text.h"

#include <sys/stat.h>

#include <filesystem>

namespace fileio {
namespace {

// Where PATH's extension begins (after its dot), or npos when it has none.
std::size_t ExtensionStart(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder, and one right after it starts the name:
    // "a/.profile" has slash 1 and dot 2, so no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot <= slash + 1) || dot == 0)
        return std::string_view::npos;
    return dot + 1;
}

char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool HasExtension(std::string_view path) { return ExtensionStart(path) != std::string_view::npos; }

bool ExtensionIs(std::string_view path, std::string_view extension) {
    const std::size_t start = ExtensionStart(path);
    return start != std::string_view::npos && EqualNoCase(path.substr(start), extension);
}

std::string WithoutExtension(std::string_view path) {
    const std::size_t start = ExtensionStart(path);
    // The start lies after the dot, so one less drops the dot too: "scan.ptx" starts at 5 and
    // keeps 4 characters.
    return std::string(start == std::string_view::npos ? path : path.substr(0, start - 1));
}

std::string ReplaceExtension(std::string_view path, std::string_view extension) {
    return WithoutExtension(path) + "." + std::string(extension);
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = LowerChar(c);
    return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerChar(a[i]) != LowerChar(b[i])) return false;
    return true;
}

std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), ec);
    return ec ? path : absolute.lexically_normal().string();
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    // A stat that fails for any reason, a folder without search permission included, counts as no
    // file.
    const bool hasA = stat(a.c_str(), &sa) == 0;
    const bool hasB = stat(b.c_str(), &sb) == 0;
    // Inode numbers are unique only within one device, so both must match.
    if (hasA && hasB) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return !hasA && !hasB && AbsolutePath(a) == AbsolutePath(b);
}

}  // namespace fileio
