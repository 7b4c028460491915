#pragma once
// The module's resource table, as the host would find it in the module.
#include "cad/resources.h"

extern "C" const cad::ResourceTable cadModuleResources;
inline const cad::ResourceTable& ModuleResources() { return cadModuleResources; }
