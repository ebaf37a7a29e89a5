/*
 * Takes a queued request through three stages: a recorded path and factor, a read of the back
 * buffer on the main thread, and a PNG encode on a writer thread. Factors 0 and 1 read the frame
 * that is already there, while larger ones render the scene again for each tile and interleave the
 * reads. That second path changes state shared with normal rendering (mip biases, anisotropy
 * limits, camera projections) and puts it back before it returns. The image crosses to the writer
 * inside a heap job that the writer then owns, and the writer is joined before each new run, so at
 * most one write is in progress.
 */
#include "Runtime/Graphics/Screenshot/CaptureScreenshot.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/File/ApplicationPaths.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
// Bounds the cost, which grows with the square of the factor: 16 means 256 rendered frames and an
// image of 256 times the screen's pixels.
constexpr int kMaxSuperSize = 16;
// SharpenTextures casts what it finds under this id to Texture without a check, so the id must
// stand for Texture objects only.
constexpr int kTextureClassID = 27;

// Main-thread state of the request.
std::unique_ptr<std::string> gCaptureScreenshotPath;
// Stays as it was after a capture; only the path tells whether a request is pending.
int s_CaptureSuperSize = 0;

// The writer: one job at a time, owned by the thread until it has written it.
Thread gCaptureScreenshotThread;
// Holds its own path, so a new request can be queued while the writer still works on this one.
struct WriteJob
{
    std::string path;
    Image image;
};

void* WriteImageAsyncThread(void* userData)
{
    // Takes ownership first, so the job is freed whether or not the file could be written.
    std::unique_ptr<WriteJob> job(static_cast<WriteJob*>(userData));
    // Same size, new format: this drops the alpha channel, so the PNG gets three channels.
    job->image.ReformatImage(job->image.GetWidth(), job->image.GetHeight(), kTexFormatRGB24, ImageReference::kBlitCopy);
    if (!ConvertImageToPNGFile(job->image, job->path))
        DebugStringToFile("Failed to store screen shot", 0, "", 282, kLogModeError);
    return nullptr;
}

// Keeps an instance id instead of a pointer, because rendering runs callbacks between saving and
// restoring; an id that no longer resolves is skipped.
struct SavedCameraData
{
    int instanceID;
    Rectf viewport;
};
struct SavedTextureData
{
    int instanceID;
    float mipBias;
};

// Gives null both for an id without an object and for an object of another type, so callers need
// one test.
template <class T>
T* Find(int instanceID)
{
    return dynamic_cast<T*>(Object::IDToPointer(instanceID));
}

// The device writes straight into the image's buffer, so the caller must have allocated it as RGBA
// at the size of the rect.
bool CaptureBackBuffer(const RectInt& rect, Image& image)
{
    return GetGfxDevice().CaptureScreenshot(rect.x, rect.y, rect.width, rect.height, image.GetImageData());
}

// The highest anisotropy, which textures filter at while a super-sized shot renders.
constexpr int kSuperSizeAniso = 16;

// The on-screen cameras' viewports, for putting them back.
std::vector<SavedCameraData> SaveCameras()
{
    std::vector<SavedCameraData> cameras;
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        for (const PPtr<Camera>& camera : manager->GetOnscreenCameras())
        {
            if (Camera* c = camera)
                cameras.push_back({c->GetInstanceID(), c->GetNormalizedViewportRect()});
        }
    }
    return cameras;
}

// Every texture's mip bias saved, the 2D mipmapped ones sharpened by log2(s) + 1 levels.
std::vector<SavedTextureData> SharpenTextures(int s)
{
    std::vector<SavedTextureData> textures;
    dynamic_array<Object*> found;
    Object::FindObjectsOfType(kTextureClassID, found);
    // For s = 2 the bias is -2, for s = 4 it is -3; a lower bias selects a more detailed mip
    // level.
    const float bias = -1.0f - std::log2(static_cast<float>(s));
    for (Object* object : found)
    {
        Texture* texture = static_cast<Texture*>(object);
        // Saved before the change, and also for textures that are not sharpened, so restoring
        // needs no case distinction.
        textures.push_back({texture->GetInstanceID(), texture->GetMipMapBias()});
        if (texture->HasMipMap() && texture->GetDimension() == kTexDim2D)
            texture->SetMipMapBias(texture->GetMipMapBias() + bias);
        texture->ApplySettings();
    }
    return textures;
}

