// Rendering a camera into the six faces of a cube texture: a Cubemap gets each face read back
// from a temporary render texture; a cube render texture gets each face drawn from it through
// the blit shader. The camera's target, field of view, aspect, rendering path and view matrix
// change only for the duration. Main thread.

#include "Runtime/Camera/Core/Camera.h"

#include "Runtime/Camera/Core/CameraScriptRenderState.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/ImageFilters.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderPassContext.h"

const char* const kCubemapNotReadableMessage = "Unable to render to cubemap, make sure it's marked as'Readable'";
const char* const kCubemapFormatMessage = "Unsupported cubemap format - needs to be ARGB32 or RGB24";
const char* const kRenderTextureNotCubeMessage = "Render texture must be a cubemap";
const char* const kNoCubeTextureMessage = "A valid Cubemap texture or render texture must be provided";
const char* const kCubemapTempTextureMessage = "Error while rendering to cubemap - failed to get temporary render texture";

// Indexed by the same 0 to 5 as the cast to CubemapFace below. Each row holds the axes of one
// face's view, and the third axis is the cross product of the first two. The view looks down its
// negative z, so the third vector points away from what the face sees: row 0 ends in (-1, 0, 0)
// and looks along +X.
const Vector3f kCubemapOrthoBases[6][3] = {
    {Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(-1, 0, 0)},
    {Vector3f(0, 0, 1), Vector3f(0, -1, 0), Vector3f(1, 0, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, -1)},
    {Vector3f(-1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1)},
};

namespace
{

void CubemapError(const char* message, int instanceID)
{
    ErrorStringObject(message, instanceID);
}

// What the cube render changes on the camera, put back once the faces are drawn.
struct SavedCubemapCameraState
{
    PPtr<RenderTexture> target;
    float fieldOfView;
    int renderingPath;
    bool implicitAspect;
    bool implicitFieldOfView;
    float aspect;
};

// Whether the texture can take the faces, and the format of the temporary texture they are
// drawn into; names what is wrong with it otherwise.
bool CheckCubeTarget(Cubemap* cubemap, RenderTexture* cubeRT, GfxDevice* devicePtr, int cameraInstanceID, RenderTextureFormat& format)
{
    if (cubemap != nullptr)
    {
        // The faces are read back into the cubemap's own pixels before they are uploaded, so those
        // pixels must be accessible.
        if (!cubemap->IsReadable())
        {
            CubemapError(kCubemapNotReadableMessage, cubemap->GetInstanceID());
            return false;
        }
        const TextureFormat pixels = cubemap->GetTextureFormat();
        if (pixels != kTexFormatARGB32 && pixels != kTexFormatRGB24)
        {
            CubemapError(kCubemapFormatMessage, cubemap->GetInstanceID());
            return false;
        }
        // Without a device the format stays as the caller set it, which does no harm because the
        // caller then gives up.
        if (devicePtr != nullptr)
            format = devicePtr->GetDefaultRTFormat();
    }
    else if (cubeRT != nullptr)
    {
        if (cubeRT->GetDimension() != kTexDimCUBE)
        {
            CubemapError(kRenderTextureNotCubeMessage, cubeRT->GetInstanceID());
            return false;
        }
        format = cubeRT->GetColorFormat();
    }
    else
    {
        // Neither kind of texture was passed, so there is no texture to attach the error to and
        // the camera's ID is used.
        CubemapError(kNoCubeTextureMessage, cameraInstanceID);
        return false;
    }
    return true;
}
}

