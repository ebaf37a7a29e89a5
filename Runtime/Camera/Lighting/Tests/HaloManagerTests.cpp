// Light halos: handles, the fade of a halo close to the camera, the strip of one halo, and the
// draw of a camera (jobs of 64 halos, one draw, what the culling mask and replacement renders
// leave out); lights hand their halos over while enabled and active.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Camera/BaseRenderer/RenderNodeQueue.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Lighting/HaloManager.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/Tests/LightSpriteTestSupport.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
using lightsprites::Vertex;

// A new handle is one more than the handle of the last halo in the list, not a running count.
// Deleting 2 leaves 1 and 3, so the next is 4; deleting 3 leaves 1 and 2, so the next is 3 again.
// A handle can therefore come back for a different halo, and a caller must forget it once it has
// deleted its halo.
TEST(HaloManagerHandles, FollowTheLastHaloOfTheList)
{
    struct Case
    {
        int deleted;
        int expectedNew;
    };
    for (const Case c : {Case{2, 4}, Case{3, 3}, Case{1, 4}})
    {
        HaloManager manager;
        EXPECT_EQ(1, manager.AddHalo());
        EXPECT_EQ(2, manager.AddHalo());
        EXPECT_EQ(3, manager.AddHalo());
        manager.DeleteHalo(c.deleted);
        EXPECT_EQ(c.expectedNew, manager.AddHalo()) << "after deleting " << c.deleted;
        ASSERT_EQ(3u, manager.GetHalos().size());
        // Order of the rest is kept.
        EXPECT_LT(manager.GetHalos()[0].handle, manager.GetHalos()[1].handle);
    }
    HaloManager manager;
    const int handle = manager.AddHalo();
    // Handle 7 was not handed out here, so neither call may touch the one halo. The values written
    // differ from the defaults checked below (opaque black, size 1, layer mask 1), so a stray
    // write would show.
    manager.UpdateHalo(7, Vector3f(1, 2, 3), ColorRGBA32(1, 2, 3, 4), 9.0f, 8);
    manager.DeleteHalo(7);
    ASSERT_EQ(1u, manager.GetHalos().size());
    const HaloManager::Halo& halo = manager.GetHalos()[0];
    EXPECT_EQ(handle, halo.handle);
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 255), halo.color) << "unknown handles change nothing";
    EXPECT_EQ(1.0f, halo.size);
    EXPECT_EQ(1u, halo.layers);
}

// The fade multiplies a channel by a factor f and shifts the product right by 8. At 1.99 sizes 255
// x 253 = 64515, which shifts down to 252; at one size f is 1 and 255 >> 8 gives 0. From two sizes
// on the colour must come out untouched, which a factor of 255 would miss, giving 254.
TEST(HaloVertices, FadeInBetweenOneAndTwoSizesFromTheCamera)
{
    struct Case
    {
        float distanceInSizes;
        uint8_t expected;  // of a 255 channel
    };
    // f = 1 at r, 129 at 1.5 r (so 255 x 129 >> 8 = 128), the colour unchanged from 2 r on.
    for (const Case c : {Case{1.0f, 0}, Case{1.5f, 128}, Case{1.99f, 252} /* f = 253 */, Case{2.0f, 255}, Case{5.0f, 255}})
    {
        HaloManager::Halo halo;
        halo.size = 2.0f;
        // Camera space looks down -z, so a halo in front has a negative z: 1.5 sizes of a size 2
        // halo is z = -3.
        halo.viewPosition = Vector3f(0, 0, -c.distanceInSizes * halo.size);
        halo.color = ColorRGBA32(255, 255, 255, 255);
        Vertex v[21];
        HaloManager::WriteHaloVertices(halo, v);
        // Alpha fades together with red, green and blue, and the 21 vertices share one colour.
        for (const Vertex& vertex : v)
            ASSERT_EQ(ColorRGBA32(c.expected, c.expected, c.expected, c.expected), vertex.color) << c.distanceInSizes;
    }
}

