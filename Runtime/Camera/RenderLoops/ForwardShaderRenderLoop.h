#pragma once

#include <cstdint>

#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Shaders/Assets/Shader.h"  // CalculateSubShaderIndexToUse

class Shader;
struct CullResults;
namespace DuvoraDod
{
class Pass;
}

// One pass of one object: bits 0-7 the pass index in its sub-shader, 8-15 its light mode,
// bit 24 the object's first pass, bit 25 the object has more than one suitable pass.
struct RenderPassData
{
    DuvoraDod::Pass* pass = nullptr;
    int objectIndex = 0;
    uint32_t flags = 0;
};


// The loop's object lists from the culling results: one entry per visible renderer and
// material, queue 2500 and below opaque, above transparent.
void BuildRenderObjectLists(RenderLoop& loop, CullResults& results);

// How the loop picks the passes of its objects: the render options passes may require
// (GetCurrentRenderOptions), the vertex-lit path (every object drawn by its shader's vertex-lit
// sub-shader, no pixel lights, no shadows) and whether lightmaps are RGBM-encoded.
struct ForwardPassRules
{
    uint32_t renderOptions = 0;
    bool vertexLitPath = false;
    bool rgbmLightmaps = false;
};
// The rules the loop draws a camera with: rendering path 0 (vertex lit) of the culling results
// takes the vertex-lit path; RGBM lightmaps on devices of shader level 3.0 and up that decode them.
ForwardPassRules GetForwardPassRules(int renderPath);

// Whether the loop draws a pass: never unless every option the pass requires is among the render
// options. Forward objects take "ALWAYS" and "FORWARDBASE", "FORWARDADD" only with additional
// lights; vertex-lit objects "ALWAYS", "VERTEX" when not lightmapped, "VERTEXLM" when lightmapped
// without RGBM lightmaps and "VERTEXLMRGBM" when lightmapped with them.
bool IsPassSuitable(uint32_t renderOptions, uint32_t requiredOptions, int lightMode, bool lightmapped, bool rgbmLightmaps,
                    bool vertexLit, bool hasAdditionalLights);
// The forward passes an object uses: "ALWAYS" and "FORWARDBASE", "FORWARDADD" only with
// additional lights.
bool IsPassSuitableForward(int lightMode, bool hasAdditionalLights);
// The most additive passes one object draws: a light's place is kept in 8 bits of the flags.
constexpr int kMaxAddLightsPerObject = 255;
// The pass lists of the objects (the forward sub-shader chosen and written back into each).
// addLightCounts (one per object, or null for none): how many times each object's additive pass
// is drawn, once per per-pixel light.
void CollectRenderPasses(dynamic_array<RenderObjectData>& objects, dynamic_array<RenderPassData>& passes,
                         const int* addLightCounts = nullptr, const ForwardPassRules& rules = ForwardPassRules());
// The draw order: opaque lists by state then near to far, transparent ones far to near. With
// distance buckets the top 8 bits of the sort distance's float (a coarse distance, near buckets
// first) come right after the first-pass bit.
bool RenderPassLess(const RenderPassData& a, const RenderPassData& b, const RenderObjectData* objects, bool opaque,
                    bool distanceBuckets = false);
// Sorts the passes into RenderPassLess's order (what the loop's sort job runs).
void SortRenderPasses(dynamic_array<RenderPassData>& passes, const RenderObjectData* objects, bool opaque,
                      bool distanceBuckets = false);
// Whether the camera's opaque sort takes distance buckets: its m_OpaqueSortMode 1 yes, 2 no, 0
// unless the device removes hidden surfaces itself.
bool UseDistanceBuckets(int opaqueSortMode);

// Draws one object list with the shaders' forward passes (each object's chosen lights, the
// scene's final ambient probe), the camera renderables at their queues, consecutive draws with one
// state through the batch renderer. clearFrameBuffer clears with the camera's flags first; the
// pass list is sorted in a job while the clear runs. An opaque list off the vertex-lit path
// receives the shadows of its lights, whose maps are drawn first (RenderForwardShadowMaps); a
// transparent list receives none. Before an opaque list the VR device masks the lens, unless
// renderFlags hold kRenderFlagDontCopyTarget (the list is drawn into an image masked already).
// Main thread.
void DoForwardShaderRenderLoop(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects, bool opaque,
                               bool disableDynamicBatching, bool clearFrameBuffer, int renderFlags);
