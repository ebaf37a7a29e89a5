/*
 * Draws tree prototypes into side-by-side strips of one texture with a private camera, and derives
 * the values billboards need to match that view. The constructor fixes the strips from the
 * database's prototypes; UpdateImposters is then the entry for a view. It asks NeedsRender whether
 * the angles call for a redraw, which also picks the plain or mipmapped texture, then retargets
 * the camera if the pick changed and runs Render, which calls UpdateImposter per strip.
 * NeedsRender stores the angles that Render and GetBillboardParams work from; infinity in them
 * means no redraw has been accepted yet.
 */
#include "Runtime/Terrain/TreeImposter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GraphicsHelper/DrawUtil.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Material/ActiveSubShaderPass.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Terrain/TreeDatabase.h"

namespace
{
constexpr int kHiddenAndDontSave = 61;
}

// Keeps a plain pointer to the database, which must outlive the atlas. The strips match prototypes
// by position, so the atlas holds only for the prototype list it was built from.
ImposterRenderTexture::ImposterRenderTexture(const TreeDatabase& database, bool supported, bool withTextures)
    : m_Database(&database), m_Supported(supported), m_AngleX(std::numeric_limits<float>::infinity()),
      m_AngleY(std::numeric_limits<float>::infinity())
{
    if (!m_Supported)
        return;
    std::vector<float> ratios;
    for (const TreeDatabase::Prototype& prototype : database.GetPrototypes())
        ratios.push_back(prototype.widthToHeight);
    m_Width = ComputeLayout(ratios, m_Areas);
    if (!withTextures)
        return;

    m_Texture = CreateImposterRT(m_Width, kTextureHeight, false);
    m_MipmappedTexture = CreateImposterRT(m_Width, kTextureHeight, true);
    Derud::GameObject& cameraObject = CreateGameObject("Imposter Camera", "Transform", "Camera", nullptr);
    cameraObject.SetHideFlags(kHiddenAndDontSave);
    m_CameraObject = &cameraObject;
    Camera& camera = *cameraObject.QueryComponent<Camera>();
    m_Camera = &camera;
    // Needs the textures made above. The mipmapped flag starts true, so the first target is the
    // mipmapped copy.
    camera.SetTargetTexture(GetCurrentTexture());
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.2f, 0.2f, 0.2f, 0.0f));
    camera.SetOrthographic(true);
    // Nothing from the scene is culled in; UpdateImposter submits the tree meshes itself.
    camera.SetCullingMask(0);
    // It renders only on request, never with the scene's cameras.
    camera.SetEnabled(false);
}

ImposterRenderTexture::~ImposterRenderTexture()
{
    // Resolve yields null for an object already destroyed or never created, so an inert atlas
    // passes through here too.
    if (Derud::GameObject* cameraObject = m_CameraObject.Resolve())
        DestroyObjectHighLevel(cameraObject);
    for (PPtr<RenderTexture> texture : {m_Texture, m_MipmappedTexture})
        if (RenderTexture* alive = texture.Resolve())
            DestroySingleObject(alive);
}

RenderTexture* ImposterRenderTexture::GetCurrentTexture() const
{
    return (m_UseMipmapped ? m_MipmappedTexture : m_Texture).Resolve();
}

// The caller owns the result. The properties are set before AwakeFromLoad.
RenderTexture* ImposterRenderTexture::CreateImposterRT(int width, int height, bool mipmaps)
{
    RenderTexture* texture = CreateObjectFromCode<RenderTexture>();
    texture->SetHideFlags(kHiddenAndDontSave);
    texture->SetName("Tree Imposter Texture");
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat((RenderTextureFormat)0);
    texture->SetDepthFormat((DepthBufferFormat)1);
    texture->SetMipMap(mipmaps);
    texture->SetMipMapBias(-1.0f);
    texture->SetSRGBReadWrite(false);
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    return texture;
}

