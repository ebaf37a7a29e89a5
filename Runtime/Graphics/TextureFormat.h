#pragma once

#include <cstddef>
#include <cstdint>

// Pixel formats of textures and render targets and the size arithmetic every texture, blitter
// and device shares. Nothing here allocates. Everything is a pure function of its arguments
// except the overloads without a TextureSizeCaps argument, which read the device's capability
// record (written only while the device starts, so they are safe on any thread afterwards).
//
// Byte sizes of images, chains and render textures are size_t: a 16384 x 16384 float image is
// 4 GiB, past what an int holds. Edges and mip counts stay int.

// The longest edge of a texture the engine makes (Texture2D::InitTexture refuses a longer one),
// and so of any picture a decoder needs to read for it.
constexpr int kMaxTextureEdge = 16384;

enum TextureDimension : int32_t;

enum TextureFormat : int32_t
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatR16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRHalf = 15,
    kTexFormatRGHalf = 16,
    kTexFormatRGBAHalf = 17,
    kTexFormatRFloat = 18,
    kTexFormatRGFloat = 19,
    kTexFormatRGBAFloat = 20,
    kTexFormatPacked16 = 21,
    kTexFormatReserved22 = 22,
    kTexFormatRGBFloat = 23,
    kTexFormatCrunched1 = 28,
    kTexFormatCrunched2 = 29,
    kTexFormatPVRTC2RGB = 30,
    kTexFormatPVRTC2RGBA = 31,
    kTexFormatPVRTC4RGB = 32,
    kTexFormatPVRTC4RGBA = 33,
    kTexFormatETC1RGB = 34,
    kTexFormatATCRGB = 35,
    kTexFormatATCRGBA = 36,
    kTexFormatEACR11 = 41,
    kTexFormatEACR11Signed = 42,
    kTexFormatEACRG11 = 43,
    kTexFormatEACRG11Signed = 44,
    kTexFormatETC2RGB8 = 45,
    kTexFormatETC2RGB8A1 = 46,
    kTexFormatETC2RGBA8 = 47,
    kTexFormatASTCRGB4x4 = 48,
    kTexFormatASTCRGB5x5 = 49,
    kTexFormatASTCRGB6x6 = 50,
    kTexFormatASTCRGB8x8 = 51,
    kTexFormatASTCRGB10x10 = 52,
    kTexFormatASTCRGB12x12 = 53,
    kTexFormatASTCRGBA4x4 = 54,
    kTexFormatASTCRGBA5x5 = 55,
    kTexFormatASTCRGBA6x6 = 56,
    kTexFormatASTCRGBA8x8 = 57,
    kTexFormatASTCRGBA10x10 = 58,
    kTexFormatASTCRGBA12x12 = 59,
    kTexFormatReserved60 = 60,
    kTexFormatReserved61 = 61,
    kTexFormatABGR32 = 1000,  // internal conversion format only
};

enum RenderTextureFormat : int32_t
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatRGB565 = 4,
    kRTFormatARGB4444 = 5,
    kRTFormatARGB1555 = 6,
    kRTFormatDefault = 7,
    kRTFormatARGB2101010 = 8,
    kRTFormatDefaultHDR = 9,
    kRTFormatReserved10 = 10,
    kRTFormatARGBFloat = 11,
    kRTFormatRGFloat = 12,
    kRTFormatRGHalf = 13,
    kRTFormatRFloat = 14,
    kRTFormatRHalf = 15,
    kRTFormatR8 = 16,
    kRTFormatARGBInt = 17,
    kRTFormatRGInt = 18,
    kRTFormatRInt = 19,
    kRTFormatBGRA32 = 20,
    kRTFormatReserved21 = 21,
    kRTFormatCount = 22,
};

enum DepthBufferFormat : int32_t
{
    kDepthFormatNone = 0,
    kDepthFormat16 = 1,
    kDepthFormat24 = 2,  // depth with an 8-bit stencil
};

// Channel description of an uncompressed format. For integer formats each channel gives its bit
// count, its shift inside the little-endian pixel word and its bits within that word; for float
// formats, whether the channel exists, the index of its float inside the pixel and 1 << index.
struct TextureFormatChannel
{
    int32_t bits;   // bit count, or 1 when a float channel exists
    int32_t shift;  // shift inside the pixel word, or float index
    int32_t mask;   // channel bits within the pixel word, or 1 << float index
};

enum TextureFormatInfoFlags : uint32_t
{
    kTexFormatInfoInteger = 1,
    kTexFormatInfoFloat = 0x100,     // 32-bit float channels
    kTexFormatInfoHalf = 0x10000,    // 16-bit float channels
};

