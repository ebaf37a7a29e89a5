#pragma once

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/TexEnv.h"

// The caller's render state around a render on request (script renders, cube renders): the
// active target, sRGB write, viewport, the three matrices and, given a pass context, the two
// camera depth textures shaders read there; saved at construction and put back by Restore.
// The depth textures of the render on request are released when it ends, so the context must
// not keep naming them. Main thread.
class ScriptRenderState
{
public:
    explicit ScriptRenderState(GfxDevice& device, ShaderPassContext* context = nullptr)
        : m_Device(device), m_Context(context), m_Active(RenderTexture::GetActive(0)), m_Viewport(device.GetViewport()),
          m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix()),
          m_SRGBWrite(device.GetSRGBWrite())
    {
        if (m_Context != nullptr)
        {
            m_DepthTexture = SavedTexture(kSLPropCameraDepthTexture);
            m_DepthNormalsTexture = SavedTexture(kSLPropCameraDepthNormalsTexture);
        }
    }
    void Restore()
    {
        RenderTexture::SetActive(m_Active);
        m_Device.SetSRGBWrite(m_SRGBWrite);
        m_Device.SetViewport(m_Viewport);
        m_Device.SetProjectionMatrix(m_Projection);
        m_Device.SetViewMatrix(m_View);
        m_Device.SetWorldMatrix(m_World);
        SetClippingPlaneShaderProps(m_Device);
        if (m_Context != nullptr)
        {
            m_Context->properties.SetTextureProperty(kSLPropCameraDepthTexture, m_DepthTexture);
            m_Context->properties.SetTextureProperty(kSLPropCameraDepthNormalsTexture, m_DepthNormalsTexture);
        }
    }

private:
    // The context's record of the texture, or an empty one when it names none.
    ShaderPropertySheet::TextureProperty SavedTexture(DuvoraDod::FastPropertyName name) const
    {
        const int offset = m_Context->properties.FindPropertyOffset(name, ShaderPropertySheet::kTexture);
        if (offset >= 0)
            return m_Context->properties.GetTexture(offset);
        ShaderPropertySheet::TextureProperty empty;
        empty.texEnv = DuvoraDod::MakeEmptyTexEnv();
        empty.scaleOffsetValue = empty.texelSizeValue = empty.hdrDecodeValue = -1;
        return empty;
    }

    GfxDevice& m_Device;
    ShaderPassContext* m_Context;
    RenderTexture* m_Active;
    RectInt m_Viewport;
    Matrix4x4f m_World, m_View, m_Projection;
    bool m_SRGBWrite;
    ShaderPropertySheet::TextureProperty m_DepthTexture{}, m_DepthNormalsTexture{};
};

// Puts the caller of a render on request back: its camera (still alive, else none) is current
// again with its shader values, worked out against its own target (whether the projection is
// turned for a render texture) without copying its target into the filters' first texture a
// second time, over the saved device state and depth textures.
inline void RestoreCallerRenderState(ScriptRenderState& saved, Camera* caller, ShaderPassContext& context)
{
    GetRenderManager().SetCurrentCamera(caller);
    saved.Restore();
    if (caller != nullptr)
    {
        caller->SetupRender(context, kRenderFlagDontCopyTarget);
        saved.Restore();
    }
}

