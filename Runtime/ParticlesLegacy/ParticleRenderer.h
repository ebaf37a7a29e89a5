#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/ParticlesLegacy/ParticleEmitter.h"
#include "Runtime/Serialize/SerializeTraits.h"

enum ParticleRenderMode : int
{
    kParticleBillboard = 0,
    kParticleForwardStretch = 1,
    kParticleSortedBillboard = 2,
    kParticleStretch = 3,
    kParticleHorizontalBillboard = 4,
    kParticleVerticalBillboard = 5,
};

// One streamed corner: position, normal, colour and texture coordinate (channels 0xF).
struct LegacyParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(LegacyParticleVertex) == 36, "four 36-byte corners per particle");

// The texture sheet: columns, rows, and how often it plays over a particle's life.
struct UVAnimation
{
    int xTile = 1;
    int yTile = 1;
    float cycles = 1.0f;

    DECLARE_SERIALIZE(UVAnimation)
};

template<class TransferFunction>
void UVAnimation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(xTile, "x Tile", kLegacyParticleFieldFlag);
    transfer.Transfer(yTile, "y Tile", kLegacyParticleFieldFlag);
    transfer.Transfer(cycles, "cycles", kLegacyParticleFieldFlag);
}

struct ParticleRendererSettings
{
    float cameraVelocityScale = 0.0f;
    int renderMode = kParticleBillboard;
    float lengthScale = 2.0f;
    float velocityScale = 0.0f;
    float maxParticleSize = 0.25f;
    UVAnimation uv;
};

// What one draw of the quads needs beside the particles: the view matrix (particle space to
// view space), the camera's velocity and forward direction in particle space, the size limit
// a·z + b at view depth z, the sheet frames.
struct LegacyQuadView
{
    Matrix4x4f view = Matrix4x4f::identity;
    Vector3f cameraVelocity = Vector3f::zero;
    Vector3f cameraForward = Vector3f(0.0f, 0.0f, 1.0f);
    float sizeSlope = 0.0f;
    float sizeOffset = 1e30f;
    const Rectf* frames = nullptr;
    int frameCount = 0;
};

// Writes four corners per particle (sorting the particles first in sorted mode); answers the
// vertices written: 0 for a render mode outside the six, which has no geometry.
uint32_t BuildLegacyParticleQuads(const ParticleRendererSettings& settings, ParticleArray& particles,
                                  const LegacyQuadView& view, LegacyParticleVertex* out);

// Draws the particles of the emitter on its game object as quads (class 26).
class ParticleRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(ParticleRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()

public:
    ParticleRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;

    void UpdateParticleRenderer();
    void AdjustBoundsForStretch(const ParticleEmitter& emitter, MinMaxAABB& box) const;
    void GenerateUVFrames();
    void SetUVFrames(const Rectf* frames, int count);
    void SetUVAnimationXTile(int v);
    void SetUVAnimationYTile(int v);
    void SetUVAnimationCycles(float v);
    const dynamic_array<Rectf>& GetUVFrames() const { return m_UVFrames; }

    ParticleRendererSettings& GetSettings() { return m_Settings; }
    const ParticleRendererSettings& GetSettings() const { return m_Settings; }

protected:
    ~ParticleRenderer() override = default;

private:
    ParticleRendererSettings m_Settings;
    dynamic_array<Rectf> m_UVFrames;
};

template<class TransferFunction>
void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Settings.cameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_Settings.renderMode, "m_StretchParticles", kLegacyParticleFieldFlag);
    transfer.Transfer(m_Settings.lengthScale, "m_LengthScale", kLegacyParticleFieldFlag);
    transfer.Transfer(m_Settings.velocityScale, "m_VelocityScale");
    transfer.Transfer(m_Settings.maxParticleSize, "m_MaxParticleSize");
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        // The first form kept only a column count.
        int count = m_Settings.uv.xTile;
        transfer.Transfer(count, "m_AnimatedTextureCount");
        if constexpr (TransferFunction::IsReading())
            m_Settings.uv.xTile = count;
    }
    else
        transfer.Transfer(m_Settings.uv, "UV Animation");
}
