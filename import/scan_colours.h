#pragma once
// The colours a scan's entities are drawn in, from what the scanner recorded
// at each point (Ravscan::TakeColours) and the colouring the host asks for.
#include <cstdint>
#include <vector>

#include "PixScan.h"
#include "morvane_contract.h"
#include "opennurbs.h"

// RGB bytes, three a point, in the order of COLOURS' points: its colours
// (Rgb), its intensities as greys from black at the lower intensity limit to
// white at the upper (Intensity), or empty (None, or a colouring the scan did
// not record). COLOURS is released.
std::vector<uint8_t> ChooseColours(pix::PointColours& colours, contract::ImportSettings::Colouring colouring);

// Releases what of SCAN's colours COLOURING will not draw (its intensities
// unless asked for, its colours when intensities or none are), before the
// scan is read: a scan's memory is at its highest while it is read.
void DropUnusedColours(pix::Scan& scan, contract::ImportSettings::Colouring colouring);

// The colour of each vertex of MESH, made from GRID (TLVPoint's conversions),
// whose points are coloured GRIDRGB: the mesh's vertices are grid points in
// grid order. Empty when they are the grid's points one for one: GRIDRGB
// then serves as it is.
std::vector<uint8_t> GridMeshColours(const ON_3dPointArray& grid, const std::vector<uint8_t>& gridRgb,
                                     const ON_Mesh& mesh);

// The colour of each of LINES, made from GRID: the mean of the colours of the
// two grid points it joins. ALONGROWS: LINES are the rows' segments, row by
// row; else the columns', column by column, of a grid of COLUMNS columns.
std::vector<uint8_t> GridLineColours(const ON_3dPointArray& grid, int columns, const std::vector<uint8_t>& gridRgb,
                                     const ON_ClassArray<ON_Line>& lines, bool alongRows);
