/*
 * Drives the terrain renderer's three steps by hand on a recording device and checks what they
 * leave behind. Step 1 chooses the quad tree nodes to draw from the camera and the allowed pixel
 * error, step 2 evens out the levels of neighbours, and step 3 queues a renderer for each draw.
 * The queue is shared by the whole scene, so a test draws or clears it before counting again.
 * Levels are read back from the node states, and buffer traffic from the device's call log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "Runtime/Camera/Core/IntermediateRenderers.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

namespace
{
// A 129 x 129 map (three levels, 8 x 8 level-0 patches) over 128 x 128 metres.
class TerrainRendererTest : public TerrainDataTest
{
protected:
    // The waves stay within 0.5 plus or minus half the amplitude: with 0.4 that is 0.3 to 0.7, or
    // 12 to 28 metres on a 40 metre map. This relief gives the nodes an error to split on, which
    // the flat map lacks.
    TerrainData& MakeBumpy(float amplitude = 0.4f)
    {
        TerrainData& data = MakeData(129, Vector3f(128.0f, 40.0f, 128.0f));
        std::vector<float> heights(129 * 129);
        for (int y = 0; y < 129; ++y)
            for (int x = 0; x < 129; ++x)
                heights[size_t(y * 129 + x)] = 0.5f + amplitude * 0.5f * std::sin(x * 0.37f) * std::cos(y * 0.23f);
        data.GetHeightmap().SetHeights(0, 0, 129, 129, heights.data(), false);
        return data;
    }
    TerrainData& MakeFlat() { return MakeData(129, Vector3f(128.0f, 40.0f, 128.0f)); }

    static TerrainLodView View(const Vector3f& position)
    {
        TerrainLodView view;
        view.position = position;
        view.fieldOfView = 60.0f;
        view.nearClip = 0.3f;
        view.pixelHeight = 768.0f;
        return view;
    }

    // The level each level-0 patch is drawn at (-1: not covered).
    static std::vector<int> DrawnLevels(const TerrainRenderer& renderer)
    {
        const int side = 1 << renderer.GetLevels();
        std::vector<int> levels(size_t(side * side), -1);
        for (const QuadTreeNode& node : renderer.GetNodes())
            if (node.state == QuadTreeNode::kDrawn)
            {
                // Node coordinates count in nodes of their own level, so they are scaled up to
                // level-0 patches: a level 2 node at x = 1, z = 0 fills columns 4 to 7 and rows 0
                // to 3. A -1 left at the end is a hole.
                const int span = 1 << node.level;
                for (int z = node.z * span; z < (node.z + 1) * span; ++z)
                    for (int x = node.x * span; x < (node.x + 1) * span; ++x)
                    {
                        EXPECT_EQ(-1, levels[size_t(z * side + x)]) << "patch covered twice";
                        levels[size_t(z * side + x)] = node.level;
                    }
            }
        return levels;
    }

    static int DrawnCount(const TerrainRenderer& renderer)
    {
        int count = 0;
        for (const QuadTreeNode& node : renderer.GetNodes())
            count += node.state == QuadTreeNode::kDrawn;
        return count;
    }

    // Draws every queued node renderer as the camera would, then ends the frame.
    void DrawFrame()
    {
        IntermediateRenderers& queued = GetSceneIntermediateRenderers();
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        for (size_t i = 0; i < queued.GetRendererCount(); ++i)
            queued.GetSceneNodes()[i].renderer->Render(0, channels);
        // Clearing also ends the node renderers of this frame. Without it the next frame's
        // renderers would be queued behind these and drawn with them.
        queued.Clear(0);
    }

    size_t QueuedCount() const { return GetSceneIntermediateRenderers().GetRendererCount(); }

    // The order is fixed, as each step works on the node states left by the one before. The queue
    // stays filled, so a DrawFrame or a Clear has to follow. The default base map distance is so
    // large that every patch counts as near.
    void Frame(TerrainRenderer& r, const Vector3f& camera, float pixelError, float baseMapDistance = 1e30f)
    {
        r.RenderStep1(View(camera), 0, pixelError, baseMapDistance);
        r.RenderStep2();
        r.RenderStep3(nullptr, 0, true, 1, nullptr, m_Passes, nullptr);
    }

    // One entry makes one draw per near patch. The material may be null because these tests look
    // at counts and buffers, not at shading.
    dynamic_array<Derud::Material*> m_Passes = dynamic_array<Derud::Material*>(1, nullptr, kMemTempAlloc);
};

TEST_F(TerrainRendererTest, HugePixelErrorDrawsOnlyTheRoot)
{
    TerrainData& data = MakeBumpy();
    TerrainRenderer renderer(PPtr<TerrainData>(&data), Vector3f(0, 0, 0));
    // A patch spans 16 cells, so 128 cells make 8 patches a side, and 8 halves to 1 in three
    // steps.
    ASSERT_EQ(3, renderer.GetLevels());
    Frame(renderer, Vector3f(64.0f, 60.0f, -20.0f), 1e30f);
    EXPECT_EQ(1, DrawnCount(renderer));
    EXPECT_EQ(QuadTreeNode::kDrawn, renderer.GetRoot()->state);
    EXPECT_EQ(1u, QueuedCount());
    EXPECT_EQ(15, renderer.GetRoot()->edgeMask) << "no neighbours: every border at full resolution";
    DrawFrame();
}

TEST_F(TerrainRendererTest, MaximumLevelOfDetailAndFinePixelError)
{
    TerrainData& data = MakeBumpy();
    TerrainRenderer renderer(PPtr<TerrainData>(&data), Vector3f(0, 0, 0));
    const Vector3f close(20.0f, 25.0f, 20.0f);
    // With step 1 alone, the levels are the raw choice before neighbours are evened out. The
    // second call's choice replaces the first one's, and its negative maximum acts as level 0.
    renderer.RenderStep1(View(close), 1, 0.01f, 1e30f);
    for (int level : DrawnLevels(renderer))
        EXPECT_EQ(1, level) << "maximum level 1: nothing finer";
    renderer.RenderStep1(View(close), -3, 0.01f, 1e30f);
    for (int level : DrawnLevels(renderer))
        EXPECT_EQ(0, level) << "a tiny budget splits down to level 0";
    GetSceneIntermediateRenderers().Clear(0);
}

// Adjacent level-0 patches (inside one map and across the seam of two maps side by side along
// x) are drawn at most one level apart.
void ExpectAtMostOneLevelApart(const std::vector<int>& a, const std::vector<int>* right, int side)
{
    // Each pair is compared once, by looking only towards higher x and z. On the last column the
    // partner is column 0 of the right-hand map in the same row.
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x)
        {
            const int here = a[size_t(z * side + x)];
            ASSERT_GE(here, 0);
            if (x + 1 < side)
                EXPECT_LE(std::abs(here - a[size_t(z * side + x + 1)]), 1) << x << "," << z;
            if (z + 1 < side)
                EXPECT_LE(std::abs(here - a[size_t((z + 1) * side + x)]), 1) << x << "," << z;
            if (right != nullptr && x == side - 1)
                EXPECT_LE(std::abs(here - (*right)[size_t(z * side)]), 1) << "seam at z " << z;
        }
}

TEST_F(TerrainRendererTest, LinkedTerrainsDifferByAtMostOneLevelAtTheBorder)
{
    TerrainData& bumpy = MakeBumpy();
    TerrainData& flat = MakeFlat();
    TerrainRenderer left(PPtr<TerrainData>(&bumpy), Vector3f(0, 0, 0));
    TerrainRenderer right(PPtr<TerrainData>(&flat), Vector3f(128, 0, 0));
    // The link is set on both sides, since each renderer finds its neighbours through its own
    // pointers.
    left.SetNeighbors(nullptr, nullptr, &right, nullptr);
    right.SetNeighbors(&left, nullptr, nullptr, nullptr);
    // Close above the seam: the bumpy map splits to level 0 there, the flat one would stay whole.
    const Vector3f camera(126.0f, 22.0f, 60.0f);
    // Both maps need step 1 before either runs step 2, which compares levels across the seam. The
    // flat root at level 3 meets level 0 here, so the right map has to split although its own
    // error does not ask for it.
    left.RenderStep1(View(camera), 0, 0.5f, 1e30f);
    right.RenderStep1(View(camera), 0, 0.5f, 1e30f);
    ASSERT_EQ(QuadTreeNode::kDrawn, right.GetRoot()->state) << "a flat map alone is drawn whole";
    std::vector<int> before = DrawnLevels(left);
    // Row 4, column 7 touches the seam at z 64 to 80. Without this precondition the test could
    // pass with nothing to even out.
    ASSERT_EQ(0, before[size_t(4 * 8 + 7)]) << "the bumpy map is fine at the seam";
    left.RenderStep2();
    right.RenderStep2();
    const std::vector<int> a = DrawnLevels(left), b = DrawnLevels(right);
    ExpectAtMostOneLevelApart(a, &b, 8);
    ExpectAtMostOneLevelApart(b, nullptr, 8);

    // Step 3 stitches exactly the borders next to a coarser neighbour, across the seam too.
    left.RenderStep3(nullptr, 0, false, 0, nullptr, m_Passes, nullptr);
    right.RenderStep3(nullptr, 0, false, 0, nullptr, m_Passes, nullptr);
    for (TerrainRenderer* r : {&left, &right})
        for (const QuadTreeNode& node : r->GetNodes())
        {
            if (node.state != QuadTreeNode::kDrawn)
                continue;
            for (int direction = 0; direction < 4; ++direction)
            {
                const QuadTreeNode* n = r->FindNeighbor(node, direction);
                // A hidden neighbour of the same size lies under a larger drawn node, so this
                // border is stitched. A split neighbour is finer and stitches from its own side,
                // and a missing one has nothing to match, so both leave the bit set.
                const bool coarser = n != nullptr && n->state == QuadTreeNode::kHidden;
                EXPECT_EQ(!coarser, (node.edgeMask & (1 << direction)) != 0)
                    << node.x << "," << node.z << " level " << node.level << " direction " << direction;
            }
        }
    GetSceneIntermediateRenderers().Clear(0);
}

TEST_F(TerrainRendererTest, NearPatchesDrawOncePerPassFarOnesOnceWithTheBaseMaterial)
{
    TerrainData& data = MakeBumpy();
    TerrainRenderer renderer(PPtr<TerrainData>(&data), Vector3f(0, 0, 0));
    dynamic_array<Derud::Material*> twoPasses(2, nullptr, kMemTempAlloc);
    renderer.RenderStep1(View(Vector3f(64, 30, 64)), 0, 4.0f, 1e30f);
    renderer.RenderStep2();
    renderer.RenderStep3(nullptr, 0, true, 0, nullptr, twoPasses, nullptr);
    const int drawn = DrawnCount(renderer);
    EXPECT_EQ(size_t(2 * drawn), QueuedCount());
    GetSceneIntermediateRenderers().Clear(0);
    // A base map distance of 0 puts every patch beyond it. Camera and pixel error are unchanged,
    // so the drawn count taken from the first frame still holds.
    renderer.RenderStep1(View(Vector3f(64, 30, 64)), 0, 4.0f, 0.0f);
    renderer.RenderStep2();
    renderer.RenderStep3(nullptr, 0, true, 0, nullptr, twoPasses, nullptr);
    EXPECT_EQ(size_t(drawn), QueuedCount()) << "beyond the base map distance: one draw each";
    GetSceneIntermediateRenderers().Clear(0);
}

TEST_F(TerrainRendererTest, VertexBuffersAreRecycledAndAStillCameraRebuildsNothing)
{
    TerrainData& data = MakeBumpy();
    TerrainRenderer renderer(PPtr<TerrainData>(&data), Vector3f(0, 0, 0));
    const Vector3f nearCorner(10, 25, 10), farCorner(118, 25, 118);
    Frame(renderer, nearCorner, 2.0f);
    DrawFrame();
    device.ClearCalls();
    Frame(renderer, nearCorner, 2.0f);
    DrawFrame();
    EXPECT_EQ(0u, device.CountCalls("CreateVertexBuffer"));
    EXPECT_EQ(0u, device.CountCalls("UpdateBuffer")) << "a still camera uploads nothing";
    EXPECT_GT(device.CountCalls("DrawBuffers"), 0u);

    size_t created = 0, largestFree = 0;
    for (int i = 0; i < 6; ++i)
    {
        device.ClearCalls();
        // Even passes view the far corner and odd ones the near corner. By pass 2 both views have
        // been built once, so the freed buffers must be enough from then on.
        Frame(renderer, i % 2 ? nearCorner : farCorner, 2.0f);
        DrawFrame();
        created += device.CountCalls("CreateVertexBuffer");
        largestFree = std::max(largestFree, renderer.GetFreeVertexBufferCount());
        if (i >= 2)
            EXPECT_EQ(0u, device.CountCalls("CreateVertexBuffer")) << "back and forth reuses the freed buffers, pass " << i;
    }
    EXPECT_LE(largestFree, renderer.GetNodes().size());
    EXPECT_EQ(0, QuadTreeNodeRenderer::GetLiveCount());

    // After an unload every drawn patch is rebuilt.
    renderer.UnloadFromGfxDevice();
    device.ClearCalls();
    Frame(renderer, nearCorner, 2.0f);
    DrawFrame();
    // Equality shows that the free buffers went with the unload too: had one been kept and reused,
    // fewer would be created than there are drawn patches.
    EXPECT_EQ(size_t(DrawnCount(renderer)), device.CountCalls("CreateVertexBuffer"));
    EXPECT_GT(device.CountCalls("CreateIndexBuffer"), 0u);
}

TEST_F(TerrainRendererTest, DeferredErrorsSplitToTheMaximumLevelAndRebuildEveryPass)
{
    TerrainData& data = MakeBumpy();
    std::vector<float> patch(17 * 17, 0.9f);
    data.GetHeightmap().SetHeights(0, 0, 17, 17, patch.data(), true);
    TerrainRenderer renderer(PPtr<TerrainData>(&data), Vector3f(0, 0, 0));
    // An allowed error of 1e30 draws just the root when the errors are known, as in the first
    // test. The patch written with deferred errors overrides that.
    Frame(renderer, Vector3f(64, 200, 64), 1e30f);
    EXPECT_EQ(0, DrawnLevels(renderer)[0]) << "an unknown error is split down to level 0";
    DrawFrame();
    device.ClearCalls();
    Frame(renderer, Vector3f(64, 200, 64), 1e30f);
    DrawFrame();
    // With known errors a second identical frame uploads nothing, as the still-camera test shows,
    // so an upload here comes from the deferred patch.
    EXPECT_GE(device.CountCalls("UpdateBuffer"), 1u) << "the deferred patch is rebuilt while deferred";
}
}

// At quit a terrain may go after the device stopped: its buffers went with the device, and the
// renderer's end asks for no device (before, it called through a null one and the quit ended
// with SIGSEGV).
TEST_F(TerrainRendererTest, ARendererEndingAfterTheDeviceStoppedLeavesItsBuffersToIt)
{
    TerrainData& data = MakeBumpy();
    auto renderer = std::make_unique<TerrainRenderer>(PPtr<TerrainData>(&data), Vector3f(0, 0, 0));
    Frame(*renderer, Vector3f(64.0f, 30.0f, 64.0f), 4.0f);
    DrawFrame();
    const size_t live = device.GetLiveBufferCount();
    ASSERT_GT(live, 0u) << "the frame made the patches' buffers";
    SetGfxDevice(nullptr);
    renderer.reset();
    // The device goes back before the count is read, so the fixture's teardown also finds it in
    // place.
    SetGfxDevice(&device);
    EXPECT_EQ(live, device.GetLiveBufferCount()) << "no buffer was deleted through a device that had stopped";
}
