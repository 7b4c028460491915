#pragma once
// The import command: file prompt, options dialog, reading the scan, and the
// output of its surface grid or meshes in the chosen representation.
#include "opennurbs.h"

// The handler of the "Morvane" command: builds the caption, then imports.
void ImportCommand();

// Runs one import from file prompt to report.
void RunImport();

// Writes a surface grid as REPRESENTATION (an index of the surface list) and
// prints what was created. Values outside the list write nothing. The grid
// is released once a conversion has been made from it.
void ImportSurface(int representation, int showLimitWarning, int rows, int columns, ON_3dPointArray& points);

// Writes one mesh as REPRESENTATION (an index of the mesh list) and prints
// what was created. Values outside the list write nothing.
void ImportMesh(int representation, int showLimitWarning, ON_Mesh& mesh);
