#pragma once

#include <cstddef>

#include "Runtime/Scripting/ScriptingHandles.h"

class AABB;
class Transform;

// The script ReflectionProbeBlendInfo as the engine writes it into a list's backing array: a
// reference, then the weight; 16 bytes with the padding a 64-bit reference brings.
struct ScriptReflectionProbeBlendInfo
{
    ScriptingObject* probe;
    float weight;
};
static_assert(sizeof(ScriptReflectionProbeBlendInfo) == 16, "the script ReflectionProbeBlendInfo");

// Fills a script List<ReflectionProbeBlendInfo> with the probes closest to the bounds (a longer
// backing array when the list's is too short; count set, version stepped). A null list raises
// ArgumentNullException "result".
void FillClosestReflectionProbes(ScriptingObject* list, const AABB& bounds, Transform* anchor, int usage);
