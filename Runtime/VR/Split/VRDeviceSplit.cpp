#include "Runtime/VR/Split/VRDeviceSplit.h"

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/ImageFilters.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Material/ActiveSubShaderPass.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

VRDeviceSplit::~VRDeviceSplit()
{
    ReleaseEyeTextures();
}

void VRDeviceSplit::OnPreRenderCameraUpdated()
{
    VRDeviceStereo::OnPreRenderCameraUpdated();
    if (m_PreRenderCamera == nullptr)
        return;
    ScreenManager& screen = GetScreenManager();
    const RenderTextureFormat format = m_PreRenderCamera->GetHDR() ? GetGfxDevice().GetDefaultHDRRTFormat() : (RenderTextureFormat)0;
    const RenderTextureReadWrite readWrite = (RenderTextureReadWrite)(GetActiveColorSpace() == 1 ? 1 : 0);
    for (RenderTexture*& texture : m_EyeTextures)
    {
        if (texture == nullptr)
            texture = GetRenderBufferManager().GetTempBuffer(screen.GetWidth(), screen.GetHeight(), (DepthBufferFormat)2, format, 0,
                                                             readWrite, 1);
    }
}

void VRDeviceSplit::SetStereoRenderTarget(int eye)
{
    RenderTexture* texture = m_EyeTextures[eye & 1];
    if (m_PreRenderCamera == nullptr || texture == nullptr)
        return;
    if (!texture->IsCreated())
        texture->Create();
    m_PreRenderCamera->SetTargetTexture(texture);
}

void VRDeviceSplit::OnPostRender()
{
    if (m_PreRenderCamera != nullptr && m_PreRenderCamera->GetStereoMirrorMode() && m_EyeTextures[0] != nullptr &&
        m_EyeTextures[1] != nullptr)
        ImageFilters::Blit(m_EyeTextures[0], m_EyeTextures[1]);
}

void VRDeviceSplit::BeginFrame()
{
    // A new frame allocates its own eye textures (the last frame's went back to the pool).
    m_EyeTextures[0] = m_EyeTextures[1] = nullptr;
}

void VRDeviceSplit::EndFrame()
{
    Derud::Material* material = ImageFilters::GetBlitCopyMaterial();
    if (material != nullptr)
    {
        GfxDevice& device = GetGfxDevice();
        RenderTexture::SetActive(nullptr);
        const bool sRGB = device.GetSRGBWrite();
        device.SetSRGBWrite(false);
        DuvoraDod::FastPropertyName mainTex;
        mainTex.Init("_MainTex");
        for (int eye = 0; eye < 2; ++eye)
        {
            RenderTexture* texture = m_EyeTextures[eye];
            if (texture != nullptr && material->HasProperty(mainTex))
            {
                material->SetTexture(mainTex, texture);
                material->SetTextureScaleAndOffset(mainTex, Vector2f(1, 1), Vector2f(0, 0));
            }
            const Matrix4x4f savedWorld = device.GetWorldMatrix();
            const Matrix4x4f savedView = device.GetViewMatrix();
            const Matrix4x4f savedProjection = device.GetProjectionMatrix();
            LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, device);
            // A texture stored flipped (negative texel height) is read bottom up.
            const bool flipped = texture != nullptr && texture->GetTexelSizeY() < 0.0f;
            const float bottom = flipped ? 1.0f : 0.0f;
            const float top = flipped ? 0.0f : 1.0f;
            const float left = 0.5f * (float)eye;
            const float right = left + 0.5f;
            for (int pass = 0; pass < material->GetPassCount(); ++pass)
            {
                const ChannelAssigns* channels = Derud::SetActiveSubShaderPass(*material, pass, *g_SharedPassContext);
                device.ImmediateBegin(kPrimitiveQuads, channels);
                device.ImmediateColor(1, 1, 1, 1);
                device.ImmediateTexCoordAll(0, bottom, 0);
                device.ImmediateVertex(left, 0, 0.1f);
                device.ImmediateTexCoordAll(0, top, 0);
                device.ImmediateVertex(left, 1, 0.1f);
                device.ImmediateTexCoordAll(1, top, 0);
                device.ImmediateVertex(right, 1, 0.1f);
                device.ImmediateTexCoordAll(1, bottom, 0);
                device.ImmediateVertex(right, 0, 0.1f);
                device.ImmediateEnd();
            }
            device.SetProjectionMatrix(savedProjection);
            device.SetViewMatrix(savedView);
            device.SetWorldMatrix(savedWorld);
            material->SetTexture(mainTex, nullptr);
        }
        device.SetSRGBWrite(sRGB);
    }
    ReleaseEyeTextures();
}

void VRDeviceSplit::ReleaseEyeTextures()
{
    for (RenderTexture*& texture : m_EyeTextures)
    {
        if (texture != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(texture);
        texture = nullptr;
    }
}
