/*
 * Draws the sky around a camera and picks the material for it. RenderSkybox is the centre: it
 * places the sky mesh at the camera, sets up depth so the sky stays behind the scene, has SetupSun
 * upload the light values, and then draws either one pass per face or the whole mesh once per
 * suitable pass. Both routes end in DrawPass, which binds a pass and draws from the vertex buffers
 * that SkyboxGenerator shares among all skyboxes. The material comes from the camera's own Skybox
 * if that can supply one, otherwise from the render settings.
 */
#include "Runtime/Camera/Skybox/Skybox.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/SkyboxInterface.h"
#include "Runtime/Camera/Core/SkyboxSun.h"
#include "Runtime/Camera/Lighting/ForwardLightSetup.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/Skybox/SkyboxGenerator.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/IVRDevice.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/Argv.h"

IMPLEMENT_REGISTER_CLASS(Skybox, Skybox, nullptr, nullptr, &Skybox::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(Skybox)

int& Skybox::m_DisableSun = gSkyboxDisableSun;

namespace
{
// The sky lies just inside the far plane whatever its scale: depth w x 0.999999 - 1.999999 n.
void PushToFarPlane(Matrix4x4f& p, float nearPlane)
{
    // For a perspective matrix w is the eye depth d, so z/w is 0.999999 - 1.999999 n/d. That is -1
    // at d = n and approaches 0.999999 as d grows, never reaching 1, so the far plane does not cut
    // the sky.
    p.Get(2, 2) = -0.999999f;
    p.Get(3, 2) = -1.0f;
    p.Get(2, 3) = -1.999999f * nearPlane;
}

// The active subshader's pass, or null when the material's shader has none there.
DuvoraDod::Pass* ActivePass(Derud::Material& material, int index, Shader*& shader)
{
    // Assigned before any early return, so the caller gets the material's shader, or null, even
    // when no pass is found.
    shader = material.GetShader();
    DuvoraDod::IntShader* lab = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (lab == nullptr)
        return nullptr;
    const int subShader = shader->GetActiveSubShaderIndex();
    if (subShader < 0 || subShader >= lab->GetSubShaderCount())
        return nullptr;
    DuvoraDod::SubShader& sub = lab->GetSubShader(subShader);
    return index >= 0 && index < sub.GetPassCount() ? &sub.GetPass(index) : nullptr;
}

// Makes the same checks as ActivePass, so every index below this count gives a non-null pass. Any
// missing piece gives 0, and loops over the passes do not run.
int ActivePassCount(Derud::Material& material)
{
    Shader* shader = material.GetShader();
    DuvoraDod::IntShader* lab = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (lab == nullptr)
        return 0;
    const int subShader = shader->GetActiveSubShaderIndex();
    return subShader >= 0 && subShader < lab->GetSubShaderCount() ? lab->GetSubShader(subShader).GetPassCount() : 0;
}

void DrawPass(Derud::Material& material, int index, GfxBuffer* buffer, uint32_t stride, VertexDeclaration* format, uint32_t first,
              uint32_t count)
{
    Shader* shader = nullptr;
    DuvoraDod::Pass* pass = ActivePass(material, index, shader);
    // A missing pass, a pass of another type or a missing buffer skips the draw silently, so
    // callers need not check first.
    if (pass == nullptr || pass->GetPassType() != DuvoraDod::Pass::kPassNormal || buffer == nullptr)
        return;
    const ChannelAssigns* channels = material.SetPassFast(pass, g_SharedPassContext.EnsureInitialized(), shader, index);
    if (channels == nullptr)
        return;
    MeshBuffers buffers;
    buffers.vertexStreams[0].buffer = buffer;
    buffers.vertexStreams[0].stride = stride;
    buffers.vertexStreamCount = 1;
    buffers.vertexDecl = format;
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangles;
    range.firstVertex = first;
    range.vertexCount = count;
    // Needs stream 0 and the range filled in, and must come before the draw, which takes its
    // stream count from the same struct.
    AddDefaultStreamsToMeshBuffers(GetGfxDevice(), buffers, range, channels->GetSourceMap(), SkyboxGenerator::kVertexChannelMask);
    GetGfxDevice().DrawBuffers(nullptr, buffers.vertexStreams, buffers.vertexStreamCount, &range, 1, buffers.vertexDecl, *channels);
}
} // namespace

Skybox::Skybox(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

Skybox::~Skybox() = default;

// The vertex buffers belong to the class and not to one instance, so they are released here and
// not in the destructor.
void Skybox::CleanupClass()
{
    SkyboxGenerator::ReleaseSkyboxVertexBuffers();
}

void Skybox::SetMaterial(Derud::Material* material)
{
    m_CustomSkybox = PPtr<Derud::Material>(material);
}

Derud::Material* Skybox::GetMaterial() const
{
    return m_CustomSkybox.Resolve();
}

// A null material draws nothing and leaves the device untouched, so the result of
// GetCameraSkyboxMaterial can be passed in directly.
void Skybox::RenderSkybox(Derud::Material* material, const Camera& camera)
{
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // Created before the first matrix change and alive until the function returns, so the sky's
    // world and projection matrices do not carry over to later draws.
    DeviceMVPMatricesState saved(device);
    const IVRDevice* vr = GetIVRDevice();
    Matrix4x4f world;
    // This branch keeps the real far plane, so the size has to fit. 0.5773503 is 1/sqrt(3): with
    // far 1000 the scale is about 571.6, and a mesh point at (1, 1, 1) lands 990 from the camera.
    if (camera.GetStereoEnabled() && vr != nullptr && !vr->GetIsParallelProjection())
    {
        // The eye's view and projection stay; the sphere just fits inside its far plane.
        world.SetScale(Vector3f::one * (camera.GetFar() * 0.99f * 0.5773503f));
        world.SetPosition(camera.GetPosition());
        device.SetWorldMatrix(world);
    }
    else
    {
        const float nearPlane = camera.GetNear() * 0.01f;
        Matrix4x4f projection = Matrix4x4f::identity;
        // An orthographic camera keeps the identity matrix as its starting point.
        if (!camera.GetOrthographic())
            camera.GetSkyboxProjectionMatrix(nearPlane, projection);
        // Must follow GetSkyboxProjectionMatrix, since it overwrites three entries of that matrix.
        // It also permits the scale of ten times the far distance below, which the far plane would
        // otherwise clip.
        PushToFarPlane(projection, nearPlane);
        world.SetScale(Vector3f::one * (camera.GetFar() * 10.0f));
        world.SetPosition(camera.GetPosition());
        device.SetWorldMatrix(world);
        device.SetProjectionMatrix(projection);
    }
    SetupSun(camera, device);
    Shader* shader = material->GetShader();
    const DuvoraDod::IntShader* lab = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    // Six passes alone do not mean one pass per face: a shader with lit passes can have six as
    // well, and it goes to RenderAllFaces, which selects passes by light mode.
    if (ActivePassCount(*material) == 6 && lab != nullptr && !lab->m_HasLitPasses)
    {
        for (int face = 0; face < 6; ++face)
            RenderSingleFace(material, face);
    }
    else
        RenderAllFaces(material);
}

// Pass number and face number are the same, and each face is two triangles, six vertices: face 2
// draws vertices 12 to 17 with pass 2.
void Skybox::RenderSingleFace(Derud::Material* material, int face)
{
    if (material == nullptr)
        return;
    DrawPass(*material, face, SkyboxGenerator::GetSixFaceSkyboxVB(), SkyboxGenerator::kSixFaceStride,
             SkyboxGenerator::GetSixFaceSkyboxVertexFormat(), 6 * (uint32_t)face, 6);
}

void Skybox::RenderAllFaces(Derud::Material* material)
{
    if (material == nullptr)
        return;
    GfxBuffer* buffer = SkyboxGenerator::GetCubemapSkyboxVB();
    const uint32_t count = SkyboxGenerator::GetCubemapSkyboxVertexCount();
    VertexDeclaration* format = SkyboxGenerator::GetCubemapSkyboxVertexFormat();
    const int passCount = ActivePassCount(*material);
    for (int i = 0; i < passCount; ++i)
    {
        Shader* shader = nullptr;
        const DuvoraDod::Pass* pass = ActivePass(*material, i, shader);
        // The pass is used without a null check because i stays below ActivePassCount. Passes with
        // other light modes are skipped, and each accepted one draws the whole mesh.
        const int mode = pass->GetLightMode();
        if (mode == DuvoraDod::kPassAlways || mode == DuvoraDod::kPassVertex || mode == DuvoraDod::kPassForwardBase)
            DrawPass(*material, i, buffer, SkyboxGenerator::kCubemapStride, format, 0, count);
    }
    // Tests make and drop devices: the next one makes its own buffers.
    if (IsRunningUnitTests())
        SkyboxGenerator::ReleaseSkyboxVertexBuffers();
}

void Skybox::SetupSun(const Camera& camera, GfxDevice& device)
{
    (void)camera;
    // Without a sun these values are uploaded as they are: a fixed direction and black.
    Vector3f direction(0, 0, -1);
    ColorRGBAf color(0, 0, 0, 0);
    RenderSettings* settings = GetRenderSettingsPtr();
    if (Light* sun = settings != nullptr ? settings->GetSun() : nullptr)
    {
        // Rotating (0, 0, -1) gives the direction opposite to the light's forward axis, so it
        // points towards the sun.
        if (const Transform* transform = sun->GetGameObject().QueryComponent<Transform>())
            direction = transform->TransformDirection(Vector3f(0, 0, -1));
        // Disabling the sun only blacks out its colour; the shader still receives its direction.
        if (m_DisableSun == 0)
            color = sun->GetLightData().m_VertexLight.color;
    }
    BuiltinShaderParamValues& params = device.GetBuiltinParamValues();
    // w = 0 marks the vector as a direction, not a position.
    params.SetVectorParam(kShaderVecWorldSpaceLightPos0, Vector4f(direction.x, direction.y, direction.z, 0.0f));
    params.SetVectorParam(kShaderVecLightColor0Forward, Vector4f(color.r, color.g, color.b, color.a));
    // Zero lights are passed so that vertex lights set for earlier objects do not affect the sky.
    // The zeroed harmonics below do the same for ambient light.
    SetupVertexLightShaderParams(0, nullptr, g_SharedPassContext.EnsureInitialized());
    BatchRenderer instance;
    instance.Init(device);
    SphericalHarmonicsL2 zero;
    zero.SetZero();
    SetSHConstants(instance, zero);
    if (instance.HasInstanceProperties())
        instance.PerformFlushProperties();
}

// A missing Skybox, a disabled one and one without a material all fall through to the render
// settings. The result is null when those are absent too.
Derud::Material* GetCameraSkyboxMaterial(const Camera& camera)
{
    Derud::GameObject* go = camera.GetGameObjectPtr();
    if (Skybox* skybox = go != nullptr ? go->QueryComponent<Skybox>() : nullptr)
        if (skybox->GetEnabled())
            if (Derud::Material* material = skybox->GetMaterial())
                return material;
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
}

void RenderSkyboxMaterial(Derud::Material* material, const Camera& camera)
{
    Skybox::RenderSkybox(material, camera);
}
