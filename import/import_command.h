#pragma once
// The import command: file prompt, options dialog, reading the scan, and the
// output of its surface grid or meshes in the chosen representation.
#include "morvane_contract.h"
#include "on_jumps.h"
#include "opennurbs.h"

// The handler of the "Morvane" command: builds the caption, then imports.
void ImportCommand();

// Runs one import from file prompt to report. However it ends, the host's
// link (when one is registered) then hears what it did.
void RunImport();

// Writes a surface grid as REPRESENTATION (an index of the surface list),
// prints what was created and adds the entities made to OUTCOME. Values
// outside the list (none) write nothing and mark the surface left out. The
// grid is released once a conversion has been made from it. With CUT (the
// scanner's position known and the host's settings cutting) the conversion
// leaves out what spans a depth jump, and OUTCOME counts the present points
// a mesh or its faces then leave in no face.
void ImportSurface(int representation, int showLimitWarning, int rows, int columns, ON_3dPointArray& points,
                   contract::ImportOutcome& outcome, const ON_JumpCut* cut = nullptr);

// Writes one mesh as REPRESENTATION (an index of the mesh list), prints what
// was created and adds the entities made to OUTCOME. Values outside the list
// (none) write nothing and mark the meshes left out.
void ImportMesh(int representation, int showLimitWarning, ON_Mesh& mesh, contract::ImportOutcome& outcome);
