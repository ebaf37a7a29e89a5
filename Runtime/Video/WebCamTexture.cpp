/*
 * Shows a device camera as a texture by driving the shell's capture functions and keeping a small
 * state object that both sides share. Playing opens the camera if needed and starts it; each
 * captured frame then comes back through a callback that points the texture id at the new GPU
 * texture and marks the frame as new. The per-frame update picks up that mark and refreshes the
 * size, while a pixel read copies the frame to memory on demand. The shared state must outlive the
 * open camera, so it is deleted only after the camera is stopped.
 */
#include "Runtime/Video/WebCamTexture.h"

#include <cstdio>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Video/CameraCaptureServices.h"

namespace
{
const int kApiMetal = 4;

bool IsMetal() { return GetCameraCaptureServices().selectedRenderingAPI() == kApiMetal; }

// The shell reports each camera in order; a name already listed gets " 1", then " 1 2" ...
void DeviceCallback(void* userData, const char* name, int frontFacing)
{
    auto& devices = *static_cast<std::vector<WebCamDeviceEntry>*>(userData);
    std::string candidate = name ? name : "";
    // The suffix is added to the previous candidate, not to the bare name. With "Cam" and "Cam 1"
    // listed, a third "Cam" becomes "Cam 1" at n = 1, which is taken, and then "Cam 1 2" at n = 2.
    for (int n = 0;; ++n)
    {
        if (n > 0)
        {
            char suffix[16];
            std::snprintf(suffix, sizeof(suffix), " %d", n);
            candidate += suffix;
        }
        bool taken = false;
        for (const WebCamDeviceEntry& entry : devices)
            taken = taken || entry == candidate;
        if (!taken)
            break;
    }
    devices.push_back(WebCamDeviceEntry{candidate, frontFacing ? 1 : 0});
}
}

void WebCamTexture::RegisterClass()
{
    // The base class has to be registered first, because the call below names it as the parent.
    if (Object::ClassIDToRTTI(CLASS_Texture) == nullptr)
        Texture::RegisterClass();
    Object::RegisterClass(CLASS_WebCamTexture, CLASS_Texture, "WebCamTexture", (int)sizeof(WebCamTexture), &PRODUCE, false,
                          false);
}

Object* WebCamTexture::PRODUCE(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return DERUD_NEW_ALIGNED(WebCamTexture, label, 16)(label, mode);
}

IMPLEMENT_REGISTER_CLASS(WebCamTexture, WebCamTexture, nullptr, nullptr, nullptr)

WebCamTexture::~WebCamTexture()
{
    // The shell was given m_CaptureState as its callback data, so the camera is stopped before the
    // state is deleted.
    if (m_IsRunning && m_CaptureState)
        GetCameraCaptureServices().stopCameraCapture(m_CaptureState->cameraHandle);
    delete m_CaptureState;
    if (m_CopiedFrame)
        DERUD_FREE(GetMemoryLabel(), m_CopiedFrame);
}

void WebCamTexture::GetDeviceNames(std::vector<WebCamDeviceEntry>& devices)
{
    devices.clear();
    GetCameraCaptureServices().enumVideoCaptureDevices(&devices, &DeviceCallback);
}

int WebCamTexture::GetDeviceIdFromDeviceList(const std::string& name)
{
    std::vector<WebCamDeviceEntry> devices;
    // The list is fetched anew on each call, so the index returned matches the shell's present
    // order. Names are compared in their suffixed form, which is how a second camera of the same
    // name can be chosen.
    GetDeviceNames(devices);
    if (!name.empty())
    {
        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i] == name)
                return int(i);
        ErrorString("Cannot find webcam device " + name + ".");
        return -1;
    }
    if (!devices.empty())
        return 0;
    ErrorString("No available webcams are found. Either there is no webcam connected, or they are all in use by other "
                "applications (like Skype).");
    return -1;
}

void WebCamTexture::Create()
{
    m_IsReadable = false;
    const int index = GetDeviceIdFromDeviceList(m_DeviceName);
    if (index < 0)
        return;
    // A failed open leaves its state object behind, since Stop frees it only for a running camera.
    // The next attempt drops it here.
    delete m_CaptureState;
    m_CaptureState = new WebCamCaptureState();
    const CameraCaptureServices& shell = GetCameraCaptureServices();
    void* handle = shell.initCameraCapture(index, m_RequestedWidth, m_RequestedHeight, int(m_RequestedFPS), m_CaptureState);
    m_CaptureState->cameraHandle = handle;
    // Each frame callback registers its GPU texture under this id, so it has to be in place before
    // the first frame arrives.
    m_CaptureState->textureID = GetTextureID();
    m_IsRunning = handle != nullptr;
    if (!m_IsRunning)
        Stop();
    // Under Metal an id without a texture binds nothing: a placeholder stands until the first
    // frame replaces it. (Under OpenGL ES it samples the device's default texture.)
    if (m_IsRunning && IsMetal())
        Metal_RegisterDummyTexture2D(GetTextureID());
}

void WebCamTexture::Play()
{
    // After Pause the camera is still open, so Play starts the same handle again without calling
    // Create.
    if (!m_IsRunning)
        Create();
    if (m_IsRunning)
        GetCameraCaptureServices().startCameraCapture(m_CaptureState->cameraHandle);
    m_IsPlaying = true;
}

void WebCamTexture::Pause()
{
    if (m_IsRunning)
        GetCameraCaptureServices().pauseCameraCapture(m_CaptureState->cameraHandle);
    m_IsPlaying = false;
}

void WebCamTexture::ForgetFrameTexture()
{
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->UnregisterNativeTexture(GetTextureID());
}

