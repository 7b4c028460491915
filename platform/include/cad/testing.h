#pragma once
// Switches for tests: what the host records of the calls modules make, and
// host calls that can be told to fail. Not part of what a module sees.
//
// Recorded events are short texts, one per host call of interest:
//   "open <Class> read|write"        a database object opened (symbol tables,
//                                    records, entities), e.g. "open AcDbLayerTable write"
//   "close <Class>"                  an open object closed
//   "new <Class>"                    an entity or record constructed
//   "free <Class>"                   a never-appended object freed at close
//   "add <Class> <name>"             a symbol table record added
//   "append <Class> <owner name>"    an entity appended to a block record
//   "setLayer <Class> <layer name>"  "setColor <Class> <aci>"
//   "setSubDMesh <status>"           "setNurbsData <status>"
//   "addCommand <group> <global> <local> <flags>"   "removeCmd <group> <global>"
//   "menuload <path>"                "getvar <name>"
//   "messagebox <title>: <text>"     "dialog <id>"   "filedialog"
//   "pushResourceHandle"             "popResourceHandle"
//   "shell <verb> <path>"            "print <text>"
#include <string>
#include <vector>

#include "cad/export.h"
#include "cad/resources.h"
#include "cad/win32.h"

namespace cadtest {

CAD_API void StartRecording();
CAD_API void StopRecording();
CAD_API void ClearEvents();
CAD_API std::vector<std::string> Events();
// The events that begin with PREFIX, in order.
CAD_API std::vector<std::string> EventsStartingWith(const std::string& prefix);

enum class Fault {
    ColorRefused,       // AcDbEntity::setColor answers eInvalidColor
    AddCommandRefused,  // AcEdCommandStack::addCommand answers eInvalidInput
    SysVarUnreadable,   // acedGetVar answers RTERROR for every name
    LayerAddRefused,    // AcDbSymbolTable::add answers eInvalidInput
};
CAD_API void SetFault(Fault fault, bool on);
CAD_API bool FaultActive(Fault fault);
CAD_API void ClearFaults();

struct MessageBoxRecord {
    HWND owner;
    std::wstring text;
    std::wstring title;
    UINT style;
};
// The message boxes shown since the last reset; of a long session, only its
// last thousand or more.
CAD_API std::vector<MessageBoxRecord> MessageBoxes();
// What was written to the command line since the last reset; of a long
// session, only its last million characters or more.
CAD_API std::wstring CommandLine();

// Answers for the host's prompts and dialogs, one line each, as a script
// would give them. Used when no input has been set by the host program.
CAD_API void SetAnswers(std::vector<std::string> lines);

// A fresh host for the next test: a new empty drawing, no commands, no
// records, no faults, no answers. Modules stay loaded.
CAD_API void ResetHost();

// A module handle for code linked into a test rather than loaded: its file
// name is PATH and its resources TABLE (may be null).
CAD_API HINSTANCE MakeInstance(const std::wstring& path, const cad::ResourceTable* table = nullptr);

}  // namespace cadtest
