#pragma once

#include <vector>

struct ScriptingRenderBuffer;

// The engine side of the script Display list. The shell calls RecreateScriptDisplayList each time
// it lists its screens (at the first activation and when a screen comes or goes: the script list
// is replaced at once) and DeliverScriptDisplaysUpdated from its platform-events step, which fires
// Display.onDisplaysUpdated once when the list changed since the last step. Main thread.
void RecreateScriptDisplayList(const std::vector<void*>& nativeDisplays);
void DeliverScriptDisplaysUpdated();

// The bodies of Display's queries and its rendering-resolution request, by native handle.
void Display_CUSTOM_GetSystemExtImpl(void* display, int* width, int* height);
void Display_CUSTOM_GetRenderingBuffersImpl(void* display, ScriptingRenderBuffer* color, ScriptingRenderBuffer* depth);
void Display_CUSTOM_SetRenderingResolutionImpl(void* display, int width, int height);
