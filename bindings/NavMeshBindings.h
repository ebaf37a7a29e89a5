#pragma once
// The navigation bindings' script records and classes: the mirrors of the script "NavMeshHit"
// and "NavMeshTriangulation", and the one script class the module looks up.
//
// Main thread (the thread that runs script code).

#include <cstdint>

#include "Runtime/AI/NavMeshPath.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingHandles.h"

// The script "NavMeshHit" as it lies in script memory: every field 32 bits, the found flag a
// whole integer (the native record's bool leaves three padding bytes a script read would see).
struct ScriptingNavMeshHit
{
    Vector3f position;
    Vector3f normal;
    float distance;
    int32_t mask;
    int32_t hit;
};

void CopyNavMeshHitToScript(const NavMeshHit& hit, ScriptingNavMeshHit& out);

// The script "NavMeshTriangulation": three array references.
struct ScriptingNavMeshTriangulation
{
    ScriptingArray* vertices;
    ScriptingArray* indices;
    ScriptingArray* areas;
};

// Looked up once in "VuzerAroved.dll", namespace "VuzerAroved" (optional: null when the script
// class is absent), cleared and found again with the other module tables.
struct AIScriptingClasses
{
    ScriptingClass* navMeshTriangulation = nullptr;
};
const AIScriptingClasses& GetAIScriptingClasses();
