#pragma once
// The host's command stack: registered commands, looking a typed name up, and
// what happened in the command that ran last.
#include <string>
#include <vector>

namespace cad::commands {

// Enters the command stack into the system registry as
// "ACAD_REGISTERED_COMMANDS"; Stop takes it out and forgets every command.
void Start();
void Stop();
// Forgets every command.
void Clear();
// Forgets the commands whose handlers lie in the module loaded at BASE (a
// module that did not remove its commands at unload) and returns their names.
std::vector<std::string> RemoveCommandsOf(const void* base);

// Notes for the outcome of the running command.
void NoteCancelled();
void NoteMessageBox();
void ResetOutcome();

}  // namespace cad::commands
