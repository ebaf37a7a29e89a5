#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Scripting/ScriptingHandles.h"

// Native bodies of Mesh, MeshFilter and CombineInstance (MeshBindings.cpp). Main thread.

// The script CombineInstance as it crosses: 72 bytes, no pointers (the mesh by instance id).
struct ScriptingCombineInstance
{
    int32_t meshInstanceID;
    int32_t subMeshIndex;
    Matrix4x4f transform;
};
static_assert(sizeof(ScriptingCombineInstance) == 72, "CombineInstance crosses as 72 bytes");

// A script List<T> read in place: its backing array and the first `count` elements.
struct ScriptListContents
{
    ScriptingArray* array = nullptr;
    const void* data = nullptr;  // null when count is 0
    size_t count = 0;
};

// Reads the list's backing array and count by field name. A null list is empty. False with
// ArgumentException pending (`what` names the call) when the object is not a list, its elements
// are not `elementSize` bytes, or its count is negative or more than its array holds.
bool ReadScriptList(ScriptingObject* list, size_t elementSize, const char* what, ScriptListContents& out);
