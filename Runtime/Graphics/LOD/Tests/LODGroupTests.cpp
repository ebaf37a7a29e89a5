// LOD group components over real mesh renderers: defaults, registration into the renderers'
// scene nodes, renumbering when a group leaves, the warnings, version-1 data and the cut at
// eight levels.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/LOD/LODUtility.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"
#include "Runtime/Serialize/Fuzz/TransferFuzzReaders.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// Message identifiers are set up by a hook that runs before class initialization; the message
// handlers follow in SetUp once the model exists.
ScopedObjectModel::Options ModelOptions()
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

// Gives each test its own object model, a null graphics device and a new LOD group manager, so
// manager indices start over and tests can name them outright.
class LODGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        m_Model = std::make_unique<ScopedObjectModel>(ModelOptions());
        Derud::GameObject::InitializeMessageHandlers();
        InitializeLODGroupManager();
    }
    void TearDown() override
    {
        // The model goes first: groups destroyed with it still find the manager that holds their
        // entries, and the renderers still have a device. The reverse order would leave them
        // unregistering from a manager that is gone.
        m_Model.reset();
        CleanupLODGroupManager();
        SetGfxDevice(m_Previous);
    }

    // Creates a game object with a mesh renderer but no mesh, which is enough for registration;
    // the object model owns it.
    static Renderer& MakeRenderer(const char* name)
    {
        Derud::GameObject& go = CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        Renderer& renderer = *go.QueryComponent<Renderer>();
        // Node() finds renderers by scene handle, so pending renderer updates are run here, before
        // a group refers to the new renderer.
        Renderer::UpdateAllRenderersInternal(false);
        return renderer;
    }

    // One level without a fade width. An empty renderer list is allowed, and a renderer may be
    // named in several levels of one group.
    static LOD Level(float height, std::vector<Renderer*> renderers)
    {
        LOD lod;
        lod.screenRelativeHeight = height;
        for (Renderer* renderer : renderers)
        {
            LODRenderer reference;
            reference.renderer = renderer;
            lod.renderers.push_back(reference);
        }
        return lod;
    }

    // The group registers on creation with its default levels, then gets the given ones. Creation
    // order therefore decides the manager index: the first group gets 1, the next 2.
    static LODGroup& MakeGroup(const char* name, std::vector<LOD> lods)
    {
        Derud::GameObject& go = CreateGameObject(name, "Transform", "LODGroup", nullptr);
        LODGroup& group = *go.QueryComponent<LODGroup>();
        group.SetLODArray(lods);
        return group;
    }

    // Looks the node up anew for each check, since registering, leaving and renumbering groups
    // change its LOD fields.
    static const RendererSceneNode& Node(Renderer& renderer)
    {
        return GetRendererScene().GetNode(renderer.GetSceneHandle());
    }

    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    std::unique_ptr<ScopedObjectModel> m_Model;
};

TEST_F(LODGroupTest, NewGroupHasThreeLevelsAndRegisters)
{
    Derud::GameObject& go = CreateGameObject("Group", "Transform", "LODGroup", nullptr);
    LODGroup& group = *go.QueryComponent<LODGroup>();
    ASSERT_EQ(3, group.GetLODCount());
    EXPECT_FLOAT_EQ(0.6f, group.GetLOD(0).screenRelativeHeight);
    EXPECT_FLOAT_EQ(0.3f, group.GetLOD(1).screenRelativeHeight);
    EXPECT_FLOAT_EQ(0.1f, group.GetLOD(2).screenRelativeHeight);
    EXPECT_TRUE(group.GetLOD(0).renderers.empty());
    // Index 0 is the manager's placeholder, so the first real group gets 1.
    EXPECT_EQ(1, group.GetManagerIndex());
    const LODSelectionData& entry = GetLODGroupManager().GetSelectionData(1);
    // A switch distance is size / height: at size 1, height 0.6 gives about 1.67 and height 0.1
    // gives 10. The last level's distance is also the maximum distance.
    EXPECT_FLOAT_EQ(1.0f / 0.6f, entry.lodDistances[0]);
    EXPECT_FLOAT_EQ(1.0f / 0.1f, entry.maxDistance);

    // Two states are told apart: a disabled group on an active object has index 0, and a group on
    // an inactive object has -1. Either way its own entry is gone, and only the placeholder is
    // counted.
    group.SetEnabled(false);
    EXPECT_EQ(0, group.GetManagerIndex()) << "disabled: registered without an entry";
    EXPECT_EQ(1u, GetLODGroupManager().GetSelectionCount());
    go.Deactivate();
    EXPECT_EQ(-1, group.GetManagerIndex());
}

