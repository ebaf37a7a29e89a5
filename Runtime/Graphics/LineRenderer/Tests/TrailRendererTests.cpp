#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/WorldPlaying.h"
#include "Runtime/Camera/Core/Tests/CameraTestSupport.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/LineRenderer/TrailRenderer.h"
#include "Runtime/Input/Tests/InputTestSupport.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
class TrailRendererTest : public camera_test::NullDeviceCameraTest
{
protected:
    void SetUp() override
    {
        NullDeviceCameraTest::SetUp();
        m_Time = CreateObjectFromCode<TimeManager>();
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
        AdvanceTo(1.0);
    }
    void TearDown() override
    {
        Renderer::UpdateAllRenderersInternal(true);
        SetIsWorldPlaying(true);
        NullDeviceCameraTest::TearDown();
    }

    // Frames of a quarter second (exact in binary) until the game time reaches `seconds`.
    void AdvanceTo(double seconds)
    {
        while (m_Time->GetCurTime() < seconds)
        {
            m_Clock.Advance(0.25);
            m_Time->Update();
        }
    }
    double Now() const { return m_Time->GetCurTime(); }

    TrailRenderer& MakeTrail(const Vector3f& position = Vector3f(0, 0, 0))
    {
        Derud::GameObject& go = CreateGameObject("Trail", "Transform", "TrailRenderer", nullptr);
        go.QueryComponent<Transform>()->SetPosition(position);
        return *go.QueryComponent<TrailRenderer>();
    }
    static void MoveTo(TrailRenderer& trail, const Vector3f& position)
    {
        trail.GetGameObject().QueryComponent<Transform>()->SetPosition(position);
    }
    // The renderer update the player loop runs once per frame.
    static void Update() { Renderer::UpdateAllRenderersInternal(true); }

    MemoryDynamicVBO& VBO() { return static_cast<MemoryDynamicVBO&>(m_Device.GetDynamicVBO()); }

    inputtest::ManualClock m_Clock;
    TimeManager* m_Time = nullptr;
};

TEST_F(TrailRendererTest, ANewTrailHasTheDefaultsAndRecordsWhereItStarts)
{
    TrailRenderer& trail = MakeTrail(Vector3f(1, 2, 3));
    EXPECT_EQ(5.0f, trail.GetTime());
    EXPECT_EQ(0.1f, trail.GetMinVertexDistance());
    EXPECT_FALSE(trail.GetAutodestruct());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(0xFFFFFFFFu, trail.GetColors().keys[i].GetUInt32()) << i;
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 0).GetUInt32(), trail.GetColors().keys[4].GetUInt32());
    Update();
    ASSERT_EQ(1u, trail.GetPointCount());
    EXPECT_EQ(Vector3f(1, 2, 3), trail.GetPointsNewestFirst()[0].position);
    EXPECT_EQ((float)Now(), trail.GetPointsNewestFirst()[0].time);
}

TEST_F(TrailRendererTest, APointExpiresAtTheFirstUpdateStrictlyPastItsLifetime)
{
    TrailRenderer& trail = MakeTrail();
    Update();
    const double recorded = Now();
    // Exactly at the end of its life it stays; a quarter second later it is gone.
    AdvanceTo(recorded + 5.0);
    ASSERT_EQ(recorded + 5.0, Now());
    Update();
    EXPECT_EQ(1u, trail.GetPointCount());
    AdvanceTo(recorded + 5.25);
    Update();
    EXPECT_EQ(0u, trail.GetPointCount());
}

TEST_F(TrailRendererTest, ThePointThresholdIsComparedWithTheSquaredDistance)
{
    struct Case
    {
        float step;
        uint32_t points;
    };
    // 0.3 x 0.3 = 0.09 is not above 0.1; 0.32 x 0.32 = 0.1024 is.
    const Case cases[] = {{0.3f, 1}, {0.32f, 2}, {0.0f, 1}};
    for (const Case& c : cases)
    {
        TrailRenderer& trail = MakeTrail();
        Update();
        MoveTo(trail, Vector3f(c.step, 0, 0));
        Update();
        EXPECT_EQ(c.points, trail.GetPointCount()) << c.step;
    }
}

TEST_F(TrailRendererTest, AnObjectThatDoesNotMoveRecordsNothing)
{
    TrailRenderer& trail = MakeTrail();
    Update();
    for (int frame = 0; frame < 5; ++frame)
    {
        AdvanceTo(Now() + 0.25);
        Update();
    }
    EXPECT_EQ(1u, trail.GetPointCount());
}

