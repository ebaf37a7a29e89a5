#pragma once

#include <cstdint>

#include "Runtime/Camera/Core/ClearInterface.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Math/Color.h"

class ChannelAssigns;
class GfxDevice;
class Shader;
struct ShaderPassContext;

// Clears and full-screen quads over the device's immediate mode. Main thread, with the device
// current.
namespace GraphicsHelper
{
// Clear (declared where the camera reaches it): the device's clear, or the quad below.
// Draws a full-viewport quad with pass (clearFlags & 7) of the screen-clear shader (8 passes:
// bit 1 colour, 2 depth, 4 stencil) in the clear colour. Matrices and wireframe are kept; depth
// and stencil values are not used. Without the shader, or with another pass count: nothing.
void ClearByDrawingQuad(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil, ShaderPassContext& context);
// A unit quad (0..1 in x and y, z 0.1) in white with texture coordinates 0..u and 0..v, v flipped
// when asked, through the device's immediate mode with the given channels (or its defaults).
void DrawQuad(GfxDevice& device, const ChannelAssigns* channels, bool flipV, float u, float v);
// Makes count colour surfaces (at most 8) and the depth surface the device's targets at the mip
// level and face with the flags. The load and store actions stored on each surface go into the
// set-up and are reset on the surface (load, store): they serve one use.
void SetRenderTargets(GfxDevice& device, int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                      CubemapFace face, uint32_t flags);

// Tests: a clear shader in place of the built-in one (null: the built-in again).
void SetClearShaderForTests(Shader* shader);
}
