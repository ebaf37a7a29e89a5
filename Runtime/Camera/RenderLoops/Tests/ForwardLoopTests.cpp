#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"

namespace
{
// Sorting: hand-built objects (no shader or material: those keys are equal) and one pass each.
std::vector<int> SortedOrder(std::vector<RenderObjectData> objects, bool opaque)
{
    std::vector<RenderPassData> passes;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        RenderPassData pass;
        pass.objectIndex = (int)i;
        pass.flags = 1u << 24;
        passes.push_back(pass);
    }
    std::sort(passes.begin(), passes.end(),
              [&](const RenderPassData& a, const RenderPassData& b) { return RenderPassLess(a, b, objects.data(), opaque); });
    std::vector<int> order;
    for (const RenderPassData& pass : passes)
        order.push_back(pass.objectIndex);
    return order;
}

RenderObjectData MakeObject(int queue, float distance, uint32_t lightmaps = 0xFFFFFFFFu, uint32_t layering = 0x80008000u)
{
    RenderObjectData object;
    object.queue = (int16_t)queue;
    object.distance = distance;
    object.lightmapIndices = lightmaps;
    object.globalLayeringData = layering;
    return object;
}

class CountingRenderer : public BaseRenderer
{
public:
    CountingRenderer(bool batching, std::vector<int>& log, int id)
        : BaseRenderer(kRendererMesh), m_Batching(batching), m_Log(log), m_Id(id)
    {
    }
    void Render(int, const ChannelAssigns&) override { m_Log.push_back(m_Id); }
    bool AllowsBatching() const override { return m_Batching; }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Derud::Material> GetMaterial(int) const override { return PPtr<Derud::Material>(); }
    void UpdateTransformInfo() override {}

private:
    bool m_Batching;
    std::vector<int>& m_Log;
    int m_Id;
};
}

TEST(ForwardLoopSort, OpaqueByStateThenNearToFar)
{
    // Distances: larger is nearer. Equal layering and queue: lightmaps before distance.
    const std::vector<RenderObjectData> objects = {
        MakeObject(2000, -100.0f, 5),   // far, lightmap 5
        MakeObject(2000, -1.0f, 7),     // near, lightmap 7
        MakeObject(2000, -50.0f, 5),    // middle, lightmap 5
        MakeObject(1000, -500.0f, 9),   // earlier queue
        MakeObject(2000, -1.0f, 5, 0x80007FFFu),  // lower sorting order first of all
    };
    EXPECT_EQ((std::vector<int>{4, 3, 2, 0, 1}), SortedOrder(objects, true));
}

TEST(ForwardLoopSort, TransparentFarToNearWithinAQueue)
{
    const std::vector<RenderObjectData> objects = {
        MakeObject(3000, -1.0f, 1),
        MakeObject(3000, -100.0f, 9),
        MakeObject(2501, -0.5f, 1),
        MakeObject(3000, -50.0f, 0),
    };
    EXPECT_EQ((std::vector<int>{2, 1, 3, 0}), SortedOrder(objects, false));
}

TEST(ForwardLoopPasses, OnlyBaseAndAlwaysPassesWithoutLights)
{
    EXPECT_TRUE(IsPassSuitableForward(0, false));   // ALWAYS
    EXPECT_TRUE(IsPassSuitableForward(4, false));   // FORWARDBASE
    EXPECT_FALSE(IsPassSuitableForward(5, false));  // FORWARDADD
    EXPECT_TRUE(IsPassSuitableForward(5, true));
    EXPECT_FALSE(IsPassSuitableForward(1, false));  // VERTEX
}

TEST(BatchRenderer, FlushRulesKeepTheDrawOrder)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    std::vector<int> log;
    CountingRenderer a(true, log, 1), b(true, log, 2), solo(false, log, 3);
    ChannelAssigns withPositions, otherPositions;
    withPositions.Bind(kShaderChannelVertex, kVertexCompVertex);
    otherPositions.Bind(kShaderChannelVertex, kVertexCompVertex);
    otherPositions.Bind(kShaderChannelColor, kVertexCompColor);
    {
        BatchRenderer batch;
        batch.Add(a, Matrix4x4f::identity, 0, 0, &withPositions);
        batch.Add(b, Matrix4x4f::identity, 0, 0, &withPositions);
        EXPECT_EQ(2u, batch.GetPendingCount()) << "batchable draws with one channel set wait";
        EXPECT_TRUE(log.empty());
        batch.Add(solo, Matrix4x4f::identity, 0, 0, &withPositions);
        EXPECT_EQ((std::vector<int>{1, 2, 3}), log) << "a renderer that cannot batch flushes first";
        batch.Add(a, Matrix4x4f::identity, 0, 0, &withPositions);
        batch.Add(b, Matrix4x4f::identity, 0, 0, &otherPositions);
        EXPECT_EQ((std::vector<int>{1, 2, 3, 1}), log) << "other channels make a separate draw";
        batch.Flush();
        EXPECT_EQ((std::vector<int>{1, 2, 3, 1, 2}), log);
        EXPECT_EQ(0u, batch.GetPendingCount());
    }
    SetGfxDevice(nullptr);
}
