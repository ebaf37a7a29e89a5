// Lens flares: slots and visibility lists, the visibility update (screen bounds, far clip,
// occlusion, fading), the lens flare component's state, the element quads and texture cells,
// and the draw walk (texture runs, visibility 0, the 64-element limit).
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/WorldPlaying.h"
#include "Runtime/Camera/Lighting/Flare.h"
#include "Runtime/Camera/Lighting/FlareManager.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightSprites.h"
#include "Runtime/Camera/Lighting/Tests/LightSpriteTestSupport.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
using lightsprites::Vertex;

// Reports a hit for every ray whose layer mask includes the blocking layer.
class BlockingRaycast : public IRaycast
{
public:
    explicit BlockingRaycast(int layer) : m_Layer(layer) {}
    bool Raycast(const Ray& ray, float distance, int layerMask, int, RaycastHit&) override
    {
        // Recorded before the mask is tested, so the last ray can be read back for a miss as well;
        // the hit record is left unfilled.
        lastDistance = distance;
        lastDirection = ray.GetDirection();
        return (layerMask & (1 << m_Layer)) != 0;
    }
    float lastDistance = 0.0f;
    Vector3f lastDirection;

private:
    int m_Layer;
};

// Swaps the global raycast interface for one scope and puts the earlier one back, so nothing leaks
// into the next test. It does not own the pointer, which must outlive the scope.
struct ScopedRaycast
{
    explicit ScopedRaycast(IRaycast* raycast) : previous(GetRaycastInterface()) { SetRaycastInterface(raycast); }
    ~ScopedRaycast() { SetRaycastInterface(previous); }
    IRaycast* previous;
};

// Sets the flare shader before a test and afterwards undoes the global state a test can touch: the
// manager, that shader and the playing flag.
class FlareTest : public spritetest::SpriteTest
{
protected:
    FlareTest() : m_WasPlaying(IsWorldPlaying()) { SetFlareShaderForTests(m_Shader); }
    ~FlareTest() override
    {
        // A derived destructor runs before its base's, so the manager goes while the camera and
        // device of SpriteTest still exist.
        CleanupFlareManager();
        SetFlareShaderForTests(nullptr);
        SetIsWorldPlaying(m_WasPlaying);
    }

    Flare& MakeFlare(Texture* texture, int elements = 1, int layout = 0)
    {
        Flare* flare = CreateObjectFromCode<Flare>();
        flare->Reset();
        flare->SetTexture(texture);
        flare->SetTextureLayout(layout);
        // The elements keep their defaults; the drawing tests rely on their number, since each
        // element becomes one quad of four vertices.
        flare->SetElements(std::vector<Flare::FlareElement>(elements));
        return *flare;
    }
    // A point flare straight ahead of the camera (which sits at the origin looking down +z).
    int AddPointFlare(Flare* flare, const Vector3f& position = Vector3f(0, 0, 10), float brightness = 1.0f)
    {
        FlareManager& manager = GetFlareManager();
        const int handle = manager.AddFlare();
        // Fade speed 3 and ignored layers 6, which is bits 1 and 2: a ray can still hit layer 0.
        manager.UpdateFlare(handle, flare, position, false, brightness, ColorRGBAf(1, 1, 1, 1), 3.0f, 6u);
        return handle;
    }
    // The camera must have been added, or there is no list to read.
    float VisibilityOf(int handle) const { return (*GetFlareManager().GetVisibility(*m_Camera))[handle]; }

    bool m_WasPlaying;
};