TEST_F(LODGroupTest, RenderersCarryTheirLevelBitsAndFollowRenumbering)
{
    Renderer& shared = MakeRenderer("Shared");
    Renderer& coarse = MakeRenderer("Coarse");
    // One renderer sits in two levels, so its node collects both bits: 1 | 4 = 5. The coarse one
    // has only level 1's bit, 2.
    LODGroup& first = MakeGroup("First", {Level(0.5f, {&shared}), Level(0.2f, {&coarse}), Level(0.1f, {&shared})});
    EXPECT_EQ(1, first.GetManagerIndex());
    EXPECT_EQ(5u, Node(shared).lodMask) << "levels 0 and 2";
    EXPECT_EQ(2u, Node(coarse).lodMask);
    EXPECT_EQ(1, Node(shared).lodGroupIndex);

    Renderer& lastRenderer = MakeRenderer("Last");
    // Takes index 2, so that the entry that moves later comes from the end of the list and not
    // from the freed entry's neighbour.
    MakeGroup("Middle", {Level(0.5f, {})});
    LODGroup& last = MakeGroup("Last", {Level(0.5f, {&lastRenderer})});
    EXPECT_EQ(3, last.GetManagerIndex());
    // Removal fills the hole with the last entry, so index 3 becomes 1. The moved group and its
    // renderers' nodes must both follow, or those renderers would read another group's mask.
    first.GetGameObject().Deactivate();
    EXPECT_EQ(1, last.GetManagerIndex()) << "the last entry moved into the freed one";
    EXPECT_EQ(1, Node(lastRenderer).lodGroupIndex);
    EXPECT_EQ(0u, Node(shared).lodMask) << "a group that leaves clears its renderers";
    EXPECT_EQ(&last, GetLODGroupManager().GetSelectionData(1).lodGroup);

    // The group outlives its renderer here, so a pointer left in the cached list would dangle.
    DestroyObjectHighLevel(&lastRenderer.GetGameObject());
    EXPECT_TRUE(last.GetCachedRenderers().empty()) << "a destroyed renderer leaves the cached list";
}

TEST_F(LODGroupTest, WarningsAndForcing)
{
    ScopedLogCapture log;
    Renderer& renderer = MakeRenderer("Hull");
    LODGroup& first = MakeGroup("First", {Level(0.5f, {&renderer})});
    MakeGroup("Second", {Level(0.5f, {&renderer})});
    // The message names the newcomer first, then the group that keeps the renderer.
    EXPECT_TRUE(log.Contains("Renderer 'Hull' is registered with more than one LODGroup ('Second' and 'First')."));
    EXPECT_EQ(1, Node(renderer).lodGroupIndex) << "stays with the first group";

    // The group has a single level, so index 1 already equals the count and is refused with a
    // warning, leaving the mask at 0.
    ForceLODLevel(first, 1);
    EXPECT_EQ(1, log.Count("SetLODs: Attempting to force a LOD outside the number available LODs"));
    EXPECT_EQ(0u, GetLODGroupManager().GetSelectionData(1).forcedLODMask) << "nothing changed";
    ForceLODLevel(first, 0);
    EXPECT_EQ(1u, GetLODGroupManager().GetSelectionData(1).forcedLODMask);
    // A negative index clears the mask and passes the range check, so it logs nothing.
    ForceLODLevel(first, -1);
    EXPECT_EQ(0u, GetLODGroupManager().GetSelectionData(1).forcedLODMask);

    std::vector<LOD> eight;
    // Heights fall from 0.5 to 0.0625, so the levels are in order and only their number is
    // unusual.
    for (int i = 0; i < 8; ++i)
        eight.push_back(Level(0.5f / (float)(i + 1), {}));
    // Animation and fade mode are set while the group still has one level; the array of eight then
    // triggers the warning. Eight levels use every bit of the byte mask and leave none for the
    // culled bit that an animated fade-out sets.
    first.SetAnimateCrossFading(true);
    first.SetFadeMode(kLODFadeModeCrossFade);
    first.SetLODArray(eight);
    EXPECT_TRUE(log.Contains("Animated Cross-fading is disabled for LODGroups with 8 LODs."));
    const LODSelectionData& entry = GetLODGroupManager().GetSelectionData(first.GetManagerIndex());
    EXPECT_FALSE(IsAnimatedLODFade(entry.fadeDistances[0])) << "filled as not animated";
}

