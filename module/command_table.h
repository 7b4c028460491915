#pragma once
// The module's commands: group "TLV_Morvane", registered and removed in table order.
#include "cad/rx.h"

extern const CommandEntry MorvaneCommandTable[];
extern const int MorvaneCommandCount;
