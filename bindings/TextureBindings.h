#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Scripting/ScriptingHandles.h"

// Native bodies of Texture and Texture2D (TextureBindings.cpp) and RenderTexture with
// RenderBufferHelper (RenderTextureBindings.cpp), registered statically. The bodies are free
// functions named after the script members; only what other bindings share is declared here.

class RenderTexture;
struct RenderSurfaceBase;

// The script RenderBuffer as it crosses: 16 bytes here (the surface address is pointer-sized).
struct ScriptingRenderBuffer
{
    int m_RenderTextureInstanceID;
    RenderSurfaceBase* m_BufferPtr;
};

// The surface the buffer names, or null: an empty buffer, or one whose render texture is gone
// or no longer owns that surface (released, recreated). Screen surfaces (instance id 0) are
// the device's back-buffer surfaces only.
RenderSurfaceBase* RenderBufferSurface(const ScriptingRenderBuffer& buffer);

// Graphics.SetRenderTarget's buffer checks, in their order: raises the script ArgumentException
// of the first fault and answers false. At most 8 colour buffers are looked at.
bool CheckRenderBuffersFromScript(unsigned count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer* depth);
// Makes the buffers (checked above; at most 8 colour buffers) the target: the render textures'
// surfaces with the mip level (not clamped) and face, or the screen when the first colour buffer
// is the screen's. The short form takes the actions stored on the surfaces and resets them.
void SetRenderTargetFromScript(unsigned count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer& depth, int mipLevel,
                               CubemapFace face);
void SetRenderTargetFromScript(unsigned count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer& depth, int mipLevel,
                               CubemapFace face, const uint8_t* colorLoad, const uint8_t* colorStore, uint8_t depthLoad,
                               uint8_t depthStore);