struct TextureFormatInfo
{
    uint32_t flags;
    int32_t bytesPerPixel;
    int32_t reserved[3];  // always 0
    TextureFormatChannel channels[4];  // in the order A, R, G, B
};

enum TextureFormatChannelIndex { kTexChannelA = 0, kTexChannelR = 1, kTexChannelG = 2, kTexChannelB = 3 };

// Formats without a record of their own (RGBA32, every compressed format, R16, Packed16, the
// reserved values and anything unknown) get the RGBA32 record. The reference lives forever.
const TextureFormatInfo& GetTextureFormatInfo(TextureFormat format);

// The device capabilities the size rules depend on. GetTextureSizeCaps copies them out of the
// device's capability record; tests and tools pass their own.
struct TextureSizeCaps
{
    int npot = 0;                            // 0 none, 1 restricted, 2 full non-power-of-two support
    bool compressedTexturesNeedPOT = false;  // compressed edges must be powers of two unless npot is full
    bool hasNativeShadowMap = true;          // Shadowmap targets are depth-only (no colour bytes)
    bool hasNativeDepthTexture = true;       // Depth targets are depth-only (no colour bytes)
    bool hasRenderTextureMipMaps = false;
};
TextureSizeCaps GetTextureSizeCaps();

int GetBytesFromTextureFormat(TextureFormat format);
int GetBytesForOnePixel(TextureFormat format);
int GetRowBytesFromWidthAndFormat(int width, TextureFormat format);
inline int GetMaxBytesPerPixel(TextureFormat) { return 16; }

bool IsValidTextureFormat(TextureFormat format);
bool IsCompressedTextureFormat(TextureFormat format);
bool HasAlphaTextureFormat(TextureFormat format);
bool IsHalfTextureFormat(TextureFormat format);
bool IsFloatTextureFormat(TextureFormat format);
bool IsPVRTCTextureFormat(TextureFormat format);
bool IsASTCTextureFormat(TextureFormat format);
int GetTextureSizeAllowedMultiple(TextureFormat format);
int GetMinimumTextureMipSizeForFormat(TextureFormat format);

// Bytes of one w x h image of one level; 0 for empty images and formats without a size rule.
size_t CalculateImageSize(int width, int height, TextureFormat format);
// Levels of a full chain down to 1 x 1 x 1; 1 for a 1 x 1 x 1 (or empty) image.
int CalculateMipMapCount3D(int width, int height, int depth);
// Bytes before level mipLevel inside one image; 0 for empty images and levels <= 0.
size_t CalculateMipMapOffset(int width, int height, TextureFormat format, int mipLevel);
// Bytes of one image with its full chain. Images of a multi-image texture (cube faces) follow
// each other, each with its own full chain.
size_t CalculateImageMipMapSize(int width, int height, TextureFormat format);

// The edge length the device copy of a texture gets: raised to the format's size multiple, then
// to a power of two where the device needs one.
int GetNextAllowedTextureSize(int size, bool mipmapped, TextureFormat format, const TextureSizeCaps& caps);
int GetNextAllowedTextureSize(int size, bool mipmapped, TextureFormat format);
// Full non-power-of-two support when mipmapped, any support otherwise.
bool IsNPOTTextureAllowed(bool mipmapped, const TextureSizeCaps& caps);
bool IsNPOTTextureAllowed(bool mipmapped);
// The source level to sample when shrinking srcWidth x srcHeight into dstWidth x dstHeight.
int SourceMipLevelForBlit(int srcWidth, int srcHeight, int dstWidth, int dstHeight);

bool IsDepthRTFormat(RenderTextureFormat format);
bool IsHalfRTFormat(RenderTextureFormat format);
bool IsFloatRTFormat(RenderTextureFormat format);
int GetBytesFromRenderTextureFormat(RenderTextureFormat format);
int GetBytesFromDepthBufferFormat(DepthBufferFormat format);

// Bytes of a render texture (one sample): colour (times 6 for a cube, times depth for a volume),
// a third more for mips where the device renders into them, plus the depth buffer.
size_t EstimateRenderTextureSize(int width, int height, int depth, RenderTextureFormat colorFormat,
                                 DepthBufferFormat depthFormat, TextureDimension dimension, bool mipmapped,
                                 const TextureSizeCaps& caps);
size_t EstimateRenderTextureSize(int width, int height, int depth, RenderTextureFormat colorFormat,
                                 DepthBufferFormat depthFormat, TextureDimension dimension, bool mipmapped);
