#pragma once

#include <vector>

// The engine side of the script Display list. The shell's engine boundary calls
// RecreateScriptDisplayList with its available screens whenever its display list is updated (the
// script list is replaced at once); the shell's own platform-event step then fires
// Display.onDisplaysUpdated. A host without the shell calls DeliverScriptDisplaysUpdated every
// frame instead, which fires it once when the list changed since the last step. Main thread.
void RecreateScriptDisplayList(const std::vector<void*>& nativeDisplays);
void DeliverScriptDisplaysUpdated();
