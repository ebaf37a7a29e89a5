// Reflection probes: the component's defaults, repairs, boxes, textures and render requests, and
// the manager's choice of probes for a renderer's box (the worked selections, anchors, box
// growth, the default sample) and the closest probes for scripts; the cube filters' remap levels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/BaseRenderer/ReflectionProbeInterface.h"
#include "Runtime/Camera/ReflectionProbes/CubemapGPUUtility.h"
#include "Runtime/Camera/ReflectionProbes/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbes/ReflectionProbes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

namespace
{
// The fixture hands these options to its object model. The hook is a plain function pointer, so
// message identifiers are set up from inside the model's construction, before the fixture's
// constructor body runs.
ScopedObjectModel::Options ModelOptions()
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

class ReflectionProbesTest : public ::testing::Test
{
protected:
    // The object model is built in the initializer list because the body needs it standing:
    // message handlers first, then the manager if none exists yet.
    ReflectionProbesTest() : m_Model(ModelOptions())
    {
        Derud::GameObject::InitializeMessageHandlers();
        // Class set-up may already have made the global manager. Making a second one is avoided,
        // and the flag records who has to clean it up.
        if (GetReflectionProbes() == nullptr)
        {
            ReflectionProbes::InitializeClass();
            m_OwnManager = true;
        }
    }
    ~ReflectionProbesTest() override
    {
        // A destructor's body runs before its members are destroyed, so a manager made here goes
        // while the object model still stands. A manager found ready-made is left to its maker.
        if (m_OwnManager)
            ReflectionProbes::CleanupClass();
    }

    // Builds a game object with a transform, places it, then adds the probe. The size is the full
    // edge length, not a half extent: (4, 2, 4) at (0, 1, 0) spans y 0 to 2. The fields are
    // written straight into the component, so lookup data made before this call does not know
    // them.
    static ReflectionProbe& Probe(const Vector3f& position, const Vector3f& size, int importance = 1, bool boxProjection = false)
    {
        Derud::GameObject& go = CreateGameObject("Probe", "Transform", nullptr);
        go.QueryComponent<Transform>()->SetPosition(position);
        ReflectionProbe& probe = *static_cast<ReflectionProbe*>(AddComponent(go, "ReflectionProbe", nullptr));
        probe.m_BoxSize = size;
        probe.m_Importance = importance;
        probe.m_BoxProjection = boxProjection;
        return probe;
    }

    // Looks a box up without an anchor. The lookup data is made again on each call, which is why
    // tests can create, destroy or edit probes between two calls and see the change in the next
    // sample.
    static ReflectionSample Sample(const AABB& box, ReflectionProbeUsage usage)
    {
        ReflectionProbes& manager = *GetReflectionProbes();
        manager.UpdateSampleData();
        ReflectionSample sample;
        manager.GetSample(box, PPtr<Transform>(), usage, sample);
        return sample;
    }

