#pragma once
// Per-document data. The module keeps none; the manager exists so that the
// host's document notifications have somewhere to go.
#include "cad/ap.h"

class CDocData {};

extern AcApDataManager<CDocData> DocDataManager;
