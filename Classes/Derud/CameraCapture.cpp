/*
 * Opens a camera, turns its frames into textures and answers the engine's questions about them
 * through plain functions that take an untyped handle. Control runs from DerudInitCameraCapture
 * through start to the session, which hands frames to captureOutput; that samples the frame into a
 * texture, stores its size and announces it. The sampling record is the shared state: it keeps the
 * latest texture for drawing and the latest frame for reading back to memory.
 * DerudStopCameraCapture ends the handle's life, so it has to be the last call made with it.
 * InstallCameraCaptureShell hands the whole set to the engine as one table.
 */
#include "Classes/Derud/CameraCapture.h"

#include <immintrin.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Classes/Derud/CVTextureCache.h"
#include "Classes/Derud/DerudDisplaySurfaceGLES.h"
#include "Classes/Derud/DerudInterface.h"
#include "Classes/Derud/PlatformEvents.h"
#include "Classes/DerudAppController.h"
#include "Host/Assert/HostAssert.h"
#include "Host/Camera/CapturePermissions.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Video/AVCaptureAuthorization.h"
#include "Runtime/Video/CameraCaptureServices.h"

void CMVideoSampling_Initialize(CMVideoSampling* sampling)
{
    // The handles are overwritten without being released, so the record has to be new or already
    // uninitialized; a second call on a live record would lose its cache and texture.
    sampling->cvTextureCache = nullptr;
    sampling->cvTextureCacheTexture = nullptr;
    sampling->cvImageBuffer.reset();
    sampling->cvTextureCache = CreateCVTextureCache();
}

void CMVideoSampling_Uninitialize(CMVideoSampling* sampling)
{
    sampling->cvImageBuffer.reset();
    // The texture goes back before the cache it came from. Both handles end up null, so a repeated
    // call finds nothing to release.
    if (sampling->cvTextureCacheTexture)
        ReleaseCVTextureCacheTexture(sampling->cvTextureCacheTexture);
    sampling->cvTextureCacheTexture = nullptr;
    if (sampling->cvTextureCache)
        ReleaseCVTextureCache(sampling->cvTextureCache);
    sampling->cvTextureCache = nullptr;
}