bool ImposterRenderTexture::UpdateImposters(Camera& viewCamera)
{
    Camera* camera = m_Camera.Resolve();
    RenderTexture* current = GetCurrentTexture();
    if (!m_Supported || camera == nullptr || current == nullptr || m_CameraObject.Resolve() == nullptr)
        return false;
    const Transform* transform = viewCamera.QueryComponent<Transform>();
    const Vector3f euler = QuaternionToEuler(transform != nullptr ? transform->GetRotation() : Quaternionf::identity);
    const bool wasMipmapped = m_UseMipmapped;
    bool switched = false;
    if (!NeedsRender(euler.x, euler.y, current->IsCreated(), switched))
        return false;
    // Must precede Render, which draws into whatever the camera targets.
    if (wasMipmapped != m_UseMipmapped)
        camera->SetTargetTexture(GetCurrentTexture());
    Render(*camera, m_AngleX, m_AngleY);
    return switched;
}

void ImposterRenderTexture::Render(Camera& camera, float angleX, float angleY)
{
    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame())
        device.BeginFrame();
    Transform& transform = *camera.QueryComponent<Transform>();
    // Roll is dropped, so a view camera that only rolls causes no redraw.
    transform.SetLocalEulerAngles(Vector3f(angleX * 57.2958f, angleY * 57.2958f, 0.0f));
    // Read before UpdateImposter moves the camera, so only the orientation is meaningful; the
    // translation is left from an earlier draw.
    m_CameraMatrix = camera.GetCameraToWorldMatrix();

    RenderManager& renders = GetRenderManager();
    Camera* previous = renders.GetCurrentCameraPtr();
    // The previous atlas render left the last strip as viewport and clearing off; both are reset
    // so that the clear covers the whole texture.
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    camera.SetClearFlags(kCameraClearSolidColor);
    renders.SetCurrentCamera(&camera);
    camera.SetupRender(*g_SharedPassContext, kRenderFlagSetRenderTarget);
    camera.ClearNoSkybox(false);
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
    for (size_t i = 0; i < m_Areas.size(); ++i)
        UpdateImposter(camera, m_Areas[i], i);
    renders.SetCurrentCamera(previous);
    // The atlas setup replaced the render state of the camera that was current, so that camera is
    // set up again.
    if (previous != nullptr)
        previous->StandaloneSetup(*g_SharedPassContext);
}

void ImposterRenderTexture::UpdateImposter(Camera& camera, const Rectf& area, size_t index)
{
    const TreeDatabase::Prototype& p = m_Database->GetPrototypes()[index];
    Mesh* mesh = p.mesh.Resolve();
    if (p.billboardMaterials.empty() || mesh == nullptr)
        return;
    Transform& transform = *camera.QueryComponent<Transform>();
    // The mesh is drawn with an identity matrix, so the view centres on the trunk axis at
    // mid-height: top 9 and height 10 give y = 4.
    const Vector3f centre(0.0f, p.boundsTop - p.boundsHeight * 0.5f, 0.0f);
    const Vector3f forward = RotateVectorByQuat(transform.GetRotation(), Vector3f(0.0f, 0.0f, 1.0f));
    transform.SetPosition(centre - forward * (2.0f * (p.boundsHeight + p.billboardWidth)));

    // Clearing again here would wipe strips already drawn.
    camera.SetClearFlags(kCameraClearNothing);
    camera.SetNormalizedViewportRect(area);
    camera.SetAspect(std::min(p.widthToHeight, 1.0f));
    // Half the larger extent keeps wide trees whole. Height 10, width 20 and ratio 2 give aspect 1
    // and size 10, a 20 by 20 view; height 10, width 5 and ratio 0.5 give a 5 by 10 view.
    camera.SetOrthographicSize(std::max(p.boundsHeight, p.billboardWidth) * 0.5f);
    camera.SetupRender(*g_SharedPassContext, kRenderFlagSetRenderTarget);
    for (size_t j = 0; j < p.billboardMaterials.size(); ++j)
    {
        Derud::Material* material = p.billboardMaterials[j].Resolve();
        // Skipping keeps j in step for the remaining materials, since j is also passed to
        // DrawMesh.
        if (material == nullptr)
            continue;
        for (int pass = 0, passes = material->GetPassCount(); pass < passes; ++pass)
        {
            // A pass the quality level leaves out (soft vegetation) stays out of the atlas too.
            if (!CheckShouldRenderPass(pass, *material))
                continue;
            if (const ChannelAssigns* channels = Derud::SetActiveSubShaderPass(*material, pass, *g_SharedPassContext))
                DrawUtil::DrawMesh(*channels, *mesh, Matrix4x4f::identity, (int)j);
        }
    }
}

