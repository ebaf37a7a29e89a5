/*
 * Decides which compressed formats the device cannot sample and decodes them on the CPU into four
 * bytes per texel. DecompressNativeTextureFormat picks the decoder by format; ETC and PVRTC go to
 * their own functions, ASTC to DecompressASTC here. The ASTC path shares six libastcenc contexts,
 * one per block size, created together on first use and kept from then on. One lock guards their
 * creation, and each context has its own lock for decoding, so images of different block sizes can
 * decode in parallel.
 */
#include "Runtime/Graphics/TextureDecompression.h"

// Debian's libastcenc is a shared library with C linkage: without this its header declares
// C++ functions, which the library does not export.
#ifndef ASTCENC_DYNAMIC_LIBRARY
#define ASTCENC_DYNAMIC_LIBRARY
#endif
#include <astcenc.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
// Tests ranges of the enum, so the order of the format values matters: a format inserted inside a
// range becomes a candidate too.
bool IsCandidate(TextureFormat f)
{
    return (f >= kTexFormatDXT1 && f <= kTexFormatDXT5) || (f >= kTexFormatCrunched1 && f <= kTexFormatATCRGBA) ||
           (f >= kTexFormatEACR11 && f <= kTexFormatASTCRGBA12x12);
}

// In the order of the ASTC format values; the same index selects the context in footprints.
const int kASTCFootprints[6] = {4, 5, 6, 8, 10, 12};
}

bool NeedToDecompressTextureFormat(TextureFormat format, const bool* supports)
{
    // The table is indexed only for candidates, and a null table counts as no support at all.
    return IsCandidate(format) && !(supports && supports[format]);
}

bool NeedToDecompressTextureFormat(TextureFormat format)
{
    return NeedToDecompressTextureFormat(format, GetGraphicsCaps().supportsTextureFormat);
}

void PrintWarningAboutDecompressingTexture(TextureFormat f)
{
    const char* family = nullptr;
    if (f >= kTexFormatDXT1 && f <= kTexFormatDXT5)
        family = "DXT";
    else if (f >= kTexFormatPVRTC2RGB && f <= kTexFormatPVRTC4RGBA)
        family = "PVRTC";
    else if (f == kTexFormatETC1RGB)
        family = "ETC";
    else if (f == kTexFormatATCRGB || f == kTexFormatATCRGBA)
        family = "ATC";
    else if (f >= kTexFormatEACR11 && f <= kTexFormatEACRG11Signed)
        family = "EAC";
    else if (f >= kTexFormatETC2RGB8 && f <= kTexFormatETC2RGBA8)
        family = "ETC2";
    else if (f >= kTexFormatASTCRGB4x4 && f <= kTexFormatASTCRGBA12x12)
        family = "ASTC";
    else if (f == kTexFormatCrunched1 || f == kTexFormatCrunched2)
        family = "Crunch";
    if (family)
        printf_console("WARNING: %s texture format is not supported, decompressing texture\n", family);
    else
        printf_console("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n", int(f));
}

// Side of the square block in texels, or 0 for formats not handled here, PVRTC among them.
int GetDecompressionBlockSize(TextureFormat f)
{
    if (f == kTexFormatETC1RGB || (f >= kTexFormatETC2RGB8 && f <= kTexFormatETC2RGBA8))
        return 4;
    // The RGB and RGBA formats are two runs of the same six sizes, so the remainder folds them
    // together: offset 8 gives index 2, a 6x6 block.
    if (f >= kTexFormatASTCRGB4x4 && f <= kTexFormatASTCRGBA12x12)
        return kASTCFootprints[(f - kTexFormatASTCRGB4x4) % 6];
    return 0;
}

bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, const uint32_t* source, int destWidth,
                                   int destHeight, uint32_t* destination)
{
    if (!source || !destination || width <= 0 || height <= 0 || destWidth <= 0 || destHeight <= 0)
        return false;
    const uint8_t* src = reinterpret_cast<const uint8_t*>(source);
    uint8_t* dst = reinterpret_cast<uint8_t*>(destination);
    switch (format)
    {
        // ETC1 shares this decoder because ETC2 RGB8 is a superset of it.
        case kTexFormatETC1RGB:
        case kTexFormatETC2RGB8: DecompressETC2_RGB8(dst, src, width, height, destWidth, destHeight); return true;
        case kTexFormatETC2RGB8A1: DecompressETC2_RGB8_A1(dst, src, width, height, destWidth, destHeight); return true;
        case kTexFormatETC2RGBA8: DecompressETC2_RGBA8(dst, src, width, height, destWidth, destHeight); return true;
        case kTexFormatPVRTC2RGB:
        // The flag separates the 2-bit from the 4-bit variant; unlike the ETC cases, the decoder's
        // own result is returned.
        case kTexFormatPVRTC2RGBA: return DecompressPVRTC(src, width, height, true, destWidth, destHeight, dst);
        case kTexFormatPVRTC4RGB:
        case kTexFormatPVRTC4RGBA: return DecompressPVRTC(src, width, height, false, destWidth, destHeight, dst);
        default:
            break;
    }
    // A format with neither a case nor a block size, such as DXT, returns false and leaves the
    // destination untouched.
    if (const int b = IsASTCTextureFormat(format) ? GetDecompressionBlockSize(format) : 0)
        return DecompressASTC(source, width, height, destWidth, destHeight, destination, b, b);
    return false;
}

