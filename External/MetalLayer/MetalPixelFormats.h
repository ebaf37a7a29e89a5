#pragma once

#include "External/MetalLayer/MetalLayer.h"

// What the layer knows of each pixel format: its bytes, how the executor stores it in GL, and
// how rows are laid out for replaceRegion and getBytes.
struct MetalPixelFormatInfo
{
    MTLPixelFormat format;
    const char* name;
    unsigned bytesPerPixel;     // 0 for block-compressed formats
    unsigned blockWidth, blockHeight, bytesPerBlock;  // compressed formats; 0 otherwise
    unsigned glInternalFormat;  // storage; 0 when the executor cannot hold the format
    unsigned glFormat, glType;  // client layout for uploads and reads
    bool swapRedBlue;           // BGRA8 formats are stored as RGBA8: bytes are swapped on the way
    bool alphaOnly;             // A8 is stored as R8 and swizzled to alpha
    bool expandPVRTC;           // PVRTC: expanded to RGBA8 by the engine's software decoder
    bool isInteger, isDepth, isStencil, isColorRenderable;
};

// The format's record; null for formats the layer does not know.
const MetalPixelFormatInfo* GetMetalPixelFormatInfo(MTLPixelFormat format);
bool IsCompressedMetalPixelFormat(MTLPixelFormat format);
// Bytes of one row of `width` pixels (block rows for compressed formats).
NSUInteger MetalRowBytes(MTLPixelFormat format, NSUInteger width);
// Bytes of a `width` x `height` image.
NSUInteger MetalImageBytes(MTLPixelFormat format, NSUInteger width, NSUInteger height);