void WebCamTexture::MainThreadCleanup()
{
    // Under a running camera the id names the cache's texture: only the entry goes here, the
    // destructor's stop gives the texture back to the cache.
    if (m_IsRunning)
        ForgetFrameTexture();
    Super::MainThreadCleanup();
}

void WebCamTexture::Stop()
{
    if (m_IsRunning)
    {
        // The id is unregistered while the frame's texture still exists, so it never names a
        // texture the shell has already deleted.
        ForgetFrameTexture();
        GetCameraCaptureServices().stopCameraCapture(m_CaptureState->cameraHandle);
        delete m_CaptureState;
        m_CaptureState = nullptr;
        m_IsRunning = false;
        if (m_CopiedFrame)
            DERUD_FREE(GetMemoryLabel(), m_CopiedFrame);
        // Cleared so that neither the destructor nor a later GetImageBuffer touches the freed
        // copy.
        m_CopiedFrame = nullptr;
    }
    m_IsPlaying = false;
}

void WebCamTexture::Update()
{
    // Without a new frame nothing changes, so the size and m_DidUpdateThisFrame are left as they
    // were.
    if (!m_IsRunning || !m_CaptureState || !m_CaptureState->newFrame)
        return;
    int width = 0, height = 0;
    GetCameraCaptureServices().cameraCaptureExtents(m_CaptureState->cameraHandle, &width, &height);
    m_DataWidth = width;
    m_DataHeight = height;
    if (!IsMetal())
        if (GfxDevice* device = GetUncheckedGfxDevice())
        {
            // Filtering and wrapping belong to the texture object in OpenGL ES, and each frame may
            // bring another object under this id, so they are set again for every new frame.
            GfxTextureParam param;
            param.textureUnit = 0;
            param.samplerUnit = 0;
            param.texture = GetTextureID();
            device->SetTextures(kShaderFragment, 1, &param);
            device->SetTextureParams(GetTextureID(), kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, 0.0f, false,
                                     kTexColorSpaceLinear);
        }
    m_DidUpdateThisFrame = true;
    // Clearing the mark makes each frame count once. If several frames arrive between two updates,
    // only the latest is seen.
    m_CaptureState->newFrame = false;
}

uint8_t* WebCamTexture::GetImageBuffer() const
{
    if (!m_CaptureState || !m_CaptureState->cameraHandle)
        return nullptr;
    // The copy already holds the current frame; DerudDidCaptureVideoFrame clears this flag when
    // the next one arrives.
    if (m_CaptureState->frameCopied)
        return m_CopiedFrame;
    // The method is const for its callers but fills the cached copy on first use, hence the cast.
    WebCamTexture* self = const_cast<WebCamTexture*>(this);
    const CameraCaptureServices& shell = GetCameraCaptureServices();
    int width = 0, height = 0;
    shell.cameraCaptureExtents(m_CaptureState->cameraHandle, &width, &height);
    if (width <= 0 || height <= 0)
        return nullptr;   // no frame yet: nothing to copy
    if (!m_CopiedFrame || width != m_DataWidth || height != m_DataHeight)
    {
        self->m_DataWidth = width;
        self->m_DataHeight = height;
        if (m_CopiedFrame)
            DERUD_FREE(GetMemoryLabel(), m_CopiedFrame);
        // Four bytes per pixel for BGRA32: 640 by 480 takes 1,228,800 bytes. The factors are
        // widened to size_t first, so the product is not computed in int.
        self->m_CopiedFrame = static_cast<uint8_t*>(DERUD_MALLOC_ALIGNED(GetMemoryLabel(), size_t(width) * size_t(height) * 4, 16));
    }
    shell.cameraCaptureReadToMemory(m_CaptureState->cameraHandle, m_CopiedFrame, m_DataWidth, m_DataHeight);
    m_CaptureState->frameCopied = true;
    return m_CopiedFrame;
}

int WebCamTexture::GetVideoRotationAngle() const
{
    // There is no state before the first Create or after Stop has closed a running camera.
    if (!m_CaptureState)
    {
        ErrorStringObject("Accesing WebCamTexture.videoRotationAngle before it is fully inited. Returning 0", GetInstanceID());
        return 0;
    }
    return GetCameraCaptureServices().cameraCaptureVideoRotationDeg(m_CaptureState->cameraHandle);
}

bool WebCamTexture::IsVideoVerticallyMirrored() const
{
    if (!m_CaptureState)
    {
        ErrorStringObject("Accesing WebCamTexture.videoVerticallyMirrored before it is fully inited. Returning false",
                          GetInstanceID());
        return false;
    }
    return GetCameraCaptureServices().cameraCaptureVerticallyMirrored(m_CaptureState->cameraHandle) != 0;
}

void GetRegisteredWebCamDevices(std::vector<WebCamDeviceEntry>& devices) { devices.clear(); }

bool IsWebCamDeviceRegistered(const std::string&) { return false; }

WebCamTexture* CreateWebCamTexture(const std::string&) { return nullptr; }

void DerudDidCaptureVideoFrame(intptr_t nativeTexture, void* userData)
{
    WebCamCaptureState* state = static_cast<WebCamCaptureState*>(userData);
    if (!state)
        return;
    state->nativeTexture = nativeTexture;
    state->newFrame = true;
    // The CPU copy is now out of date, so the next GetImageBuffer reads the pixels again.
    state->frameCopied = false;
    // Without a graphics device the frame is only recorded in the state and the texture id is not
    // re-registered.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->RegisterNativeTexture(state->textureID, nativeTexture, kTexDim2D);
}
