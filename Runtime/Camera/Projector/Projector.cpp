/*
 * Draws a material over the visible objects that lie in a projector's frustum. The setters end in
 * CheckConsistency, which keeps the clip planes apart and the sizes away from zero for the matrix
 * code. AddToManager puts the projector in the render manager under a queue taken from its
 * material. RenderRenderable then has SetupProjectorSettings build the world-space matrices once,
 * tests each visible node against the frustum, and draws those that pass once more for each pass
 * of the material. It borrows the device's view and world matrices and puts them back at the end.
 */
#include "Runtime/Camera/Projector/Projector.h"

#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BaseRenderer/RenderNodeQueue.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"

IMPLEMENT_REGISTER_CLASS(Projector, Projector, &Projector::InitializeClass, nullptr, &Projector::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(Projector)

namespace
{
// The queue of opaque geometry: a projector drawn there would be covered by what comes after it.
constexpr int kGeometryQueue = 2000;
constexpr int kAfterOpaqueQueue = 2501;

// A value whose magnitude is below 1e-8 becomes 1e-8 with its sign (+1e-8 for 0).
float AwayFromZero(float value)
{
    const float kMinimum = 0.00000001f;
    if (std::fabs(value) >= kMinimum)
        return value;
    // signbit also sees the sign of a negative zero, which a comparison with 0 would miss, so -0
    // becomes -1e-8.
    return std::signbit(value) ? -kMinimum : kMinimum;
}

Matrix4x4f Scale(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}

Matrix4x4f Translate(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

// The identity with its first row (0, 0, 1, 0): the first output component is the input's z.
Matrix4x4f DepthToX()
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 0) = 0.0f;
    m.Get(0, 2) = 1.0f;
    return m;
}

// Tells whether the material in this slot has a shader that opts out of projectors. A slot past
// the last material, or one without a usable shader, does not opt out, so a renderer with no
// materials can still be drawn on.
bool ExcludesProjector(const BaseRenderer& renderer, int slot)
{
    if (slot >= renderer.GetMaterialCount())
        return false;
    const Derud::Material* material = renderer.GetMaterial(slot).Resolve();
    const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    return shader != nullptr && shader->GetShaderLabShader() != nullptr && shader->GetShaderLabShader()->m_IgnoreProjector;
}
} // namespace