bool DecompressNativeTextureFormatWithMipLevel(TextureFormat format, int width, int height, int, const uint32_t* source,
                                               int destWidth, int destHeight, uint32_t* destination)
{
    return DecompressNativeTextureFormat(format, width, height, source, destWidth, destHeight, destination);
}

// ---- ASTC through libastcenc

namespace ASTCCodec
{
// Guards the one-time creation of the contexts (the only lock of the decoders).
Mutex lock;
namespace
{
// Set only after all six contexts exist; a reader that sees true may use them without taking the
// lock.
std::atomic<bool> codec_initialized{false};
int initializationCount = 0;
struct Footprint
{
    astcenc_context* context = nullptr;
    Mutex decoding;  // a context decodes one image at a time
};
Footprint footprints[6];
// The contexts live until the process ends; freeing them at exit would race a decoder still
// running on another thread.
}

// Creates the contexts once, with a check before and after locking. The acquire load pairs with
// the release store, so a thread that skips the lock still sees the finished contexts. After a
// failure the flag stays false and the next call tries again.
bool EnsureInitialized()
{
    if (codec_initialized.load(std::memory_order_acquire))
        return true;
    lock.Lock();
    bool ok = true;
    // Another thread may have finished while this one waited; relaxed order is enough because the
    // lock already orders the two.
    if (!codec_initialized.load(std::memory_order_relaxed))
    {
        for (int i = 0; i < 6; ++i)
        {
            const unsigned b = unsigned(kASTCFootprints[i]);
            astcenc_config config;
            astcenc_context* context = nullptr;
            // The blocks are flat (depth 1), the contexts can only decompress, and each is
            // allocated for a single thread.
            if (astcenc_config_init(ASTCENC_PRF_LDR, b, b, 1, ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY, &config) !=
                    ASTCENC_SUCCESS ||
                astcenc_context_alloc(&config, 1, &context) != ASTCENC_SUCCESS)
            {
                printf_console("ASTCenc: Internal error: File=%s Line=%d\n", __FILE__, __LINE__);
                ok = false;
                break;
            }
            footprints[i].context = context;
        }
        if (ok)
        {
            ++initializationCount;
            codec_initialized.store(true, std::memory_order_release);
        }
        else
            for (Footprint& f : footprints)
                if (f.context)
                {
                    // If the fourth size fails, the first three contexts are released and cleared,
                    // so a later attempt starts from nothing and leaks none.
                    astcenc_context_free(f.context);
                    f.context = nullptr;
                }
    }
    lock.Unlock();
    return ok;
}

// Number of successful creations, 0 or 1. The counter is a plain int, so reading it needs the
// lock.
int InitializationCount()
{
    lock.Lock();
    const int count = initializationCount;
    lock.Unlock();
    return count;
}

// Null for a size outside the table, such as 7.
Footprint* FootprintFor(int block)
{
    for (int i = 0; i < 6; ++i)
        if (kASTCFootprints[i] == block)
            return &footprints[i];
    return nullptr;
}
}

bool DecompressASTC(const uint32_t* source, int width, int height, int destWidth, int destHeight, uint32_t* destination,
                    int blockWidth, int blockHeight)
{
    // The initialisation is tested last, so bad arguments do not create the contexts.
    if (!source || !destination || width <= 0 || height <= 0 || blockWidth != blockHeight || !ASTCCodec::EnsureInitialized())
        return false;
    ASTCCodec::Footprint* footprint = ASTCCodec::FootprintFor(blockWidth);
    if (!footprint)
        return false;
    // Partial blocks at the edges count as whole ones: 10x10 texels in 4x4 blocks take 3 * 3 = 9
    // blocks, and at 16 bytes each the source must hold 144 bytes.
    const size_t blocks = size_t((width + blockWidth - 1) / blockWidth) * size_t((height + blockHeight - 1) / blockHeight);
    // The image is decoded at its own size first, since the destination may have another width or
    // height.
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    void* slices[1] = {pixels.data()};
    astcenc_image image;
    image.dim_x = unsigned(width);
    image.dim_y = unsigned(height);
    image.dim_z = 1;
    image.data_type = ASTCENC_TYPE_U8;
    image.data = slices;
    const astcenc_swizzle identity = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    footprint->decoding.Lock();
    const astcenc_error result = astcenc_decompress_image(footprint->context, reinterpret_cast<const uint8_t*>(source),
                                                          blocks * 16, &image, &identity, 0);
    // Done before unlocking and also after a failed decode, so the next image finds the context
    // reset.
    astcenc_decompress_reset(footprint->context);
    footprint->decoding.Unlock();
    if (result != ASTCENC_SUCCESS)
    {
        printf_console("ASTCenc: Internal error: File=%s Line=%d\n", __FILE__, __LINE__);
        return false;
    }
    // Only the overlap is copied: a 10x10 image in a 12x12 destination fills 10 rows of 40 bytes,
    // 48 bytes apart, and the remaining texels keep their old contents.
    const int rows = std::min(destHeight, height), columns = std::min(destWidth, width);
    uint8_t* dst = reinterpret_cast<uint8_t*>(destination);
    for (int y = 0; y < rows; ++y)
        std::memcpy(dst + size_t(y) * destWidth * 4, pixels.data() + size_t(y) * width * 4, size_t(columns) * 4);
    return true;
}
