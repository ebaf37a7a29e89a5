#include "Runtime/Camera/Lighting/ForwardLights.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Lighting/RendererProbes.h"

namespace
{
// A gap of the render-mode bias between neighbours means they are of different modes: no fade.
constexpr float kNoFadeGap = 1000.0f;

float FadeBetween(float before, float self, float after)
{
    return std::clamp((self - after) / (before - after + 0.001f), 0.0f, 1.0f);
}

// Builds the block in a buffer that may move: every access goes through the offset.
class BlockWriter
{
public:
    BlockWriter(dynamic_array<unsigned char>& buffer) : m_Buffer(buffer)
    {
        const size_t align = alignof(ForwardLightsBlock);
        m_Offset = (buffer.size() + align - 1) / align * align;
        buffer.resize_initialized(m_Offset + sizeof(ForwardLightsBlock), 0, true);
        ForwardLightsBlock& block = Block();
        new (&block) ForwardLightsBlock{};
        block.mainLight = nullptr;
        block.addLightCount = 0;
        block.vertexLightCount = 0;
        block.lastAddLightBlend = 1.0f;
        block.lastVertexLightBlend = 1.0f;
    }

    ForwardLightsBlock& Block() { return *reinterpret_cast<ForwardLightsBlock*>(m_Buffer.data() + m_Offset); }
    size_t Offset() const { return m_Offset; }

    void AppendPointer(const ActiveLight* light)
    {
        const size_t at = m_Buffer.size();
        m_Buffer.resize_initialized(at + sizeof(light), 0, true);
        std::memcpy(m_Buffer.data() + at, &light, sizeof(light));
    }

private:
    dynamic_array<unsigned char>& m_Buffer;
    size_t m_Offset;
};
} // namespace

void AddLightToSH(const VisibleNode& node, const SharedLightData& light, ForwardLightsBlock* block, float weight)
{
    Vector3f direction;
    ColorRGBAf color = light.m_FinalColorLinear;
    if (light.m_Type == kLightDirectional)
        direction = -light.GetForwardAxis();
    else
    {
        const Vector3f toLight = light.GetWorldPosition() - node.worldAABB.GetCenter();
        const float length = Magnitude(toLight);
        direction = length > Vector3f::epsilon ? toLight / length : Vector3f(0, 0, 0);
        const float extentSqr = SqrMagnitude(node.localAABB.GetExtent());
        const float rangeSqr = light.m_Range * light.m_Range;
        const float distSqr = std::max(SqrMagnitude(toLight), extentSqr);
        float attenuation = 1.0f / (1.0f + 25.0f * distSqr / rangeSqr);
        if (extentSqr > rangeSqr)
            attenuation *= rangeSqr / extentSqr;
        color = color * attenuation;
    }
    block->sh.AddDirectionalLight(direction, color * weight);
}

namespace
{
// Offscreen lights only soften the vertex-lit look; elsewhere they are left out. Returns the
// lights to choose from: `lights` itself, or `onScreen` filled with the on-screen ones.
const CulledLight* OnScreenLights(const CulledLight* lights, unsigned int& count, const ActiveLights& activeLights,
                                  dynamic_array<CulledLight>& onScreen)
{
    for (unsigned int i = 0; i < count; ++i)
        if (!activeLights.lights[lights[i].lightIndex].isOffscreen)
            onScreen.push_back(lights[i]);
    count = (unsigned int)onScreen.size();
    return onScreen.data();
}

// Whether a light that is not the main light goes to an additive pass: important ones always
// (when the shader has the pass), unimportant ones never, automatic ones while pixel lights last.
bool TakesPixelPass(const ActiveLight& light, const ForwardLightsBlock& block, const FindForwardLightsParams& params, bool noAddPass)
{
    if (light.renderMode == kLightRenderModeImportant)
        return !noAddPass;
    if (light.renderMode == kLightRenderModeNotImportant)
        return false;
    return block.addLightCount < params.pixelLightCount && !noAddPass;
}
} // namespace

namespace
{
// The lights of one object in importance order, with the object's flags.
struct ObjectLights
{
    const CulledLight* lights;
    int count;
    const ActiveLights& activeLights;
    const VisibleNode& node;
    bool lightmapped, noAddPass, useProbes;

