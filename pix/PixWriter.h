#pragma once
// The PIX writer: a Scan (PixScan.h) as a PIX 1 file, ASCII or binary. pixconv
// writes what the source readers delivered (and the simplifier made), pixgen
// what its shapes made; every PIX file the project writes comes from here.
// The header's units and name lines are what WriteOptions says.
//
// The header, in this order: PIX 1, encoding, kind, units (when known), name
// (when it is one line of text), scanner (where the scan knows it), comments, rows and columns, scalar (binary
// bodies), missing nan (when a grid point is NaN), origin and spacing (height-
// grids), meshes and the mesh lines, the scan's own x- lines, end_header.
// ASCII bodies write one height-grid row, one point or vertex, or one face per
// line, each number as the shortest text that reads back as the same value of
// the scalar type (so float32 rounds them), a missing point as nan.
#include <string>
#include <vector>

#include "PixHeader.h"
#include "PixScan.h"
#include "fileio/file_replacement.h"

namespace pix {

struct WriteOptions {
    Encoding encoding = Encoding::Binary;
    // How a binary body stores each coordinate, and what an ASCII body's
    // numbers are rounded to.
    Scalar scalar = Scalar::Float64;
    std::string units;                  // mm, cm, m or in; no `units` line when unknown (empty)
    std::string name;                   // UTF-8; no `name` line when empty or not one line of text
    std::vector<std::string> comments;  // one `comment` line each
};

// The header, up to and including the end_header line.
std::string FormatHeader(const Scan& scan, const WriteOptions& options);

// The whole file as bytes.
std::string FormatPix(const Scan& scan, const WriteOptions& options);

// Writes the whole file to PATH, replaced whole as fileio::FileReplacement
// does, so PATH never holds half a file. False with ERROR.
bool WritePix(const Scan& scan, const WriteOptions& options, const std::string& path, std::string& error);

// Writes the whole file into FILE, opened here for PATH, and leaves it to the
// caller to commit (so that several files take their places together, after
// all of them were written) or to abandon. False with ERROR, FILE abandoned.
bool BeginPix(const Scan& scan, const WriteOptions& options, const std::string& path, fileio::FileReplacement& file,
              std::string& error);

}  // namespace pix