TEST_F(LODGroupTest, ZeroSizeNeverFadesAndLongListsStopAtEight)
{
    LODGroup& group = MakeGroup("Group", {Level(0.5f, {}), Level(0.25f, {})});
    group.SetFadeMode(kLODFadeModePercentage);
    EXPECT_EQ(kLODFadePercentage, GetLODGroupManager().GetSelectionData(1).fadeDistances[0].bits);
    // At size 0 each switch distance is 0 / height = 0, so a level has no range to measure a
    // percentage over.
    group.SetSize(0.0f);
    EXPECT_EQ(0u, GetLODGroupManager().GetSelectionData(1).fadeDistances[0].bits) << "size 0: no fade";

    // Loaded data that skipped the consistency check keeps its long list; the record stops at 8.
    std::vector<LOD> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back(Level(0.5f / (float)(i + 1), {}));
    // The size goes back to 1 first, so the ten levels get real distances again and only the cut
    // at eight is tested.
    group.SetSize(1.0f);
    group.SetLODArray(ten);
    EXPECT_EQ(8u, GetLODGroupManager().GetSelectionData(group.GetManagerIndex()).lodCount);
    // Until this call the component still holds ten levels although its record has eight; the
    // repair brings the two into line.
    group.CheckConsistency();
    EXPECT_EQ(8, group.GetLODCount());
}

TEST_F(LODGroupTest, OrthographicDistanceAndMaximumLevel)
{
    MakeGroup("Near", {Level(0.5f, {}), Level(0.1f, {})});
    LODGroup& far = MakeGroup("Far", {Level(0.5f, {}), Level(0.1f, {})});
    // A perspective camera would cull a group of size 1 at this distance, so an equal result for
    // both groups shows that position plays no part.
    far.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 1000));
    CullingParameters params;
    params.isOrthographic = true;
    params.orthoSize = 1.5f;  // distance 2 x 1.5 for every group: past 1 / 0.5, before 1 / 0.1
    // One element for the placeholder and one for each of the two groups.
    uint8_t masks[3] = {};
    float fades[3] = {};
    GetLODGroupManager().CalculateLODMasks(params, 0.0f, masks, fades);
    EXPECT_EQ(2, masks[1]);
    EXPECT_EQ(2, masks[2]) << "wherever the group stands";
    // Both groups have two levels, so a maximum level of 2 starts the walk past the last one and
    // nothing is selected.
    GetLODGroupManager().m_MaximumLODLevel = 2;
    GetLODGroupManager().CalculateLODMasks(params, 0.0f, masks, fades);
    EXPECT_EQ(0, masks[1]) << "maximum level at the count culls";
    GetLODGroupManager().m_MaximumLODLevel = 0;
}

// Version 1 as an older build wrote it: the fade mode on each level, numbered the other way round.
struct Version1Group
{
    // No game object is set, so the stored group belongs to none when it is read back.
    PPtr<Derud::GameObject> gameObject;
    Vector3f point = Vector3f(0, 0, 0);
    // Differs from the size 1 of a group without bounds, so the check after reading shows that the
    // stored value arrived.
    float size = 2.0f;
    int fadeMode = 0;
    bool animate = false;
    std::vector<LODStruct50> lods;
    bool enabled = true;

