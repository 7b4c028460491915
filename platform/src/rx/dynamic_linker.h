#pragma once
// The host's dynamic linker: loads modules, hands them the host's messages and
// unloads them.
namespace cad::linker {

// Enters the linker into the system registry as "DynamicLinker".
void Start();
// Unloads every module, newest first, locked ones included.
void UnloadAll();
// Takes the linker out of the system registry.
void Stop();

}  // namespace cad::linker