Projector::Projector(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

Projector::~Projector() = default;

void Projector::InitializeClass()
{
    // Data stored under the first name is accepted for the field with the second, so projectors
    // saved with that spelling keep their values.
    RegisterAllowNameConversion("Projector", "m_IsOrthoGraphic", "m_Orthographic");
    RegisterAllowNameConversion("Projector", "m_OrthoGraphicSize", "m_OrthographicSize");
}

void Projector::Reset()
{
    Super::Reset();
    // CheckConsistency repeats these numbers as its fallbacks for values that are not finite, so a
    // change here belongs there too.
    m_NearClipPlane = 0.1f;
    m_FarClipPlane = 100.0f;
    m_FieldOfView = 60.0f;
    m_AspectRatio = 1.0f;
    m_Orthographic = false;
    m_OrthographicSize = 10.0f;
    m_IgnoreLayers = 0;
}

void Projector::CheckConsistency()
{
    Super::CheckConsistency();
    // Stored values that are not finite take the defaults first: a NaN passes every comparison
    // below and would reach the projection matrices.
    auto finiteOr = [](float& value, float fallback) {
        if (!std::isfinite(value))
            value = fallback;
    };
    finiteOr(m_NearClipPlane, 0.1f);
    finiteOr(m_FarClipPlane, 100.0f);
    finiteOr(m_FieldOfView, 60.0f);
    finiteOr(m_AspectRatio, 1.0f);
    finiteOr(m_OrthographicSize, 10.0f);
    // An orthographic projector may have negative or reversed planes; they just may not meet. Near
    // 5 and far 4.995 give far 4.99, on the side it was on. Perspective needs both planes in front
    // and in order: near -1 and far 0 become 0.01 and 0.02.
    if (m_Orthographic)
    {
        if (std::fabs(m_FarClipPlane - m_NearClipPlane) < 0.01f)
            m_FarClipPlane = m_FarClipPlane < m_NearClipPlane ? m_NearClipPlane - 0.01f : m_NearClipPlane + 0.01f;
    }
    else
    {
        m_NearClipPlane = std::max(m_NearClipPlane, 0.01f);
        m_FarClipPlane = std::max(m_FarClipPlane, m_NearClipPlane + 0.01f);
    }
    // Beyond float precision (planes near 1e30) the 0.01 step adds nothing: the next float up
    // (or, at the top of the range, the near plane the next float down).
    if (!(m_FarClipPlane != m_NearClipPlane) || !std::isfinite(m_FarClipPlane))
    {
        m_FarClipPlane = std::nextafter(m_NearClipPlane, std::numeric_limits<float>::infinity());
        if (!std::isfinite(m_FarClipPlane))
        {
            m_FarClipPlane = m_NearClipPlane;
            m_NearClipPlane = std::nextafter(m_NearClipPlane, 0.0f);
        }
    }
    // The sign survives, so a negative aspect ratio still mirrors the image, while an exact zero
    // would give the projection no width or height to divide by.
    m_FieldOfView = AwayFromZero(m_FieldOfView);
    m_AspectRatio = AwayFromZero(m_AspectRatio);
    m_OrthographicSize = AwayFromZero(m_OrthographicSize);
}

#define DERUD_PROJECTOR_SETTER(Name, member, Type) \
    void Projector::Set##Name(Type value)          \
    {                                              \
        member = value;                            \
        CheckConsistency();                        \
    }
DERUD_PROJECTOR_SETTER(NearClipPlane, m_NearClipPlane, float)
DERUD_PROJECTOR_SETTER(FarClipPlane, m_FarClipPlane, float)
DERUD_PROJECTOR_SETTER(FieldOfView, m_FieldOfView, float)
DERUD_PROJECTOR_SETTER(AspectRatio, m_AspectRatio, float)
DERUD_PROJECTOR_SETTER(Orthographic, m_Orthographic, bool)
DERUD_PROJECTOR_SETTER(OrthographicSize, m_OrthographicSize, float)
#undef DERUD_PROJECTOR_SETTER

int Projector::RenderQueueFor(const Derud::Material* material)
{
    if (material == nullptr)
        return kAfterOpaqueQueue;
    const int queue = material->GetActualRenderQueue();
    // Just the exact geometry queue is moved; a material at 2001 keeps its place.
    return queue == kGeometryQueue ? kAfterOpaqueQueue : queue;
}

void Projector::AddToManager()
{
    RenderManager& manager = GetRenderManager();
    // Removing first makes repeated calls harmless: one entry remains, under the queue the
    // material has now.
    manager.RemoveCameraRenderable(this);
    manager.AddCameraRenderable(this, RenderQueueFor(m_Material.Resolve()));
}

void Projector::RemoveFromManager()
{
    // The manager may already be gone at shutdown, so the pointer is tested here, unlike in
    // AddToManager.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCameraRenderable(this);
}

Matrix4x4f Projector::CalculateProjectionMatrix() const
{
    Matrix4x4f projection;
    if (m_Orthographic)
    {
        // The orthographic size is half the height: size 10 with aspect 2 spans -20 to 20 across
        // and -10 to 10 up.
        const float width = m_OrthographicSize * m_AspectRatio;
        projection.SetOrtho(-width, width, -m_OrthographicSize, m_OrthographicSize, m_NearClipPlane, m_FarClipPlane);
    }
    else
        projection.SetPerspective(m_FieldOfView, m_AspectRatio, m_NearClipPlane, m_FarClipPlane);
    return projection;
}

void Projector::SetupProjectorSettings(Derud::Material* material, ProjectorRenderSettings& settings) const
{
    const Transform* transform = QueryComponent<Transform>();
    // The transform's scale is left out, so scaling the object does not change the projector's
    // reach. Without a transform, world space serves as its view space.
    const Matrix4x4f view = transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f::identity;
    const Matrix4x4f projection = CalculateProjectionMatrix();
    const Matrix4x4f flipZ = Scale(1, 1, -1);
    // Read from the right: world to projector space, x and y halved, z flipped for the projection,
    // then a shift. The projected range -1 to 1 becomes -0.5 to 0.5 and then 0 to 1, as texture
    // coordinates need.
    settings.textureMatrix = Translate(0.5f, 0.5f, 0) * projection * flipZ * Scale(0.5f, 0.5f, 1) * view;
    const float inverseFar = 1.0f / m_FarClipPlane;
    settings.distanceMatrix = DepthToX() * Scale(inverseFar, inverseFar, inverseFar) * view;
    const float inverseRange = 1.0f / (m_FarClipPlane - m_NearClipPlane);
    // The near plane is subtracted before scaling, so x runs from 0 at the near plane to 1 at the
    // far one: with planes 0.1 and 100, depth 50.05 gives 49.95 / 99.9 = 0.5. CheckConsistency
    // keeps the range from being zero.
    settings.clipMatrix = DepthToX() * Scale(inverseRange, inverseRange, inverseRange) *
                          Translate(-m_NearClipPlane, -m_NearClipPlane, -m_NearClipPlane) * view;
    settings.frustumMatrix = projection * flipZ * view;
    settings.material = material;
    settings.subShaderIndex = 0;
    // Stays 0 without a usable shader, and the pass loop in RenderRenderable then draws nothing.
    settings.passCount = 0;
    const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    if (shader != nullptr && shader->GetShaderLabShader() != nullptr && shader->GetShaderLabShader()->GetSubShaderCount() > 0)
        settings.passCount = shader->GetShaderLabShader()->GetSubShader(0).GetPassCount();
}

void Projector::RenderRenderable(const CullResults& cullResults, ShaderPassContext& context)
{
    Derud::Material* material = m_Material.Resolve();
    if (material == nullptr || cullResults.shaderReplaceData.replacementShader != nullptr)
        return;
    const Camera* camera = GetRenderManager().GetCurrentCameraPtr();
    // This tests the projector's own layer against the camera; m_IgnoreLayers below tests the
    // layer of the object receiving it. The mask with 31 keeps the shift inside the 32 bits.
    if (camera == nullptr || (camera->GetCullingMask() & (1u << (GetGameObject().GetLayer() & 31))) == 0)
        return;

    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();

    ProjectorRenderSettings settings;
    SetupProjectorSettings(material, settings);
    Plane planes[6];
    // frustumMatrix starts from world space, so the planes are in world space too and can be
    // tested against the nodes' world bounds directly.
    ExtractProjectionPlanes(settings.frustumMatrix, planes);

    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    for (const VisibleNode& node : cullResults.nodes)
    {
        BaseRenderer* renderer = node.renderer;
        if (renderer == nullptr || (m_IgnoreLayers & (1u << (renderer->GetLayer() & 31))) != 0)
            continue;
        if (!IntersectAABBFrustumFull(node.worldAABB, planes))
            continue;
        // Refreshes the cached world matrix and bounds when they are stale.
        AABB worldBounds;
        renderer->GetWorldAABB(worldBounds);
        const Matrix4x4f& world = renderer->GetWorldMatrix();
        // The projector matrices start from world space. Multiplying by the object's world matrix
        // lets the shader apply them to object-space vertices, so they are set anew for each
        // object.
        builtins.SetMatrixParam(kShaderMatProjector, settings.textureMatrix * world);
        builtins.SetMatrixParam(kShaderMatProjectorDistance, settings.distanceMatrix * world);
        builtins.SetMatrixParam(kShaderMatProjectorClip, settings.clipMatrix * world);
        device.SetWorldMatrixAndType(world, (TransformType)renderer->GetTransformType());
        for (int pass = 0; pass < settings.passCount; ++pass)
        {
            const ChannelAssigns* channels = material->SetPassSlow(pass, context, settings.subShaderIndex, true);
            if (channels == nullptr)
                continue;
            // At least one subset is drawn, even with no materials. The opt-out is checked for
            // each subset, so an object with two materials can receive the projection on one and
            // not on the other.
            const int subMeshes = std::max(renderer->GetMaterialCount(), 1);
            for (int j = 0; j < subMeshes; ++j)
            {
                if (!ExcludesProjector(*renderer, j))
                    renderer->Render(renderer->GetSubsetIndex(j), *channels);
            }
        }
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}
