#pragma once
// The host's record of calls for tests, and the faults tests can switch on.
// Recording is off unless a test starts it, so it costs one branch per call.
#include <string>

#include "cad/testing.h"

namespace cad::rec {

bool On();
void Add(std::string event);
inline bool Fault(cadtest::Fault f) { return cadtest::FaultActive(f); }

}  // namespace cad::rec