intptr_t CMVideoSampling_SampleBuffer(CMVideoSampling* sampling, const host::CameraFramePtr& sampleBuffer, size_t* width,
                                      size_t* height)
{
    // Keeping the frame here is what lets DerudCameraCaptureReadToMemory copy the pixels later,
    // after the session has moved on. A null frame gives a size of 0 x 0 and a returned texture of
    // 0.
    sampling->cvImageBuffer = sampleBuffer;
    *width = sampleBuffer ? size_t(sampleBuffer->width) : 0;
    *height = sampleBuffer ? size_t(sampleBuffer->height) : 0;
    if (sampling->cvTextureCacheTexture)
    {
        // The old texture is given back and the cache flushed before the new one is made, because
        // a returned texture can be reused only after a flush. With frames of a constant size the
        // cache can then recycle textures instead of adding one per frame.
        ReleaseCVTextureCacheTexture(sampling->cvTextureCacheTexture);
        sampling->cvTextureCacheTexture = nullptr;
        FlushCVTextureCache(sampling->cvTextureCache);
    }
    sampling->cvTextureCacheTexture =
        CreateTextureFromCVTextureCache(sampling->cvTextureCache, sampleBuffer, unsigned(*width), unsigned(*height));
    const intptr_t texture = CMVideoSampling_LastSampledTexture(sampling);
    const int api = DerudSelectedRenderingAPI();
    if (texture && (api == apiOpenGLES2 || api == apiOpenGLES3) && gGL)
    {
        // The parameters belong to the texture object, and each frame may bring a different one,
        // so they are set every time. GL's default minifying filter expects mipmaps, and a texture
        // without them would be incomplete. OpenGL ES 2 also needs clamping to the edge for sizes
        // that are not powers of two, such as 1280 x 720.
        GLES_CHK(gGL->BindTexture(GLuint(texture), kTexDim2D));
        GLES_CHK(gGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
        GLES_CHK(gGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
        GLES_CHK(gGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        GLES_CHK(gGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        GLES_CHK(gGL->BindTexture(0, kTexDim2D));
    }
    return texture;
}

intptr_t CMVideoSampling_LastSampledTexture(const CMVideoSampling* sampling)
{
    // Zero means that no frame has been sampled yet or that the last one gave no texture.
    if (!sampling->cvTextureCacheTexture)
        return 0;
    return intptr_t(GetTextureFromCVTextureCache(sampling->cvTextureCacheTexture));
}

const CameraCaptureController::Preset CameraCaptureController::kPresets[kPresetCount] = {
    {352, 288}, {640, 480}, {1280, 720}, {1920, 1080}};

bool CameraCaptureController::initCapture(int deviceIndex, int width, int height, float fps)
{
    // Only a refusal (2) ends the attempt here; a permission not yet determined (0) goes on to
    // open the device.
    if (DerudGetAVCapturePermission(host::kCaptureMediaVideo) == 2)
        return false;
    host::CameraBackend& backend = host::GetCameraBackend();
    captureDevice = backend.DeviceInfo(deviceIndex);
    host::CameraOpenResult result;
    captureSession = backend.Open(deviceIndex, result);
    if (!captureSession)
        return false;
    // Frame rate: the requested rate only selects the range; the whole range is allowed.
    m_HasActiveFormat = captureSession->HasActiveFormat();
    // The ranges are copied into the member because pickFrameRateRange returns a pointer into this
    // vector. The pointer holds until the vector is assigned again or cleared by stop.
    m_Ranges = captureSession->SupportedFrameRateRanges();
    // Without a range, a whole positive rate is set as both the shortest and the longest duration,
    // which fixes it: 30 gives {1, 30} twice. A rate below 1 truncates to 0 and leaves the
    // session's durations as they are.
    if (const host::FrameRateRange* range = pickFrameRateRange(fps))
        captureSession->SetActiveFrameDurations(range->minFrameDuration, range->maxFrameDuration);
    else if (int rate = int(fps); rate > 0)
        captureSession->SetActiveFrameDurations({1, rate}, {1, rate});
    presetIndex = pickPresetFromWidth(width, height);
    if (presetIndex == kPresetHigh)
        captureSession->SetPreset(0, 0);
    else
        captureSession->SetPreset(kPresets[presetIndex].width, kPresets[presetIndex].height);
    // The cache is made after the last return that can fail. DerudInitCameraCapture relies on
    // this: on failure it only releases the controller, without calling stop, and releasing does
    // not free a cache.
    CMVideoSampling_Initialize(&_cmVideoSampling);
    _width = 0;
    _height = 0;
    return true;
}

int CameraCaptureController::pickPresetFromWidth(int width, int)
{
    // Picks the supported preset whose width is nearest to the requested one; the height plays no
    // part. The start value of -10000 is so far off that the first supported preset wins for any
    // ordinary width. For 800 the distances are 448, 160, 480 and 1120, so 640 x 480 is chosen if
    // the session accepts it. The comparison is strict, so a tie keeps the smaller preset: 960 is
    // 320 away from both 640 and 1280 and gives 640.
    int best = kPresetHigh;
    int bestWidth = -10000;
    for (int i = 0; i < kPresetCount; ++i)
    {
        // The distance is tested first, so the session is asked only about presets that would
        // improve the choice. One it rejects leaves the best so far untouched.
        if (std::abs(width - kPresets[i].width) < std::abs(width - bestWidth) &&
            captureSession->CanSetPreset(kPresets[i].width, kPresets[i].height))
        {
            best = i;
            bestWidth = kPresets[i].width;
        }
    }
    if (best == kPresetHigh)
        HostReportAssertion("Cannot pick capture preset", __FILE__, __LINE__);
    return best;
}

const host::FrameRateRange* CameraCaptureController::pickFrameRateRange(float fps)
{
    if (!m_HasActiveFormat)
        return nullptr;
    const host::FrameRateRange* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const host::FrameRateRange& range : m_Ranges)
    {
        // The distance to a range is how far the rate must move to fall inside it, and 0 when it
        // is already inside. For 60, a range of 2 to 30 clamps to 30 and has distance 30, while
        // one of 2 to 60 has distance 0 and wins. Among equal distances the first range listed is
        // kept.
        float clamped = fps;
        if (clamped > range.maxFrameRate)
            clamped = range.maxFrameRate;
        else if (clamped <= range.minFrameRate)
            clamped = range.minFrameRate;
        const float distance = std::fabs(fps - clamped);
        if (distance < bestDistance)
        {
            best = &range;
            bestDistance = distance;
        }
    }
    if (!best)
    {
        // A format that lists no range at all leaves the rate to the output's own duration.
        HostReportAssertion("Cannot pick frame rate range", __FILE__, __LINE__);
        best = m_Ranges.empty() ? nullptr : &m_Ranges.front();
    }
    return best;
}

void CameraCaptureController::start()
{
    if (!captureSession)
        return;
    // The callback holds a plain pointer to this controller and takes no reference, so the
    // controller must outlive the session's deliveries.
    captureSession->StartRunning([this](const host::CameraFramePtr& frame) { captureOutput(frame); });
}

void CameraCaptureController::pause()
{
    // The session, the texture and the last frame all stay, so start can resume and the last frame
    // can still be read.
    if (captureSession)
        captureSession->StopRunning();
}

void CameraCaptureController::stop()
{
    // The session is stopped and destroyed before the sampling record is emptied, since a frame
    // delivered afterwards would be sampled without a cache. Once the session is gone, start and
    // pause do nothing.
    if (captureSession)
        captureSession->StopRunning();
    captureSession.reset();
    m_Ranges.clear();
    m_HasActiveFormat = false;
    CMVideoSampling_Uninitialize(&_cmVideoSampling);
}

void CameraCaptureController::captureOutput(const host::CameraFramePtr& frame)
{
    size_t width = 0, height = 0;
    const intptr_t texture = CMVideoSampling_SampleBuffer(&_cmVideoSampling, frame, &width, &height);
    // The size is stored before the announcement, so an engine call made from within it already
    // sees the extents that belong to this texture. The texture may be 0.
    _width = unsigned(width);
    _height = unsigned(height);
    DerudDidCaptureVideoFrame(texture, _userData);
}

void CameraCaptureController::Release()
{
    // The count starts at 1 for the creator and is a plain integer, not an atomic one. Deleting
    // does not release the sampling record's cache and texture; stop has to do that first.
    if (--m_References == 0)
        delete this;
}

namespace
{
CameraCaptureController* Controller(void* capture) { return static_cast<CameraCaptureController*>(capture); }
}

void DerudEnumVideoCaptureDevices(void* userData, DerudVideoDeviceCallback callback)
{
    host::CameraBackend& backend = host::GetCameraBackend();
    const int count = backend.DeviceCount();
    for (int i = 0; i < count; ++i)
    {
        // The name lives in a local that ends with this pass of the loop, so the callback must
        // copy it if it wants to keep it. The order of the calls gives the index that
        // DerudInitCameraCapture takes.
        const host::CameraDeviceInfo info = backend.DeviceInfo(i);
        callback(userData, info.name.c_str(), info.frontFacing ? 1 : 0);
    }
}

void* DerudInitCameraCapture(int deviceIndex, int width, int height, int fps, void* userData)
{
    CameraCaptureController* controller = new CameraCaptureController();
    if (!controller->initCapture(deviceIndex, width, height, float(fps)))
    {
        controller->Release();
        return nullptr;
    }
    // Setting this after initCapture is early enough, because frames are delivered only once start
    // has been called. The returned handle carries the controller's first reference.
    controller->_userData = userData;
    return controller;
}

void DerudStartCameraCapture(void* capture)
{
    if (capture)
        Controller(capture)->start();
}

void DerudPauseCameraCapture(void* capture)
{
    if (capture)
        Controller(capture)->pause();
}

void DerudStopCameraCapture(void* capture)
{
    if (!capture)
        return;
    // stop frees what the controller holds, then Release drops the creator's reference. Unless
    // someone else retained the controller, the handle is dangling from here on.
    Controller(capture)->stop();
    Controller(capture)->Release();
}

void DerudCameraCaptureExtents(void* capture, int* width, int* height)
{
    *width = capture ? int(Controller(capture)->_width) : 0;
    *height = capture ? int(Controller(capture)->_height) : 0;
}

namespace
{
// One row of the read-back. memcpy takes rows of a few kilobytes with "rep movsb", which here
// runs at four fifths of the speed of its own vector loop over the whole frame; this loop stores
// to aligned addresses (only the first and last 32 bytes unaligned, overlapping the rest), as
// that loop does. row >= 32.
__attribute__((target("avx2"))) void CopyRowAlignedStores(uint8_t* to, const uint8_t* from, size_t row)
{
    // The first 32 bytes are stored unaligned, and i then skips to the first aligned address: a
    // destination 16 past a 32-byte boundary gives i = 16, an aligned one gives 0. The aligned
    // stores below fault on any other address.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
    size_t i = (32 - (reinterpret_cast<uintptr_t>(to) & 31)) & 31;
    for (; i + 128 <= row; i += 128)
    {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 32));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 64));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 96));
        _mm256_store_si256(reinterpret_cast<__m256i*>(to + i), a);
        _mm256_store_si256(reinterpret_cast<__m256i*>(to + i + 32), b);
        _mm256_store_si256(reinterpret_cast<__m256i*>(to + i + 64), c);
        _mm256_store_si256(reinterpret_cast<__m256i*>(to + i + 96), d);
    }
    for (; i + 32 <= row; i += 32)
        _mm256_store_si256(reinterpret_cast<__m256i*>(to + i), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i)));
    // The last 32 bytes are counted back from the end and cover what the loops left. With a row of
    // 200 and i starting at 16, the loops reach 176 and this store writes 168 to 199, repeating 8
    // bytes. A row shorter than 32 would make it start before the buffer.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + row - 32), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + row - 32)));
}
}

