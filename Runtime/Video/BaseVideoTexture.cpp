/*
 * Gives video textures their pixel memory, their upload to the graphics device and a shared list
 * for whole-player steps. InitVideoMemory sets the size, allocates a buffer if the texture is
 * readable and creates the graphics texture; UploadTextureData then refreshes it in place.
 * Textures join the list in AwakeFromLoad and leave it in MainThreadCleanup, and the static
 * functions at the end walk copies of it.
 */
#include "Runtime/Video/BaseVideoTexture.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"

namespace
{
dynamic_array<BaseVideoTexture*>& VideoList()
{
    // Built on first use, so it does not depend on the order in which global objects are
    // constructed.
    static dynamic_array<BaseVideoTexture*> list(kMemTexture);
    return list;
}
}

BaseVideoTexture::BaseVideoTexture(MemLabelIdentifier label, ObjectCreationMode mode) : Texture(label, mode) {}

BaseVideoTexture::~BaseVideoTexture() { ReleaseVideoMemory(); }

const dynamic_array<BaseVideoTexture*>& BaseVideoTexture::GetVideoList() { return VideoList(); }

void BaseVideoTexture::MainThreadCleanup()
{
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->DeleteTexture(GetTextureID());
    dynamic_array<BaseVideoTexture*>& list = VideoList();
    // The list holds plain pointers, so a texture has to leave it before it is gone.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    Super::MainThreadCleanup();
}

void BaseVideoTexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    dynamic_array<BaseVideoTexture*>& list = VideoList();
    // Waking up can happen more than once; the search keeps each texture in the list a single
    // time.
    if (std::find(list.begin(), list.end(), this) == list.end())
        list.push_back(this);
}

// Wraps the buffer as rows of width times 4 bytes without padding. Fails without a buffer or a
// destination; the last two arguments have no effect.
bool BaseVideoTexture::ExtractImageImpl(ImageReference* dst, ImageReference::BlitMode mode, bool, int)
{
    uint8_t* buffer = GetImageBuffer();
    if (!buffer || !dst)
        return false;
    ImageReference source(m_DataWidth, m_DataHeight, m_DataWidth * 4, GetBufferTextureFormat(), buffer);
    dst->BlitImage(source, mode);
    return true;
}

// Used for creation, refresh and parameters alike, so all three agree. The stored colour space
// counts only while the active one is 1; otherwise the upload is linear.
TextureColorSpace BaseVideoTexture::UploadColorSpace() const
{
    return GetActiveColorSpace() == 1 ? GetStoredColorSpace() : kTexColorSpaceLinear;
}

void BaseVideoTexture::InitVideoMemory(int width, int height)
{
    // A power of two has a single bit set: 256 & 255 is 0, but 640 & 639 is 512. Failing this test
    // only leads to a warning.
    const bool pot = width > 0 && height > 0 && (width & (width - 1)) == 0 && (height & (height - 1)) == 0;
    if (!pot && !IsNPOTTextureAllowed(false))
        WarningStringObject("Warning! Video texture requires non-power-of-two-textures support in hardware.", GetInstanceID());
    m_DataWidth = width;
    m_DataHeight = height;
    if (m_IsReadable)
    {
        // The old buffer goes first, so a size refused below leaves the texture with none and
        // returns before any upload.
        ReleaseVideoMemory();
        if (height == INT_MAX)
        {
            ErrorString("integer overflow in addition");
            return;
        }
        // Worked out in 64 bits so the limits can be tested before anything is allocated. 640 by
        // 480 gives 481 * 640 = 307840 pixels, or 1231360 bytes, with the image starting at byte
        // 2560.
        const uint64_t pixels = uint64_t(int64_t(height) + 1) * uint64_t(std::max(width, 0));
        if (width < 0 || height < 0 || pixels > UINT32_MAX || pixels * 4 > UINT32_MAX)
        {
            ErrorString("integer overflow in multiplication");
            return;
        }
        // One spare row before the image, as the frame decoders of other platforms write there.
        m_VideoMemory = static_cast<uint8_t*>(DERUD_MALLOC_ALIGNED(kMemTexture, size_t(pixels) * 4, 16));
        m_ImageBuffer = m_VideoMemory + size_t(width) * 4;
        uint32_t* p = reinterpret_cast<uint32_t*>(m_ImageBuffer);
        std::fill(p, p + size_t(width) * size_t(height), 255u);
    }
    CreateGfxTextureAndUploadData();
}