TEST_F(FlareTest, SlotsAreReusedWithTheirVisibilityReset)
{
    FlareManager& manager = GetFlareManager();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i, manager.AddFlare());
    manager.AddCamera(*m_Camera);
    EXPECT_EQ((std::vector<float>{0, 0, 0}), *manager.GetVisibility(*m_Camera)) << "a camera added after three flares";
    SetIsWorldPlaying(false);
    manager.Update();  // snaps every on-screen slot in
    manager.DeleteFlare(1);
    EXPECT_FALSE(manager.GetFlares()[1].used);
    EXPECT_EQ(1, manager.AddFlare());
    // Slot 1 had an earlier owner, whose visibility must not carry over to the new flare.
    EXPECT_EQ(0.0f, (*manager.GetVisibility(*m_Camera))[1]);
    manager.AddCamera(*m_Camera);
    EXPECT_EQ((std::vector<float>{0, 0, 0}), *manager.GetVisibility(*m_Camera)) << "adding again resets";
    // No slot is free now, so the array grows, and the camera's list grows with it.
    EXPECT_EQ(3, manager.AddFlare());
    EXPECT_EQ(4u, manager.GetVisibility(*m_Camera)->size());
    const FlareManager::FlareEntry& fresh = manager.GetFlares()[3];
    // A fresh slot ignores all 32 layers until an update gives it a mask, so nothing can occlude
    // it.
    EXPECT_EQ(0xFFFFFFFFu, fresh.ignoreLayers);
    EXPECT_EQ(3.0f, fresh.fadeSpeed);
    EXPECT_EQ(0, fresh.flare);
    manager.RemoveCamera(*m_Camera);
    EXPECT_EQ(nullptr, manager.GetVisibility(*m_Camera));
}

TEST_F(FlareTest, TargetOfOneSlot)
{
    struct Case
    {
        const char* what;
        // Viewport x and y run from 0 to 1 with both edges counted as outside; z is compared with
        // the far clip, where equal is already too far.
        Vector3f viewport;
        bool infinite;
        bool occluded;
        float expected;  // after one step of 1 from 0
    };
    const Case cases[] = {
        {"centre", Vector3f(0.5f, 0.5f, 10), false, false, 1.0f},
        {"left edge is off screen", Vector3f(0.0f, 0.5f, 10), false, false, 0.0f},
        {"right edge", Vector3f(1.0f, 0.5f, 10), false, false, 0.0f},
        {"bottom edge", Vector3f(0.5f, 0.0f, 10), false, false, 0.0f},
        {"top edge", Vector3f(0.5f, 1.0f, 10), false, false, 0.0f},
        {"at the far clip", Vector3f(0.5f, 0.5f, 100), false, false, 0.0f},
        {"beyond the far clip, infinite", Vector3f(0.5f, 0.5f, 5000), true, false, 1.0f},
        {"behind the camera is not tested against z", Vector3f(0.5f, 0.5f, -3), false, false, 1.0f},
        {"occluded", Vector3f(0.5f, 0.5f, 10), false, true, 0.0f},
    };
    BlockingRaycast blocker(0);
    BlockingRaycast notBlocking(1);  // layer 1 is among the ignored layers
    for (const Case& c : cases)
    {
        ScopedRaycast scoped(c.occluded ? &blocker : &notBlocking);
        FlareManager::FlareEntry entry;
        // For an infinite flare the position is the light's direction, so (0, 0, -1) shows the
        // flare along +z, in front of the camera.
        entry.position = c.infinite ? Vector3f(0, 0, -1) : Vector3f(0, 0, 10);
        entry.infinite = c.infinite;
        entry.fadeSpeed = 1.0f;
        entry.ignoreLayers = 6;
        float visibility = 0.0f;
        // Each call gets a block of its own, which the test neither frees nor touches again once
        // the update function has it.
        auto* data = static_cast<FlareManager::UpdateData*>(lightsprites::AllocateJobBlock(sizeof(FlareManager::UpdateData)));
        data->count = 1;
        // The slot points at the local entry and visibility, so both have to live until the call
        // returns; the result is read from visibility.
        data->slots[0] = {&entry, &visibility, c.viewport};
        data->farClip = 100.0f;
        data->cameraPosition = Vector3f(0, 0, 0);
        // Step 1 at fade speed 1 reaches the target in one call, so the visibility shows the
        // target itself.
        data->step = 1.0f;
        FlareManager::UpdateFunction(data);
        EXPECT_EQ(c.expected, visibility) << c.what;
        if (c.occluded)
        {
            EXPECT_FLOAT_EQ(10.0f, blocker.lastDistance);
            EXPECT_EQ(Vector3f(0, 0, 1), blocker.lastDirection);
        }
    }
    // An infinite flare casts 10000 along the opposite of its light's direction.
    ScopedRaycast scoped(&blocker);
    FlareManager::FlareEntry entry;
    entry.position = Vector3f(0, 0, -1);
    entry.infinite = true;
    entry.ignoreLayers = 0;
    float visibility = 1.0f;
    auto* data = static_cast<FlareManager::UpdateData*>(lightsprites::AllocateJobBlock(sizeof(FlareManager::UpdateData)));
    *data = FlareManager::UpdateData();
    data->count = 1;
    data->slots[0] = {&entry, &visibility, Vector3f(0.5f, 0.5f, 1)};
    // With the default fade speed of 3 the loss is 0.1 x 3 x 0.5 = 0.15.
    data->step = 0.1f;
    FlareManager::UpdateFunction(data);
    EXPECT_EQ(10000.0f, blocker.lastDistance);
    EXPECT_EQ(Vector3f(0, 0, 1), blocker.lastDirection);
    EXPECT_FLOAT_EQ(0.85f, visibility) << "fades out at half the fade-in rate";
}