// The strip returns to the centre C between rim points, so the real triangles are L C BL, BL C B
// and so on round to TL C L: eight of them, starting at the even indices 2 to 16 and so wound the
// same way. The triples between them use C twice and have no area. The doubled C at both ends lets
// the next halo's strip follow in the same draw without a visible triangle in between.
TEST(HaloVertices, OneStripOfEightFanTrianglesJoinedByDegenerateEnds)
{
    HaloManager::Halo halo;
    halo.size = 1.0f;
    // About 37 sizes from the camera, well past the two sizes where the fade ends, so the colour
    // can be compared unchanged.
    halo.viewPosition = Vector3f(10, 20, -30);
    halo.color = ColorRGBA32(10, 20, 30, 40);
    Vertex v[21];
    HaloManager::WriteHaloVertices(halo, v);
    struct Expected
    {
        float x, y, z, u, v;
    };
    // At size 1 the centre stands 0.333 nearer the camera than the rim, which makes the halo a
    // shallow pyramid. The rim lies one size from the centre on both axes, so the halo is two
    // sizes wide, with u running left to right and v bottom to top.
    const Expected C{10, 20, -30 + 0.333f, 0.5f, 0.5f};
    const Expected L{9, 20, -30, 0, 0.5f}, BL{9, 19, -30, 0, 0}, B{10, 19, -30, 0.5f, 0}, BR{11, 19, -30, 1, 0},
        R{11, 20, -30, 1, 0.5f}, TR{11, 21, -30, 1, 1}, T{10, 21, -30, 0.5f, 1}, TL{9, 21, -30, 0, 1};
    const Expected strip[21] = {C, C, L, C, BL, C, B, C, BR, C, R, C, TR, C, T, C, TL, C, L, C, C};
    for (int i = 0; i < 21; ++i)
    {
        EXPECT_FLOAT_EQ(strip[i].x, v[i].x) << i;
        EXPECT_FLOAT_EQ(strip[i].y, v[i].y) << i;
        EXPECT_FLOAT_EQ(strip[i].z, v[i].z) << i;
        EXPECT_EQ(strip[i].u, v[i].u) << i;
        EXPECT_EQ(strip[i].v, v[i].v) << i;
        EXPECT_EQ(halo.color, v[i].color) << i;
    }
}

// Fixture for draws through m_Manager, a manager of the test's own that is separate from the one
// GetHaloManager returns. The base fixture supplies the recording device, the camera and the
// shader.
class HaloDrawTest : public spritetest::SpriteTest
{
protected:
    HaloDrawTest() { SetHaloShaderForTests(m_Shader); }
    // This body runs before the base fixture is torn down, so the halo shader override is cleared
    // while the base's members still exist.
    ~HaloDrawTest() override { SetHaloShaderForTests(nullptr); }

    void Draw(const CullResults& results)
    {
        ShaderPassContext context;
        m_Manager.RenderRenderable(results, context);
    }
    // A halo of size 1 at depth 10 in front of the camera (which looks down +z from the origin).
    void AddHalos(int count, uint32_t layers = 1)
    {
        // AddHalo supplies the handle that UpdateHalo then fills in. Steps of 0.01 in x keep 65
        // halos within 0.64 of the view axis, so their distance from the camera stays near 10.
        for (int i = 0; i < count; ++i)
            m_Manager.UpdateHalo(m_Manager.AddHalo(), Vector3f(0.01f * i, 0, 10), ColorRGBA32(255, 255, 255, 255), 1.0f, layers);
    }

    HaloManager m_Manager;
};

