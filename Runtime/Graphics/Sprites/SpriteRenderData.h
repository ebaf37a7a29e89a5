#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/SpriteVertex.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Misc/ThreadSharedObject.h"

class Sprite;
class Texture2D;

enum SpriteMeshType
{
    kSpriteMeshTypeFullRect = 0,
    kSpriteMeshTypeTight = 1,
};

enum SpritePackingMode
{
    kSPMTight = 0,
    kSPMRectangle = 1,
};

enum SpritePackingRotation
{
    kSPRNone = 0,
    kSPRFlipHorizontal = 1,
    kSPRFlipVertical = 2,
    kSPRRotate180 = 3,
    kSPRRotate90 = 4,
};

// A sprite's geometry, shared by every SpriteRenderData copy and by render jobs that hold a
// reference (the count starts at 1 with the creator). Nobody changes it while the count is
// above 1: a writer first copies it (SpriteRenderData::UnshareData). Made and released under
// kMemSprites.
class SharedSpriteRenderData : public ThreadSharedObject
{
public:
    static SharedSpriteRenderData* Create();
    void Release() const { ThreadSharedObject::Release(kMemSprites); }

    dynamic_array<SpriteVertex> vertices = dynamic_array<SpriteVertex>(kMemSprites);
    dynamic_array<std::uint16_t> indices = dynamic_array<std::uint16_t>(kMemSprites);
};

// What renderers read of a sprite: textures, the texture rectangle actually covered, packing
// settings, the local-to-texel transform and the shared geometry. Main thread; copies share
// the geometry until one of them changes it.
struct SpriteRenderData
{
    // settingsRaw bits.
    static constexpr std::uint32_t kPackedBit = 1u << 0;
    static constexpr std::uint32_t kPackingModeBit = 1u << 1;
    static constexpr int kPackingRotationShift = 2;
    static constexpr std::uint32_t kPackingRotationMask = 0xFu << kPackingRotationShift;
    static constexpr std::uint32_t kMeshTypeBit = 1u << 6;

    SpriteRenderData();
    SpriteRenderData(const SpriteRenderData& other);
    SpriteRenderData& operator=(const SpriteRenderData& other);
    ~SpriteRenderData();

    bool IsPacked() const { return (settingsRaw & kPackedBit) != 0; }
    SpritePackingMode GetPackingMode() const { return (settingsRaw & kPackingModeBit) ? kSPMRectangle : kSPMTight; }
    std::uint32_t GetPackingRotation() const { return (settingsRaw & kPackingRotationMask) >> kPackingRotationShift; }
    SpriteMeshType GetMeshType() const { return (settingsRaw & kMeshTypeBit) ? kSpriteMeshTypeTight : kSpriteMeshTypeFullRect; }
    void SetMeshTypeBit(bool on) { settingsRaw = on ? (settingsRaw | kMeshTypeBit) : (settingsRaw & ~kMeshTypeBit); }

    // The shared geometry (never null).
    SharedSpriteRenderData* GetSharedData() const { return m_SharedData; }
    // The geometry with one more reference; the caller releases it.
    SharedSpriteRenderData* AcquireSharedData() const;
    void UnshareData();

    void GenerateQuadMesh(const Rectf& rect, const Vector2f& offset, float pixelsPerUnit);
    void GenerateFullMesh(const Rectf& rect, const Vector2f& offset, float pixelsPerUnit, std::uint32_t extrude,
                          Rectf* outRect);

    // False when the texture gave nothing to map into (no device size yet) or the rotation is
    // unknown: the vertices keep their UVs.
    static bool RecalculateUVs(dynamic_array<SpriteVertex>& vertices, const Texture2D& texture, const Vector2f& pivot,
                               const Rectf& rect, const Vector4f& uvTransform, const Rectf& textureRect,
                               const Vector2f& textureRectOffset, std::uint32_t rotation);
    void CalculateUVsIfNeeded(bool force, const Vector2f& pivot, const Rectf& rect);

    // Vertices in pixels from the bottom-left corner of the owner's rectangle; the UVs are
    // recomputed at once.
    void SetVertices(const Vector2f* vertices, std::size_t count, const Sprite& owner);
    void SetIndices(const std::uint16_t* indices, std::size_t count);

    // Stored as "SpriteRenderData" (SpriteTransfer.cpp).
    static const char* GetTypeString() { return "SpriteRenderData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    Rectf textureRect;
    Vector2f textureRectOffset;
    std::uint32_t settingsRaw = 0;
    Vector4f uvTransform = Vector4f(1.0f, 0.0f, 1.0f, 0.0f);
    bool uvDirty = true;

private:
    SharedSpriteRenderData* m_SharedData;
};
