#pragma once

#include <cstdint>

// Pixel formats of textures and render targets and the size arithmetic every texture, blitter
// and device shares. Pure functions of their arguments: nothing here allocates or reads device
// state (the device-dependent size rules live with the texture code).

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
int CalculateImageSize(int width, int height, TextureFormat format);
int CalculateMipMapCount3D(int width, int height, int depth);
int CalculateMipMapOffset(int width, int height, TextureFormat format, int mipLevel);
int CalculateImageMipMapSize(int width, int height, TextureFormat format);

bool IsDepthRTFormat(RenderTextureFormat format);
bool IsHalfRTFormat(RenderTextureFormat format);
bool IsFloatRTFormat(RenderTextureFormat format);
int GetBytesFromRenderTextureFormat(RenderTextureFormat format);
