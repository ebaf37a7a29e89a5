#pragma once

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
