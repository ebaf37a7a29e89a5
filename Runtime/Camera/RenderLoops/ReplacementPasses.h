#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/RenderLoopInterface.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Containers/dynamic_array.h"

class Shader;
struct ShaderPassContext;

// Two small loops that draw a list of objects with something other than their normal passes,
// into whatever target and projection the caller made active (they set only the view matrix):
// the replacement pass draws every pass of the replacement shader's sub-shader whose tag value
// matches the object's shader; the depth pass draws opaque objects with the shadow-caster pass of
// their shader (or of the replacement shader). Each renderer is listed once however many
// material slots it has; one record per drawn slot is sorted on a job before drawing. The
// caller's pass context is copied first, so the loops never change it. Main thread.

// One drawn material slot of the replacement pass.
struct RODataReplacement
{
    uint32_t sortKey;
    uint32_t nodeIndex;  // the renderer's entry in the pass's node list
    int subShaderIndex;
    Shader* shader;      // the replacement shader
    int materialIndex;
    float lodFade;
    uint32_t layering;
    uint16_t distanceSortPriority;
};

// One drawn material slot of the depth pass (shader: the replacement or the material's).
struct RODataDepthPass
{
    uint32_t sortKey;
    uint32_t nodeIndex;
    int subShaderIndex;
    Shader* shader;
    int materialIndex;
    float lodFade;
};

// Bits 27-31 sub-shader, 19-26 static batch index, 9-18 the top ten bits of the distance's
// pattern, 4-8 bits 1 to 5 of the material's instance id; 0-3 zero.
uint32_t MakeReplacementSortKey(int subShaderIndex, int staticBatchIndex, float distance, int materialInstanceID);

// Smaller layering, then smaller key, then larger distance sort priority first.
bool ROSorterReplacement(const RODataReplacement& a, const RODataReplacement& b);
bool ROSorterDepthPass(const RODataDepthPass& a, const RODataDepthPass& b);

// What a depth-pass draw needs set up; consecutive draws of equal state share one applied pass.
struct DepthPassRenderState
{
    float lodFade = 0.0f;
    const void* materialData = nullptr;
    Shader* shader = nullptr;
    int subShaderIndex = -1;
    const void* propertyBlock = nullptr;  // the renderer's own property sheet (null: none)

    // Equal material, shader, sub-shader and property block, and LOD fades of one class: two
    // negative ones within 1e-6, zero or positive ones in the same sixteenth.
    bool operator==(const DepthPassRenderState& other) const;
    bool operator!=(const DepthPassRenderState& other) const { return !(*this == other); }
};

// (The visible-node forms with a shader and tag, and the depth pass over visible nodes, are
// declared with the camera's render-loop door, RenderLoopInterface.h.)
void RenderSceneShaderReplacement(const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& data,
                                  ShaderPassContext& context);
void RenderSceneShaderReplacement(const dynamic_array<RenderObjectData>& objects, Shader* shader, const std::string& tag,
                                  ShaderPassContext& context);
void RenderSceneShaderReplacement(const dynamic_array<RenderObjectData>& objects, const ShaderReplaceData& data,
                                  ShaderPassContext& context);

// restrictBatching: objects without a static batch never share a draw with those before them.
void RenderSceneDepthPass(const dynamic_array<RenderObjectData>& objects, const ShaderReplaceData& data,
                          bool restrictBatching, ShaderPassContext& context);

// What the last pass drew, for tests: renderers listed, records, passes applied, and batches
// (draws that may combine several objects) closed. Main thread.
struct ReplacementPassStats
{
    int nodes = 0;
    int records = 0;
    int appliedPasses = 0;
    int batches = 0;
};
const ReplacementPassStats& GetLastReplacementPassStats();
