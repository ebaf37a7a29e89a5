#pragma once

#include "Runtime/GfxDevice/GraphicsCaps.h"

class ApiGLES;

// The GL capability probe: run once while the device starts, with the context current. Fills the
// general capability record and its GL part; may lower `level` to what the context offers.
namespace gles
{
void InitCaps(ApiGLES* api, GraphicsCaps* caps, GfxDeviceLevelGL& level);
// Renderability of each render-texture format, by building small framebuffers.
void InitRenderTextureFormatSupport(ApiGLES* api, GraphicsCaps* caps);
bool CheckRTFormatRenderable(ApiGLES* api, GraphicsCaps* caps, RenderTextureFormat format);

bool HasTextureRG(const ApiGLES* api, int level, bool clamped);
bool HasS3TC(const ApiGLES* api, bool clamped);
bool HasTextureStorage(const ApiGLES* api, int level, bool clamped, int versionNumber);
bool HasDrawBuffers(const ApiGLES* api, int level);
bool HasMapbufferRange(const ApiGLES* api, int level, bool clamped);

// Platform rules of this system, each a named flag with its reason (see CapsGLES.cpp).
extern const bool kForcePowerVRFamily;
extern const bool kViewportClearUnsupported;
}
