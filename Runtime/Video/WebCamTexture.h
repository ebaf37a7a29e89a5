#pragma once

#include <string>
#include <vector>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Video/BaseWebCamTexture.h"

// One camera of a device list: its unique name and flags (bit 0: faces the user).
struct WebCamDeviceEntry
{
    std::string name;
    int32_t flags = 0;
    bool operator==(const std::string& other) const { return name == other; }
};

// What a camera texture hands the shell when it opens a camera, and gets back with each frame.
// All zero when made.
struct WebCamCaptureState
{
    void* cameraHandle = nullptr;
    intptr_t nativeTexture = 0;
    TextureID textureID;
    bool newFrame = false;
    bool frameCopied = false;
};

struct PlatformDependentCaptureData;

// The live camera texture (class 158) over the shell's camera functions
// (CameraCaptureServices.h): opens the camera on Play, re-registers its texture id to each new
// frame's GPU texture and copies the frame to the CPU only when pixels are read, at most once
// per frame. Main thread; frames arrive through DerudDidCaptureVideoFrame between frames.
class WebCamTexture : public BaseWebCamTexture
{
public:
    typedef BaseWebCamTexture Super;
    static constexpr ClassIDType GetClassIDStatic() { return CLASS_WebCamTexture; }
    static const char* GetClassStringStatic() { return "WebCamTexture"; }
    static constexpr bool IsAbstractStatic() { return false; }
    ClassIDType GetClassIDVirtualInternal() const override { return CLASS_WebCamTexture; }
    // Registered under Texture (27) directly: the two bases are not registered classes.
    static void RegisterClass();
    static Object* PRODUCE(MemLabelIdentifier label, ObjectCreationMode mode);

    WebCamTexture(MemLabelIdentifier label, ObjectCreationMode mode) : BaseWebCamTexture(label, mode) {}

    void MainThreadCleanup() override;
    uint8_t* GetImageBuffer() const override;
    void Update() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    int GetVideoRotationAngle() const override;
    bool IsVideoVerticallyMirrored() const override;
    TextureFormat GetBufferTextureFormat() const override { return kTexFormatBGRA32; }
    bool IsRunning() const override { return m_IsRunning; }

    virtual bool CaptureNextFrame(PlatformDependentCaptureData*) { return false; }
    virtual void HandleCaptureRequests() {}
    virtual Matrix4x4f GetWorldOffset() { return Matrix4x4f::identity; }
    virtual Matrix4x4f GetCameraProjection() { return Matrix4x4f::identity; }

    const WebCamCaptureState* GetCaptureState() const { return m_CaptureState; }

    // The shell's cameras, names made unique with " %d" suffixes.
    static void GetDeviceNames(std::vector<WebCamDeviceEntry>& devices);
    // The index of the camera to open, or -1 (logged).
    static int GetDeviceIdFromDeviceList(const std::string& name);

protected:
    ~WebCamTexture() override;

private:
    void Create();
    // The texture id stops naming the last frame's GPU texture: that one is the shell's texture
    // cache's, which deletes it (and may hand its name to another texture) once the camera stops.
    void ForgetFrameTexture();

    bool m_IsRunning = false;
    WebCamCaptureState* m_CaptureState = nullptr;
    uint8_t* m_CopiedFrame = nullptr;   // the CPU copy GetImageBuffer made
};

// Cameras registered by native plug-ins: none in this system, so only the shell's exist.
void GetRegisteredWebCamDevices(std::vector<WebCamDeviceEntry>& devices);
bool IsWebCamDeviceRegistered(const std::string& name);
WebCamTexture* CreateWebCamTexture(const std::string& name);