TEST_F(FlareTest, FadesInAndOutWithTheFrameTime)
{
    FlareManager::FlareEntry entry;
    entry.position = Vector3f(0, 0, 10);
    entry.fadeSpeed = 3.0f;
    entry.ignoreLayers = 0;
    BlockingRaycast blocker(0);
    BlockingRaycast never(1);
    // Runs one update of 0.1 on the caller's visibility, so a row of calls carries the fade on;
    // hidden picks which raycast is in place.
    auto step = [&](float& visibility, bool hidden) {
        ScopedRaycast scoped(hidden ? &blocker : &never);
        auto* data = static_cast<FlareManager::UpdateData*>(lightsprites::AllocateJobBlock(sizeof(FlareManager::UpdateData)));
        *data = FlareManager::UpdateData();
        data->count = 1;
        data->slots[0] = {&entry, &visibility, Vector3f(0.5f, 0.5f, 10)};
        data->farClip = 100.0f;
        data->step = 0.1f;
        FlareManager::UpdateFunction(data);
        return visibility;
    };
    entry.ignoreLayers = ~1u;  // layer 0 occludes when the blocker is in place
    float v = 0.0f;
    // Each step adds 0.1 x 3 = 0.3; the fourth would reach 1.2 and is held at 1.
    for (const float expected : {0.3f, 0.6f, 0.9f, 1.0f})
        EXPECT_NEAR(expected, step(v, false), 1e-6f);
    for (const float expected : {0.85f, 0.7f})
        EXPECT_NEAR(expected, step(v, true), 1e-6f);
}

TEST_F(FlareTest, WhileNotPlayingAnUpdateSnapsTheFlare)
{
    SetIsWorldPlaying(false);
    FlareManager& manager = GetFlareManager();
    const int onScreen = AddPointFlare(nullptr);
    // At depth 10, 50 to the side is off screen; the third flare is on the view axis, so distance
    // alone can hide it.
    const int offScreen = AddPointFlare(nullptr, Vector3f(50, 0, 10));
    const int farAway = AddPointFlare(nullptr, Vector3f(0, 0, 150));
    manager.AddCamera(*m_Camera);
    manager.Update();
    EXPECT_EQ(1.0f, VisibilityOf(onScreen));
    EXPECT_EQ(0.0f, VisibilityOf(offScreen));
    EXPECT_EQ(0.0f, VisibilityOf(farAway));
    // The slot keeps its visibility of 1 across the move, so the next update has to fade it out
    // rather than start at 0.
    manager.UpdateFlare(onScreen, nullptr, Vector3f(0, 50, 10), false, 1.0f, ColorRGBAf(), 3.0f, 6u);
    manager.Update();
    EXPECT_EQ(0.0f, VisibilityOf(onScreen)) << "3 x 0.5 takes it fully out";
    // Twelve slots: two jobs of at most ten.
    for (int i = 0; i < 9; ++i)
        AddPointFlare(nullptr);
    // Nine more flares fill slots 3 to 11; slots 10 and 11 fall to the second job, so its results
    // are checked as well.
    manager.Update();
    for (int i = 3; i < 12; ++i)
        EXPECT_EQ(1.0f, VisibilityOf(i)) << i;
}

