// The GUI layer's element set, drawing order and hit tests, over GUI textures (whose screen
// rectangle is their draw box, texture or not) on a headless 640 x 480 screen.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/ScreenManagerHeadless.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/Tests/NodePoolProbe.h"

namespace
{
ScreenManager* MakeScreen()
{
    ScreenManagerHeadless::Display display;
    display.width = 640;
    display.height = 480;
    return DERUD_NEW(ScreenManagerHeadless, kMemManager)(display);
}

ScopedObjectModel::Options ModelOptions()
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

class GUILayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        m_Model = std::make_unique<ScopedObjectModel>(ModelOptions());
        Derud::GameObject::InitializeMessageHandlers();
        SetScreenManagerFactory(&MakeScreen);
        InitScreenManager();
        Derud::GameObject& go = CreateGameObject("Camera", "Transform", "Camera", "GUILayer", nullptr);
        m_Camera = go.QueryComponent<Camera>();
        m_Layer = go.QueryComponent<GUILayer>();
    }
    void TearDown() override
    {
        m_Model.reset();
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        SetGfxDevice(m_Previous);
    }

    // A box of `size` pixels centred on the viewport point (x, y), at depth z.
    static GUITexture& MakeBox(float x, float y, float z, float size, int layer = 0)
    {
        Derud::GameObject& go = CreateGameObject("Box", "Transform", "GUITexture", nullptr);
        go.SetLayer(layer);
        Transform& transform = *go.QueryComponent<Transform>();
        transform.SetLocalPosition(Vector3f(x, y, z));
        transform.SetLocalScale(Vector3f(0, 0, 1));
        GUITexture& texture = *go.QueryComponent<GUITexture>();
        texture.SetPixelInset(RectT<float>(-size / 2, -size / 2, size, size));
        return texture;
    }

    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    std::unique_ptr<ScopedObjectModel> m_Model;
    Camera* m_Camera = nullptr;
    GUILayer* m_Layer = nullptr;
};

TEST_F(GUILayerTest, ElementsJoinAndLeaveAtTheNextRender)
{
    GUITexture& box = MakeBox(0.5f, 0.5f, 0, 64);
    EXPECT_TRUE(GUILayer::GetElementIDs().empty()) << "queued, not yet applied";
    EXPECT_EQ(nullptr, m_Layer->HitTest(Vector2f(320, 240))) << "hit tests see the set as of the last render";
    m_Layer->RenderGUILayer();
    EXPECT_EQ(std::vector<int>{box.GetInstanceID()}, GUILayer::GetElementIDs());
    EXPECT_EQ(&box, m_Layer->HitTest(Vector2f(320, 240)));

    box.SetEnabled(false);
    EXPECT_EQ(1u, GUILayer::GetPendingCount());
    EXPECT_EQ(&box, m_Layer->HitTest(Vector2f(320, 240))) << "still in the set until the next render";
    m_Layer->RenderGUILayer();
    EXPECT_TRUE(GUILayer::GetElementIDs().empty());
    EXPECT_EQ(0u, GUILayer::GetPendingCount());

    // Enabled and disabled again before a render: nothing joins.
    box.SetEnabled(true);
    box.SetEnabled(false);
    m_Layer->RenderGUILayer();
    EXPECT_TRUE(GUILayer::GetElementIDs().empty());
}

