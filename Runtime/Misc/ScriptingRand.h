#pragma once

#include "Runtime/Misc/Rand.h"

// The process-wide random state of the script API: four words drawn from and reseeded by the
// script API's random functions. Seeded once at static initialisation from the calendar time in
// seconds. Main thread only (the script API runs there).
typedef Rand ScriptingRandState;

ScriptingRandState& GetScriptingRand();
