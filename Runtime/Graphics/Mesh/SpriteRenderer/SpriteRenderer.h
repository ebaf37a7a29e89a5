#pragma once

#include <cstdint>

#include "Runtime/Camera/BaseRenderer/RenderMultipleMeshData.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/SerializeTraitsColor.h"

class ShaderPropertySheet;

// The renderer of one Sprite (class 212), tinted and optionally mirrored. Its geometry is
// written into the device's dynamic vertex buffer each time it is drawn: alone (Render) or with
// other sprite renderers of one material (RenderMultiple), whose vertices jobs of up to 64
// sprites write in world space.
//
// Threads: main thread; RenderGeometryJob runs on job workers over references and copies taken
// on the main thread.
class SpriteRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(SpriteRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()

public:
    // Sprites per geometry job, jobs per batch, and the batch vertex limit that keeps its
    // indices in 16 bits.
    static constexpr int kSpritesPerJob = 64;
    static constexpr int kJobsPerBatch = 128;
    static constexpr uint32_t kMaxBatchVertices = 32768;

    SpriteRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void SmartReset() override;
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool AllowsBatching() const override { return true; }
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;

    // A different reference is stored, the bounds marked changed and the properties set up; the
    // same reference does nothing.
    void SetSprite(PPtr<Sprite> sprite);
    PPtr<Sprite> GetSprite() const { return m_Sprite; }
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    bool GetFlipX() const { return m_FlipX; }
    void SetFlipX(bool flip) { m_FlipX = flip; }
    bool GetFlipY() const { return m_FlipY; }
    void SetFlipY(bool flip) { m_FlipY = flip; }

    void SetupProperties();
    static void SetupProperties(ShaderPropertySheet& sheet, const SpriteRenderData& renderData);

    // The sprite's geometry with one reference taken (release it with Release()), or null when
    // there is no sprite or no vertices or indices.
    SharedSpriteRenderData* GetGeometry() const;

    static void RenderGeometryJob(void* jobData);

    // How many times SetupProperties filled the sheet (tests: setting the same sprite again
    // recomputes nothing).
    int GetPropertySetupCount() const { return m_PropertySetupCount; }

private:
    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    bool m_FlipX = false;
    bool m_FlipY = false;
    int m_PropertySetupCount = 0;
};

// Position, colour and first texture coordinate always (0x0D); normal (0x02) when the shader
// reads it; tangent with the normal (0x82) when the shader reads the tangent, since the sprite
// vertex layouts that carry a tangent carry a normal too.
uint32_t CalculateSpriteChannelMask(const ChannelAssigns& channels);
// Bytes per vertex of that mask: 24, 36 or 52.
uint32_t CalculateSpriteVertexSize(uint32_t channelMask);
// The tint as vertex bytes; red, green and blue taken to linear first in linear colour space.
ColorRGBA32 SpriteVertexColor(const ColorRGBAf& color, bool linearColorSpace);
// Writes a sprite's vertices (through matrix, with the colour, in the layout of channelMask) and
// its indices raised by firstVertex. Any thread.
void TransformSprite(void* vertexOut, std::uint16_t* indexOut, const SharedSpriteRenderData& geometry,
                     const Matrix4x4f& matrix, ColorRGBA32 color, uint32_t channelMask, uint32_t firstVertex);

extern const char* const kSpriteRendererMoreThanOneMaterial;