// The set's nodes come from the engine's shared pool of their size: an element joining takes the
// block the pool would hand out next, and leaving gives it back.
TEST_F(GUILayerTest, TheSetsNodesComeFromTheSharedPool)
{
    MemoryPool& pool = NodePoolOf<std::set<int, std::less<int>, memory_pool<int>>>();
    void* next = pool.Allocate();
    ASSERT_NE(nullptr, next);
    pool.Deallocate(next);
    GUITexture& box = MakeBox(0.5f, 0.5f, 0, 64);
    m_Layer->RenderGUILayer();
    ASSERT_EQ(std::vector<int>{box.GetInstanceID()}, GUILayer::GetElementIDs());
    void* after = pool.Allocate();
    EXPECT_NE(next, after) << "the element's node took the pool's free block";
    pool.Deallocate(after);
    box.SetEnabled(false);
    m_Layer->RenderGUILayer();
    ASSERT_TRUE(GUILayer::GetElementIDs().empty());
    void* back = pool.Allocate();
    EXPECT_EQ(next, back) << "the element's node went back to the pool";
    pool.Deallocate(back);
}

TEST_F(GUILayerTest, DrawingOrderIsByLocalZ)
{
    GUITexture& top = MakeBox(0.5f, 0.5f, 3, 64);
    GUITexture& bottom = MakeBox(0.5f, 0.5f, -1, 64);
    GUITexture& middle = MakeBox(0.5f, 0.5f, 1, 64);
    m_Layer->RenderGUILayer();
    EXPECT_EQ((std::vector<GUIElement*>{&bottom, &middle, &top}), GUILayer::GetElementsByDepth());
}

TEST_F(GUILayerTest, HitTests)
{
    MakeBox(0.5f, 0.5f, 1, 64);
    GUITexture& high = MakeBox(0.5f, 0.5f, 2, 64);
    MakeBox(0.2f, 0.2f, 5, 64, 2);
    GUITexture& other = MakeBox(0.8f, 0.8f, 0, 64, 9);
    m_Layer->RenderGUILayer();

    EXPECT_EQ(&high, m_Layer->HitTest(Vector2f(320, 240))) << "z 2 wins over z 1";
    EXPECT_EQ(&high, m_Layer->HitTest(Vector2f(288, 208))) << "left and bottom edges are inside";
    EXPECT_EQ(nullptr, m_Layer->HitTest(Vector2f(352, 272))) << "right and top edges are outside";
    EXPECT_EQ(nullptr, m_Layer->HitTest(Vector2f(128, 96))) << "layer 2 is never hit";
    EXPECT_EQ(&other, m_Layer->HitTest(Vector2f(512, 384)));
    m_Camera->SetCullingMask(~(1u << 9));
    EXPECT_EQ(nullptr, m_Layer->HitTest(Vector2f(512, 384))) << "a layer outside the culling mask";
    EXPECT_EQ(&high, m_Layer->HitTest(Vector2f(320, 240)));

    // Outside the camera's viewport nothing is hit, even where a box would contain the point.
    m_Camera->SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    MakeBox(0.5f, 0.5f, 0, 2000);
    m_Layer->RenderGUILayer();
    EXPECT_EQ(nullptr, m_Layer->HitTest(Vector2f(400, 240)));
    EXPECT_NE(nullptr, m_Layer->HitTest(Vector2f(100, 240)));
}

// An element destroyed after the set was applied is still in it with its remove queued: the
// render and the hit test skip it instead of reaching a destroyed object.
TEST_F(GUILayerTest, DestroyedElementsAreSkipped)
{
    GUITexture& kept = MakeBox(0.5f, 0.5f, 1, 64);
    GUITexture& doomed = MakeBox(0.5f, 0.5f, 2, 64);
    m_Layer->RenderGUILayer();
    ASSERT_EQ(2u, GUILayer::GetElementIDs().size());
    DestroyObjectHighLevel(&doomed.GetGameObject());
    EXPECT_EQ(2u, GUILayer::GetElementIDs().size()) << "the remove waits for the next render";
    EXPECT_EQ(std::vector<GUIElement*>{&kept}, GUILayer::GetElementsByDepth());
    EXPECT_EQ(&kept, m_Layer->HitTest(Vector2f(320, 240)));
    m_Layer->RenderGUILayer();
    EXPECT_EQ(std::vector<int>{kept.GetInstanceID()}, GUILayer::GetElementIDs());
}
}
