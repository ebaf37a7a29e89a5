/*
 * Turns a legacy emitter's particles into textured quads and draws them. The emitter's step puts
 * the renderer under management, UpdateRenderer shows or hides it and marks the bounds as changed,
 * UpdateTransformInfo works out padded bounds, and Render has BuildLegacyParticleQuads fill a
 * chunk of the dynamic vertex buffer. The quads are written in view space, so the draw itself runs
 * with an identity view matrix. The frames from GenerateUVFrames or SetUVFrames select the part of
 * the texture that matches a particle's age.
 */
#include "Runtime/ParticlesLegacy/ParticleRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// Goes to both the vertex format lookup and the draw call, which must agree on the layout of
// LegacyParticleVertex.
constexpr uint32_t kLegacyParticleChannels = 0xF;
constexpr float kHalfDiagonal = 0.70710677f;

inline void WriteQuad(LegacyParticleVertex* out, const Vector3f& q1, const Vector3f& q2, const Vector3f& q3,
                      const Vector3f& q4, ColorRGBA32 color, const Rectf& r)
{
    // The corners run round the quad, starting at the texture frame's left edge at r.y + height.
    // Callers must pass positions in that same order or the image is flipped or twisted.
    const Vector3f n(0.0f, 0.0f, 1.0f);
    out[0] = {q1, n, color, r.x, r.y + r.height};
    out[1] = {q2, n, color, r.x + r.width, r.y + r.height};
    out[2] = {q3, n, color, r.x + r.width, r.y};
    out[3] = {q4, n, color, r.x, r.y};
}

// Farthest first by the view depth without translation; the order stays for the next draw.
void SortParticles(ParticleArray& particles, const Matrix4x4f& view)
{
    const size_t count = particles.size();
    dynamic_array<float> keys(kMemTempAlloc);
    keys.resize_uninitialized(count);
    // This row yields the view-space z, which is negative in front of the camera, so ascending
    // keys run from far to near. Leaving out the translation shifts all keys equally and does not
    // change the order.
    const Vector3f row(view.Get(2, 0), view.Get(2, 1), view.Get(2, 2));
    for (size_t i = 0; i < count; ++i)
        keys[i] = Dot(row, particles[i].position);
    // Swaps neighbours and steps back after each swap. Keys 3, 1, 2 become 1, 3, 2, then 1, 2, 3,
    // and the walk runs on to the end. An array still nearly in order from the last draw takes
    // little more than one pass; a badly mixed one takes quadratic time.
    for (size_t i = 0; i + 1 < count;)
    {
        if (keys[i] > keys[i + 1])
        {
            std::swap(keys[i], keys[i + 1]);
            std::swap(particles[i], particles[i + 1]);
            // The index is unsigned, so at 0 it must go forward: stepping back would wrap to a
            // huge value and end the sort early.
            i = i == 0 ? 1 : i - 1;
        }
        else
            ++i;
    }
}
}

namespace
{
constexpr int kVerticesPerQuad = 4;
// Whole frames past this are not cast to int (see LegacyQuadWriter::FrameOf).
constexpr float kLargestFrame = 2e9f;

// What every particle's quad reads: the view, the size limit, the sheet's frames and the axes of
// the horizontal and vertical billboards. Quads are written in view space.
struct LegacyQuadWriter
{
    LegacyQuadWriter(const ParticleRendererSettings& s, const LegacyQuadView& quadView)
        : settings(s), view(quadView), v(quadView.view),
          // The cycles come from the stored file or from script at any size: the whole frames
          // are taken in floats, as an int cast of a product past its range is undefined
          // (FrameOf keeps only a frame below 2e9 and takes it modulo the count).
          totalFrames(std::floor((float)quadView.frameCount * s.uv.cycles))
    {
        if (s.renderMode == kParticleVerticalBillboard)
        {
            // The camera's forward turned a quarter about y gives the right axis: (0, 0, 1) gives
            // (1, 0, 0). Looking straight up or down leaves no horizontal part, so the axis is
            // zero and the quads have no width.
            const Vector3f f = quadView.cameraForward;
            axisR = NormalizeSafe(Vector3f(f.z, 0.0f, -f.x), Vector3f::zero);
            axisU = Vector3f(0.0f, 1.0f, 0.0f);
        }
    }

    const ParticleRendererSettings& settings;
    const LegacyQuadView& view;
    const Matrix4x4f& v;
    const float totalFrames;
    // These defaults span the ground plane for the horizontal billboard; the constructor replaces
    // both for the vertical one.
    Vector3f axisR = Vector3f(1.0f, 0.0f, 0.0f), axisU = Vector3f(0.0f, 0.0f, 1.0f);

