// Linked into every module: runs the framework's start-up for the module before
// any of the module's own static data is constructed.
#include "cad/mfc.h"

namespace {

__attribute__((constructor(101))) void RunFrameworkStartup() {
    cad::OnModuleStartup(reinterpret_cast<const void*>(&RunFrameworkStartup));
}

}  // namespace
