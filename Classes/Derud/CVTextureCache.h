#pragma once

#include <cstdint>

#include "Host/Camera/Camera.h"

// The texture cache of camera and video frames: turns a frame (a Host BGRA pixel buffer) into a
// GPU texture. This machine has no zero-copy path: each frame becomes a GL texture by one upload
// (named quirk kFramesUploadedAsBGRA), into a texture of the cache recycled by size; with Metal
// selected, a new BGRA8Unorm texture of the Metal layer's device per frame.
//
// Handles are untyped pointers, as the platform's are: a cache, a cache texture, a pixel buffer.
// A readable render target is a cache texture made over a pixel buffer of our own: the engine
// renders into the texture, and locking the buffer reads what it rendered into the buffer's
// bytes (no memory is shared with the GPU here).
// The caller owns what a Create function returns and gives it back with the matching Release.
// Textures given back are reused only after the next Flush, so a texture still bound by this
// frame's draws is never overwritten.
//
// Rows: frames are stored top row first, so their textures are flipped (IsCVTextureFlipped).
//
// Main thread, with the main display's context current (the engine's GL thread) on OpenGL ES.

void* CreateCVTextureCache();
void ReleaseCVTextureCache(void* cache);
void FlushCVTextureCache(void* cache);
// A texture holding `image`'s pixels (width x height of them); null when the cache is null,
// the image is null or smaller than the size, or GL made no texture.
void* CreateTextureFromCVTextureCache(void* cache, const host::CameraFramePtr& image, unsigned width, unsigned height);
void ReleaseCVTextureCacheTexture(void* texture);
// A zeroed BGRA pixel buffer of width x height (rows top first, without padding); null for a
// zero or an unreasonable size.
void* CreatePixelBufferForCVTextureCache(unsigned width, unsigned height);
void ReleaseCVPixelBuffer(void* pixelBuffer);
// A render target texture of width x height over a new pixel buffer, which is stored into
// *pixelBuffer first (null when it could not be made). Null when the cache is null or the
// buffer or texture could not be made; a buffer stored is the caller's to release either way.
void* CreateReadableRTFromCVTextureCache(void* cache, unsigned width, unsigned height, void** pixelBuffer);
// The buffer's pixels; for a readable target's buffer, what the target holds now (read back,
// rows in the texture's order). Null for a null buffer. Valid until the buffer is released.
const host::CameraFrame* LockCVPixelBuffer(void* pixelBuffer);
unsigned GetGLTextureFromCVTextureCache(void* texture);
void* GetMetalTextureFromCVTextureCache(void* texture);
// The Metal texture, or the GL name widened to a pointer, by the selected API.
void* GetTextureFromCVTextureCache(void* texture);
bool IsCVTextureFlipped(void* texture);