void DerudCameraCaptureReadToMemory(void* capture, void* destination, int width, int height)
{
    CameraCaptureController* controller = Controller(capture);
    // The local pointer holds its own reference to the frame while the rows are copied.
    const host::CameraFramePtr image = controller ? controller->_cmVideoSampling.cvImageBuffer : nullptr;
    // Before the first frame, or with a size other than the frame's, a copy would leave the
    // destination or the frame: nothing is copied.
    if (!image || !destination || width != int(controller->_width) || height != int(controller->_height) ||
        width != image->width || height != image->height)
    {
        ErrorString("DerudCameraCaptureReadToMemory: w == controller->_width && h == controller->_height failed; nothing copied");
        return;
    }
    const size_t row = size_t(width) * 4;
    uint8_t* out = static_cast<uint8_t*>(destination);
    static const bool wide = __builtin_cpu_supports("avx2");
    for (int y = 0; y < height; ++y)
    {
        uint8_t* to = out + size_t(y) * row;
        // Frames are stored top row first and the destination wants the bottom row first, so the
        // rows are taken in reverse: with a height of 480, output row 0 comes from row 479. The
        // source advances by bytesPerRow, so any padding at the end of its rows is left out of the
        // tightly packed output.
        const uint8_t* from = image->bgra.data() + size_t(height - 1 - y) * image->bytesPerRow;
        if (wide && row >= 32)
            CopyRowAlignedStores(to, from, row);
        else
            std::memcpy(to, from, row);
    }
}