TEST_F(FlareTest, LensFlareComponentPushesItsState)
{
    Derud::GameObject& go = CreateGameObject("Flare", "Transform", "LensFlare", nullptr);
    LensFlare& lens = *go.QueryComponent<LensFlare>();
    ASSERT_NE(-1, lens.GetHandle());
    Flare& asset = MakeFlare(nullptr);
    Transform& transform = *go.QueryComponent<Transform>();
    transform.SetPosition(Vector3f(1, 2, 3));
    lens.SetFlare(&asset);
    lens.SetBrightness(0.5f);
    lens.SetColor(ColorRGBAf(1, 0, 0, 1));
    // The test calls no update between the setters and these reads, so the component has to push
    // its state to the manager itself.
    const FlareManager::FlareEntry& entry = GetFlareManager().GetFlares()[lens.GetHandle()];
    EXPECT_EQ(asset.GetInstanceID(), entry.flare);
    EXPECT_EQ(Vector3f(1, 2, 3), entry.position);
    EXPECT_FALSE(entry.infinite);
    EXPECT_EQ(0.5f, entry.brightness);
    EXPECT_EQ(ColorRGBAf(1, 0, 0, 1), entry.color);
    EXPECT_EQ(6u, entry.ignoreLayers);

    // Directional on an object turned 90 degrees about y: the light travels along +x, so the
    // flare shows towards -x.
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f));
    // Set after the rotation. The position becomes the turned forward axis, +z to +x, in place of
    // the point (1, 2, 3).
    lens.SetDirectional(true);
    const FlareManager::FlareEntry& turned = GetFlareManager().GetFlares()[lens.GetHandle()];
    EXPECT_TRUE(turned.infinite);
    EXPECT_NEAR(1.0f, turned.position.x, 1e-5f);
    EXPECT_NEAR(0.0f, turned.position.z, 1e-5f);

    // A reset component takes the defaults, its flare asset gone too.
    lens.Reset();
    EXPECT_EQ(nullptr, lens.GetFlare());
    EXPECT_EQ(1.0f, lens.GetBrightness());
    lens.SetFlare(&asset);

    // Kept because disabling sets the component's handle to -1, and the freed slot is looked up by
    // its old number.
    const int handle = lens.GetHandle();
    lens.SetEnabled(false);
    EXPECT_EQ(-1, lens.GetHandle());
    EXPECT_FALSE(GetFlareManager().GetFlares()[handle].used);
}

TEST_F(FlareTest, FlareLayerGivesItsCameraAVisibilityList)
{
    Derud::GameObject& go = CreateGameObject("FlareCamera", "Transform", "Camera", "FlareLayer", nullptr);
    Camera& camera = *go.QueryComponent<Camera>();
    ASSERT_NE(nullptr, GetFlareManager().GetVisibility(camera));
    // The list belongs to the enabled FlareLayer, not to the camera, which stays as it is.
    go.QueryComponent<FlareLayer>()->SetEnabled(false);
    EXPECT_EQ(nullptr, GetFlareManager().GetVisibility(camera));
}