    // In perspective the limit grows with distance: a slope of -0.1 at z = -10 allows a size of 1.
    // An orthographic view has slope 0 and a constant offset.
    float Limit(float size, float z) const { return std::min(size, view.sizeSlope * z + view.sizeOffset); }

    Rectf FrameOf(const Particle& p) const
    {
        if (view.frameCount <= 0)
            return Rectf(0.0f, 0.0f, 1.0f, 1.0f);
        float q = p.energy / p.startEnergy;
        // The clamp covers newborn particles, whose energy is above startEnergy, and 0 / 0 counts
        // as newborn, which selects frame 0.
        q = std::isnan(q) ? 1.0f : std::clamp(q, 0.0f, 1.0f);
        const float f = (1.0f - q) * totalFrames;
        // With 4 frames and 2 cycles totalFrames is 8; at q = 0.4 f is 4.8, so frame 4 % 4 = 0
        // opens the second cycle. At q = 0 the modulo brings 8 back to frame 0 instead of reading
        // past the end.
        const int frame = f > 0.0f && f < kLargestFrame ? (int)f % view.frameCount : 0;
        return view.frames[frame];
    }

    // Facing the camera, turned by the particle's rotation once any particle had one.
    void Billboard(LegacyParticleVertex* w, const Particle& p, const Vector3f& c, bool rotated, const Rectf& rect) const
    {
        const float h = Limit(p.size, c.z) * 0.5f;
        if (!rotated)
        {
            WriteQuad(w, Vector3f(c.x - h, c.y + h, c.z), Vector3f(c.x + h, c.y + h, c.z), Vector3f(c.x + h, c.y - h, c.z),
                      Vector3f(c.x - h, c.y - h, c.z), p.color, rect);
            return;
        }
        const float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
        // Turns clockwise on screen: at a quarter turn the offset (-h, h) becomes (h, h), so the
        // top left corner moves to the top right.
        auto turn = [&](float dx, float dy) { return Vector3f(c.x + dx * cs + dy * sn, c.y - dx * sn + dy * cs, c.z); };
        WriteQuad(w, turn(-h, h), turn(h, h), turn(h, -h), turn(-h, -h), p.color, rect);
    }

    // In the plane of axisR and axisU (the ground, or upright facing the camera).
    void AxisBillboard(LegacyParticleVertex* w, const Particle& p, const Vector3f& c, bool rotated, const Rectf& rect) const
    {
        if (!rotated)
        {
            const float h = Limit(p.size, c.z - p.size * kHalfDiagonal) * 0.5f;
            // The corners are built in the particles' own space, where the axes are defined, and
            // then taken to view space. Billboard adds its offsets in view space instead, which is
            // what makes it face the camera.
            WriteQuad(w, v.MultiplyPoint3(p.position + (-axisR + axisU) * h), v.MultiplyPoint3(p.position + (axisR + axisU) * h),
                      v.MultiplyPoint3(p.position + (axisR - axisU) * h), v.MultiplyPoint3(p.position + (-axisR - axisU) * h),
                      p.color, rect);
            return;
        }
        const float h = Limit(p.size, c.z) * 0.5f;
        const float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
        WriteQuad(w, v.MultiplyPoint3(p.position + (cs * axisR + sn * axisU) * h),
                  v.MultiplyPoint3(p.position + (-sn * axisR + cs * axisU) * h),
                  v.MultiplyPoint3(p.position + (-cs * axisR - sn * axisU) * h),
                  v.MultiplyPoint3(p.position + (sn * axisR - cs * axisU) * h), p.color, rect);
    }

