#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

// The fixed vocabulary of engine-supplied shader parameters: per-draw instance matrices,
// matrices, vectors and texture environments. The index of a name in its table is its identity;
// property names interned with a built-in name carry the kind in their top two bits.

enum BuiltinShaderMatrixParam : int32_t
{
    kShaderInstanceMatMVP = 0,
    kShaderInstanceMatMV = 1,
    kShaderInstanceMatM = 2,
    kShaderInstanceMatInvM = 3,
    kShaderInstanceMatTransMV = 4,
    kShaderInstanceMatInvTransMV = 5,
    kShaderInstanceMatCount = 6,
};

enum BuiltinShaderMatParam : int32_t
{
    kShaderMatView = 0,
    kShaderMatProj = 1,
    kShaderMatViewProj = 2,
    kShaderMatWorldToCamera = 3,
    kShaderMatCameraToWorld = 4,
    kShaderMatWorldToShadow = 5,
    kShaderMatLightmapMatrix = 9,
    kShaderMatProjector = 10,
    kShaderMatProjectorDistance = 11,
    kShaderMatProjectorClip = 12,
    kShaderMatGUIClipTextureMatrix = 13,
    kShaderMatLightMatrix = 14,
    kShaderMatCameraProjection = 15,
    kShaderMatCameraInvProjection = 16,
    kShaderMatCount = 17,
};

enum BuiltinShaderVectorParam : int32_t
{
    kShaderVecLightColor0 = 0,
    kShaderVecLightPosition0 = 8,
    kShaderVecSpotDirection0 = 16,
    kShaderVecLightAtten0 = 24,
    kShaderVecVertexLightParams = 32,
    kShaderVecLightModelAmbient = 33,
    kShaderVecWorldSpaceLightPos0 = 34,
    kShaderVecLightColor0Forward = 35,
    kShaderVecWorldSpaceCameraPos = 36,
    kShaderVecWorldTransformParams = 37,
    kShaderVecProjectionParams = 38,
    kShaderVecScreenParams = 39,
    kShaderVecZBufferParams = 40,
    kShaderVecOrthoParams = 41,
    kShaderVecLODFade = 60,
    kShaderVecTime = 70,
    kShaderVecSinTime = 71,
    kShaderVecCosTime = 72,
    kShaderVecPiTime = 73,
    kShaderVecDeltaTime = 74,
    kShaderVecFogStart = 79,
    kShaderVecFogEnd = 80,
    kShaderVecFogColor = 82,
    kShaderVecFogParams = 83,
    kShaderVecNPOTScale = 87,
    kShaderVecCameraWorldClipPlanes0 = 88,
    kShaderVecCount = 118,
};

enum BuiltinShaderTexEnvParam : int32_t
{
    kShaderTexEnvWhite = 0,
    kShaderTexEnvBlack = 1,
    kShaderTexEnvGrey = 4,
    kShaderTexEnvBump = 7,
    kShaderTexEnvCount = 24,
};

// Tags of interned property ids that name built-ins (the low 30 bits are the index).
enum : uint32_t
{
    kShaderPropBuiltinVectorTag = 0x40000000u,
    kShaderPropBuiltinMatrixTag = 0x80000000u,
    kShaderPropBuiltinTexEnvTag = 0xC0000000u,
    kShaderPropBuiltinTagMask = 0xC0000000u,
    kShaderPropBuiltinIndexMask = 0x3FFFFFFFu,
};

inline bool IsBuiltinPropertyId(int id) { return id != -1 && (static_cast<uint32_t>(id) & kShaderPropBuiltinTagMask) != 0; }

// Builds the four lookups once (idempotent); Cleanup frees them. Lookups build on demand too, so
// a query before initialisation still answers.
void InitializeBuiltinShaderParamNames();
void CleanupBuiltinShaderParamNames();

// True and the index when the name (or one of its older synonyms) belongs to the kind. Case
// sensitive. `index` may be null.
bool IsShaderInstanceMatrixParam(const char* name, int* index);
bool IsVectorBuiltinParam(const char* name, int* index);
bool IsMatrixBuiltinParam(const char* name, int* index);
bool IsTexEnvBuiltinParam(const char* name, int* index);

// The table name at index i (never a synonym); null outside the table.
const char* GetShaderInstanceMatrixParamName(int i);
const char* GetBuiltinMatrixParamName(int i);
const char* GetBuiltinVectorParamName(int i);
const char* GetBuiltinTexEnvParamName(int i);

namespace DuvoraDod
{
// What a texture property holds: the texture, its dimension, what the shader expects and the
// name of the default texture that stands in when none is set. The shader runtime gives it
// behaviour (defaults, PrepareData); the device only stores and copies it.
struct TexEnv
{
    TextureID textureID;
    TextureDimension texDim = kTexDimNone;
    TextureDimension expectedDim = kTexDimAny;
    int32_t defaultTextureName = -1;
};
}

// The key of a constant buffer: its name id and its size in bytes, both whole. (A 16-bit packing
// gave the 65,536-byte block the size 0 and let names above 0xFFFF collide.)
typedef uint64_t ConstantBufferKey;
inline ConstantBufferKey MakeConstantBufferKey(int nameIndex, int size)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(size)) << 32) | static_cast<uint32_t>(nameIndex);
}
inline int GetConstantBufferKeyName(ConstantBufferKey key) { return static_cast<int>(static_cast<uint32_t>(key)); }
inline int GetConstantBufferKeySize(ConstantBufferKey key) { return static_cast<int>(key >> 32); }

struct MatrixParamData
{
    int32_t location = -1;  // -1 when the program does not use it
    uint16_t rows = 0;
    uint16_t cols = 0;
    ConstantBufferKey cbKey = 0;  // 0 for a plain uniform
};

// Where one program takes the six instance matrices.
struct BuiltinShaderParamIndices
{
    MatrixParamData mat[kShaderInstanceMatCount];

    // When `name` is an instance matrix, stores the values in its entry and returns true.
    bool CheckMatrixParam(const char* name, int location, int rows, int cols, ConstantBufferKey cbKey);
};

// The built-in values one device holds; render loops write them before drawing.
class BuiltinShaderParamValues
{
public:
    BuiltinShaderParamValues();

    const Vector4f& GetVectorParam(int i) const { return m_Vectors[i]; }
    const Matrix4x4f& GetMatrixParam(int i) const { return m_Matrices[i]; }
    const DuvoraDod::TexEnv& GetTexEnvParam(int i) const { return m_TexEnvs[i]; }
    Vector4f& GetWritableVectorParam(int i) { return m_Vectors[i]; }
    Matrix4x4f& GetWritableMatrixParam(int i) { return m_Matrices[i]; }
    DuvoraDod::TexEnv& GetWritableTexEnvParam(int i) { return m_TexEnvs[i]; }
    void SetVectorParam(int i, const Vector4f& v) { m_Vectors[i] = v; }
    void SetMatrixParam(int i, const Matrix4x4f& m) { m_Matrices[i] = m; }
    void SetTexEnvParam(int i, const DuvoraDod::TexEnv& t) { m_TexEnvs[i] = t; }

private:
    Vector4f m_Vectors[kShaderVecCount];
    Matrix4x4f m_Matrices[kShaderMatCount];
    DuvoraDod::TexEnv m_TexEnvs[kShaderTexEnvCount];
};