TEST_F(TrailRendererTest, TheRingGrowsPastTheStackCopyAndKeepsTheOrder)
{
    // 200 points: the linearising copy leaves the stack after 124 (16-byte points, 2000 bytes).
    static_assert(sizeof(TrailRenderer::TrailPoint) == 16, "a trail point is 16 bytes");
    TrailRenderer& trail = MakeTrail();
    Update();
    const int kPoints = 200;
    for (int i = 1; i < kPoints; ++i)
    {
        MoveTo(trail, Vector3f((float)i, 0, 0));
        Update();
    }
    ASSERT_EQ((uint32_t)kPoints, trail.GetPointCount());
    EXPECT_EQ((uint32_t)kPoints, trail.GetRingLength());
    const dynamic_array<TrailRenderer::TrailPoint> points = trail.GetPointsNewestFirst();
    for (int i = 0; i < kPoints; ++i)
        ASSERT_EQ((float)(kPoints - 1 - i), points[(size_t)i].position.x) << i;
}

TEST_F(TrailRendererTest, ExpiredSlotsAreReusedBeforeTheRingGrows)
{
    TrailRenderer& trail = MakeTrail();
    trail.SetTime(0.6f);
    Update();
    MoveTo(trail, Vector3f(1, 0, 0));
    Update();
    MoveTo(trail, Vector3f(2, 0, 0));
    Update();
    ASSERT_EQ(3u, trail.GetRingLength());
    // Half a second on, the first two have expired; two new points fill their slots.
    AdvanceTo(Now() + 0.75);
    for (float x : {3.0f, 4.0f})
    {
        MoveTo(trail, Vector3f(x, 0, 0));
        Update();
    }
    EXPECT_EQ(3u, trail.GetRingLength());
    const dynamic_array<TrailRenderer::TrailPoint> points = trail.GetPointsNewestFirst();
    ASSERT_EQ(2u, points.size());
    EXPECT_EQ(4.0f, points[0].position.x);
    EXPECT_EQ(3.0f, points[1].position.x);
}

TEST_F(TrailRendererTest, TheNewestPointIsDrawnFirstWithTheStartWidthAndFirstKey)
{
    Camera& camera = MakeCamera("Camera", Vector3f(0, 0, -10));
    TrailRenderer& trail = MakeTrail();
    trail.SetStartWidth(0.5f);
    trail.SetEndWidth(0.1f);
    trail.SetColor(0, ColorRGBA32(255, 0, 0, 255));
    trail.SetColor(4, ColorRGBA32(0, 0, 255, 255));
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(2, 0, 0);
    for (const Vector3f& p : {a, b, c})
    {
        MoveTo(trail, p);
        Update();
    }
    ASSERT_EQ(3u, trail.GetPointCount());
    BaseRenderer* renderer = &trail;
    TrailRenderer::RendererCullingOutputReady(&renderer, 1, &camera);
    ASSERT_TRUE(VBO().GetVertexMemory() != nullptr);
    const LineVertex* v = reinterpret_cast<const LineVertex*>(VBO().GetVertexMemory() + trail.GetVertexByteOffset());
    const struct
    {
        const Vector3f& point;
        float width;
        uint32_t color;
        float u;
    } expected[3] = {{c, 0.5f, ColorRGBA32(255, 0, 0, 255).GetUInt32(), 0.0f},
                     {b, 0.3f, v[2].color.GetUInt32(), 0.5f},
                     {a, 0.1f, ColorRGBA32(0, 0, 255, 255).GetUInt32(), 1.0f}};
    for (int i = 0; i < 3; ++i)
    {
        const Vector3f middle = (v[2 * i].position + v[2 * i + 1].position) * 0.5f;
        EXPECT_NEAR(0.0f, Magnitude(middle - expected[i].point), 1e-5f) << i;
        EXPECT_NEAR(expected[i].width, Magnitude(v[2 * i].position - v[2 * i + 1].position), 1e-5f) << i;
        EXPECT_EQ(expected[i].color, v[2 * i].color.GetUInt32()) << i;
        EXPECT_EQ(expected[i].u, v[2 * i].u) << i;
    }
}

TEST_F(TrailRendererTest, GeometryIsBuiltOncePerCameraAndFrame)
{
    Camera& camera = MakeCamera("Camera", Vector3f(0, 0, -10));
    TrailRenderer& trail = MakeTrail();
    Update();
    BaseRenderer* renderer = &trail;
    TrailRenderer::RendererCullingOutputReady(&renderer, 1, &camera);
    EXPECT_FALSE(m_Device.GetDynamicVBO().IsHandleValid(trail.GetChunkHandle())) << "one point gets no job";
    MoveTo(trail, Vector3f(1, 0, 0));
    Update();
    TrailRenderer::RendererCullingOutputReady(&renderer, 1, &camera);
    const DynamicVBOChunkHandle first = trail.GetChunkHandle();
    ASSERT_TRUE(m_Device.GetDynamicVBO().IsHandleValid(first));
    TrailRenderer::RendererCullingOutputReady(&renderer, 1, &camera);
    EXPECT_EQ(0, std::memcmp(&first, &trail.GetChunkHandle(), sizeof(first)));
}