    // Drawn out along the particle's velocity relative to the camera: behind it (stretch) or
    // ahead of it (forward stretch).
    void Stretched(LegacyParticleVertex* w, const Particle& p, const Vector3f& c, const Rectf& rect) const
    {
        const Vector3f rel = p.velocity - view.cameraVelocity * settings.cameraVelocityScale;
        const float speed2 = SqrMagnitude(rel);
        // The length of rel * k is velocityScale * speed + lengthScale * size. With speed 2, size
        // 0.5 and scales of 0.1 and 2, k is 0.6 and the length 1.2. A speed near zero gets k = 0
        // instead of a division by zero.
        const float k = speed2 > Vector3f::epsilon ? settings.velocityScale + settings.lengthScale * p.size / std::sqrt(speed2) : 0.0f;
        const Vector3f h3 = c;
        if (settings.renderMode == kParticleStretch)
        {
            const Vector3f t = v.MultiplyPoint3(p.position - rel * k);
            // The eye is at the origin of view space, so this vector is normal to the plane
            // through the eye and both ends, and its x and y point across the streak on screen. If
            // the particle stands still or moves straight along the line of sight it is zero and
            // the quad has no area.
            const Vector3f cr = Cross(h3, h3 - t);
            const float len = std::sqrt(cr.x * cr.x + cr.y * cr.y);
            const Vector3f side = len > 0.0f ? Vector3f(cr.x / len, cr.y / len, 0.0f) : Vector3f::zero;
            const float h = Limit(p.size, t.z) * 0.5f;
            WriteQuad(w, h3 + side * h, t + side * h, t - side * h, h3 - side * h, p.color, rect);
            return;
        }
        const Vector3f f = v.MultiplyPoint3(p.position + rel * k);
        // Forward stretch takes its side from the x and y difference alone. If that is almost
        // nothing, a fixed direction stands in, so the division by len stays valid.
        float dx = f.x - h3.x, dy = f.y - h3.y;
        if (dx * dx + dy * dy < Vector3f::epsilon)
            dx = 1.0f, dy = 0.0f;
        const float len = std::sqrt(dx * dx + dy * dy);
        const Vector3f perp(-dy / len, dx / len, 0.0f);
        const float h = Limit(p.size, f.z) * 0.5f;
        WriteQuad(w, h3 + perp * h, f + perp * h, f - perp * h, h3 - perp * h, p.color, rect);
    }
};
}

uint32_t BuildLegacyParticleQuads(const ParticleRendererSettings& settings, ParticleArray& particles,
                                  const LegacyQuadView& view, LegacyParticleVertex* out)
{
    const int mode = settings.renderMode;
    if (mode < kParticleBillboard || mode > kParticleVerticalBillboard)
        return 0;
    if (mode == kParticleSortedBillboard)
        SortParticles(particles, view.view);
    const LegacyQuadWriter writer(settings, view);
    bool rotated = false;
    // The caller must provide room for four vertices per particle; nothing here checks the end of
    // the buffer.
    LegacyParticleVertex* w = out;
    for (const Particle& p : particles)
    {
        const Vector3f c = view.view.MultiplyPoint3(p.position);
        const Rectf rect = writer.FrameOf(p);
        switch (mode)
        {
            case kParticleBillboard:
            case kParticleSortedBillboard:
                // Once set, this stays set for the rest of the loop, so the choice between the
                // plain and the turned path depends on the order of the particles.
                rotated = rotated || p.rotation != 0.0f;
                writer.Billboard(w, p, c, rotated, rect);
                break;
            case kParticleHorizontalBillboard:
            case kParticleVerticalBillboard:
                rotated = rotated || p.rotation != 0.0f;
                writer.AxisBillboard(w, p, c, rotated, rect);
                break;
            case kParticleStretch:
            case kParticleForwardStretch:
                writer.Stretched(w, p, c, rect);
                break;
        }
        w += kVerticesPerQuad;
    }
    return (uint32_t)(w - out);
}

ParticleRenderer::ParticleRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererParticle, label, mode), m_UVFrames(kMemParticles)
{
    // Hidden until UpdateRenderer finds live particles.
    SetVisible(false);
}

void ParticleRenderer::Reset()
{
    Super::Reset();
    m_Settings = ParticleRendererSettings();
}

void ParticleRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The frames follow from the tile counts, so they are rebuilt after loading. This also
    // replaces frames given through SetUVFrames.
    GenerateUVFrames();
}

void ParticleRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Negated so that NaN, which fails every comparison, is set to 0 together with the negatives.
    if (!(m_Settings.maxParticleSize >= 0.0f))
        m_Settings.maxParticleSize = 0.0f;
    m_Settings.uv.xTile = std::max(m_Settings.uv.xTile, 1);
    m_Settings.uv.yTile = std::max(m_Settings.uv.yTile, 1);
    if (!(m_Settings.uv.cycles >= 0.0f))
        m_Settings.uv.cycles = 0.0f;
    // A render mode outside the six stays as stored (the script reads it back); it draws nothing.
}

