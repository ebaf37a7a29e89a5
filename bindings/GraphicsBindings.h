#pragma once

#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

class Texture;
namespace Derud
{
class Material;
}

// Native bodies of Graphics (GraphicsBindings.cpp). Main thread.

// What Graphics.DrawTexture asks for, read out of the script record (whose two references sit
// at the offsets the runtime gives them).
struct DrawTextureArguments
{
    Rectf screenRect;
    Texture* texture = nullptr;
    Rectf sourceRect;
    int32_t leftBorder = 0, rightBorder = 0, topBorder = 0, bottomBorder = 0;
    ColorRGBA32 color;
    Derud::Material* material = nullptr;
};

// False when the record's layout is unknown (no script class) or the record is null.
bool ReadDrawTextureArguments(const void* record, DrawTextureArguments& out);

// The records Graphics.DrawMesh fills (script Internal_DrawMeshTRArguments and
// Internal_DrawMeshMatrixArguments, passed by reference; no references inside).
struct ScriptingDrawMeshTRArguments
{
    int32_t layer;
    int32_t submeshIndex;
    Quaternionf rotation;
    Vector3f position;
    int32_t castShadows;
    int32_t receiveShadows;
    int32_t reflectionProbeAnchorInstanceID;
};
static_assert(sizeof(ScriptingDrawMeshTRArguments) == 48, "the script record's size");

struct ScriptingDrawMeshMatrixArguments
{
    int32_t layer;
    int32_t submeshIndex;
    Matrix4x4f matrix;
    int32_t castShadows;
    int32_t receiveShadows;
    int32_t reflectionProbeAnchorInstanceID;
};
static_assert(sizeof(ScriptingDrawMeshMatrixArguments) == 84, "the script record's size");
