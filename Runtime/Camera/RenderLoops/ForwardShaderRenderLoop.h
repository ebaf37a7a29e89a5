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

// The forward passes an object uses: "ALWAYS" and "FORWARDBASE", "FORWARDADD" only with
// additional lights.
bool IsPassSuitableForward(int lightMode, bool hasAdditionalLights);
// The most additive passes one object draws: a light's place is kept in 8 bits of the flags.
constexpr int kMaxAddLightsPerObject = 255;
// The pass lists of the objects (the forward sub-shader chosen and written back into each).
// addLightCounts (one per object, or null for none): how many times each object's additive pass
// is drawn, once per per-pixel light.
void CollectRenderPasses(dynamic_array<RenderObjectData>& objects, dynamic_array<RenderPassData>& passes,
                         const int* addLightCounts = nullptr);
// The draw order: opaque lists by state then near to far, transparent ones far to near.
bool RenderPassLess(const RenderPassData& a, const RenderPassData& b, const RenderObjectData* objects, bool opaque);
// Sorts the passes into RenderPassLess's order (what the loop's sort job runs).
void SortRenderPasses(dynamic_array<RenderPassData>& passes, const RenderObjectData* objects, bool opaque);

// Draws one object list with the shaders' forward passes (each object's chosen lights, the
// scene's final ambient probe, no shadows), the camera renderables at their queues, consecutive draws with one
// state through the batch renderer. clearFrameBuffer clears with the camera's flags first; the
// pass list is sorted in a job while the clear runs. Main thread.
void DoForwardShaderRenderLoop(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects, bool opaque,
                               bool disableDynamicBatching, bool clearFrameBuffer, int renderFlags);
