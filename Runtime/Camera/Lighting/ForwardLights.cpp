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

size_t FindForwardLightsForObject(dynamic_array<unsigned char>& buffer, const CulledLight* lights, unsigned int count,
                                  const ActiveLights& activeLights, const VisibleNode& node, const FindForwardLightsParams& params)
{
    const bool vertexLit = (params.flags & kForwardLightsVertexLit) != 0;
    const bool lightmapped = (params.flags & kForwardLightsLightmapped) != 0;
    const bool noAddPass = (params.flags & kForwardLightsNoAddPass) != 0;
    const uint32_t layerMask = node.renderer != nullptr ? 1u << node.renderer->GetLayer() : 0xFFFFFFFFu;
    const bool useProbes = IsUsingLightProbesForRendering(node.renderer, params.canInterpolateProbes, params.probesBaked);

    dynamic_array<CulledLight> onScreen(kMemTempAlloc);
    if (!vertexLit && node.hasOffscreenLights)
        lights = OnScreenLights(lights, count, activeLights, onScreen);
    const int n = (int)count;
    auto active = [&](int i) -> const ActiveLight& { return activeLights.lights[lights[i].lightIndex]; };

    BlockWriter writer(buffer);
    if (vertexLit)
    {
        writer.Block().sh.SetZero();
        const int m = std::min(n, kMaxVertexLitLights);
        for (int i = 0; i < m; ++i)
            writer.AppendPointer(&active(i));
        writer.Block().vertexLightCount = m;
        return writer.Offset();
    }

    const ActiveLight* first = activeLights.lights.empty() ? nullptr : &activeLights.lights[0];
    if (activeLights.hasMainLight && first != nullptr && (first->cullingMask & layerMask) != 0 && !first->hasCookie &&
        !(useProbes && first->lightmapMode == 1))
        writer.Block().mainLight = first;
    if (useProbes)
        writer.Block().sh.SetZero();
    else
        writer.Block().sh = params.ambientSH;

    const ActiveLight* vertexLights[kMaxForwardVertexLights + 1];
    int vertexCount = 0;
    int lastAutoPixel = -1;
    for (int i = 0; i < n; ++i)
    {
        const ActiveLight& light = active(i);
        const bool realtimeOnLightmapped = lightmapped && light.lightmapMode == 0;
        ForwardLightsBlock& block = writer.Block();
        if (&light == first && block.mainLight != nullptr && !realtimeOnLightmapped)
            continue;
        if (block.mainLight == nullptr && light.lightType == kLightDirectional && light.renderMode != kLightRenderModeNotImportant &&
            !light.hasCookie && !realtimeOnLightmapped)
        {
            block.mainLight = &light;
            continue;
        }
        if (TakesPixelPass(light, block, params, noAddPass))
        {
            writer.AppendPointer(&light);
            ForwardLightsBlock& grown = writer.Block();
            grown.addLightCount += 1;
            if (grown.addLightCount == params.pixelLightCount && light.renderMode != kLightRenderModeImportant)
                lastAutoPixel = i;
            continue;
        }
        if (lightmapped)
            continue;
        if (light.lightType == kLightDirectional || vertexCount == kMaxForwardVertexLights)
            AddLightToSH(node, *light.lightData, &block, 1.0f);
        else
            vertexLights[vertexCount++] = &light;
    }

    ForwardLightsBlock& block = writer.Block();
    int lastVertex = block.addLightCount + vertexCount - 1;
    const int j = lastAutoPixel;
    if (j >= 1 && j <= n - 2 && lights[j - 1].importance - lights[j + 1].importance < kNoFadeGap)
    {
        const float f = FadeBetween(lights[j - 1].importance, lights[j].importance, lights[j + 1].importance);
        block.lastAddLightBlend = f;
        if (!lightmapped)
        {
            const ActiveLight& light = active(j);
            if (light.lightType == kLightDirectional)
                AddLightToSH(node, *light.lightData, &block, 1.0f - f);
            else
            {
                const int oldCount = vertexCount;
                std::copy_backward(vertexLights, vertexLights + vertexCount, vertexLights + vertexCount + 1);
                vertexLights[0] = &light;
                if (oldCount == kMaxForwardVertexLights)
                    lastVertex = block.addLightCount + oldCount - 2;
                else
                    ++vertexCount;
            }
        }
    }
    if (vertexCount >= 1)
    {
        block.lastVertexLightBlend = 1.0f;
        const int v = lastVertex;
        if (v >= 1 && v <= n - 2 && lights[v - 1].importance - lights[v + 1].importance < kNoFadeGap)
            block.lastVertexLightBlend = FadeBetween(lights[v - 1].importance, lights[v].importance, lights[v + 1].importance);
    }
    block.vertexLightCount = vertexCount;
    SphericalHarmonicsL2 probe;
    if (useProbes && GetLightProbeCoefficients(node.renderer, node.worldAABB, probe))
        block.sh += probe;
    for (int i = 0; i < vertexCount; ++i)
        writer.AppendPointer(vertexLights[i]);
    return writer.Offset();
}