    // Writes the fields under their stored names, marked as version 1 so that the reader takes its
    // conversion path. Align() follows the bools because they leave the stream off a four-byte
    // boundary.
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.SetVersion(1);
        transfer.Transfer(point, "m_LocalReferencePoint");
        transfer.Transfer(size, "m_Size");
        transfer.Transfer(fadeMode, "m_FadeMode");
        transfer.Transfer(animate, "m_AnimateCrossFading");
        transfer.Align();
        transfer.Transfer(lods, "m_LODs");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
    }
};

TEST_F(LODGroupTest, Version1FadeModesSwap)
{
    // Stored 1 becomes percentage and stored 2 cross-fade. Stored 0 is neither, so the group's own
    // field, set to cross-fade below, decides.
    for (int stored : {1, 2, 0})
    {
        Version1Group old;
        old.lods.resize(2);
        old.lods[0].screenRelativeHeight = 0.4f;
        // Only the first level is given a mode; the group has a single fade mode after reading.
        old.lods[0].fadeMode = stored;
        old.lods[0].fadeTransitionWidth = 0.2f;
        old.lods[1].screenRelativeHeight = 0.1f;
        old.fadeMode = kLODFadeModeCrossFade;  // what the group field held: kept for other values
        const sertest::Stored data = sertest::StoreNative(old, "LODGroup");
        LODGroup& group = *CreateObjectFromCode<LODGroup>();
        // Reads with the type tree of the old layout, so fields are matched against the stored
        // description and not against the current class.
        sertest::ReadSafe(data.tree, data.bytes, group, "LODGroup");
        ASSERT_EQ(2, group.GetLODCount());
        EXPECT_FLOAT_EQ(0.4f, group.GetLOD(0).screenRelativeHeight);
        EXPECT_FLOAT_EQ(0.2f, group.GetLOD(0).fadeTransitionWidth);
        EXPECT_FLOAT_EQ(2.0f, group.GetSize());
        const LODFadeMode expected = stored == 1 ? kLODFadeModePercentage : kLODFadeModeCrossFade;
        EXPECT_EQ(expected, group.GetFadeMode()) << "stored " << stored;
    }
}

TEST_F(LODGroupTest, BoundsFromRenderers)
{
    LODGroup& empty = MakeGroup("Empty", {Level(0.5f, {})});
    // A size other than 1 is set first, so the expected 1 can only come from the calculation's
    // branch for a group without bounds.
    empty.SetSize(3.0f);
    CalculateLODGroupBoundingBox(empty);
    EXPECT_EQ(Vector3f(0, 0, 0), empty.GetLocalReferencePoint());
    EXPECT_FLOAT_EQ(1.0f, empty.GetSize());
}
}

