/*
 * Keeps one heap object behind a file-local pointer; cleanup deletes it and resets the pointer, so
 * references taken earlier must not be used afterwards.
 */
#include "Runtime/IMGUI/EternalGUIState.h"

#include "Runtime/Allocator/MemoryMacros.h"

namespace
{
EternalGUIState* gEternalGUIState = nullptr;
}

EternalGUIState& GetEternalGUIState()
{
    if (gEternalGUIState == nullptr)
        gEternalGUIState = DERUD_NEW(EternalGUIState, kMemManager)();
    return *gEternalGUIState;
}

void CleanupGlobalGUIState()
{
    if (gEternalGUIState != nullptr)
        DERUD_DELETE(gEternalGUIState, kMemManager);
    gEternalGUIState = nullptr;
}
