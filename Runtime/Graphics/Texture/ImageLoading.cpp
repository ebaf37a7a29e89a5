/*
 * Encoded image bytes become a Texture2D in two stages: decoding into CPU pixels, then uploading.
 * The decoder calls back once it knows the picture's size, and the callback sizes the texture and
 * returns the memory to write into. The main-thread entry runs both stages in turn. The background
 * entry decodes on its own thread, sends the second stage to the main thread as a job and waits
 * for it.
 */
#include "Runtime/Graphics/Texture/ImageLoading.h"

#include <cstring>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Jobs/JobSystem.h"

namespace
{
// A range test: any format numbered between DXT1 and DXT5 counts as one.
bool IsDXTFormat(TextureFormat format) { return format >= kTexFormatDXT1 && format <= kTexFormatDXT5; }

// Sizes the texture for the decoded picture (reusing it when it already has that size and
// format) and returns the view the decoder writes: level 0 itself, or an RGBA32 scratch image
// when the pixels are to be compressed.
ImageReference InitializeTextureImageLoad(Texture2D& texture, TextureFormat format, int width, int height, bool compress,
                                          dynamic_array<uint8_t>& scratch)
{
    // The comparison uses the format the texture is to end in, so a compressed load matches only a
    // texture that is already DXT5. A match keeps the existing buffer, which the decoder then
    // overwrites.
    const bool reuse = texture.GetTextureData() != nullptr && texture.GetDataWidth() == width &&
                       texture.GetDataHeight() == height && texture.GetTextureFormat() == format;
    if (!reuse)
    {
        // The decoder writes every pixel of level 0: the new buffer needs no clearing.
        const int flags = (texture.HasMipMap() ? int(Texture2D::kMipmapMask) : 0) | Texture2D::kDontInitializeData;
        // HasMipMap was read before this call, so a resized texture keeps its earlier choice about
        // mipmaps. An empty view is how failure is reported to the decoder.
        if (!texture.InitTexture(width, height, format, flags, 1, -1, 0))
            return ImageReference();
    }
    if (!compress)
    {
        ImageReference level;
        if (!texture.GetWriteImageReference(&level, 0, 0))
            return ImageReference();
        return level;
    }
    const size_t bytes = texture.HasMipMap() ? CalculateImageMipMapSize(width, height, kTexFormatRGBA32)
                                             : CalculateImageSize(width, height, kTexFormatRGBA32);
    if (bytes == 0 || bytes > 0xFFFFFFFFu)
        return ImageReference();
    scratch.resize_uninitialized(bytes);
    // The view points into the caller's scratch array, which has to outlive this function because
    // the decoder writes after it returns.
    return ImageReference(width, height, width * 4, kTexFormatRGBA32, scratch.data());
}

// Expects a texture already set to 8 x 8 RGB24: the number of bytes copied comes from the
// placeholder array, not from the level.
void PutPlaceholder(Texture2D& texture)
{
    ImageReference level;
    if (texture.GetWriteImageReference(&level, 0, 0))
        std::memcpy(level.GetImageData(), kDummyErrorImage.data(), kDummyErrorImage.size());
}

// Everything of a load but the upload.
bool LoadImageIntoTextureInternal(Texture2D& texture, const unsigned char* data, size_t size, LoadImageCompression compression,
                                  bool markNonReadable, bool failWhenUndecodable = false)
{
    const bool compress = compression != 0 && GetGraphicsCaps().hasS3TCCompression;
    // Done before decoding because a reused buffer is written in place.
    texture.UnshareTextureData();
    dynamic_array<uint8_t> scratch(kMemTempAlloc);
    const bool decoded = DecodeImageFileIntoView(data, size, [&](int width, int height, TextureFormat format) {
        return InitializeTextureImageLoad(texture, compress ? kTexFormatDXT5 : format, width, height, compress, scratch);
    });
    // Leaves before the placeholder is made. The callback may already have resized the texture, so
    // on failure its earlier contents cannot be relied on.
    if (!decoded && failWhenUndecodable)
        return false;
    if (!decoded)
    {
        // Sets size and format afresh, whatever a decode that stopped halfway left behind.
        if (!texture.InitTexture(8, 8, kTexFormatRGB24, 0, 1, -1, 0))
            return false;
        texture.UnshareTextureData();
        PutPlaceholder(texture);
    }
    // There is no DXT compressor: the scratch pixels stay unused and the load fails.
    if (IsDXTFormat(texture.GetTextureFormat()))
        return false;
    // The flags are set before either caller uploads, since the CPU pixels are dropped as part of
    // that step.
    if (markNonReadable)
    {
        texture.SetIsReadable(false);
        texture.SetIsUnreloadable(true);
    }
    return true;
}

// Separate from decoding so that the background path can run just this part on the main thread.
void UploadLoadedImage(Texture2D& texture)
{
    if (IsDXTFormat(texture.GetTextureFormat()))
        texture.UpdateImageDataDontTouchMipmap();
    else
        texture.UpdateImageData();
}
}

bool LoadMemoryBufferIntoTexture(Texture2D& texture, const unsigned char* data, size_t size, LoadImageCompression compression,
                                 bool markNonReadable)
{
    // On false nothing is uploaded, so the device keeps what it had even if the CPU side has
    // changed.
    if (!LoadImageIntoTextureInternal(texture, data, size, compression, markNonReadable))
        return false;
    UploadLoadedImage(texture);
    return true;
}

void UpdateTextureImageDataOnMainThread(Texture2D* texture)
{
    // The id comes first because the texture was built without one, and it should be a registered
    // object before it is uploaded and awakened.
    Object::AllocateAndAssignInstanceID(texture);
    UploadLoadedImage(*texture);
    texture->AwakeFromLoad(static_cast<AwakeFromLoadMode>(2));
}

Texture2D* CreateTextureFromBufferOnBackgroundThread(const unsigned char* data, size_t size, bool markNonReadable,
                                                     bool nullWhenUndecodable)
{
    Texture2D* texture = static_cast<Texture2D*>(Texture2D::PRODUCE(kMemBaseObject, kObjectCreateFromLoadingThread));
    if (texture == nullptr)
        return nullptr;
    Object::CalculateCachedClassID(texture);
    texture->Reset();
    // Read after Reset, since it is the format of the freshly reset texture that decides whether
    // compression is requested.
    const LoadImageCompression compression = IsDXTFormat(texture->GetTextureFormat()) ? kLoadImageDXTCompressDithered
                                                                                      : kLoadImageUncompressed;
    if (!LoadImageIntoTextureInternal(*texture, data, size, compression, markNonReadable, nullWhenUndecodable))
    {
        // No job has been scheduled yet, so this thread is the texture's sole user and may destroy
        // it.
        DestroySingleObject(texture);
        return nullptr;
    }
    JobFence fence;
    // The texture travels as the job's user pointer, so the lambda captures nothing. Waiting on
    // the fence means the caller receives a texture that is already registered, uploaded and
    // awake.
    ScheduleJobInternal(
        fence, [](void* user) { UpdateTextureImageDataOnMainThread(static_cast<Texture2D*>(user)); }, texture,
        kJobPriorityMainThread);
    CompleteFenceInternal(fence);
    return texture;
}