void ParticleRenderer::GenerateUVFrames()
{
    UVAnimation& uv = m_Settings.uv;
    uv.xTile = std::max(uv.xTile, 1);
    uv.yTile = std::max(uv.yTile, 1);
    m_UVFrames.clear();
    // Taken in 64 bits, as 65536 by 65536 tiles would wrap to 0 in 32. One tile needs no entry,
    // because FrameOf treats an empty list as the full texture.
    const uint64_t count = (uint64_t)uv.xTile * (uint64_t)uv.yTile;
    // A sheet whose frame array's byte size does not fit 32 bits gets no frames: the full texture
    // is drawn. The bound keeps a damaged tile count in stored data from asking for tens of
    // gigabytes.
    if (count == 1 || count > UINT32_MAX / sizeof(Rectf))
        return;
    m_UVFrames.resize_uninitialized((size_t)count);
    const float w = 1.0f / (float)uv.xTile, h = 1.0f / (float)uv.yTile;
    // Frames run left to right from the top row, while v grows upwards. With 4 by 2 tiles, frame 5
    // is column 1 of row 1 and starts at (0.25, 0).
    for (int i = 0; i < (int)count; ++i)
        m_UVFrames[i] = Rectf(w * (float)(i % uv.xTile), 1.0f - h - h * (float)(i / uv.xTile), w, h);
}

void ParticleRenderer::SetUVFrames(const Rectf* frames, int count)
{
    // A null pointer or a count of 0 or less leaves the list empty, which brings back the full
    // texture.
    m_UVFrames.clear();
    if (frames != nullptr && count > 0)
        m_UVFrames.assign(frames, frames + count);
}

void ParticleRenderer::SetUVAnimationXTile(int v)
{
    v = std::max(v, 1);
    // An unchanged value does not rebuild the list, so frames set by script survive such a call.
    if (v != m_Settings.uv.xTile)
    {
        m_Settings.uv.xTile = v;
        GenerateUVFrames();
    }
}

void ParticleRenderer::SetUVAnimationYTile(int v)
{
    v = std::max(v, 1);
    if (v != m_Settings.uv.yTile)
    {
        m_Settings.uv.yTile = v;
        GenerateUVFrames();
    }
}

void ParticleRenderer::SetUVAnimationCycles(float v)
{
    v = v > 0.0f ? v : 0.0f;
    if (v != m_Settings.uv.cycles)
        m_Settings.uv.cycles = v;
}

void ParticleRenderer::UpdateParticleRenderer()
{
    UpdateManagerState(true);
}

void ParticleRenderer::UpdateRenderer()
{
    const ParticleEmitter* emitter = GetGameObjectPtr() != nullptr ? QueryComponent<ParticleEmitter>() : nullptr;
    // Particles can move at any step, so the bounds are marked changed on each update while some
    // are alive. Without an emitter the renderer drops out of management; a later call of
    // UpdateParticleRenderer brings it back.
    if (emitter != nullptr)
    {
        const bool any = emitter->GetParticleCount() > 0;
        SetVisible(any);
        if (any)
            BoundsChanged();
    }
    else
        UpdateManagerState(false);
    Super::UpdateRenderer();
}

void ParticleRenderer::AdjustBoundsForStretch(const ParticleEmitter& emitter, MinMaxAABB& box) const
{
    for (const Particle& p : emitter.GetParticles())
    {
        // The emitter's box holds particle centres, but a stretched quad also reaches back along
        // the velocity, so the tail point is added as well. Particles almost at rest have no tail
        // and would divide by zero.
        const float speed2 = SqrMagnitude(p.velocity);
        if (speed2 > Vector3f::epsilon)
            box.Encapsulate(p.position - p.velocity * (m_Settings.velocityScale + m_Settings.lengthScale * p.size / std::sqrt(speed2)));
    }
}

