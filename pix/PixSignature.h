#pragma once
// What a file is, told by its first bytes: PIX, or one of the scan formats
// other programs write (LAS, LAZ, E57, PLY, PTX, OBJ, STL, OFF). The one
// place that knows their signatures; a reader handed a file of another
// format than it reads names that format, and what reads it, from here
// instead of quoting the bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pix {

enum class FileKind { Pix, Las, Laz, E57, Ply, Ptx, Obj, Stl, Off };

// How many first bytes RecogniseFile looks at (fewer where the file is shorter).
constexpr size_t kSignatureBytes = 512;

// The kind of file whose first bytes are START (at least kSignatureBytes of
// them, or the whole file) and whose size is FILE_SIZE (0 when unknown: a
// binary STL, which has no signature but its size, is then not recognised);
// nothing when none of them fits.
std::optional<FileKind> RecogniseFile(std::string_view start, uint64_t fileSize);

// True for the kinds told by a signature of their own (PIX, LAS, LAZ, E57,
// PLY), which no file of another kind starts with; false for those told by
// the shape of their text (PTX, OBJ, OFF, STL).
bool HasOwnSignature(FileKind kind);

// "LAS", "PLY", ...: the format's name.
const char* FileKindName(FileKind kind);

// What reads a file of KIND, as a sentence ending without a full stop: "LAZ
// (compressed LAS) files cannot be read: decompress it to LAS first, ...",
// "pixconv converts it into PIX and morvane imports it when its name ends in
// .ply".
std::string WhatReads(FileKind kind);

// "this is a LAS file, not a PIX file: pixconv converts it ...": what a
// file of KIND is and what reads it, for a file given where it cannot be read
// (where a file of EXPECTED was wanted, when given).
std::string DescribeFile(FileKind kind, std::optional<FileKind> expected = std::nullopt);

}  // namespace pix
