#pragma once

#include "Runtime/Camera/RenderLoops/RenderLoop.h"

struct CullResults;

// The loop's object lists from the culling results: one entry per visible renderer and
// material, queue 2500 and below opaque, above transparent.
void BuildRenderObjectLists(RenderLoop& loop, CullResults& results);

// Draws one object list with the shaders' forward passes (unlit in this system: no lights, a
// flat zero ambient, no shadows). clearFrameBuffer clears with the camera's flags first.
// Main thread.
void DoForwardShaderRenderLoop(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects, bool opaque,
                               bool disableDynamicBatching, bool clearFrameBuffer, int renderFlags);
