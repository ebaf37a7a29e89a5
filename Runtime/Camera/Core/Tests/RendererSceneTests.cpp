/*
 * Tests how the renderer scene and camera culling work together: which nodes a cull returns, when
 * renderers hear of a change in visibility, and what happens when the scene or the camera is used
 * again while a cull's results are alive. Each test adds TestRenderers to the one global scene,
 * culls with a camera looking along +z and reads the CullResults or the counters kept by the
 * renderers. Handles are node indices, so the order of the Add calls decides the numbers used
 * later. Because the scene is shared, the fixture empties it after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Camera/Core/Tests/CameraTestSupport.h"
#include "Runtime/Camera/Core/Tests/TestRenderer.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Misc/GlobalCallbacks.h"

using camera_test::CameraTest;
using camera_test::TestRenderer;

namespace
{
class RendererSceneTest : public CameraTest
{
protected:
    void TearDown() override
    {
        // The scene outlives the test: take every node out again.
        RendererScene& scene = GetRendererScene();
        // Removes the last node each time, so no other node has to move into the freed slot. The
        // loop ends only because removals outside a camera's render take effect at once.
        while (scene.GetNodeCount() > 0)
            scene.RemoveRenderer((int)scene.GetNodeCount() - 1);
        CameraTest::TearDown();
    }

    RendererScene& Scene() { return GetRendererScene(); }
    // Takes the bounds from the renderer as the scene's starting copy and returns the new node's
    // handle. The first renderer added to an empty scene gets 0, the next 1.
    int Add(TestRenderer& renderer)
    {
        AABB bounds;
        renderer.GetWorldAABB(bounds);
        return Scene().AddRenderer(&renderer, bounds, renderer.GetLayer());
    }

    // A camera at the origin looking along +z (renderers at z 5 are in view).
    Camera& ViewCamera() { return MakeCamera("View", Vector3f(0, 0, 0)); }
};

// Builds a box from its centre with half extents of 0.5, so At(0, 0, 5) reaches from z 4.5 to 5.5.
AABB At(float x, float y, float z)
{
    return AABB(Vector3f(x, y, z), Vector3f(0.5f, 0.5f, 0.5f));
}
}

TEST_F(RendererSceneTest, RemovalsDuringACullWaitUntilItsResultsEndAndTheirNodesTakeNoPart)
{
    TestRenderer a(At(0, 0, 5)), b(At(0, 0, 5)), c(At(0, 0, 5)), late(At(0, 0, 5));
    std::vector<std::unique_ptr<TestRenderer>> more;
    Add(a);
    Add(b);
    Add(c);
    Camera& camera = ViewCamera();
    {
        CullResults results;
        camera.Cull(results);
        ASSERT_EQ(3u, results.nodes.size());
        // A script render inside this camera's render brings renderers into the scene.
        EXPECT_EQ(3, Add(late)) << "additions outside the cull's script callbacks are taken";
        // With these the scene holds 3 + 1 + 100 = 104 nodes. Growing it this far while the
        // results are alive checks that the data taken by the cull outlasts the growth.
        for (int i = 0; i < 100; ++i)
        {
            more.push_back(std::make_unique<TestRenderer>(At(0, 0, 5)));
            Add(*more.back());
        }
        // Handles 0 and 2 are a and c. If the first removal took effect at once, another node
        // could already have moved into a freed slot, so the second handle is only right because
        // both wait.
        Scene().RemoveRenderer(0);
        Scene().RemoveRenderer(2);
        EXPECT_EQ(104u, Scene().GetNodeCount()) << "the nodes stay until the render ends";
        // The deferred nodes no longer reach their renderers.
        EXPECT_EQ(nullptr, Scene().GetNode(0).renderer);
        EXPECT_TRUE(Scene().GetNode(0).disable);
        EXPECT_EQ(0, Scene().GetVisibility(0));
        // What the cull took (the shadow casters are gathered from it later) is still there.
        const RendererCullData& taken = results.sceneCullParameters.renderers[kDynamicRenderers];
        // The cull's own view still has three nodes with their renderers, although the scene has
        // grown and its node 0 has already lost its renderer pointer.
        ASSERT_EQ(3u, taken.count);
        EXPECT_EQ(&a, taken.nodes[0].renderer);
        EXPECT_EQ(&c, taken.nodes[2].renderer);
        // Both passes walk the nodes while two of them have no renderer, so they must skip such
        // nodes. The counters at the end show that a and c were not notified.
        Scene().NotifyInvisible();
        Scene().RecalculateDirtyBounds();
    }
    EXPECT_EQ(104u, Scene().GetNodeCount()) << "removals wait for the end of the camera's render";
    // The end of the CullResults scope above was not enough: this call is what applies the queued
    // removals, taking 104 nodes down to 102.
    Scene().EndCameraRender();
    ASSERT_EQ(102u, Scene().GetNodeCount());
    // Collected as a set because the nodes that fill the freed slots may come from anywhere above
    // them. Looking for null also shows that no emptied node stayed behind.
    std::set<BaseRenderer*> left;
    for (size_t i = 0; i < Scene().GetNodeCount(); ++i)
        left.insert(Scene().GetNode((int)i).renderer);
    EXPECT_EQ(1u, left.count(&b));
    EXPECT_EQ(1u, left.count(&late));
    EXPECT_EQ(0u, left.count(&a));
    EXPECT_EQ(0u, left.count(&c));
    EXPECT_EQ(0u, left.count(nullptr));
    EXPECT_EQ(&b, Scene().GetNode(1).renderer) << "only nodes above the freed slots moved";
    // b kept index 1, between the freed slots 0 and 2, so it must not have been told of a new
    // handle.
    EXPECT_TRUE(b.handles.empty());
    EXPECT_EQ(0, a.becameInvisible);
    EXPECT_EQ(0, c.becameInvisible);
}

TEST_F(RendererSceneTest, AnOutOfRangeHandleIsReportedAndChangesNothing)
{
    TestRenderer a(At(0, 0, 5)), b(At(0, 0, 5));
    Add(a);
    Add(b);
    // With two nodes the valid handles are 0 and 1, so these are one below the range, the first
    // past its end and one far beyond it.
    for (int handle : {-1, 2, 1000})
    {
        ScopedLogCapture log;
        Scene().RemoveRenderer(handle);
        ASSERT_EQ(1u, log.Entries().size()) << "handle " << handle;
        EXPECT_EQ(LogType_Error, log.Entries()[0].type) << "handle " << handle;
        // find returning 0 means that the text begins with this message, not merely that it
        // contains it.
        EXPECT_EQ(0u, log.Entries()[0].text.find("Invalid SceneHandle")) << log.Text();
        ASSERT_EQ(2u, Scene().GetNodeCount()) << "handle " << handle;
        EXPECT_EQ(&a, Scene().GetNode(0).renderer);
        EXPECT_EQ(&b, Scene().GetNode(1).renderer);
    }
    EXPECT_TRUE(a.handles.empty());
    EXPECT_TRUE(b.handles.empty());
}

TEST_F(RendererSceneTest, OneNotificationEachWayAndOnceForTwoCameras)
{
    TestRenderer seen(At(0, 0, 5));
    TestRenderer behind(At(0, 0, -5));
    Add(seen);
    Add(behind);
    Camera& first = ViewCamera();
    // Placed at z 1, this camera still has the first renderer ahead of it at z 5 and the other
    // behind it at z -5, so both cameras return the same single node.
    Camera& second = MakeCamera("Second", Vector3f(0, 0, 1));
    for (Camera* camera : {&first, &second})
    {
        CullResults results;
        camera->Cull(results);
        EXPECT_TRUE(results.isValid);
        ASSERT_EQ(1u, results.nodes.size());
        EXPECT_EQ(&seen, results.nodes[0].renderer);
    }
    EXPECT_EQ(1, seen.becameVisible) << "seen by two cameras in one frame";
    EXPECT_EQ(0, behind.becameVisible);
    Scene().NotifyInvisible();  // next frame: not culled by anyone
    Scene().NotifyInvisible();  // the frame after
    EXPECT_EQ(1, seen.becameInvisible);
    // A further pass without a cull must not notify again, because the renderer already counts as
    // invisible.
    Scene().NotifyInvisible();
    EXPECT_EQ(1, seen.becameInvisible);
}

namespace
{
int gTypeHookCalls = 0;
void CountTypeHook(BaseRenderer**, int, const Camera*)
{
    ++gTypeHookCalls;
}
}

TEST_F(RendererSceneTest, CullingMaskZeroCallsNoHooks)
{
    TestRenderer seen(At(0, 0, 5));
    Add(seen);
    gTypeHookCalls = 0;
    // TestRenderer passes kRendererUnknown to its base class, so this type's slot is the one its
    // culls would call.
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererUnknown].Register(&CountTypeHook);
    Camera& camera = ViewCamera();
    camera.SetCullingMask(0);
    {
        CullResults results;
        camera.Cull(results);
        EXPECT_TRUE(results.nodes.empty());
    }
    EXPECT_EQ(0, gTypeHookCalls);
    EXPECT_EQ(0, seen.becameVisible);
    // The same scene and camera with a full mask do reach the hook, which shows that the zero
    // above came from the mask and not from a hook that could not be called.
    camera.SetCullingMask(~0u);
    {
        CullResults results;
        camera.Cull(results);
    }
    EXPECT_EQ(1, gTypeHookCalls);
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererUnknown].Unregister(&CountTypeHook);
}

TEST_F(RendererSceneTest, DisabledCameraIsCulledOnlyOnRequest)
{
    TestRenderer seen(At(0, 0, 5));
    Add(seen);
    Camera& camera = ViewCamera();
    camera.SetEnabled(false);
    CullResults plain;
    camera.Cull(plain);
    EXPECT_FALSE(plain.isValid);
    CullResults standalone;
    // Culls the same disabled camera through the explicit request, where being disabled is no
    // reason to refuse.
    camera.StandaloneCull(nullptr, "", standalone);
    EXPECT_TRUE(standalone.isValid);
    EXPECT_EQ(1u, standalone.nodes.size());
}

TEST_F(RendererSceneTest, NodesFollowMovedBoundsAfterTheDirtyListIsRecomputed)
{
    TestRenderer moving(At(0, 0, 5));
    const int handle = Add(moving);
    Camera& camera = ViewCamera();
    moving.Move(At(0, 0, -5));
    // Move changes only the renderer, so the scene has to be told by handle that its stored bounds
    // are out of date. The cull must then use z -5 and find nothing, though the node was added at
    // z 5.
    Scene().AddDirtyBounds(handle);
    CullResults results;
    camera.Cull(results);
    EXPECT_TRUE(results.nodes.empty());
}

namespace
{
Camera* gRecursiveCamera = nullptr;
// Starts as true, so the false expected at the end also proves that the hook ran and its inner
// cull was refused.
bool gRecursiveResultValid = true;
// Runs while the outer cull of the same camera is still in progress and keeps only whether the
// inner result was valid.
void CullAgainFromTheHook(IndexList*, RendererCullData*)
{
    CullResults inner;
    gRecursiveCamera->Cull(inner);
    gRecursiveResultValid = inner.isValid;
}
}

TEST_F(RendererSceneTest, CullingTheSameCameraFromInsideItsCullIsRefused)
{
    TestRenderer seen(At(0, 0, 5));
    Add(seen);
    Camera& camera = ViewCamera();
    gRecursiveCamera = &camera;
    GlobalCallbacks::Get().sceneAfterCullingOutputReady.Register(&CullAgainFromTheHook);
    ScopedLogCapture log;
    {
        CullResults results;
        camera.Cull(results);
        EXPECT_TRUE(results.isValid);
        EXPECT_EQ(1u, results.nodes.size());
    }
    GlobalCallbacks::Get().sceneAfterCullingOutputReady.Unregister(&CullAgainFromTheHook);
    EXPECT_EQ(1, log.Count("Recursive culling with the same camera is not possible."));
    EXPECT_FALSE(gRecursiveResultValid);
    // The refusal leaves the camera free to cull again.
    CullResults after;
    camera.Cull(after);
    EXPECT_TRUE(after.isValid);
    gRecursiveCamera = nullptr;
}

// A camera sees the same renderers whether its scene is small enough to be culled on the calling
// thread or is cut into ranges for the job workers: every renderer in front of it, none behind.
TEST_F(RendererSceneTest, SmallAndLargeScenesCullToTheRenderersInView)
{
    Camera& camera = ViewCamera();
    for (const int count : {600, 5000})
    {
        std::vector<std::unique_ptr<TestRenderer>> renderers;
        std::set<const BaseRenderer*> inView;
        for (int i = 0; i < count; ++i)
        {
            // Alternately in front of the camera and behind it, spread over x.
            const float x = float(i % 20) * 0.2f - 2.0f;
            const float z = i % 2 == 0 ? 5.0f + float(i % 7) : -5.0f - float(i % 7);
            renderers.push_back(std::make_unique<TestRenderer>(At(x, 0, z)));
            ASSERT_GE(Add(*renderers.back()), 0);
            if (z > 0)
                inView.insert(renderers.back().get());
        }
        {
            CullResults results;
            camera.Cull(results);
            // The results may still be being filled by jobs, so they are completed before the
            // nodes are read.
            SyncFenceCullResults(results);
            std::set<const BaseRenderer*> seen;
            for (const VisibleNode& node : results.nodes)
                seen.insert(node.renderer);
            // The set drops duplicates, so equal sizes mean that no renderer was listed twice, for
            // example by two neighbouring ranges.
            EXPECT_EQ(results.nodes.size(), seen.size()) << count << ": each renderer once";
            EXPECT_TRUE(seen == inView) << count << ": " << seen.size() << " seen, " << inView.size() << " in view";
        }
        // The renderers are owned by this pass of the loop and die at its end, so their nodes must
        // leave the scene first. It also gives the next count an empty scene.
        while (Scene().GetNodeCount() > 0)
            Scene().RemoveRenderer((int)Scene().GetNodeCount() - 1);
    }
}