    const ActiveLight& Active(int i) const { return activeLights.lights[lights[i].lightIndex]; }
};

// The vertex-lit path: no main light, no SH, up to eight vertex lights.
size_t WriteVertexLitBlock(BlockWriter& writer, const ObjectLights& in)
{
    writer.Block().sh.SetZero();
    const int m = std::min(in.count, kMaxVertexLitLights);
    for (int i = 0; i < m; ++i)
        writer.AppendPointer(&in.Active(i));
    writer.Block().vertexLightCount = m;
    return writer.Offset();
}

// The first active light is the main light when the object takes it as it is; the SH starts from
// the ambient, or from zero when light probes light the object.
void StartForwardBlock(BlockWriter& writer, const ObjectLights& in, const FindForwardLightsParams& params, uint32_t layerMask)
{
    const ActiveLight* first = in.activeLights.lights.empty() ? nullptr : &in.activeLights.lights[0];
    if (in.activeLights.hasMainLight && first != nullptr && (first->cullingMask & layerMask) != 0 && !first->hasCookie &&
        !(in.useProbes && first->lightmapMode == 1))
        writer.Block().mainLight = first;
    if (in.useProbes)
        writer.Block().sh.SetZero();
    else
        writer.Block().sh = params.ambientSH;
}

// The vertex lights found so far, and the automatic light that took the last per-pixel place.
struct VertexLightChoice
{
    const ActiveLight* lights[kMaxForwardVertexLights + 1];
    int count = 0;
    int lastAutoPixel = -1;
};

// Each light in turn: the main light, an additive pixel light, a vertex light while there is
// room, or folded into the SH (lightmapped objects take none of the last two).
void SortLightsIntoCategories(BlockWriter& writer, const ObjectLights& in, const FindForwardLightsParams& params,
                              VertexLightChoice& vertex)
{
    const ActiveLight* first = in.activeLights.lights.empty() ? nullptr : &in.activeLights.lights[0];
    for (int i = 0; i < in.count; ++i)
    {
        const ActiveLight& light = in.Active(i);
        const bool realtimeOnLightmapped = in.lightmapped && light.lightmapMode == 0;
        ForwardLightsBlock& block = writer.Block();
        if (&light == first && block.mainLight != nullptr && !realtimeOnLightmapped)
            continue;
        if (block.mainLight == nullptr && light.lightType == kLightDirectional && light.renderMode != kLightRenderModeNotImportant &&
            !light.hasCookie && !realtimeOnLightmapped)
        {
            block.mainLight = &light;
            continue;
        }
        if (TakesPixelPass(light, block, params, in.noAddPass))
        {
            writer.AppendPointer(&light);
            ForwardLightsBlock& grown = writer.Block();
            grown.addLightCount += 1;
            if (grown.addLightCount == params.pixelLightCount && light.renderMode != kLightRenderModeImportant)
                vertex.lastAutoPixel = i;
            continue;
        }
        if (in.lightmapped)
            continue;
        if (light.lightType == kLightDirectional || vertex.count == kMaxForwardVertexLights)
            AddLightToSH(in.node, *light.lightData, &block, 1.0f);
        else
            vertex.lights[vertex.count++] = &light;
    }
}

// The fades between categories: the last automatic pixel light fades into the vertex lights (or
// the SH), the last vertex light into the SH, when their neighbours' importances lie close.
void FadeCategoryEdges(ForwardLightsBlock& block, const ObjectLights& in, VertexLightChoice& vertex)
{
    const CulledLight* lights = in.lights;
    const int n = in.count;
    int lastVertex = block.addLightCount + vertex.count - 1;
    const int j = vertex.lastAutoPixel;
    if (j >= 1 && j <= n - 2 && lights[j - 1].importance - lights[j + 1].importance < kNoFadeGap)
    {
        const float f = FadeBetween(lights[j - 1].importance, lights[j].importance, lights[j + 1].importance);
        block.lastAddLightBlend = f;
        if (!in.lightmapped)
        {
            const ActiveLight& light = in.Active(j);
            if (light.lightType == kLightDirectional)
                AddLightToSH(in.node, *light.lightData, &block, 1.0f - f);
            else
            {
                const int oldCount = vertex.count;
                std::copy_backward(vertex.lights, vertex.lights + vertex.count, vertex.lights + vertex.count + 1);
                vertex.lights[0] = &light;
                if (oldCount == kMaxForwardVertexLights)
                    lastVertex = block.addLightCount + oldCount - 2;
                else
                    ++vertex.count;
            }
        }
    }
    if (vertex.count >= 1)
    {
        block.lastVertexLightBlend = 1.0f;
        const int v = lastVertex;
        if (v >= 1 && v <= n - 2 && lights[v - 1].importance - lights[v + 1].importance < kNoFadeGap)
            block.lastVertexLightBlend = FadeBetween(lights[v - 1].importance, lights[v].importance, lights[v + 1].importance);
    }
    block.vertexLightCount = vertex.count;
}
} // namespace

size_t FindForwardLightsForObject(dynamic_array<unsigned char>& buffer, const CulledLight* lights, unsigned int count,
                                  const ActiveLights& activeLights, const VisibleNode& node, const FindForwardLightsParams& params)
{
    const bool vertexLit = (params.flags & kForwardLightsVertexLit) != 0;
    const uint32_t layerMask = node.renderer != nullptr ? 1u << node.renderer->GetLayer() : 0xFFFFFFFFu;
    dynamic_array<CulledLight> onScreen(kMemTempAlloc);
    if (!vertexLit && node.hasOffscreenLights)
        lights = OnScreenLights(lights, count, activeLights, onScreen);
    const ObjectLights in{lights,
                          (int)count,
                          activeLights,
                          node,
                          (params.flags & kForwardLightsLightmapped) != 0,
                          (params.flags & kForwardLightsNoAddPass) != 0,
                          IsUsingLightProbesForRendering(node.renderer, params.canInterpolateProbes, params.probesBaked)};

    BlockWriter writer(buffer);
    if (vertexLit)
        return WriteVertexLitBlock(writer, in);
    StartForwardBlock(writer, in, params, layerMask);
    VertexLightChoice vertex;
    SortLightsIntoCategories(writer, in, params, vertex);
    ForwardLightsBlock& block = writer.Block();
    FadeCategoryEdges(block, in, vertex);
    SphericalHarmonicsL2 probe;
    if (in.useProbes && GetLightProbeCoefficients(node.renderer, node.worldAABB, probe))
        block.sh += probe;
    for (int i = 0; i < vertex.count; ++i)
        writer.AppendPointer(vertex.lights[i]);
    return writer.Offset();
}
