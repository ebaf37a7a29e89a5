#pragma once

#include <string>

#include "Runtime/Camera/Core/CullResults.h"

// The camera's door to its render loop. The render loops (Runtime/Camera/RenderLoops) stand
// above the camera and define these; the camera owns the loop they create. Main thread.

class Camera;
class RenderLoop;
class ImageFilters;
class RenderTexture;
class Shader;
struct ShaderPassContext;

RenderLoop* CreateRenderLoop(Camera& camera);
void DeleteRenderLoop(RenderLoop* loop);
ImageFilters& GetRenderLoopImageFilters(RenderLoop& loop);
// The loop of the culled results' rendering path: opaque objects, skybox, after-opaque filters,
// transparent objects.
void DoRenderLoop(RenderLoop& loop, int renderPath, CullResults& results, bool skipRenderables);
// The camera's image filter chain (afterOpaque false: the final filters) into target.
void RenderImageFilters(RenderLoop& loop, RenderTexture* target, bool afterOpaque);
// The loop's temporary buffer of a built-in render texture type (type 1: the active render
// texture); null when the loop holds none.
RenderTexture* GetRenderLoopBuiltinTexture(RenderLoop* loop, int type);
// Releases the loop's temporary buffers after the camera rendered, and its shadow maps unless
// another eye of a stereo render follows (keepShadowMaps).
void CleanupAfterRenderLoop(RenderLoop& loop, bool keepShadowMaps = false);

// The depth passes of the camera's depth textures (ReplacementPasses.h), into the active target
// with the camera's projection already set: the opaque nodes' shadow-caster passes; every
// node through the replacement shader's sub-shader whose tag value matches its shader's.
void RenderSceneDepthPass(const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& data, bool restrictBatching,
                          ShaderPassContext& context);
void RenderSceneShaderReplacement(const dynamic_array<VisibleNode>& nodes, Shader* shader, const std::string& tag,
                                  ShaderPassContext& context);