int DerudCameraCaptureVideoRotationDeg(void* capture)
{
    // A null handle is treated as a camera that is not front facing. The side matters only for
    // orientations 3 and 4, where the two kinds of camera differ by half a turn.
    const bool front = capture && Controller(capture)->captureDevice.frontFacing;
    switch (DerudCurrentOrientation())
    {
    case 1:
        return 90;
    case 2:
        return 270;
    case 3:
        return front ? 180 : 0;
    case 4:
        return front ? 0 : 180;
    default:
        // A failed check, not a stop: a texture may be asked before the view has an orientation.
        AssertMsg(false, "bad orientation returned from DerudCurrentOrientation()");
        return 270;
    }
}

int DerudCameraCaptureVerticallyMirrored(void* capture)
{
    // Before the first texture there is nothing to ask about, and the answer is 0.
    if (!capture || !Controller(capture)->_cmVideoSampling.cvTextureCacheTexture)
        return 0;
    return IsCVTextureFlipped(Controller(capture)->_cmVideoSampling.cvTextureCacheTexture) ? 1 : 0;
}

int DerudGetAVCapturePermission(int mediaType)
{
    // An unknown media type is answered as refused, without consulting the permission service.
    if (mediaType != host::kCaptureMediaVideo && mediaType != host::kCaptureMediaAudio)
        return 2;
    return int(host::GetCapturePermissions().Status(mediaType));
}

void DerudRequestAVCapturePermission(int mediaType)
{
    if (mediaType != host::kCaptureMediaVideo && mediaType != host::kCaptureMediaAudio)
        return;
    // The callback passes no answer along; it only signals that there is one, and the status is
    // then read with DerudGetAVCapturePermission.
    host::GetCapturePermissions().Request(mediaType, [] { DerudReportAVCapturePermission(); });
}

void InstallCameraCaptureShell()
{
    // The table is static because the engine is given its address. The entries are matched by
    // position, so their order must follow the members of CameraCaptureServices.
    static const CameraCaptureServices kShell = {&DerudEnumVideoCaptureDevices,
                                                 &DerudInitCameraCapture,
                                                 &DerudStartCameraCapture,
                                                 &DerudPauseCameraCapture,
                                                 &DerudStopCameraCapture,
                                                 &DerudCameraCaptureExtents,
                                                 &DerudCameraCaptureReadToMemory,
                                                 &DerudCameraCaptureVideoRotationDeg,
                                                 &DerudCameraCaptureVerticallyMirrored,
                                                 &DerudSelectedRenderingAPI,
                                                 &DerudGetAVCapturePermission,
                                                 &DerudRequestAVCapturePermission,
                                                 &iphone::ShouldFireAVCaptureAuth};
    SetCameraCaptureServices(&kShell);
}