TEST_F(FlareTest, LightWithAFlareAssetRegistersIt)
{
    Flare& asset = MakeFlare(nullptr);
    Derud::GameObject& go = CreateGameObject("Sun", "Transform", "Light", nullptr);
    Light& light = *go.QueryComponent<Light>();
    light.SetType(kLightDirectional);
    EXPECT_EQ(-1, light.GetFlareHandle());
    light.SetIntensity(2.0f);
    light.SetFlare(&asset);
    ASSERT_NE(-1, light.GetFlareHandle());
    const FlareManager::FlareEntry& entry = GetFlareManager().GetFlares()[light.GetFlareHandle()];
    EXPECT_TRUE(entry.infinite);
    EXPECT_EQ(Vector3f(0, 0, 1), entry.position);
    // The colour is scaled by the intensity in all four channels, alpha too, and may pass 1.
    EXPECT_EQ(ColorRGBAf(2, 2, 2, 2), entry.color);
    EXPECT_EQ(6u, entry.ignoreLayers);
    light.SetFlare(nullptr);
    EXPECT_EQ(-1, light.GetFlareHandle());
}

TEST(FlareImages, CellsOfEachLayout)
{
    struct Case
    {
        int layout;
        unsigned image;
        float uMin, uMax, vMin, vMax;
    };
    const float h = 0.01f;
    // From layout 2 on the cases form a square grid of layout - 1 cells across, numbered row by
    // row from the top left and inset by h on all sides. Layout 5, image 5 is column 1, row 1 of 4
    // x 4, hence u 0.25 to 0.5 and v 0.5 to 0.75. Layouts 0 and 1 have cells of mixed sizes
    // instead.
    const Case cases[] = {
        {0, 0, h, 1 - h, 0.5f + h, 1 - h},                 // insets on all four sides
        {0, 1, h, 0.5f - h, 0.25f + h, 0.5f - h},
        {0, 4, 0.5f + h, 1 - h, h, 0.25f - h},
        {1, 0, 0, 1 - h, 0.5f + h, 1},                      // none on the left and top
        {1, 1, 0, 0.5f - h, 0.25f + h, 0.5f},
        {1, 2, 0, 0.5f - h, h, 0.25f},
        {1, 3, 0.5f + h, 0.75f - h, 0.375f + h, 0.5f - h},
        {1, 10, 0.75f + h, 1 - h, h, 0.125f - h},
        {2, 0, h, 1 - h, h, 1 - h},
        {3, 3, 0.5f + h, 1 - h, h, 0.5f - h},
        {5, 5, 0.25f + h, 0.5f - h, 0.5f + h, 0.75f - h},
        {3, 4, h, 0.5f - h, -0.5f + h, -h},                 // beyond the grid: outside the unit square
    };
    for (const Case& c : cases)
    {
        float r[4];
        FlareManager::ImageRect(c.layout, c.image, h, h, r);
        EXPECT_FLOAT_EQ(c.uMin, r[0]) << c.layout << " " << c.image;
        EXPECT_FLOAT_EQ(c.uMax, r[1]) << c.layout << " " << c.image;
        EXPECT_FLOAT_EQ(c.vMin, r[2]) << c.layout << " " << c.image;
        EXPECT_FLOAT_EQ(c.vMax, r[3]) << c.layout << " " << c.image;
    }
}

