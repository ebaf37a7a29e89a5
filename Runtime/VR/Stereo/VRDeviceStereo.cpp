#include "Runtime/VR/Stereo/VRDeviceStereo.h"

#include <cmath>

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Logging/LogAssert.h"

bool VRDeviceStereo::GetEnabled() const
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && screen->IsStereoscopic();
}

void VRDeviceStereo::SetStereoRenderTarget(int eye)
{
    GetGfxDevice().SetStereoTarget(eye);
}

void VRDeviceStereo::OnPreRenderCameraUpdated()
{
    if (m_PreRenderCamera == nullptr)
        return;
    const float separation = m_PreRenderCamera->GetStereoSeparation();
    for (int eye = 0; eye < 2; ++eye)
    {
        m_EyeProjectionMatrix[eye] = m_PreRenderCamera->GetProjectionMatrix();
        m_EyeViewMatrix[eye] = m_PreRenderCamera->GetWorldToCameraMatrix();
        // Half the separation to each side: +s/2 for the left eye, -s/2 for the right one.
        m_EyeViewMatrix[eye].Get(0, 3) += separation * (0.5f - (float)eye);
    }
}

void VRDeviceStereo::GetCullingParameters(Matrix4x4f& view, Matrix4x4f& projection, float& separation)
{
    if (m_PreRenderCamera == nullptr)
        return;
    const Camera& camera = *m_PreRenderCamera;
    const float s = camera.GetStereoSeparation();
    // Moved back by k so that one frustum holds both eyes' frusta, near and far pushed out by k so
    // that they stay where the eyes' planes are. (Moved forward instead, as a negative k would do,
    // a separation wider than twice the near plane's reach put the near plane behind the apex and
    // culled everything.) The view looks down -z: the objects' z moves by -k.
    const float k = 0.5f * s / std::tan(camera.GetFov() * (float)M_PI / 360.0f);
    view = camera.GetWorldToCameraMatrix();
    view.Get(2, 3) -= k;
    separation = -s;
    projection.SetPerspective(camera.GetFov(), camera.GetAspect(), camera.GetNear() + k, camera.GetFar() + k);
}

void VRDeviceStereo::OnPostRender()
{
    if (m_PreRenderCamera != nullptr && m_PreRenderCamera->GetStereoMirrorMode())
        WarningString("StereoMirrorMode not yet supported with Stereo renderer.");
}
