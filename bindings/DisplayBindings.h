#pragma once

#include <vector>

// The engine side of the script Display list. The shell's display manager calls
// RecreateScriptDisplayList when the platform's screens change (the script list is replaced at
// once) and DeliverScriptDisplaysUpdated from its platform-events step every frame, which fires
// Display.onDisplaysUpdated once when the list changed since the last step. Main thread.
void RecreateScriptDisplayList(const std::vector<void*>& nativeDisplays);
void DeliverScriptDisplaysUpdated();
