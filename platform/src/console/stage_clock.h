#pragma once
// Where the host's time goes, stage by stage. A stage is named by a progress
// meter's label while the meter is shown, "Saving drawing" while the drawing
// is formatted and written, "Syncing drawing" while the saved file is made
// durable (the wait for the disk), and "Creating entities" from the moment entities begin to be
// appended after some other stage ended (the time since that end included,
// as it is spent making the first of them) until the next stage begins. Time
// in no stage is "other". Stage changes are rare, so the clock is read only
// at those; an appended entity costs a comparison and a count.
#include <chrono>
#include <string>
#include <vector>

#include "cad/host.h"

namespace cad::stages {

extern const char* const kCreatingEntities;
extern const char* const kSavingDrawing;
extern const char* const kSyncingDrawing;
extern const char* const kSavingPicture;

// Forgets the times so far and counts from now (or from STARTED, the time
// until now being in no stage), in no stage.
void Reset();
void Reset(std::chrono::steady_clock::time_point started);
// NAME's stage runs from now (the current one ends).
void Begin(const std::string& name);
// The current stage ends; the time from now is in no stage.
void End();
// An entity was appended to the drawing: starts "Creating entities" when no
// other stage runs, and counts the entity on the progress display.
void EntityAppended();

// The stages in the order they first ran, with "other" and "total" last.
std::vector<host::StageTime> Times();

}  // namespace cad::stages
