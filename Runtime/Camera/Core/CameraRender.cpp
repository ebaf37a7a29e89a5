#include "Runtime/Camera/Core/Camera.h"

#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Camera/Core/RenderLoopInterface.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"

void Camera::CleanupDepthTextures()
{
    for (RenderTexture** texture : {&m_DepthTexture, &m_DepthNormalsTexture})
    {
        if (*texture != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(*texture);
        *texture = nullptr;
    }
}

void Camera::CleanupAfterRendering(CullResults*)
{
    ReleaseCameraCommandBufferTempRTs(*this);
    if (m_RenderLoop != nullptr)
        CleanupAfterRenderLoop(*m_RenderLoop);
    CleanupDepthTextures();
}

Rectf Camera::GetRenderRectangle() const
{
    if (m_CurrentTargetTexture != nullptr && m_CurrentTargetTexture != GetTargetTexture())
        return Rectf(0, 0, (float)m_CurrentTargetTexture->GetDataWidth(), (float)m_CurrentTargetTexture->GetDataHeight());
    return GetCameraRect();
}