// Returns false before any camera field has changed, or true once the faces in faceMask are done.
// A mask of 0 draws no face and still returns true.
bool Camera::StandaloneRenderToCubemap(Texture* texture, int faceMask, CustomCullCallback cullCallback, void* userData)
{
    // At most one of the two casts succeeds. A null or any other kind of texture leaves both null,
    // which CheckCubeTarget reports.
    Cubemap* cubemap = dynamic_cast<Cubemap*>(texture);
    RenderTexture* cubeRT = dynamic_cast<RenderTexture*>(texture);
    GfxDevice* devicePtr = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    RenderTextureFormat format = kRTFormatARGB32;
    // Comes before the device and capability tests, so a wrong texture is reported even where
    // nothing can be drawn.
    if (!CheckCubeTarget(cubemap, cubeRT, devicePtr, GetInstanceID(), format))
        return false;
    if (devicePtr == nullptr || !GetGraphicsCaps().hasRenderToTexture || !GetGraphicsCaps().hasRenderToCubemap)
        return false;
    GfxDevice& device = *devicePtr;
    bool beganFrame = false;
    if (!BeginFrameIfOutsideOne(device, beganFrame))
        return false;

    RenderManager& manager = GetRenderManager();
    manager.UpdateAllRenderers();
    const int size = texture->GetDataWidth();
    // One square target serves all faces in turn. It takes the sample count of a cube render
    // texture, and a single sample for a Cubemap.
    RenderTexture* temp = GetRenderBufferManager().GetTempBuffer(size, size, kDepthFormat24, format, 0, kRTReadWriteDefault,
                                                                 cubeRT != nullptr ? cubeRT->GetAntiAliasing() : 1);
    if (temp == nullptr)
    {
        CubemapError(kCubemapTempTextureMessage, GetInstanceID());
        if (beganFrame)
            device.EndFrame();
        return false;
    }

    // Captured before the current camera and the active target change, since this is what the
    // caller gets back at the end.
    ScriptRenderState saved(device, &*g_SharedPassContext);
    // The caller's camera may be destroyed by what the faces run (scripts, filters).
    const PPtr<Camera> previous(manager.GetCurrentCameraPtr());
    manager.SetCurrentCamera(this);
    const SavedCubemapCameraState camera = {m_TargetTexture, m_FieldOfView, m_RenderingPath, m_ImplicitAspect,
                                            m_ImplicitFieldOfView, m_Aspect};
    m_TargetTexture = temp;
    // A 90 degree field of view with an aspect of 1 spans exactly 45 degrees to each side of the
    // axis, so six such views meet at their edges without gap or overlap.
    m_FieldOfView = 90.0f;
    m_Aspect = 1.0f;
    m_ImplicitAspect = false;
    m_ImplicitFieldOfView = false;
    MarkProjectionDirty();
    // The faces are drawn forward: the deferred paths need targets a face cannot give.
    if (CalculateRenderingPath() > kRenderPathForward)
        m_RenderingPath = kRenderPathForward;
    Matrix4x4f toOrigin;
    // Applied before the face's rotation. With the camera at (2, 0, 0), a point at (5, 0, 0) moves
    // to (3, 0, 0), and face 0 gives it a view z of -3, in front of the camera.
    toOrigin.SetTranslate(-GetPosition());
    device.SetUserBackfaceMode(true);

    for (int face = 0; face < 6; ++face)
    {
        // Bit n selects face n: a mask of 5 draws faces 0 and 2.
        if ((faceMask & (1 << face)) == 0)
            continue;
        // Needed for each face, because the blit branch leaves the cube texture active.
        RenderTexture::SetActive(temp);
        Matrix4x4f view;
        view.SetBasisTransposed(kCubemapOrthoBases[face][0], kCubemapOrthoBases[face][1], kCubemapOrthoBases[face][2]);
        SetWorldToCameraMatrix(view * toOrigin);
        // Fresh for each face, as each sees a different set of renderers. The custom callback must
        // be in place before the cull.
        CullResults results;
        results.sceneCullParameters.customCullCallback = cullCallback;
        results.sceneCullParameters.customCullUserData = userData;
        // The standalone cull also runs for an inactive camera. With no shader passed, CustomCull
        // falls back to the camera's own replacement shader.
        StandaloneCull(nullptr, std::string(), results);
        Render(results, *g_SharedPassContext, nullptr, kRenderFlagStandalone | kRenderFlagSetRenderTarget);
        if (cubemap != nullptr)
        {
            // Reads from the active target, which is still the temporary texture here.
            cubemap->ReadPixels(face, 0, 0, size, size, 0, 0, device.GetInvertProjectionMatrix(), false);
        }
        else
        {
            RenderTexture::SetActive(cubeRT, 0, (CubemapFace)face);
            device.IgnoreNextUnresolveOnCurrentRenderTarget();
            ImageFilters::Blit(temp, cubeRT, ImageFilters::GetBlitCopyMaterial(), -1, false, (CubemapFace)face, Vector2f(1.0f, 1.0f),
                               Vector2f(0.0f, 0.0f));
        }
        // The jobs work on these results, which are destroyed when the iteration ends.
        SyncFenceCullResults(results);
    }

    ResetWorldToCameraMatrix();
    m_RenderingPath = camera.renderingPath;
    m_FieldOfView = camera.fieldOfView;
    m_Aspect = camera.aspect;
    m_ImplicitFieldOfView = camera.implicitFieldOfView;
    m_ImplicitAspect = camera.implicitAspect;
    // The projection has to be rebuilt from the restored values, just as it was for the 90 degree
    // view.
    MarkProjectionDirty();
    m_TargetTexture = camera.target;
    // The previous camera is looked up only now, so one destroyed meanwhile is not reached through
    // a stale pointer.
    RestoreCallerRenderState(saved, previous.Resolve(), *g_SharedPassContext);
    device.SetUserBackfaceMode(false);
    // Released only after the camera's target and the caller's state are back.
    GetRenderBufferManager().ReleaseTempBuffer(temp);
    if (cubemap != nullptr)
    {
        cubemap->SetStoredColorSpace(kTexColorSpaceSRGB);
        // One upload after the loop covers all the faces read back.
        cubemap->UpdateImageData();
    }
    if (beganFrame)
        device.EndFrame();
    return true;
}