// Jobs take up to 64 halos of 21 vertices: 64 x 21 = 1344 for the first job and 21 for the one
// halo left over. Both write into the same batch, so a single draw covers 1344 + 21 = 1365
// vertices.
TEST_F(HaloDrawTest, SixtyFiveHalosAreTwoJobsAndOneDraw)
{
    ASSERT_NE(nullptr, GetRenderManagerPtr());
    AddHalos(65);
    CullResults results;
    Draw(results);
    ASSERT_EQ(1u, m_Device.batches.size());
    EXPECT_EQ(kPrimitiveTriangleStrip, m_Device.batches[0].topology);
    EXPECT_EQ((std::vector<uint32_t>{1344, 21}), m_Device.batches[0].jobVertices);
    ASSERT_EQ(1u, DrawCount());
    EXPECT_EQ(1365u, m_Device.vbo->draws[0].vertexCount);
    EXPECT_EQ(0u, m_Device.vbo->draws[0].firstVertex);
    // The strip is drawn without indices, so the degenerate ends alone keep neighbouring halos
    // apart.
    EXPECT_EQ(0u, m_Device.vbo->draws[0].indexCount);
    // A vertex takes 24 bytes; the count proves that the two jobs filled the batch without a gap
    // or an overlap in its size.
    ASSERT_EQ(1365u * 24u, m_Device.batches[0].vertices.size());
    // The 65th halo's centre is the last vertex, in camera space (the camera looks down -z).
    EXPECT_NEAR(-10.0f + 0.333f, m_Device.VertexAt(m_Device.batches[0], 1364)->z, 1e-4f);
    // Vertices are already in camera space, so the draw needs a view matrix of its own and must
    // put the caller's back afterwards.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Matrix4x4f::identity[i], m_Device.GetViewMatrix()[i]) << "restored as it was, " << i;
}

TEST_F(HaloDrawTest, WhatIsNotDrawn)
{
    ASSERT_NE(nullptr, GetRenderManagerPtr());
    // Each row has one reason to be left out and leaves the other conditions open, so a failure
    // names the rule that broke.
    struct Case
    {
        const char* what;
        uint32_t layers;
        uint32_t cullingMask;
        bool replacement;
        float depth;
    };
    for (const Case c : {Case{"layer the camera does not see", 1u << 4, ~(1u << 4), false, 10.0f},
                         Case{"replacement render", 1, ~0u, true, 10.0f},
                         Case{"less than its size in front", 1, ~0u, false, 0.5f},
                         Case{"behind the camera", 1, ~0u, false, -5.0f}})
    {
        // A fresh manager per case keeps the halos of earlier rows out of this one.
        HaloManager manager;
        manager.UpdateHalo(manager.AddHalo(), Vector3f(0, 0, c.depth), ColorRGBA32(255, 255, 255, 255), 1.0f, c.layers);
        m_Camera->SetCullingMask(c.cullingMask);
        CullResults results;
        // A non-null replacement shader is what marks the render as a replacement; which shader it
        // is plays no part here.
        if (c.replacement)
            results.shaderReplaceData.replacementShader = m_Shader;
        ShaderPassContext context;
        manager.RenderRenderable(results, context);
        // With nothing to draw, no batch may be begun either, not merely an empty one drawn.
        EXPECT_TRUE(m_Device.batches.empty()) << c.what;
        EXPECT_EQ(0u, DrawCount()) << c.what;
    }
    // A halo of size 0 in front of the camera is still drawn (onto its centre).
    m_Camera->SetCullingMask(~0u);
    // At size 0 both fade distances are 0 as well, so a halo at depth 10 lies beyond them and
    // passes the distance test.
    m_Manager.UpdateHalo(m_Manager.AddHalo(), Vector3f(0, 0, 10), ColorRGBA32(255, 255, 255, 255), 0.0f, 1);
    CullResults results;
    Draw(results);
    EXPECT_EQ(1u, DrawCount());
}

TEST_F(HaloDrawTest, TheManagerLivesWithTheRenderManagerAtQueue3000)
{
    HaloManager* halos = GetHaloManager();
    ASSERT_NE(nullptr, halos);
    // Stays -1 when the manager is not among the renderables, which tells a missing registration
    // from a wrong queue.
    int queue = -1;
    for (const auto& entry : GetRenderManager().GetRenderables())
        if (entry.second == halos)
            queue = entry.first;
    EXPECT_EQ(3000, queue);
}

