#pragma once

#include <cstdint>

#include "Runtime/Scripting/ScriptingHandles.h"

// The script WebCamDevice as the devices array holds it: 16 bytes here (the name reference is
// pointer-sized). The name is stored through the runtime's write barrier.
struct MonoWebCamDevice
{
    ScriptingString* m_Name;
    int32_t m_Flags;
};
