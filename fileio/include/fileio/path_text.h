#pragma once
// Small helpers for paths and text that every layer shares: a file's
// extension, letter case, and whether two paths name one file.
//
// A path's extension is what follows the last '.' of its file name, where
// that dot is not the name's first character: "a/scan.PTX" has "PTX",
// "a.b/scan" and "a/.profile" have none. Letter case is ASCII's: other bytes
// (UTF-8 included) are left as they are.
#include <string>
#include <string_view>

#include "fileio/export.h"

namespace fileio {

// True when PATH's file name has an extension (an empty one, "name.", too).
[[nodiscard]] FILEIO_API bool HasExtension(std::string_view path);

// True when PATH's extension is EXTENSION ("pix", without the dot), in any
// letter case.
[[nodiscard]] FILEIO_API bool ExtensionIs(std::string_view path, std::string_view extension);

// PATH without its extension and the dot before it ("a/scan.ptx" -> "a/scan").
[[nodiscard]] FILEIO_API std::string WithoutExtension(std::string_view path);

// PATH with its extension, or where it has none a new one, made EXTENSION
// ("scan.ptx", "dxf" -> "scan.dxf"; "scan", "dxf" -> "scan.dxf").
[[nodiscard]] FILEIO_API std::string ReplaceExtension(std::string_view path, std::string_view extension);

// TEXT with the letters A to Z made lower case.
[[nodiscard]] FILEIO_API std::string Lower(std::string_view text);

// True when A and B are the same text but for the letter case of A to Z.
[[nodiscard]] FILEIO_API bool EqualNoCase(std::string_view a, std::string_view b);

// PATH made absolute (from the current folder) and lexically normal
// ("a/./b/../c" -> "/cwd/a/c"); PATH itself when that fails.
[[nodiscard]] FILEIO_API std::string AbsolutePath(const std::string& path);

// True when a file written at A would be B: both exist and are one file (by
// any path or link), or neither exists and they are one path once absolute
// and normal. One that exists and one that does not are never the same.
[[nodiscard]] FILEIO_API bool SameFile(const std::string& a, const std::string& b);

}  // namespace fileio