// As a render node the manager stands for itself: the node's renderable draws the halos.
TEST_F(HaloDrawTest, ItsRenderNodeDrawsTheHalos)
{
    AddHalos(2);
    RenderNodeQueue queue;
    // A node is added first so that the returned index must be 1; an index of 0 could also be a
    // default.
    queue.AddNode();
    // The call and the address check below both go through the base class, as a render queue would
    // see the manager.
    Renderable& renderable = m_Manager;
    const int index = renderable.AddAsRenderNode(queue, 3000);
    ASSERT_EQ(1, index);
    const RenderNode& node = queue.GetNode(index);
    EXPECT_EQ(3000, node.callerValue1);
    EXPECT_EQ(1, node.customRender);
    EXPECT_EQ(nullptr, node.renderer);
    ASSERT_EQ(&renderable, node.renderable);
    CullResults results;
    ShaderPassContext context;
    node.renderable->RenderRenderable(results, context);
    ASSERT_EQ(1u, DrawCount());
    // Two halos of 21 vertices.
    EXPECT_EQ(42u, m_Device.vbo->draws[0].vertexCount);
}

TEST_F(HaloDrawTest, LightsHandTheirHaloOverWhileEnabledAndActive)
{
    HaloManager* halos = GetHaloManager();
    ASSERT_NE(nullptr, halos);
    Derud::GameObject& go = CreateGameObject("Light", "Transform", "Light", nullptr);
    go.QueryComponent<Transform>()->SetPosition(Vector3f(1, 2, 3));
    Light& light = *go.QueryComponent<Light>();
    light.SetRange(4.0f);
    EXPECT_EQ(0, light.GetHaloHandle()) << "no halo wanted";
    // Light data is reference counted and may be shared, so the light gets its own copy before a
    // field is written directly.
    light.UnshareLightData();
    light.GetLightData().m_DrawHalo = true;
    // Writing the flag straight into the data bypasses the light's setters, so the halo has to be
    // set up by hand.
    light.SetupHalo();
    ASSERT_NE(0, light.GetHaloHandle());
    ASSERT_EQ(1u, halos->GetHalos().size());
    const HaloManager::Halo& halo = halos->GetHalos()[0];
    EXPECT_EQ(Vector3f(1, 2, 3), halo.position);
    EXPECT_FLOAT_EQ(0.5f * 4.0f, halo.size) << "halo strength x range";
    // White x intensity 1 x the default strength 0.5 in gamma (0.7354): 188.
    EXPECT_EQ(ColorRGBA32(188, 188, 188, 188), halo.color);
    // Disabling the light deletes its halo and resets the handle to 0, the value that stands for
    // no halo.
    light.SetEnabled(false);
    EXPECT_EQ(0, light.GetHaloHandle());
    EXPECT_TRUE(halos->GetHalos().empty());
}

// Converting a float outside the integer's range is undefined in C++, so the value has to be
// limited first. NaN becomes 0, the infinities go to the nearest end, and 3e38 would overflow if
// it were scaled by 255 before being limited. 0.5 x 255 = 127.5 rounds up to 128.
TEST(HaloColours, EveryFloatQuantisesToAByte)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(ColorRGBA32(0, 255, 0, 128), lightsprites::Quantise(ColorRGBAf(nan, inf, -inf, 0.5f)));
    EXPECT_EQ(ColorRGBA32(0, 255, 255, 0), lightsprites::Quantise(ColorRGBAf(-nan, 3e38f, 1.0f, -0.0f)));
}

// Where `bytes` holds `marker` once, it holds `value` after; false when it is not there once.
bool ReplaceFloat(sertest::Bytes& bytes, float marker, float value)
{
    // SIZE_MAX stands for not found yet, since no match can start there.
    size_t found = SIZE_MAX;
    // The step is one byte because the value's alignment in the stored form is not assumed.
    // Writing the bound as at + 4 avoids the wrap that size() - 4 would have on a buffer shorter
    // than four bytes.
    for (size_t at = 0; at + 4 <= bytes.size(); ++at)
        if (std::memcmp(&bytes[at], &marker, 4) == 0)
        {
            // A second match makes the target ambiguous; returning here leaves the bytes
            // untouched, as writing waits until the scan is over.
            if (found != SIZE_MAX)
                return false;
            found = at;
        }
    if (found == SIZE_MAX)
        return false;
    std::memcpy(&bytes[found], &value, 4);
    return true;
}

