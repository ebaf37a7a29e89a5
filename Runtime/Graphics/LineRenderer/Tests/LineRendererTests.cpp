#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Camera/Core/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/LineRenderer/LineRenderer.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
class LineRendererTest : public camera_test::NullDeviceCameraTest
{
protected:
    void TearDown() override
    {
        Renderer::UpdateAllRenderersInternal(true);
        NullDeviceCameraTest::TearDown();
    }
    LineRenderer& MakeLine(const Vector3f& position = Vector3f(0, 0, 0))
    {
        Derud::GameObject& go = CreateGameObject("Line", "Transform", "LineRenderer", nullptr);
        go.QueryComponent<Transform>()->SetPosition(position);
        return *go.QueryComponent<LineRenderer>();
    }

};

TEST_F(LineRendererTest, ANewLineHasTwoWhitePointsAndIsVisible)
{
    LineRenderer& line = MakeLine();
    EXPECT_EQ(2, line.GetVertexCount());
    EXPECT_TRUE(line.GetUseWorldSpace());
    EXPECT_TRUE(line.GetVisible());
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255).GetUInt32(), line.GetParameters().startColor.GetUInt32());
}

TEST_F(LineRendererTest, SettersReportBadCountsAndIndexes)
{
    LineRenderer& line = MakeLine();
    struct Case
    {
        const char* what;
        void (*act)(LineRenderer&);
        int count;
        const char* message;
    };
    const Case cases[] = {
        {"negative count", [](LineRenderer& l) { l.SetVertexCount(-3); }, 0, "LineRenderer.SetVertexCount: Vertex count can't be set to negative value!"},
        {"three points", [](LineRenderer& l) { l.SetVertexCount(3); }, 3, nullptr},
        {"index equal to the count", [](LineRenderer& l) { l.SetPosition(3, Vector3f(1, 1, 1)); }, 3, "LineRenderer.SetPosition index out of bounds!"},
        {"negative index", [](LineRenderer& l) { l.SetPosition(-1, Vector3f(1, 1, 1)); }, 3, "LineRenderer.SetPosition index out of bounds!"},
        {"more points than the count", [](LineRenderer& l) {
             const Vector3f points[5] = {Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(3, 0, 0), Vector3f(4, 0, 0), Vector3f(5, 0, 0)};
             l.SetPositions(points, 5);
         }, 3, "LineRenderer.SetPosition index out of bounds!"},
    };
    for (const Case& c : cases)
    {
        ScopedLogCapture log;
        c.act(line);
        EXPECT_EQ(c.count, line.GetVertexCount()) << c.what;
        if (c.message != nullptr)
            EXPECT_EQ(1, log.Count(c.message)) << c.what;
        else
            EXPECT_TRUE(log.Text().empty()) << c.what;
        EXPECT_EQ(c.count > 1, line.GetVisible()) << c.what;
    }
    EXPECT_EQ(Vector3f(3, 0, 0), line.GetPositions()[2]);
    line.SetVertexCount(1);
    EXPECT_FALSE(line.GetVisible());
}

TEST_F(LineRendererTest, BoundsComeFromThePointsInTheirOwnSpaceAndIgnoreTheWidth)
{
    LineRenderer& line = MakeLine(Vector3f(10, 0, 0));
    line.SetWidth(50, 50);
    const Vector3f points[2] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0)};
    line.SetPositions(points, 2);
    AABB world, local;
    line.GetWorldAABB(world);
    line.GetLocalAABB(local);
    EXPECT_EQ(Vector3f(1, 0, 0), world.m_Center);
    EXPECT_EQ(Vector3f(1, 0, 0), world.m_Extent);
    EXPECT_EQ(Vector3f(-9, 0, 0), local.m_Center);
    line.SetUseWorldSpace(false);
    line.GetWorldAABB(world);
    line.GetLocalAABB(local);
    EXPECT_EQ(Vector3f(1, 0, 0), local.m_Center);
    EXPECT_EQ(Vector3f(11, 0, 0), world.m_Center);
}

TEST_F(LineRendererTest, GeometryIsBuiltOncePerCameraAndFrame)
{
    Camera& camera = MakeCamera("Camera", Vector3f(0, 0, -10));
    LineRenderer& line = MakeLine();
    BaseRenderer* renderer = &line;
    LineRenderer::RendererCullingOutputReady(&renderer, 1, &camera);
    const DynamicVBOChunkHandle first = line.GetChunkHandle();
    ASSERT_TRUE(m_Device.GetDynamicVBO().IsHandleValid(first));
    LineRenderer::RendererCullingOutputReady(&renderer, 1, &camera);
    EXPECT_EQ(0, std::memcmp(&first, &line.GetChunkHandle(), sizeof(first))) << "the same camera built again";
    // Another camera position builds again.
    Camera& other = MakeCamera("Other", Vector3f(0, 0, -20));
    LineRenderer::RendererCullingOutputReady(&renderer, 1, &other);
    EXPECT_NE(0, std::memcmp(&first, &line.GetChunkHandle(), sizeof(first)));
}

// Older data named the space switch "m_WorldSpace".
TEST_F(LineRendererTest, OlderDataKeepsItsSpaceStoredUnderTheFormerName)
{
    LineRenderer& line = MakeLine();
    line.SetUseWorldSpace(false);
    LineRenderer& copy = MakeLine();
    ASSERT_TRUE(copy.GetUseWorldSpace());
    sertest::ReadWithFieldStoredAs(line, "m_UseWorldSpace", "m_WorldSpace", copy);
    EXPECT_FALSE(copy.GetUseWorldSpace());
}

TEST_F(LineRendererTest, TheStoredFormKeepsPointsWidthsColoursAndSpace)
{
    LineRenderer& line = MakeLine();
    line.SetVertexCount(3);
    line.SetPosition(2, Vector3f(1, 2, 3));
    line.SetWidth(0.2f, 0.4f);
    line.SetColors(ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 0, 0, 1));
    line.SetUseWorldSpace(false);
    for (bool swapped : {false, true})
    {
        const sertest::Bytes bytes = swapped ? sertest::WriteToBytes<true>(line) : sertest::WriteToBytes<false>(line);
        LineRenderer& copy = MakeLine();
        const size_t end = swapped ? sertest::ReadFromBytes<true>(bytes, copy) : sertest::ReadFromBytes<false>(bytes, copy);
        EXPECT_EQ(bytes.size(), end) << swapped;
        EXPECT_EQ(3, copy.GetVertexCount()) << swapped;
        EXPECT_EQ(Vector3f(1, 2, 3), copy.GetPositions()[2]) << swapped;
        EXPECT_EQ(0.4f, copy.GetParameters().endWidth) << swapped;
        EXPECT_EQ(ColorRGBA32(255, 0, 0, 255).GetUInt32(), copy.GetParameters().endColor.GetUInt32()) << swapped;
        EXPECT_FALSE(copy.GetUseWorldSpace()) << swapped;
    }
    // The colour bytes lie r, g, b, a in memory order in both byte orders.
    const sertest::Bytes little = sertest::WriteToBytes<false>(line);
    const sertest::Bytes big = sertest::WriteToBytes<true>(line);
    const uint8_t red[4] = {255, 0, 0, 255};
    EXPECT_EQ(little.size(), big.size());
    EXPECT_EQ(0, std::memcmp(little.data() + little.size() - 8, red, 4));
    EXPECT_EQ(0, std::memcmp(big.data() + big.size() - 8, red, 4));
}
} // namespace