void ParticleRenderer::UpdateTransformInfo()
{
    Transform& transform = GetTransform();
    if (m_TransformDirty)
        m_TransformInfo.transformType = (int)transform.CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    if (!m_BoundsDirty)
        return;
    const ParticleEmitter* emitter = GetGameObjectPtr() != nullptr ? QueryComponent<ParticleEmitter>() : nullptr;
    if (emitter == nullptr || emitter->GetParticleCount() == 0)
    {
        m_TransformInfo.worldAABB = AABB(Vector3f::zero, Vector3f::zero);
        m_TransformInfo.localAABB = AABB(Vector3f::zero, Vector3f::zero);
        return;
    }
    // This is a copy, so the tails and the padding do not pile up in the emitter's own bounds.
    MinMaxAABB box = emitter->GetPrivateInfo().aabb;
    if (m_Settings.renderMode == kParticleStretch)
        AdjustBoundsForStretch(*emitter, box);
    // The box covers centres only. A quad of size 2 turned by 45 degrees reaches 1.414 from its
    // centre, more than its half side of 1, hence the half diagonal.
    const float pad = emitter->GetPrivateInfo().maxParticleSize * kHalfDiagonal;
    const Vector3f padding(pad, pad, pad);
    const Vector3f lo = box.GetMin() - padding, hi = box.GetMax() + padding;
    const AABB aabb((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    // The box is in the space the particles are simulated in, and the other one is derived from
    // it. Only position and rotation take part, in line with the matrix without scale that Render
    // uses.
    if (emitter->m_UseWorldSpace)
    {
        m_TransformInfo.worldAABB = aabb;
        InverseTransformAABB(aabb, position, rotation, m_TransformInfo.localAABB);
    }
    else
    {
        m_TransformInfo.localAABB = aabb;
        TransformAABB(aabb, position, rotation, m_TransformInfo.worldAABB);
    }
}

void ParticleRenderer::Render(int, const ChannelAssigns& channels)
{
    ParticleEmitter* emitter = GetGameObjectPtr() != nullptr ? QueryComponent<ParticleEmitter>() : nullptr;
    if (emitter == nullptr || emitter->GetParticleCount() == 0)
        return;
    if (m_Settings.renderMode < kParticleBillboard || m_Settings.renderMode > kParticleVerticalBillboard)
        return;
    RenderManager* manager = GetRenderManagerPtr();
    const Camera* camera = manager != nullptr ? manager->GetCurrentCameraPtr() : nullptr;
    if (camera == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    Transform& transform = GetTransform();
    const bool world = emitter->m_UseWorldSpace;
    LegacyQuadView view;
    view.view = device.GetViewMatrix();
    view.cameraVelocity = camera->GetVelocity();
    const Transform* cameraTransform = camera->QueryComponent<Transform>();
    view.cameraForward = cameraTransform != nullptr ? RotateVectorByQuat(cameraTransform->GetRotation(), Vector3f(0.0f, 0.0f, 1.0f))
                                                    : Vector3f(0.0f, 0.0f, 1.0f);
    // Folding the emitter's matrix into the view lets the quad code treat local and world
    // particles alike. The camera's velocity and forward must move to the same space, as they are
    // combined with particle velocities and axes there.
    if (!world)
    {
        Matrix4x4f local = transform.GetLocalToWorldMatrixNoScale();
        Matrix4x4f combined;
        MultiplyMatrices4x4(&view.view, &local, &combined);
        view.view = combined;
        view.cameraVelocity = transform.InverseTransformDirection(view.cameraVelocity);
        view.cameraForward = transform.InverseTransformDirection(view.cameraForward);
    }
    const float farWidth = camera->CalculateFarPlaneWorldSpaceLength();
    if (camera->GetOrthographic())
    {
        view.sizeSlope = 0.0f;
        view.sizeOffset = m_Settings.maxParticleSize * farWidth;
    }
    else
    {
        // The limit is a share of the far-plane length, scaled down by depth. With maxParticleSize
        // 0.5, length 200 and far 100 the slope is -1, so a quad at z = -10 may be 10 wide, half
        // of the 20 seen there.
        view.sizeSlope = -(m_Settings.maxParticleSize * farWidth) / camera->GetFar();
        view.sizeOffset = 0.0f;
    }
    // The view only borrows the frame list, so the list must not change before the quads are
    // built.
    view.frames = m_UVFrames.data();
    view.frameCount = (int)m_UVFrames.size();

    const uint32_t vertexCount = 4u * (uint32_t)emitter->GetParticleCount();
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    // If no chunk can be had, the particles are not drawn this time and no device state has been
    // touched yet.
    if (!vbo.GetChunk(sizeof(LegacyParticleVertex), vertexCount, 0, kPrimitiveQuads, &chunk))
        return;
    const uint32_t written = BuildLegacyParticleQuads(m_Settings, emitter->GetParticles(), view,
                                                      static_cast<LegacyParticleVertex*>(chunk.vbPtr));
    // The chunk is released with the number of vertices really written, and before it is drawn.
    vbo.ReleaseChunk(chunk, written, 0);
    const Matrix4x4f savedView = device.GetViewMatrix();
    // The vertices are already in view space, so the device's own view matrix would transform them
    // a second time. It is put back after the draw for whatever renders next.
    device.SetViewMatrix(Matrix4x4f::identity);
    if (m_CustomProperties != nullptr)
        device.SetShaderPropertiesShared(m_CustomProperties);
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetDefault(kLegacyParticleChannels);
    VertexDeclaration* declaration = format->GetVertexDeclaration(channels.GetSourceMap(), nullptr);
    vbo.DrawChunk(chunk, channels, kLegacyParticleChannels, declaration);
    device.SetViewMatrix(savedView);
}

IMPLEMENT_CLASS(ParticleRenderer)
IMPLEMENT_OBJECT_SERIALIZE(ParticleRenderer)
