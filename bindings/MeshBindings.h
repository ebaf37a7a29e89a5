#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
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

// Static batching's records (MeshSubsetCombineUtility.MeshInstance and .SubMeshInstance), read
// in place as arrays: 108 and 80 bytes, no pointers.
struct ScriptingMeshInstance
{
    int32_t meshInstanceID;
    int32_t rendererInstanceID;  // not read here
    int32_t additionalVertexStreamsMeshInstanceID;
    Matrix4x4f transform;
    Vector4f lightmapScaleOffset;
    Vector4f realtimeLightmapScaleOffset;
};
static_assert(sizeof(ScriptingMeshInstance) == 108, "MeshInstance crosses as 108 bytes");

struct ScriptingSubMeshInstance
{
    int32_t meshInstanceID;
    int32_t vertexOffset;
    int32_t gameObjectInstanceID;  // not read here
    int32_t subMeshIndex;
    Matrix4x4f transform;
};
static_assert(sizeof(ScriptingSubMeshInstance) == 80, "SubMeshInstance crosses as 80 bytes");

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