// Each camera's projection moved by the sub-pixel step (dx, dy), in pixels.
void ShiftCameras(const std::vector<SavedCameraData>& cameras, float dx, float dy)
{
    for (const SavedCameraData& saved : cameras)
    {
        Camera* camera = Find<Camera>(saved.instanceID);
        if (camera == nullptr)
            continue;
        // Removes the shift of the previous step; without this the steps would add up.
        camera->ResetProjectionMatrix();
        const Rectf pixels = camera->GetCameraRect();
        Matrix4x4f projection = camera->GetProjectionMatrix();
        // Clip space is 2 units wide, so a pixel is 2 / width: on a camera 200 pixels wide, a step
        // of -0.5 pixels gives -0.005.
        const float ox = dx / (pixels.width * 0.5f);
        const float oy = dy / (pixels.height * 0.5f);
        // An orthographic matrix leaves w at 1, so the shift is a plain translation. In a
        // perspective matrix w is -z, so a term in the z column becomes a constant of opposite
        // sign after the divide, hence += here and -= above for the same movement on screen.
        if (camera->GetOrthographic())
        {
            projection.Get(0, 3) -= ox;
            projection.Get(1, 3) -= oy;
        }
        else
        {
            projection.Get(0, 2) += ox;
            projection.Get(1, 2) += oy;
        }
        camera->SetProjectionMatrix(projection);
    }
}

// One frame as the player loop draws it: canvases, cameras, then the overlays (the immediate
// GUI's without sRGB writes).
void RenderFrame(GfxDevice& device)
{
    // A slot that nobody has set is skipped, so the cameras still render without canvases or an
    // immediate GUI.
    const PlayerLoopCallbacks& slots = gPlayerLoopCallbacks;
    if (slots.AlignCanvasRectTransformWithCamera)
        slots.AlignCanvasRectTransformWithCamera();
    if (slots.WillRenderCanvases)
        slots.WillRenderCanvases();
    if (slots.CanvasmanagerEmitScreenSpaceCameraGeometry)
        slots.CanvasmanagerEmitScreenSpaceCameraGeometry();
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RenderCameras(0);
    // Read after the cameras have rendered, so the canvas overlays below run with the state the
    // cameras left.
    const bool overlaySRGB = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    if (slots.IMGUIRenderOverlays)
        slots.IMGUIRenderOverlays(0);
    device.SetSRGBWrite(overlaySRGB);
    if (slots.CanvasManagerRenderOverlays)
        slots.CanvasManagerRenderOverlays(0);
}

// The tile of step (row M, column O) into every s-th pixel of the result.
void InterleaveTile(const Image& tile, int s, int M, int O, Image& result)
{
    const int W = tile.GetWidth(), H = tile.GetHeight();
    const size_t tileRow = static_cast<size_t>(W) * 4;
    const uint8_t* src = tile.GetImageData();
    uint8_t* dst = result.GetImageData();
    const size_t resultRow = static_cast<size_t>(result.GetRowBytes());
    for (int y = 0; y < H; ++y)
    {
        const uint8_t* from = src + y * tileRow;
        // With s = 2, M = 1 and O = 0, tile row 3 starts at result row 7, column 0, and each
        // further pixel lands 2 columns to the right.
        uint8_t* to = dst + (static_cast<size_t>(y) * s + M) * resultRow + static_cast<size_t>(O) * 4;
        for (int x = 0; x < W; ++x, from += 4, to += 4 * s)
            std::memcpy(to, from, 4);
    }
}

// The textures' biases and the cameras' viewports and projections as they were.
void RestoreTexturesAndCameras(const std::vector<SavedTextureData>& textures, const std::vector<SavedCameraData>& cameras)
{
    for (const SavedTextureData& saved : textures)
    {
        if (Texture* texture = Find<Texture>(saved.instanceID))
        {
            texture->SetMipMapBias(saved.mipBias);
            texture->ApplySettings();
        }
    }
    for (const SavedCameraData& saved : cameras)
    {
        if (Camera* camera = Find<Camera>(saved.instanceID))
        {
            camera->SetNormalizedViewportRect(saved.viewport);
            // Drops the explicit matrix of the last step, so that later frames use the camera's
            // own projection again.
            camera->ResetProjectionMatrix();
        }
    }
}

