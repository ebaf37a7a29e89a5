#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

// The caller's render state around a render on request (script renders, cube renders): the
// active target, sRGB write, viewport and the three matrices, saved at construction and put back by
// Restore. Main thread.
class ScriptRenderState
{
public:
    explicit ScriptRenderState(GfxDevice& device)
        : m_Device(device), m_Active(RenderTexture::GetActive(0)), m_Viewport(device.GetViewport()),
          m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix()),
          m_SRGBWrite(device.GetSRGBWrite())
    {
    }
    void Restore()
    {
        RenderTexture::SetActive(m_Active);
        m_Device.SetSRGBWrite(m_SRGBWrite);
        m_Device.SetViewport(m_Viewport);
        m_Device.SetProjectionMatrix(m_Projection);
        m_Device.SetViewMatrix(m_View);
        m_Device.SetWorldMatrix(m_World);
    }

private:
    GfxDevice& m_Device;
    RenderTexture* m_Active;
    RectInt m_Viewport;
    Matrix4x4f m_World, m_View, m_Projection;
    bool m_SRGBWrite;
};
