#pragma once

#include <cstddef>

#include "Runtime/Scripting/ScriptingHandles.h"

// The script ReflectionProbeBlendInfo as the engine writes it into a list's backing array: a
// reference, then the weight; 16 bytes with the padding a 64-bit reference brings.
struct ScriptReflectionProbeBlendInfo
{
    ScriptingObject* probe;
    float weight;
};
static_assert(sizeof(ScriptReflectionProbeBlendInfo) == 16, "the script ReflectionProbeBlendInfo");
