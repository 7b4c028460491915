#pragma once
// The import command: file prompt, options dialog, reading the scan, and the
// output of its surface grid or meshes in the chosen representation.
#include <cstdint>
#include <vector>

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
// grid is released once a conversion has been made from it. RGB (three bytes
// a grid point, or empty) colours the entities: points their own, faces and
// lines the mean of their corners or ends; a representation whose entities
// cannot carry them draws ByLayer and names itself in OUTCOME.uncoloured.
// With CUT (the scanner's position known and the host's settings cutting) the
// conversion leaves out what spans a depth jump, and OUTCOME counts the
// present points a mesh or its faces then leave in no face.
void ImportSurface(int representation, int showLimitWarning, int rows, int columns, ON_3dPointArray& points,
                   contract::ImportOutcome& outcome, const std::vector<uint8_t>& rgb = {},
                   const ON_JumpCut* cut = nullptr);

// Writes one mesh as REPRESENTATION (an index of the mesh list), prints what
// was created and adds the entities made to OUTCOME. Values outside the list
// (none) write nothing and mark the meshes left out. RGB (three bytes a
// vertex, or empty) colours the entities as for ImportSurface.
void ImportMesh(int representation, int showLimitWarning, ON_Mesh& mesh, contract::ImportOutcome& outcome,
                const std::vector<uint8_t>& rgb = {});
