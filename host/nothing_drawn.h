#pragma once
// An import that was asked to draw the scan and added no entity to the
// drawing has failed: what the scan held could not be drawn as chosen.
#include <optional>
#include <string>

#include "morvane_contract.h"

// Why the import OUTCOME describes drew nothing, in the user's words ("a grid
// of 1 row and 5 columns has no cell to make a face of"), or nothing when it
// drew something, read no scan, or drew nothing because the choice for the
// scan's data was none.
std::optional<std::string> NothingDrawnReason(const contract::ImportOutcome& outcome);