void BaseVideoTexture::ReleaseVideoMemory()
{
    if (m_VideoMemory)
    {
        DERUD_FREE(kMemTexture, m_VideoMemory);
        m_VideoMemory = nullptr;
        // This points into the block just freed, so both pointers are cleared together.
        m_ImageBuffer = nullptr;
    }
}

void BaseVideoTexture::CreateGfxTextureAndUploadData()
{
    if (m_IsReadable && m_ImageBuffer)
    {
        UploadGfxTextureBuffer(m_ImageBuffer);
        m_DidUpdateThisFrame = true;
    }
    // Reached without a buffer too: a texture that is not readable gets its parameters here but no
    // pixels.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->SetTextureParams(GetTextureID(), kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, 0.0f, false, UploadColorSpace());
}

void BaseVideoTexture::UploadGfxTextureBuffer(const uint8_t* pixels)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (!device)
        return;
    // Recreates the texture under the same ID, so a changed size takes effect; UploadTextureData
    // instead writes into existing storage and needs an unchanged size.
    device->DeleteTexture(GetTextureID());
    device->UploadTexture2D(GetTextureID(), kTexDim2D, pixels, m_DataWidth * m_DataHeight * 4, m_DataWidth, m_DataHeight,
                            GetBufferTextureFormat(), 1, 2, 0, UploadColorSpace());
    RegisterTextureID(GetTextureID(), this);
}

void BaseVideoTexture::UploadTextureData()
{
    uint8_t* buffer = GetImageBuffer();
    if (!buffer)
    {
        // Without a buffer, a texture that is not readable still counts as updated, while a
        // readable one has nothing new to show.
        m_DidUpdateThisFrame = !m_IsReadable;
        return;
    }
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->UploadTextureSubData2D(GetTextureID(), buffer, m_DataWidth * m_DataHeight * 4, 0, 0, 0, m_DataWidth,
                                       m_DataHeight, GetBufferTextureFormat(), UploadColorSpace());
    m_DidUpdateThisFrame = true;
}

void BaseVideoTexture::UpdateVideoTextures()
{
    // A copy: an update may stop or destroy a texture, which edits the list.
    dynamic_array<BaseVideoTexture*> list(VideoList());
    for (BaseVideoTexture* texture : list)
    {
        // Cleared for idle textures as well, so the flag speaks of this frame only.
        texture->m_DidUpdateThisFrame = false;
        if (texture->IsPlaying())
            texture->Update();
    }
}

void BaseVideoTexture::PauseVideoTextures()
{
    // The temporary copy lives until the loop ends, so changes to the shared list do not disturb
    // the iteration. The loops below work the same way.
    for (BaseVideoTexture* texture : dynamic_array<BaseVideoTexture*>(VideoList()))
        texture->Pause();
}

void BaseVideoTexture::StopVideoTextures()
{
    for (BaseVideoTexture* texture : dynamic_array<BaseVideoTexture*>(VideoList()))
    {
        texture->Stop();
        // After stopping, the graphics side is dropped and set up again, in that order.
        texture->UnloadFromGfxDevice(false);
        texture->UploadToGfxDevice();
    }
}

void BaseVideoTexture::SuspendVideoTextures()
{
    for (BaseVideoTexture* texture : dynamic_array<BaseVideoTexture*>(VideoList()))
        texture->Suspend();
}

void BaseVideoTexture::ResumeVideoTextures()
{
    for (BaseVideoTexture* texture : dynamic_array<BaseVideoTexture*>(VideoList()))
        texture->Resume();
}
