#pragma once

#include <vector>

// The engine side of the script Display list. The shell calls RecreateScriptDisplayList each time
// it lists its screens (at the first activation and when a screen comes or goes: the script list
// is replaced at once) and DeliverScriptDisplaysUpdated from its platform-events step, which fires
// Display.onDisplaysUpdated once when the list changed since the last step. Main thread.
void RecreateScriptDisplayList(const std::vector<void*>& nativeDisplays);
void DeliverScriptDisplaysUpdated();