TEST_F(HaloDrawTest, AStoredHaloLightWithOneValueNotFiniteLoadsWithTheDefaultAndAWarning)
{
    HaloManager* halos = GetHaloManager();
    ASSERT_NE(nullptr, halos);
    // Red, blue and the intensity serve as search markers in the stored bytes, so each must occur
    // there exactly once, or ReplaceFloat fails the test.
    const ColorRGBAf stored(0.3125f, 0.5f, 0.75f, 1.0f);
    const float storedIntensity = 1.0625f;
    Derud::GameObject& lamp = CreateGameObject("Lamp", "Transform", "Light", nullptr);
    Light& light = *lamp.QueryComponent<Light>();
    light.SetColor(stored);
    light.SetIntensity(storedIntensity);
    light.UnshareLightData();
    light.GetLightData().m_DrawHalo = true;
    light.SetupHalo();
    // The stored form names its game object: each damaged copy is read back into this light.
    const sertest::Stored form = sertest::StoreNative(light, "Light");
    ASSERT_EQ(1u, halos->GetHalos().size());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float strength = LinearToGammaSpace(0.5f);  // no render settings: the default strength
    // One bad channel resets the whole colour to white but keeps the stored intensity; a bad
    // intensity becomes 1 and keeps the stored colour. With strength about 0.7354 a white channel
    // becomes 1.0625 x 0.7354 = 0.781, quantised to 199, while the stored red becomes 0.3125 x
    // 0.7354 = 0.230, quantised to 59.
    const struct
    {
        const char* what;
        float marker, value;
        const char* warning;
        ColorRGBAf haloColor;
    } cases[] = {
        {"red NaN", stored.r, nan, "Light: stored m_Color is not finite; it was reset to white",
         ColorRGBAf(1, 1, 1, 1) * (storedIntensity * strength)},
        {"blue infinite", stored.b, -inf, "Light: stored m_Color is not finite; it was reset to white",
         ColorRGBAf(1, 1, 1, 1) * (storedIntensity * strength)},
        {"intensity NaN", storedIntensity, nan, "Light: stored m_Intensity is not finite; it was reset to 1", stored * strength},
        {"intensity infinite", storedIntensity, inf, "Light: stored m_Intensity is not finite; it was reset to 1", stored * strength},
    };
    for (const auto& c : cases)
    {
        // Damage goes into a copy, so each case starts from the intact form with one bad value.
        sertest::Bytes bytes = form.bytes;
        ASSERT_TRUE(ReplaceFloat(bytes, c.marker, c.value)) << c.what;
        ScopedLogCapture log;
        // What a level's load does with the object: read, check, awaken.
        sertest::ReadSafe(form.tree, bytes, light, "Light");
        // The check must come before the awakening, which sets the halo up from the values it
        // finds.
        light.CheckConsistency();
        light.AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(1, log.Count(c.warning)) << c.what << ": " << log.Text();
        const SharedLightData& d = light.GetLightData();
        EXPECT_TRUE(std::isfinite(d.m_Color.r) && std::isfinite(d.m_Color.g) && std::isfinite(d.m_Color.b) && std::isfinite(d.m_Color.a))
            << c.what;
        EXPECT_TRUE(std::isfinite(d.m_Intensity)) << c.what;
        // Loading into a light that already has a halo must not leave a second one behind.
        ASSERT_EQ(1u, halos->GetHalos().size()) << c.what;
        EXPECT_EQ(lightsprites::Quantise(c.haloColor), halos->GetHalos()[0].color) << c.what;
    }
    DestroyObjectHighLevel(&lamp);
}
}
