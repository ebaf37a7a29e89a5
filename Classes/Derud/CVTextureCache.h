#pragma once

#include <cstdint>

#include "Host/Camera/Camera.h"

// The texture cache of camera and video frames: turns a frame (a Host BGRA pixel buffer) into a
// GPU texture. This machine has no zero-copy path: each frame becomes a GL texture by one upload
// (named quirk kFramesUploadedAsBGRA), into a texture of the cache recycled by size; with Metal
// selected, a new BGRA8Unorm texture of the Metal layer's device per frame.
//
// Handles are untyped pointers, as the platform's are: a cache, a cache texture, a pixel buffer.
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
unsigned GetGLTextureFromCVTextureCache(void* texture);
void* GetMetalTextureFromCVTextureCache(void* texture);
// The Metal texture, or the GL name widened to a pointer, by the selected API.
void* GetTextureFromCVTextureCache(void* texture);
bool IsCVTextureFlipped(void* texture);