// s x s renders of the cameras, each shifted by a sub-pixel step, interleaved: tile (row M,
// column O) gives result pixel (x * s + O, y * s + M). Textures sharpen by log2(s) mip levels
// and filter at the highest anisotropy meanwhile, so the larger image gets the detail of a
// larger screen; everything is restored after.
bool CaptureSuperSized(const RectInt& rect, int s, Image& result)
{
    GfxDevice& device = GetGfxDevice();
    const int W = rect.width, H = rect.height;
    result = Image(W * s, H * s, kTexFormatRGBA32);
    Image tile(W, H, kTexFormatRGBA32);
    // Tested before any shared state is changed, so this early return has nothing to restore.
    if (result.GetImageData() == nullptr || tile.GetImageData() == nullptr)
        return false;
    const bool sRGBWrite = device.GetSRGBWrite();
    const std::vector<SavedCameraData> cameras = SaveCameras();
    const std::vector<SavedTextureData> textures = SharpenTextures(s);
    int minAniso = 0, maxAniso = 0;
    TextureSettings::GetAnisoLimits(minAniso, maxAniso);
    TextureSettings::SetAnisoLimits(kSuperSizeAniso, kSuperSizeAniso);
    for (int M = 0; M < s; ++M)
    {
        for (int O = 0; O < s; ++O)
        {
            // The steps cover one pixel starting at -0.5: for s = 2 they are -0.5 and 0, for s = 4
            // they are -0.5, -0.25, 0 and 0.25.
            ShiftCameras(cameras, static_cast<float>(O) / s - 0.5f, static_cast<float>(M) / s - 0.5f);
            RenderFrame(device);
            CaptureBackBuffer(rect, tile);
            InterleaveTile(tile, s, M, O, result);
        }
    }
    TextureSettings::SetAnisoLimits(minAniso, maxAniso);
    RestoreTexturesAndCameras(textures, cameras);
    device.SetSRGBWrite(sRGBWrite);
    return true;
}
}

void QueueScreenshot(const std::string& fileName, int superSize)
{
    // The full path is built now, so a data folder changed before the capture does not affect this
    // request.
    gCaptureScreenshotPath = std::make_unique<std::string>(AppendPathName(GetPersistentDataPathApplicationSpecific(), fileName));
    s_CaptureSuperSize = superSize < 0 ? 0 : (superSize > kMaxSuperSize ? kMaxSuperSize : superSize);
}

bool IsScreenshotQueued()
{
    return gCaptureScreenshotPath != nullptr;
}

std::string QueuedScreenshotPath()
{
    // Empty when nothing is queued, which includes the time after a capture.
    return gCaptureScreenshotPath ? *gCaptureScreenshotPath : std::string();
}

int QueuedScreenshotSuperSize()
{
    return s_CaptureSuperSize;
}

void UpdateCaptureScreenshot()
{
    if (!gCaptureScreenshotPath)
        return;
    // Emptied before anything renders, so a request queued by a callback during the capture is
    // kept for the next one, and a failed capture is not retried.
    std::unique_ptr<std::string> path = std::move(gCaptureScreenshotPath);
    const int s = s_CaptureSuperSize;

    Image image;
    bool captured = false;
    if (IsGfxDevice())
    {
        // Starts empty: without a screen manager the size test below fails and the request ends in
        // the error message.
        Rectf screen(0.0f, 0.0f, 0.0f, 0.0f);
        if (ScreenManager* manager = GetScreenManagerPtr())
            screen = Rectf(0.0f, 0.0f, static_cast<float>(manager->GetWidth()), static_cast<float>(manager->GetHeight()));
        const RectInt rect = RectfToRectInt(ApplyViewportOffsetIfNeeded(GetGfxDevice(), screen));
        if (rect.width > 0 && rect.height > 0)
        {
            if (s < 2)
            {
                image = Image(rect.width, rect.height, kTexFormatRGBA32);
                // The buffer is tested first, so the device is never handed a null destination
                // here.
                captured = image.GetImageData() != nullptr && CaptureBackBuffer(rect, image);
            }
            else
            {
                captured = CaptureSuperSized(rect, s, image);
            }
        }
    }
    if (!captured)
    {
        DebugStringToFile("Failed to capture screen shot", 0, "", 565, kLogModeError);
        return;
    }
    WriteJob* job = new WriteJob{*path, std::move(image)};
    // The single Thread object is reused, so its previous run has to end first; a slow encode
    // therefore makes the main thread wait here.
    gCaptureScreenshotThread.WaitForExit();
    gCaptureScreenshotThread.Run(&WriteImageAsyncThread, job);
}

void FinishAllCaptureScreenshot()
{
    gCaptureScreenshotThread.WaitForExit();
}