TEST(FlareQuads, PlacementSizeAndColour)
{
    FlareManager::GeometryJob::Place place;
    place.element = Flare::FlareElement();
    place.element.m_Color = ColorRGBAf(1, 1, 1, 1);
    place.element.m_Size = 10.0f;
    place.brightness = 0.5f;
    place.color = ColorRGBAf(1, 1, 1, 1);
    place.layout = 2;
    place.position = Vector3f(2, 1, -10);
    place.halfTexelX = place.halfTexelY = 0.0f;
    Vertex v[4];

    struct Case
    {
        float position;
        float cx, cy;
    };
    // The element sits at (1 - position) times the flare's x and y: 0 is the flare itself, 1 the
    // centre of the view, 2 the mirror image (-2, -1). The depth stays the same.
    for (const Case c : {Case{0, 2, 1}, Case{1, 0, 0}, Case{2, -2, -1}})
    {
        place.element.m_Position = c.position;
        FlareManager::WriteElementQuad(place, v);
        // Vertices 0 and 2 are opposite corners, so their mean is the quad's centre.
        EXPECT_FLOAT_EQ(c.cx, (v[0].x + v[2].x) * 0.5f) << c.position;
        EXPECT_FLOAT_EQ(c.cy, (v[0].y + v[2].y) * 0.5f) << c.position;
        EXPECT_EQ(-10.0f, v[0].z);
    }
    // s = 0.01 x 10 x -10 x 0.5 (zoom) = -0.5: upright, the top right corner has (uMax, vMax)...
    place.element.m_Position = 0.0f;
    FlareManager::WriteElementQuad(place, v);
    EXPECT_FLOAT_EQ(2.5f, v[0].x);
    EXPECT_FLOAT_EQ(1.5f, v[0].y);
    EXPECT_EQ(1.0f, v[0].u);
    EXPECT_EQ(1.0f, v[0].v);
    EXPECT_FLOAT_EQ(1.5f, v[2].x);
    EXPECT_EQ(0.0f, v[2].u);
    // ... and B = 0.5 gives G = 1.055 x 0.5^(1/2.4) - 0.055 = 0.7354: 188 in every channel.
    EXPECT_EQ(ColorRGBA32(188, 188, 188, 188), v[0].color);

    struct ColourCase
    {
        bool useLightColor, fade;
        uint8_t expected;
    };
    // Turning fade off lifts the brightness scaling only when the light's colour is used; without
    // it, brightness 0.5 applies either way.
    for (const ColourCase c : {ColourCase{true, true, 188}, ColourCase{true, false, 255}, ColourCase{false, false, 188},
                               ColourCase{false, true, 188}})
    {
        place.element.m_UseLightColor = c.useLightColor;
        place.element.m_Fade = c.fade;
        FlareManager::WriteElementQuad(place, v);
        EXPECT_EQ(c.expected, v[3].color.r) << c.useLightColor << c.fade;
    }
    // Rotated: the corner offsets follow the axis towards the flare.
    place.element.m_Rotate = true;
    place.element.m_Zoom = false;
    place.position = Vector3f(3, 0, -10);
    FlareManager::WriteElementQuad(place, v);
    // Without zoom, s = 0.01 x 10 x -10 = -1, and the corner lies 1.4 x 1 out along the axis, here
    // +x, so y stays 0. The factor is 1.4 and not the square root of 2: the comparison is tight
    // enough to tell 4.4 from 4.414.
    EXPECT_FLOAT_EQ(3.0f + 1.4f, v[0].x);
    EXPECT_FLOAT_EQ(0.0f, v[0].y);
}

TEST_F(FlareTest, DrawsOneRunPerTextureChange)
{
    ASSERT_NE(nullptr, GetRenderManagerPtr());
    SetIsWorldPlaying(false);
    Texture2D& a = MakeTexture();
    Texture2D& b = MakeTexture();
    Flare& flareA = MakeFlare(&a, 2);
    Flare& flareB = MakeFlare(&b, 3);
    AddPointFlare(&flareA);
    AddPointFlare(&flareA);
    AddPointFlare(&flareB);
    AddPointFlare(&flareA);
    GetFlareManager().AddCamera(*m_Camera);
    // The flares and the camera's list start at 0 and no update is called here, so RenderFlares
    // has to run one itself to get anything drawn.
    GetFlareManager().RenderFlares();
    ASSERT_EQ(1u, m_Device.batches.size());
    EXPECT_EQ(kPrimitiveQuads, m_Device.batches[0].topology);
    // 2 + 2 + 3 + 2 = 9 elements of four vertices, all in one job.
    EXPECT_EQ((std::vector<uint32_t>{36}), m_Device.batches[0].jobVertices);
    ASSERT_EQ(3u, DrawCount()) << "A, A, B, A: runs are not sorted";
    const std::vector<spritetest::Draw>& draws = m_Device.vbo->draws;
    EXPECT_EQ(16u, draws[0].vertexCount);
    EXPECT_EQ(24u, draws[0].indexCount);
    EXPECT_EQ(12u, draws[1].vertexCount);
    // The offset is in bytes: 16 vertices of 24 bytes come before this run, and 28 before the
    // next.
    EXPECT_EQ(16u * 24u, draws[1].firstVertex);
    EXPECT_EQ(8u, draws[2].vertexCount);
    EXPECT_EQ(28u * 24u, draws[2].firstVertex);
}