TEST_F(TrailRendererTest, ClearKeepsTheBoundsOfOldPointsAndTheOrigin)
{
    TrailRenderer& trail = MakeTrail(Vector3f(4, 0, 0));
    trail.SetStartWidth(2.0f);
    Update();
    trail.Clear();
    EXPECT_EQ(0u, trail.GetPointCount());
    AABB world;
    trail.GetWorldAABB(world);
    // From the origin (the first box) to the point widened by half the larger width.
    EXPECT_EQ(Vector3f(0, -1, -1), trail.GetTrailBounds().GetMin());
    EXPECT_EQ(Vector3f(5, 1, 1), trail.GetTrailBounds().GetMax());
    EXPECT_EQ(Vector3f(2.5f, 0, 0), world.m_Center);
}

TEST_F(TrailRendererTest, AutodestructionOnlyAfterTheTrailWasLongAndWhilePlaying)
{
    DelayedCallManager* calls = CreateObjectFromCode<DelayedCallManager>();
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, calls);
    struct Case
    {
        bool autodestruct, playing, moveFirst;
        size_t delayedCalls;
    };
    const Case cases[] = {
        {true, true, true, 1},    // long once, then ran empty while playing
        {true, false, true, 0},   // edit mode
        {true, true, false, 0},   // never longer than one point
        {false, true, true, 0},   // not asked
    };
    for (const Case& c : cases)
    {
        SetIsWorldPlaying(c.playing);
        TrailRenderer& trail = MakeTrail();
        trail.SetAutodestruct(c.autodestruct);
        trail.SetTime(0.5f);
        Update();
        if (c.moveFirst)
        {
            MoveTo(trail, Vector3f(1, 0, 0));
            Update();
        }
        AdvanceTo(Now() + 1.0);
        Update();
        const PPtr<Derud::GameObject> owner(&trail.GetGameObject());
        EXPECT_EQ(c.delayedCalls, calls->GetCallCount()) << c.autodestruct << c.playing << c.moveFirst;
        if (c.delayedCalls > 0)
        {
            EXPECT_TRUE(calls->HasDelayedCall(PPtr<Object>(owner.GetInstanceID()), &DelayedDestroyCallback));
        }
        calls->ClearAll();
        // Gone already when the clearing ran the destruction; the next case starts alone.
        if (Derud::GameObject* go = owner.Resolve())
            DestroyObjectHighLevel(go);
    }
    calls->ClearAll();
}

TEST_F(TrailRendererTest, TheStoredFormRoundTripsAndLoadingWithoutAutodestructForgetsTheLongTrail)
{
    TrailRenderer& trail = MakeTrail();
    trail.SetTime(2.5f);
    trail.SetStartWidth(0.25f);
    trail.SetEndWidth(0.75f);
    trail.SetMinVertexDistance(0.5f);
    trail.SetColor(2, ColorRGBA32(1, 2, 3, 4));
    Update();
    MoveTo(trail, Vector3f(3, 0, 0));
    Update();
    ASSERT_TRUE(trail.GetWasLong());
    for (bool swapped : {false, true})
    {
        const sertest::Bytes bytes = swapped ? sertest::WriteToBytes<true>(trail) : sertest::WriteToBytes<false>(trail);
        TrailRenderer& copy = trail;  // reading into the long trail itself must clear the flag
        const size_t end = swapped ? sertest::ReadFromBytes<true>(bytes, copy) : sertest::ReadFromBytes<false>(bytes, copy);
        EXPECT_EQ(bytes.size(), end) << swapped;
        EXPECT_EQ(2.5f, copy.GetTime()) << swapped;
        EXPECT_EQ(0.25f, copy.GetStartWidth()) << swapped;
        EXPECT_EQ(0.75f, copy.GetEndWidth()) << swapped;
        EXPECT_EQ(0.5f, copy.GetMinVertexDistance()) << swapped;
        EXPECT_EQ(ColorRGBA32(1, 2, 3, 4).GetUInt32(), copy.GetColors().keys[2].GetUInt32()) << swapped;
        EXPECT_FALSE(copy.GetWasLong()) << swapped;
        EXPECT_EQ(2u, copy.GetPointCount()) << "points are not stored";
    }
    // With autodestruct set, loading keeps the flag.
    trail.SetAutodestruct(true);
    MoveTo(trail, Vector3f(6, 0, 0));
    Update();
    const sertest::Bytes bytes = sertest::WriteToBytes<false>(trail);
    sertest::ReadFromBytes<false>(bytes, trail);
    EXPECT_TRUE(trail.GetWasLong());
}
} // namespace
