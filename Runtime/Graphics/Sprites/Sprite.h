#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"

class Texture2D;

// A rectangle of a Texture2D turned into drawable 2D geometry (class 213): pivot, pixels per
// unit, nine-slice border and a small triangle mesh in local units around the pivot.
//
// Main thread, apart from the transfer on the loading thread. The geometry is shared with
// copies of the render data and with render jobs (see SharedSpriteRenderData).
class Sprite : public NamedObject
{
    REGISTER_DERIVED_CLASS(Sprite, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef dynamic_array<Vector2f> Outline;

    Sprite(MemLabelIdentifier label, ObjectCreationMode mode);

    // Fills the sprite from scratch. pivot is normalised in the rectangle; texture not null.
    void Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsPerUnit,
                    std::uint32_t extrude, SpriteMeshType meshType, const Vector4f& border);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    const SpriteRenderData& GetRenderData(bool atlas = true) const { (void)atlas; return m_RD; }
    const SpriteRenderData& GetRenderDataForPlayMode() const { return m_RD; }
    SpriteRenderData& GetWritableRenderData() { return m_RD; }

    const Rectf& GetRect() const { return m_Rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    const Vector4f& GetBorder() const { return m_Border; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    std::uint32_t GetExtrude() const { return m_Extrude; }
    bool GetIsPolygon() const { return m_IsPolygon; }
    void SetIsPolygon(bool polygon) { m_IsPolygon = polygon; }

    // The pivot in pixels from the rectangle's bottom-left corner.
    Vector2f GetPivot() const;
    // The pivot normalised in the texture rectangle.
    Vector2f GetSourcePivot() const;
    Vector4f GetPadding(bool atlas = true) const;
    Vector4f GetOuterUVs(bool atlas = true) const;
    Vector4f GetInnerUVs(bool atlas = true) const;
    // Always the whole rectangle, also for tight geometry; z spans -0.1 to 0.1.
    AABB GetBounds(const Vector2f& offset = Vector2f::zero, bool flipX = false, bool flipY = false) const;

    // Replaces the geometry (vertices in pixels from the rectangle's bottom-left corner). Logs
    // the first failed check with the sprite as context and returns false, leaving it unchanged.
    bool OverrideGeometry(const Vector2f* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                          std::size_t indexCount);
    bool CanAccessFromScript() const { return (m_RD.settingsRaw & SpriteRenderData::kMeshTypeBit) != 0; }

    // Outlines in local units. A negative extrude uses the sprite's own.
    void GenerateOutline(float detail, std::uint8_t alphaTolerance, bool holeDetection, std::vector<Outline>& outlines,
                         int extrude) const;

    // Marks the UVs of every loaded sprite stale (the device-side texture sizes may change).
    static void ReloadAll();
    // The texture base calls ReloadAll after reloading every texture.
    static void InitializeClass();
    static void CleanupClass();

    // Why the last record read was refused (empty when accepted); tests and the loader.
    const char* GetLoadError() const { return m_LastLoadError; }

protected:
    ~Sprite() override;

private:
    void ValidateLoadedGeometry();

    Rectf m_Rect;
    Vector2f m_Offset;
    Vector4f m_Border;
    SpriteRenderData m_RD;
    float m_PixelsToUnits = 100.0f;
    std::uint32_t m_Extrude = 0;
    bool m_IsPolygon = false;
    const char* m_LastLoadError = nullptr;
};

// Messages of OverrideGeometry, exact.
extern const char* const kSpriteVertexArrayTooLarge;
extern const char* const kSpriteInvalidTriangleIndexCount;
extern const char* const kSpriteInvalidTriangleIndexArray;
extern const char* const kSpriteVerticesOutsideRect;