namespace
{
// Damaged stored groups: whatever the three readers make of them, the repair keeps at most eight
// levels and the selection of the repaired group names no level past its count.
const char* SelectionFault(LODGroup& group)
{
    if (group.GetLODCount() > kMaximumLODLevels)
        return "more than eight levels after the repair";
    LODGroupManager& manager = GetLODGroupManager();
    // The group has no game object and does not register by itself, so the manager gets it
    // directly, placed at the origin.
    const int index = manager.AddLODGroup(group, Vector3f(0, 0, 0), group.GetSize());
    CullingParameters params;
    params.lodFieldOfView = 60.0f;
    const char* fault = nullptr;
    // Runs from a camera at the group itself to one far beyond ordinary switch distances, so both
    // ends of the level walk are reached.
    for (float distance : {0.0f, 0.5f, 3.0f, 40.0f, 1e6f})
    {
        params.lodPosition = Vector3f(0, 0, -distance);
        // New zeroed arrays for each distance, so that no fade carries over from the one before.
        // They cover every entry because the manager writes them all.
        std::vector<uint8_t> masks(manager.GetSelectionCount());
        std::vector<float> fades(manager.GetSelectionCount());
        manager.CalculateLODMasks(params, 0.016f, masks.data(), fades.data());
        // Three levels allow (1 << 4) - 1 = 15: the three level bits and the culled bit above
        // them.
        const unsigned allowed = (1u << (group.GetLODCount() + 1)) - 1u;
        if ((masks[(size_t)index] & ~allowed) != 0)
            fault = "a level bit past the level count";
    }
    // Runs after a fault too, so that the manager holds no record of a group the caller is about
    // to destroy.
    manager.RemoveLODGroup(index);
    return fault;
}

// Sends the same bytes through each of three readers, with a new group each time so that nothing
// read by one is seen by the next. Returns the first fault, or null when all three pass.
const char* ReadRepairAndSelect(const TypeTree& tree, const std::vector<uint8_t>& bytes)
{
    for (int reader = 0; reader < 3; ++reader)
    {
        LODGroup* group = CreateObjectFromCode<LODGroup>();
        if (reader == 0)
            transferfuzz::ReadStreamed<false>(bytes.data(), bytes.size(), *group);
        else if (reader == 1)
            transferfuzz::ReadStreamed<true>(bytes.data(), bytes.size(), *group);
        else
            transferfuzz::ReadTolerant(tree, bytes.data(), bytes.size(), *group, "LODGroup");
        // The repair must come before the selection: it is what brings a damaged level list down
        // to eight.
        group->CheckConsistency();
        const char* fault = SelectionFault(*group);
        // The group is destroyed before the fault is looked at, so a failing round leaves no
        // object behind.
        DestroySingleObject(group);
        if (fault != nullptr)
            return fault;
    }
    return nullptr;
}

TEST_F(LODGroupTest, DamagedStoredFormsKeepTheirLevelsInRange)
{
    // Stored without a game object: a read group would otherwise join the sample's one.
    LODGroup& sample = *CreateObjectFromCode<LODGroup>();
    sample.SetLODArray({Level(0.6f, {}), Level(0.3f, {}), Level(0.1f, {})});
    sample.SetFadeMode(kLODFadeModeCrossFade);
    sample.SetSize(2.0f);
    const sertest::Stored stored = sertest::StoreNative(sample, "LODGroup");
    const std::vector<uint8_t> seed(stored.bytes.begin(), stored.bytes.end());
    // The undamaged bytes must pass first; otherwise a failure in the rounds below would say
    // nothing about damage.
    ASSERT_EQ(nullptr, ReadRepairAndSelect(stored.tree, seed));
    // A fixed seed repeats the same damage on each run, so a reported round number can be
    // replayed.
    std::mt19937 random(130);
    // Captures what the readers and the repair log over the 600 rounds.
    ScopedLogCapture quiet;
    for (int round = 0; round < 600; ++round)
    {
        // Each round damages the intact bytes again, so damage does not pile up from round to
        // round.
        std::vector<uint8_t> bytes = fuzzcorpus::Damaged(seed, random, round);
        // Applies to rounds 5, 15, 25 and so on. With at least 16 bytes there is a whole four-byte
        // slot after offset 12, so the remainder below never divides by zero.
        if (round % 10 == 5 && bytes.size() >= 16)
        {
            // A float-sized field set to a NaN, an infinity or a level count of 1000 outright.
            const uint32_t values[3] = {0x7fc00000u, 0xff800000u, 1000u};
            // Picks a four-byte slot from offset 12 on. With 40 bytes there are (40 - 12) / 4 = 7
            // slots, at 12 to 36, and the last one ends exactly at the buffer's end.
            const size_t at = 12 + 4 * (random() % ((bytes.size() - 12) / 4));
            std::memcpy(&bytes[at], &values[random() % 3], 4);
        }
        const char* fault = ReadRepairAndSelect(stored.tree, bytes);
        ASSERT_EQ(nullptr, fault) << "round " << round << ": " << fault;
    }
}
}  // namespace
