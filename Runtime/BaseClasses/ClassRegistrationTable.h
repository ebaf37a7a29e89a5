#pragma once

#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"

// The recorded start-up entries with their ids, taken out of the table; and putting such entries
// back, each replacing its id's entry without a report. A test scope keeps its stand-ins for
// engine classes aside this way while the build registers (RegisterAllClasses reports an id
// recorded already), then puts them in the build classes' place.
//
// Main thread, at start-up.
std::vector<std::pair<int, RegisterClassCallbackStruct>> TakeRegisterClassCallbacks();
void PutBackRegisterClassCallbacks(const std::vector<std::pair<int, RegisterClassCallbackStruct>>& entries);