TEST_F(FlareTest, AFlareAtVisibilityZeroIsNotDrawn)
{
    ASSERT_NE(nullptr, GetRenderManagerPtr());
    SetIsWorldPlaying(false);
    Texture2D& texture = MakeTexture();
    Flare& flare = MakeFlare(&texture);
    const int hidden = AddPointFlare(&flare, Vector3f(-50, 0, 10));  // off screen: snaps to 0
    GetFlareManager().AddCamera(*m_Camera);
    GetFlareManager().RenderFlares();
    EXPECT_EQ(0.0f, VisibilityOf(hidden));
    EXPECT_TRUE(m_Device.batches.empty());
    EXPECT_EQ(0u, DrawCount());
}

TEST_F(FlareTest, MoreThanSixtyFourElementsDrawTheFirstSixtyFourAndWarnOnce)
{
    ASSERT_NE(nullptr, GetRenderManagerPtr());
    SetIsWorldPlaying(false);
    Texture2D& texture = MakeTexture();
    Flare& big = MakeFlare(&texture, 70);
    Flare& small = MakeFlare(&texture, 3);
    // The small flare goes first: its 3 elements and the 64 kept ones make 67, too many for one
    // job, so the big flare needs a second.
    AddPointFlare(&small);
    AddPointFlare(&big);
    GetFlareManager().AddCamera(*m_Camera);
    ScopedLogCapture log;
    GetFlareManager().RenderFlares();
    GetFlareManager().RenderFlares();
    EXPECT_EQ(1, log.Count("more than 64 elements"));
    ASSERT_EQ(2u, m_Device.batches.size());
    EXPECT_EQ((std::vector<uint32_t>{12, 256}), m_Device.batches[0].jobVertices) << "the big flare starts its own job";
    // One draw for each call of RenderFlares: the flares share a texture, so two jobs still make
    // one run.
    ASSERT_EQ(2u, DrawCount());
    // 12 + 256 = 268 vertices; counting all 70 elements would give 292 and draw quads that no job
    // wrote.
    EXPECT_EQ(268u, m_Device.vbo->draws[0].vertexCount) << "the draw counts exactly what the jobs wrote";
    EXPECT_EQ(268u / 4 * 6, m_Device.vbo->draws[0].indexCount);
}
}

// The job arrays' stack rule stays in bytes: with 16-byte records on this 64-bit system, 124
// visibility jobs fit under 2000 bytes (with the 15 bytes of alignment) and 125 go to the heap.
TEST(FlareJobRecords, TheStackRuleCountsBytesOfThePointerSizedRecords)
{
    // 124 x 16 + 15 = 1999 is under 2000, while 125 x 16 + 15 = 2015 is not.
    ASSERT_EQ(16u, sizeof(JobDesc));
    EXPECT_TRUE(lightsprites::ScratchArray<JobDesc>(124).OnStack());
    EXPECT_FALSE(lightsprites::ScratchArray<JobDesc>(125).OnStack());
    // The largest count whose bytes plus 15 stay at 1999 or less, whatever the record's size; one
    // more reaches 2000 or passes it.
    const size_t instructions = (2000 - 15 - 1) / sizeof(GeometryJobInstruction);
    EXPECT_TRUE(lightsprites::ScratchArray<GeometryJobInstruction>(instructions).OnStack());
    EXPECT_FALSE(lightsprites::ScratchArray<GeometryJobInstruction>(instructions + 1).OnStack());
}