    ScopedObjectModel m_Model;
    bool m_OwnManager = false;
};

// The renderer's box of the worked selections: volume 8, centred at the origin.
const AABB kObject(Vector3f(0, 0, 0), Vector3f(1, 1, 1));

TEST_F(ReflectionProbesTest, DefaultsAndRepairs)
{
    ReflectionProbe& probe = Probe(Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    EXPECT_EQ(128, probe.m_Resolution);
    EXPECT_EQ(1, probe.m_Importance);
    EXPECT_EQ(0xFFFFFFFFu, probe.m_CullingMask);
    EXPECT_TRUE(probe.m_HDR);
    EXPECT_EQ(-1, probe.m_ScheduledRenderID);

    // Row by row: a resolution below 2 becomes 2; a far plane below or equal to the near plane
    // becomes near + 0.00001 (0.5 gives 0.50001); negative intensity and blend distance rise to at
    // least 0. The last row is valid, and its resolution and far plane must come through
    // unchanged.
    const struct
    {
        int resolution;
        float nearClip, farClip, intensity, blend;
        int expectedResolution;
        float expectedFar;
    } cases[] = {
        {1, 0.5f, 0.2f, -1.0f, -2.0f, 2, 0.50001f},
        {0, 0.001f, 1000.0f, 2.0f, 3.0f, 2, 1000.0f},
        {-5, 0.3f, 0.3f, 0.5f, 0.0f, 2, 0.30001f},
        {300, 0.3f, 50.0f, 1.0f, 1.0f, 300, 50.0f},
    };
    for (const auto& c : cases)
    {
        // Every row sets all five fields, so what the repair left in the shared probe does not
        // leak into the next row.
        probe.m_Resolution = c.resolution;
        probe.m_NearClip = c.nearClip;
        probe.m_FarClip = c.farClip;
        probe.m_IntensityMultiplier = c.intensity;
        probe.m_BlendDistance = c.blend;
        probe.CheckConsistency();
        EXPECT_EQ(c.expectedResolution, probe.m_Resolution);
        // The tolerance is a tenth of the 0.00001 step, so a far plane merely set equal to the
        // near plane would fail.
        EXPECT_NEAR(c.expectedFar, probe.m_FarClip, 1e-6f);
        EXPECT_GE(probe.m_NearClip, 0.01f);
        EXPECT_GE(probe.m_IntensityMultiplier, 0.0f);
        EXPECT_GE(probe.m_BlendDistance, 0.0f);
    }
}

TEST_F(ReflectionProbesTest, TheBoxStaysOnTheWorldAxesAroundPositionAndOffset)
{
    // The negative sizes count by magnitude: half of |(-4, 2, -6)| is the extent (2, 1, 3). The
    // centre is position plus offset, (1, 2, 3) + (0, 1, 0) = (1, 3, 3). The scale of 3 and the 45
    // degree turn set below must change neither.
    ReflectionProbe& probe = Probe(Vector3f(1, 2, 3), Vector3f(-4, 2, -6));
    probe.m_BoxOffset = Vector3f(0, 1, 0);
    Transform& transform = *probe.GetGameObject().QueryComponent<Transform>();
    transform.SetLocalScale(Vector3f(3, 3, 3));
    transform.SetLocalEulerAngles(Vector3f(0, 45, 0));
    const AABB box = probe.GetGlobalAABB();
    EXPECT_EQ(Vector3f(1, 3, 3), box.GetCenter());
    EXPECT_EQ(Vector3f(2, 1, 3), box.GetExtent());
}

TEST_F(ReflectionProbesTest, TheTextureByModeAndTheUnknownMode)
{
    ReflectionProbe& probe = Probe(Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    // The two ids merely have to differ, since the test compares instance ids and does not load
    // the textures. The first expectation relies on a new probe starting in baked mode.
    probe.m_BakedTexture = PPtr<Texture>(11);
    probe.m_CustomBakedTexture = PPtr<Texture>(12);
    EXPECT_EQ(11, probe.GetTexture().GetInstanceID());
    probe.m_Mode = ReflectionProbe::kModeCustom;
    EXPECT_EQ(12, probe.GetTexture().GetInstanceID());
    probe.m_Mode = 7;
    ScopedLogCapture log;
    EXPECT_EQ(0, probe.GetTexture().GetInstanceID());
    EXPECT_TRUE(log.Contains("Unknown probe mode: 7"));
}

TEST_F(ReflectionProbesTest, AnHDRRealtimeProbeWithoutHDRRenderTexturesTurnsToLDR)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    // The format is switched off before the probe exists and wakes, because the wake-up is where
    // HDR support is looked at. The mode matters too: it is made realtime before the explicit call
    // below.
    GetGraphicsCaps().supportsRenderTextureFormat[device.GetDefaultHDRRTFormat()] = false;
    ReflectionProbe& probe = Probe(Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    probe.m_Mode = ReflectionProbe::kModeRealtime;
    ScopedLogCapture log;
    probe.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FALSE(probe.m_HDR);
    EXPECT_EQ(1, log.Count("HDR Render Texture not supported, disabling HDR on reflection probe."));
    // The device is a local of this test, so the global pointer has to be reset before it goes out
    // of scope. A failed EXPECT does not leave the function, so this line is still reached.
    SetGfxDevice(nullptr);
}

TEST_F(ReflectionProbesTest, RenderRequestsQueueOnceAndLeaveWithTheProbe)
{
    ReflectionProbes& manager = *GetReflectionProbes();
    ReflectionProbe& probe = Probe(Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    // Counts are taken relative to the queue's length at the start, since the time-sliced queue is
    // shared by all probes.
    const size_t before = manager.GetTimeSlicedJobs().size();
    const int id = probe.ScheduleRender(ReflectionProbe::kIndividualFaces, PPtr<RenderTexture>(), false);
    EXPECT_EQ(before + 8, manager.GetTimeSlicedJobs().size()) << "six faces, the blur and the present";
    // The second request asks for another slicing mode, yet gets the id of the render already
    // under way.
    EXPECT_EQ(id, probe.ScheduleRender(ReflectionProbe::kAllFacesAtOnce, PPtr<RenderTexture>(), false));
    EXPECT_EQ(before + 8, manager.GetTimeSlicedJobs().size()) << "a render in progress schedules nothing";
    EXPECT_FALSE(probe.IsFinishedRendering(0));

    // A baked probe without time slicing renders nothing at all.
    ReflectionProbe& baked = Probe(Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    const size_t immediate = manager.GetImmediateJobs().size();
    baked.ScheduleRender(ReflectionProbe::kNoTimeSlicing, PPtr<RenderTexture>(), false);
    EXPECT_EQ(immediate, manager.GetImmediateJobs().size());

    // Destroying the object takes the probe's eight waiting steps out of the queue; left there,
    // they would point at a dead probe.
    DestroyObjectHighLevel(&probe.GetGameObject());
    EXPECT_EQ(before, manager.GetTimeSlicedJobs().size());
}

TEST_F(ReflectionProbesTest, WithoutProbesEveryRendererTakesTheDefaultSample)
{
    const ReflectionSample sample = Sample(kObject, kReflectionProbesBlendProbes);
    EXPECT_EQ(0.0f, sample.blendFactor);
    EXPECT_TRUE(std::isinf(sample.entries[0].bounds.GetExtent().x));
    EXPECT_EQ(Vector4f(1, 0.01f, 0, 0), sample.entries[0].hdrDecode) << "no default texture: no intensity";
    // Raw comparison works here because copies of a sample carry the padding bytes as well as the
    // fields.
    EXPECT_TRUE(sample.SameBytes(GetReflectionProbes()->GetDefaultSample()));
}

TEST_F(ReflectionProbesTest, TheWorkedSelections)
{
    // One probe covering half the object.
    ReflectionProbe& half = Probe(Vector3f(0, 1, 0), Vector3f(4, 2, 4));
    // With no second candidate and no default in the mix, the probe takes everything, although it
    // covers just half of the object.
    EXPECT_FLOAT_EQ(1.0f, Sample(kObject, kReflectionProbesBlendProbes).blendFactor);
    const ReflectionSample withDefault = Sample(kObject, kReflectionProbesBlendProbesAndDefault);
    // The probe spans y 0 to 2 and the object y -1 to 1, so they share 2 x 1 x 2 = 4 of the
    // object's 8. The default takes the other half.
    EXPECT_FLOAT_EQ(0.5f, withDefault.blendFactor);
    EXPECT_TRUE(std::isinf(withDefault.entries[1].bounds.GetExtent().x)) << "entry 1 is the default's";
    // Each stage removes its probes, or they would compete in the selections that follow.
    DestroyObjectHighLevel(&half.GetGameObject());

    // Two overlapping probes of equal importance, neither inside the other: x -2.25 .. 0.5 over
    // the object's -1 .. 1 shares 1.5 x 2 x 2 = 6, x 0.5 .. 1.5 shares 0.5 x 2 x 2 = 2.
    ReflectionProbe& big = Probe(Vector3f(-0.875f, 0, 0), Vector3f(2.75f, 2, 2));
    ReflectionProbe& small = Probe(Vector3f(1.0f, 0, 0), Vector3f(1, 2, 2));
    // The first probe's share is 6 of 8. Eight is both the object's volume and the sum of the two
    // influences here.
    EXPECT_FLOAT_EQ(0.75f, Sample(kObject, kReflectionProbesBlendProbes).blendFactor);

    // Importance outranks influence: 2 / 8.
    small.m_Importance = 2;
    const ReflectionSample ranked = Sample(kObject, kReflectionProbesBlendProbes);
    // The blend factor belongs to entry 0, which is now the small probe, so the figure drops to
    // that probe's own share. The centre checked next confirms the swap.
    EXPECT_FLOAT_EQ(0.25f, ranked.blendFactor);
    EXPECT_EQ(Vector3f(1, 0, 0), ranked.entries[0].bounds.GetCenter());
    DestroyObjectHighLevel(&big.GetGameObject());
    DestroyObjectHighLevel(&small.GetGameObject());

    // The second (influence 2) inside the first (influence 8): 1 - 2 / 8.
    Probe(Vector3f(0, 0, 0), Vector3f(4, 4, 4));
    // This box spans x 0.25 to 0.75 and shares 0.5 x 2 x 2 = 2 with the object, while the first
    // covers it whole.
    Probe(Vector3f(0.5f, 0, 0), Vector3f(0.5f, 2, 2));
    EXPECT_FLOAT_EQ(0.75f, Sample(kObject, kReflectionProbesBlendProbes).blendFactor);
}

TEST_F(ReflectionProbesTest, TouchingBoxesWeighALittleAndNearWeightsFallBackToDistance)
{
    // An AABB takes centre and half extent, unlike the Probe helper's full size. This box spans x
    // 1 to 3 and meets the object in the plane x = 1, where the volume is 0 and the small floor
    // value applies. The next one starts at x = 2 and leaves a gap.
    EXPECT_EQ(0.00001f, CalculateProbeInfluence(kObject, AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1))));
    EXPECT_EQ(-1.0f, CalculateProbeInfluence(kObject, AABB(Vector3f(3, 0, 0), Vector3f(1, 1, 1))));

    // Weights 0.5 and 0.502 count as equal: the nearer centre goes first.
    Probe(Vector3f(-0.75f, 0, 0), Vector3f(0.5f, 2, 0.5f));  // x -1 .. -0.5: 0.5 x 2 x 0.5
    Probe(Vector3f(0.2f, 0, 0), Vector3f(0.502f, 2, 0.5f));  // 0.502 x 2 x 0.5
    const ReflectionSample sample = Sample(kObject, kReflectionProbesSingleProbe);
    EXPECT_NEAR(0.2f, sample.entries[0].bounds.GetCenter().x, 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, sample.blendFactor);
}

TEST_F(ReflectionProbesTest, AnAnchorProbeAloneAndAnAnchorMovesTheBox)
{
    ReflectionProbe& probe = Probe(Vector3f(20, 0, 0), Vector3f(2, 2, 2));
    Probe(Vector3f(0, 0, 0), Vector3f(4, 4, 4));
    ReflectionProbes& manager = *GetReflectionProbes();
    // This test calls the manager directly instead of through Sample, so it has to build the
    // lookup data itself, once both probes exist.
    manager.UpdateSampleData();
    Transform* anchor = probe.GetGameObject().QueryComponent<Transform>();
    ReflectionSample sample;
    manager.GetSample(kObject, PPtr<Transform>(anchor), kReflectionProbesBlendProbesAndDefault, sample);
    // The anchor's probe wins although its box is nowhere near the object and the other probe
    // covers the object fully. It also takes the whole mix, even in the mode that blends with the
    // default.
    EXPECT_EQ(Vector3f(20, 0, 0), sample.entries[0].bounds.GetCenter());
    EXPECT_FLOAT_EQ(1.0f, sample.blendFactor);

    // A renderer flattened with that anchor keeps the probe's index and importance.
    probe.m_Importance = 3;
    // Slot 0 receives the lookup index and slot 1 the importance, with -1 in both when there is no
    // anchor. The importance was changed after the lookup data was made, so the 3 expected here is
    // the probe's current value.
    int32_t chosen[2];
    FindReflectionProbeFromAnchor(PPtr<Transform>(anchor), chosen);
    EXPECT_EQ(probe.m_LookupIndex, chosen[0]);
    EXPECT_EQ(3, chosen[1]);
    FindReflectionProbeFromAnchor(PPtr<Transform>(), chosen);
    EXPECT_EQ(-1, chosen[0]);
    EXPECT_EQ(-1, chosen[1]);

    // An anchor without a probe takes the box to itself.
    Derud::GameObject& empty = CreateGameObject("Anchor", "Transform", nullptr);
    empty.QueryComponent<Transform>()->SetPosition(Vector3f(50, 0, 0));
    // The lookup writes the moved box through its reference parameter, so it gets a copy of the
    // constant.
    AABB moved = kObject;
    EXPECT_EQ(nullptr, manager.FindProbeFromAnchor(empty.QueryComponent<Transform>(), moved));
    EXPECT_EQ(Vector3f(50, 0, 0), moved.GetCenter());
    EXPECT_EQ(kObject.GetExtent(), moved.GetExtent());
}

TEST_F(ReflectionProbesTest, ABoxProjectedEntryGrowsOverTheRenderer)
{
    // The probe's box spans x 0 to 1 and y and z -0.5 to 0.5. Grown to enclose the object's -1 to
    // 1, it becomes the object's own box: centre 0, extent 1. Without box projection the entry
    // would not be expected to grow.
    Probe(Vector3f(0.5f, 0, 0), Vector3f(1, 1, 1), 1, true);
    const ReflectionSample sample = Sample(kObject, kReflectionProbesBlendProbes);
    EXPECT_EQ(1.0f, sample.entries[0].probePosition.w);
    EXPECT_EQ(Vector3f(0, 0, 0), sample.entries[0].bounds.GetCenter());
    EXPECT_EQ(Vector3f(1, 1, 1), sample.entries[0].bounds.GetExtent());
}

TEST_F(ReflectionProbesTest, ClosestProbesForScripts)
{
    ReflectionProbes& manager = *GetReflectionProbes();
    dynamic_array<ReflectionProbeBlendInfo> result(kMemTempAlloc);
    // The dummy entry shows two things: Off does not clear the array, and a real query replaces
    // the old contents, since two entries rather than three are expected later.
    result.push_back(ReflectionProbeBlendInfo{nullptr, 0.5f});
    manager.GetClosestProbes(kObject, nullptr, kReflectionProbesOff, result);
    EXPECT_EQ(1u, result.size()) << "Off leaves the result as it was";

    ReflectionProbe& quad = Probe(Vector3f(0, 0, 0), Vector3f(4, 4, 4));
    quad.m_Type = ReflectionProbe::kTypeQuad;
    Probe(Vector3f(0.5f, 0, 0), Vector3f(0.5f, 2, 2));
    manager.GetClosestProbes(kObject, nullptr, kReflectionProbesBlendProbes, result);
    // An ASSERT, because the lines below index both entries and must not run on a shorter array.
    ASSERT_EQ(2u, result.size()) << "quad probes count here";
    EXPECT_EQ(&quad, result[0].probe);
    // The quad probe covers the whole object (8) and the other lies inside it with influence 2, so
    // the weights are 1 - 2 / 8 and 2 / 8.
    EXPECT_FLOAT_EQ(0.75f, result[0].weight);
    EXPECT_FLOAT_EQ(0.25f, result[1].weight);
}
}

namespace
{
// A probe as older data stored it: the version and the intensity alone.
struct OldReflectionProbe
{
    int version = 1;
    float intensity = 0.5f;

    // The version is a field rather than a constant, so one struct can write data marked as
    // version 1 or 2. The stored name has to match the probe's own, as the reader finds the value
    // by it.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(intensity, "m_IntensityMultiplier");
    }
};

TEST_F(ReflectionProbesTest, VersionOneIntensityIsReadInGammaSpace)
{
    // The version 1 figures follow two curves: 0.5 gives 1.055 x 0.5^(1/2.4) - 0.055 = 0.7354, the
    // sRGB curve, while 2.0, above 1, gives 2^(1/2.2) = 1.3704. Version 2 is taken as stored.
    const struct
    {
        int version;
        float stored, expected;
    } cases[] = {{1, 0.5f, 0.7354f}, {1, 2.0f, 1.3704f}, {2, 0.5f, 0.5f}};
    for (const auto& c : cases)
    {
        OldReflectionProbe old;
        old.version = c.version;
        old.intensity = c.stored;
        const sertest::Stored stored = sertest::Store(old, "ReflectionProbe");
        ReflectionProbe& read = *CreateObjectFromCode<ReflectionProbe>();
        // The old layout holds far fewer fields than the probe, so it is read through its type
        // tree and not as a plain run of bytes.
        sertest::ReadSafe(stored.tree, stored.bytes, read, "ReflectionProbe");
        EXPECT_NEAR(c.expected, read.m_IntensityMultiplier, 1e-4f) << c.version << " " << c.stored;
        EXPECT_EQ(128, read.m_Resolution) << "what older data lacks keeps its default";
    }
}

TEST_F(ReflectionProbesTest, TheStoredFormRoundTrips)
{
    ReflectionProbe& probe = *CreateObjectFromCode<ReflectionProbe>();
    // Mode, resolution and culling mask are given values other than their defaults, so a field
    // lost in storage shows up as a default in the copy.
    probe.m_Mode = ReflectionProbe::kModeCustom;
    probe.m_Resolution = 64;
    probe.m_BoxSize = Vector3f(1, 2, 3);
    probe.m_BoxOffset = Vector3f(-1, 0, 1);
    probe.m_CullingMask = 0x00FF00FFu;
    probe.m_BackGroundColor = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    probe.m_BoxProjection = true;
    probe.m_UseOcclusionCulling = false;
    probe.m_IntensityMultiplier = 0.5f;
    probe.m_CustomBakedTexture = PPtr<Texture>(42);
    const sertest::Stored stored = sertest::StoreNative(probe, "ReflectionProbe");
    // The same bytes are read twice, each time into a fresh probe: first directly in the native
    // layout, then guided by the stored type tree.
    for (int reader = 0; reader < 2; ++reader)
    {
        ReflectionProbe& copy = *CreateObjectFromCode<ReflectionProbe>();
        if (reader == 0)
            sertest::ReadFromBytes(stored.bytes, copy);
        else
            sertest::ReadSafe(stored.tree, stored.bytes, copy, "ReflectionProbe");
        EXPECT_EQ((int)ReflectionProbe::kModeCustom, copy.m_Mode);
        EXPECT_EQ(64, copy.m_Resolution);
        EXPECT_EQ(probe.m_BoxSize, copy.m_BoxSize);
        EXPECT_EQ(probe.m_BoxOffset, copy.m_BoxOffset);
        EXPECT_EQ(0x00FF00FFu, copy.m_CullingMask);
        EXPECT_EQ(probe.m_BackGroundColor, copy.m_BackGroundColor);
        EXPECT_TRUE(copy.m_BoxProjection);
        EXPECT_FALSE(copy.m_UseOcclusionCulling);
        EXPECT_EQ(0.5f, copy.m_IntensityMultiplier) << "version 2 is not converted";
        EXPECT_EQ(42, copy.m_CustomBakedTexture.GetInstanceID());
    }
}
}

TEST(CubemapGPUUtilityTest, TheRemapLevelsOfTheFinishedChain)
{
    struct Row
    {
        int width;
        std::vector<float> lods;  // levels 1, 2, ...
    };
    // Level 2 at width 32 can be worked by hand: (2 / 6)^1.9 x 32 = 3.968, which holds one whole
    // doubling, and 3.968 / 2 - 1 = 0.984 on top gives 1.984. Doubling the width adds exactly 1 to
    // a level, as level 1 shows from 0.0633 to 3.0633, except for the last level of each row,
    // which is 7.
    const Row rows[] = {
        {32, {0.0633f, 1.9842f, 3.0718f, 3.8513f, 7.0f}},
        {64, {1.0633f, 2.9842f, 4.0718f, 4.8513f, 5.4144f, 7.0f}},
        {128, {2.0633f, 3.9842f, 5.0718f, 5.8513f, 6.4144f, 7.0f, 7.0f}},
        {256, {3.0633f, 4.9842f, 6.0718f, 6.8513f, 7.4144f, 8.0f, 8.6806f, 7.0f}},
    };
    for (const Row& row : rows)
        for (size_t m = 1; m <= row.lods.size(); ++m)
            EXPECT_NEAR(row.lods[m - 1], CubemapRemapLOD(row.width, (int)m), 0.0001f) << "width " << row.width << " level " << m;
    // Below one texel of the remapped step the level goes under 0.
    EXPECT_NEAR(std::pow(1.0 / 6.0, 1.9) * 2.0 * 8.0 - 2.0, CubemapRemapLOD(8, 1), 0.0001f);
}

// The null arguments rely on the call giving up before it uses them; its false result is what
// tells a caller that no blend was made.
TEST_F(ReflectionProbesTest, WithoutTheBlendShaderABlendReportsThatItDidNothing)
{
    // No script mapper: "Hidden/CubeBlend" cannot be found.
    EXPECT_FALSE(CubemapGPUBlend(nullptr, nullptr, 1.0f, nullptr));
}