// Ratios 0.5 and 2 need 129 + 257 = 386 texels, giving width 512 and shares of 128/386 and
// 256/386. An empty list gives width 1 and no areas.
int ImposterRenderTexture::ComputeLayout(const std::vector<float>& widthToHeights, std::vector<Rectf>& areas)
{
    float total = 0.0f;
    for (float ratio : widthToHeights)
        total += kTextureHeight * std::min(ratio, 1.0f) + 1.0f;
    const int wanted = (int)std::floor(total + 0.5f);
    int power = 1;
    while (power < wanted)
        power *= 2;
    // Takes the nearer power of two, the larger on a tie: 300 becomes 256, 384 becomes 512. Past
    // the cap, strips get narrower but keep their full height.
    int width = (wanted - power / 2 < power - wanted) ? power / 2 : power;
    width = std::max(1, std::min(width, kMaxTextureWidth));

    areas.clear();
    float x = 0.0f;
    for (float ratio : widthToHeights)
    {
        const float share = total > 0.0f ? kTextureHeight * std::min(ratio, 1.0f) / total : 0.0f;
        areas.push_back(Rectf(x + 1.0f / width, 0.0f, share - 2.0f / width, 1.0f));
        x += share;
    }
    return width;
}

// Maps a difference into half a turn either way, so going from 359.95 to 0.02 degrees counts as
// 0.07, not as almost a full turn.
static float WrapAngle(float d)
{
    const float turn = 6.2831855f;
    d = d - std::floor(d / turn) * turn;
    if (d > 3.1415927f)
        d -= turn;
    return d;
}

bool ImposterRenderTexture::NeedsRender(float angleX, float angleY, bool textureCreated, bool& switched)
{
    switched = false;
    // Tested before the angles, so this call redraws even if the camera just turned; the new
    // angles are stored below, keeping the mipmapped copy current.
    if (m_StableFrames >= kStableFrames && !m_UseMipmapped)
    {
        m_UseMipmapped = true;
        switched = true;
    }
    else if (textureCreated && m_AngleX != std::numeric_limits<float>::infinity() &&
             m_AngleY != std::numeric_limits<float>::infinity() &&
             std::fabs(WrapAngle(angleX - m_AngleX)) < 3.1415927f / 1800.0f &&
             std::fabs(WrapAngle(angleY - m_AngleY)) < 3.1415927f / 1800.0f)
    {
        // The stored angles stay those of the last redraw, so a slow drift adds up until it passes
        // the threshold.
        ++m_StableFrames;
        return false;
    }
    else if (textureCreated)
    {
        // The camera turned (or this is the first render): follow it on the plain texture.
        m_StableFrames = 0;
        if (m_UseMipmapped)
        {
            m_UseMipmapped = false;
            switched = true;
        }
    }
    // Also reached when the texture does not exist on the device: it is redrawn without switching
    // or resetting the still count.
    m_AngleX = angleX;
    m_AngleY = angleY;
    return true;
}

void ImposterRenderTexture::GetBillboardParams(float& a, float& b) const
{
    // Before the atlas first renders there is no pitch: billboards stand upright, unsquashed,
    // rather than handing the shader a cosine of infinity.
    if (!std::isfinite(m_AngleX))
    {
        a = 0.0f;
        b = 0.1f;
        return;
    }
    float degrees = m_AngleX * 57.29578f;
    // Brings upward or downward pitch near a full turn back to a small signed angle: 350 becomes
    // -10, which stays below the 40 degree test.
    if (degrees > 90.0f)
        degrees -= 360.0f;
    a = 1.0f - std::cos(degrees / 57.29578f);
    float t = 0.0f;
    if (std::fabs(degrees) >= 40.0f)
    {
        // At 65 degrees x is 0.5 and t is 0.5; the 0.1 floor holds until just under 50 degrees.
        const float x = std::min(1.0f, std::max(0.0f, (std::fabs(degrees) - 40.0f) / 50.0f));
        t = 3.0f * x * x - 2.0f * x * x * x;
    }
    b = t > 0.1f ? t : 0.1f;
}
