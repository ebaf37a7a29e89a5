// The native effect bridge with a definition made in the test (no plug-in exists on this build's
// targets): units made, processed and released through the audio engine, the state a plug-in
// sees, side-chain clearing, spatializer data, and the registry refresh.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioEffectInternal.h"
#include "Runtime/Audio/Tests/AudioManagerFixture.h"
#include "Runtime/Audio/Tests/PublishedEffects.h"

using namespace audio_test;
using namespace SoundSystem;

namespace
{
// The create, release, process and set-parameter callbacks have no path to the fixture, so they
// leave what they saw here and the tests read it back. Everything is output except failCreate,
// which a test sets before making a unit.
struct Calls
{
    // failCreate is the code TestCreate returns: 0 lets the unit be made, anything else stands for
    // a plug-in that refuses.
    int created = 0, released = 0, processed = 0, failCreate = 0;
    std::vector<std::pair<int, float>> parameters;
    std::vector<float> sideChainSums;   // what each block found in the side chain
    // The state of the latest create, even one that failed. The bridge owns it, so it may be
    // followed only while that unit is alive.
    DerudAudioEffectState* lastState = nullptr;
};
Calls g_Calls;

// The count rises before the result is returned, so created counts attempts and not units that
// came to life.
int TestCreate(DerudAudioEffectState* state)
{
    ++g_Calls.created;
    g_Calls.lastState = state;
    return g_Calls.failCreate;
}
int TestRelease(DerudAudioEffectState*)
{
    ++g_Calls.released;
    return 0;
}
// Halves the input and notes the side chain's sum as it stood when the block began. One sum is
// pushed per block, 0 when there is no side chain, so sideChainSums[0] belongs to the first block
// since the list was last cleared.
int TestProcess(DerudAudioEffectState* state, float* in, float* out, unsigned length, int inChannels, int)
{
    ++g_Calls.processed;
    float sum = 0;
    if (state->sidechainbuffer != nullptr)
        for (size_t i = 0; i < size_t(length) * size_t(inChannels); ++i)
            sum += state->sidechainbuffer[i];
    g_Calls.sideChainSums.push_back(sum);
    for (size_t i = 0; i < size_t(length) * size_t(inChannels); ++i)
        out[i] = in[i] * 0.5f;
    return 0;
}
int TestSetParameter(DerudAudioEffectState*, int index, float value)
{
    g_Calls.parameters.push_back({index, value});
    return 0;
}

// A definition stores only the address of this record, so it has static storage and outlives every
// definition that points at it.
DerudAudioEffectParameterDefinition g_Parameter = {"Level", "dB", "The level", -10, 10, 1, 1, 1};

// Builds a one-parameter definition around the recording callbacks. The value starts zeroed, so
// callbacks and fields not set here are null or 0; tests change the returned copy when they need
// another shape.
DerudAudioEffectDefinition TestDefinition(const char* name, uint64_t flags = 0)
{
    DerudAudioEffectDefinition d{};
    d.structsize = sizeof d;
    d.paramstructsize = sizeof(DerudAudioEffectParameterDefinition);
    d.flags = flags;
    // Copying at most one byte less than the array leaves the last zeroed byte in place, so even a
    // name that is too long ends in a NUL.
    std::strncpy(d.name, name, sizeof d.name - 1);
    d.create = TestCreate;
    d.release = TestRelease;
    d.process = TestProcess;
    d.setfloatparameter = TestSetParameter;
    d.numparameters = 1;
    d.paramdefs = &g_Parameter;
    return d;
}

class EffectBridgeTest : public AudioManagerTest
{
protected:
    void SetUp() override
    {
        AudioManagerTest::SetUp();
        // The record is global and would carry over from the test before. It is reset before
        // Start, so each test counts from zero.
        g_Calls = Calls();
        Start();
        ASSERT_NE(nullptr, manager->GetFMODSystem());
    }
    // A constant source playing through `unit` on its own group under the manager's output.
    void PlayThrough(DSP* unit)
    {
        // The sound's path is the source's wet group, then this group with the unit on it, then
        // the manager's group. A failed ASSERT here leaves only this helper, and the calling test
        // goes on.
        ChannelGroup* group = nullptr;
        ASSERT_EQ(OK, manager->GetFMODSystem()->createChannelGroup("Bridge", &group));
        ASSERT_EQ(OK, manager->GetChannelGroup_FX_UseVolume()->addGroup(group));
        ASSERT_EQ(OK, group->addDSP(unit, nullptr));
        AudioSource* source = MakeSource(ConstantClip(kRate));
        // Looping keeps the input sounding however many frames a test runs.
        source->SetLoop(true);
        source->Play(0.0);
        // The wet group is fetched only after a frame has run with the source playing. Until it is
        // moved under the new group, the source does not pass through the unit.
        Frame();
        ASSERT_NE(nullptr, source->GetWetGroup());
        ASSERT_EQ(OK, group->addGroup(source->GetWetGroup()));
    }
};

using EffectBridgeAllocatorTest = WithEngineAllocators<EffectBridgeTest>;
}  // namespace

TEST_F(EffectBridgeTest, UnitsRunTheDefinitionsCallbacksOverTheirState)
{
    const DerudAudioEffectDefinition definition = TestDefinition("Bridge Test");
    int data = 7;
    {
        // The bridge lives in an inner scope so that its destructor has run by the time the last
        // release count is checked.
        AudioEffectInternalDefinition bridge(&definition, true);
        DSP* unit = bridge.CreateDSP(manager->GetFMODSystem(), &data, nullptr);
        ASSERT_NE(nullptr, unit);
        EXPECT_EQ(1, g_Calls.created);
        EXPECT_EQ(1, bridge.GetLiveInstanceCount());
        DerudAudioEffectState* state = g_Calls.lastState;
        ASSERT_NE(nullptr, state);
        // The size told to the plug-in stops where the bridge member begins, so a plug-in that
        // respects it sees the public fields and not the host's own.
        EXPECT_EQ(offsetof(DerudAudioEffectState, bridge), state->structsize);
        EXPECT_EQ(kDerudAudioEffectHostAPIVersion, state->hostapiversion);
        EXPECT_EQ(&data, state->effectdata);
        EXPECT_EQ(&g_AudioMasterDSPInternal, state->internal);
        EXPECT_EQ(uint32_t(kRate), state->samplerate) << "timing copied from the master effect state";
        EXPECT_EQ(nullptr, state->spatializerdata);
        int parameters = 0;
        ASSERT_EQ(OK, unit->getNumParameters(&parameters));
        EXPECT_EQ(1, parameters);
        ASSERT_EQ(OK, unit->setParameter(0, 3.5f));
        // Exactly one entry also shows that making the unit did not call the set-parameter
        // callback.
        ASSERT_EQ(1u, g_Calls.parameters.size());
        EXPECT_EQ(3.5f, g_Calls.parameters[0].second);

        PlayThrough(unit);
        // PlayThrough has already run a frame, so the test looks for growth from here and not for
        // an absolute count.
        const int before = g_Calls.processed;
        Frame();
        EXPECT_GT(g_Calls.processed, before) << "processed on the engine's mixer (the update here)";

        ASSERT_EQ(OK, unit->release());
        EXPECT_EQ(1, g_Calls.released);
        EXPECT_EQ(0, bridge.GetLiveInstanceCount()) << "the release callback unlinks the state";

        // The destructor releases the units still alive.
        ASSERT_NE(nullptr, bridge.CreateDSP(manager->GetFMODSystem(), nullptr, nullptr));
        EXPECT_EQ(1, bridge.GetLiveInstanceCount());
    }
    // One release came from the explicit call and one from the destructor, which makes 2.
    EXPECT_EQ(2, g_Calls.released);
}

TEST_F(EffectBridgeTest, AFailingCreateGivesNoUnit)
{
    const DerudAudioEffectDefinition definition = TestDefinition("Failing");
    // Must be set before CreateDSP, since the create callback runs inside that call.
    g_Calls.failCreate = 1;
    AudioEffectInternalDefinition bridge(&definition, true);
    EXPECT_EQ(nullptr, bridge.CreateDSP(manager->GetFMODSystem(), nullptr, nullptr));
    EXPECT_EQ(0, bridge.GetLiveInstanceCount()) << "the state is taken back";
    EXPECT_EQ(nullptr, bridge.CreateDSP(nullptr, nullptr, nullptr));
}

TEST_F(EffectBridgeTest, SideChainIsClearedAfterABlockAndBeforeAStaleOne)
{
    const DerudAudioEffectDefinition definition = TestDefinition("Side Chain", kDerudAudioEffectFlags_IsSideChainTarget);
    AudioEffectInternalDefinition bridge(&definition, true);
    // The test owns the buffer and the unit works on it in place. TestProcess reads length *
    // inChannels floats, so it must hold a whole block: 1024 frames of 8 channels would just fill
    // it.
    std::vector<float> sideChain(size_t(8192), 0.0f);
    DSP* unit = bridge.CreateDSP(manager->GetFMODSystem(), nullptr, sideChain.data());
    ASSERT_NE(nullptr, unit);
    EXPECT_TRUE(g_Calls.lastState->flags & kDerudAudioEffectStateFlags_IsSideChainTarget);
    PlayThrough(unit);
    Frame();   // the previous tick is now that of the last block
    // Dropping the earlier sums makes index 0 the first block of the next frame. Later blocks in
    // that frame may find the buffer already cleared, so only the first is judged.
    g_Calls.sideChainSums.clear();
    std::fill(sideChain.begin(), sideChain.end(), 1.0f);
    Frame();
    ASSERT_FALSE(g_Calls.sideChainSums.empty());
    EXPECT_GT(g_Calls.sideChainSums[0], 0.0f) << "filled for a block that follows the last one";
    EXPECT_EQ(0.0f, sideChain[0]) << "and cleared after it";

    // A block that does not follow the previous one reads a cleared buffer.
    g_Calls.lastState->prevdsptick -= 1;
    g_Calls.sideChainSums.clear();
    // Filled with ones again, so that a sum of 0 can only mean the buffer was wiped before the
    // callback ran.
    std::fill(sideChain.begin(), sideChain.end(), 1.0f);
    Frame();
    ASSERT_FALSE(g_Calls.sideChainSums.empty());
    // The stored previous tick was lowered by one, so the block no longer appears to follow it
    // directly and its side chain counts as stale.
    EXPECT_EQ(0.0f, g_Calls.sideChainSums[0]);
    EXPECT_EQ(OK, unit->release());
}

TEST_F(EffectBridgeTest, SpatializersGetTheirDataWithIdentityMatrices)
{
    const DerudAudioEffectDefinition definition = TestDefinition("Spatial", kDerudAudioEffectFlags_IsSpatializer);
    AudioEffectInternalDefinition bridge(&definition, true);
    DerudAudioSpatializerData* data = nullptr;
    DSP* unit = bridge.CreateDSP(manager->GetFMODSystem(), nullptr, nullptr, &data);
    ASSERT_NE(nullptr, unit);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(data, g_Calls.lastState->spatializerdata);
    for (int i = 0; i < 16; ++i)
    {
        // In a 4x4 matrix of 16 floats the diagonal sits at 0, 5, 10 and 15, the multiples of 5,
        // so this expects the identity.
        EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, data->listenermatrix[i]) << i;
        EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, data->sourcematrix[i]) << i;
    }
    EXPECT_EQ(nullptr, data->distanceattenuationcallback);
    EXPECT_EQ(OK, unit->release());
}

// What the bridge allocates for a definition and its units is charged to the audio label.
TEST_F(EffectBridgeAllocatorTest, TheBridgesRecordsAreChargedToTheAudioLabel)
{
    MemoryManager& memory = GetMemoryManager();
    BaseAllocator* audio = AudioAllocator();
    ASSERT_NE(nullptr, audio);
    const DerudAudioEffectDefinition definition = TestDefinition("Labelled", kDerudAudioEffectFlags_IsSpatializer);
    AudioEffectInternalDefinition bridge(&definition, true);
    DerudAudioSpatializerData* data = nullptr;
    DSP* unit = bridge.CreateDSP(manager->GetFMODSystem(), nullptr, nullptr, &data);
    ASSERT_NE(nullptr, unit);
    DerudAudioEffectState* state = g_Calls.lastState;
    ASSERT_NE(nullptr, state);
    AudioEffectInternalDescription* description = state->bridge.description;
    ASSERT_NE(nullptr, description);
    ASSERT_EQ(1, description->dsp.numparameters);
    // Equal text does not prove a copy; the allocator check below does, because the literal itself
    // lies in static storage.
    EXPECT_STREQ("The level", description->dsp.paramdesc[0].description);
    const struct
    {
        const char* name;
        const void* block;
    } cases[] = {
        {"unit state", state},
        {"instance list head", state->bridge.prev},   // the only unit: its neighbour is the head
        {"spatializer data", data},
        {"description", description},
        {"parameter copies", description->definition.paramdefs},
        {"engine parameter records", description->dsp.paramdesc},
        {"parameter description text", description->dsp.paramdesc[0].description},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(nullptr, c.block);
        // The owner is looked up by address, so a block from another allocator, or a pointer to
        // the test's own static data, fails here.
        EXPECT_EQ(audio, memory.GetAllocatorContainingPtr(c.block));
    }
    EXPECT_EQ(OK, unit->release());
}

// The definitions go with the audio manager: the next manager makes its own from what the
// plug-ins publish then, so an effect published anew under the same name while no manager
// looked brings its new parameters.
TEST_F(EffectBridgeTest, TheNextAudioManagerMakesItsDefinitionsFromWhatIsPublishedThen)
{
    DerudAudioEffectDefinition first = TestDefinition("Versioned");
    // The first version has no parameters, so a stale definition can be told from the second by
    // its count, 0 against 1.
    first.numparameters = 0;
    first.paramdefs = nullptr;
    PublishEffectForTests(first);
    AudioEffectInternalDefinition* found = FindAudioEffectDefinitionByName("Versioned");
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(0u, found->GetDefinition().numparameters);

    // The context lets go of the manager before it is destroyed, so a lookup during destruction
    // does not find it; the fixture's pointer is then cleared so it does not dangle.
    SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
    DestroySingleObject(manager);
    manager = nullptr;
    WithdrawEffectForTests("Versioned");
    static DerudAudioEffectParameterDefinition gain = {"Gain", "dB", "Gain", -80, 0, 0, 1, 1};
    DerudAudioEffectDefinition second = TestDefinition("Versioned");
    second.numparameters = 1;
    second.paramdefs = &gain;
    PublishEffectForTests(second);

    Start();
    found = FindAudioEffectDefinitionByName("Versioned");
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(1u, found->GetDefinition().numparameters);
    DSP* unit = found->CreateDSP(manager->GetFMODSystem(), nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, unit);
    // Starts at -1, so a call that wrote nothing cannot pass for a count.
    int parameters = -1;
    EXPECT_EQ(OK, unit->getNumParameters(&parameters));
    EXPECT_EQ(1, parameters);
    // The unit goes before its effect is withdrawn, while the definition that made it is still
    // there.
    EXPECT_EQ(OK, unit->release());
    WithdrawEffectForTests("Versioned");
}

TEST_F(EffectBridgeTest, RegistryFollowsWhatIsPublished)
{
    int count = -1;
    GetAudioEffectDefinitions(&count);
    // Other effects may be registered already, so later counts are compared with this one.
    const int before = count;
    PublishEffectForTests(TestDefinition("Published"));
    PublishEffectForTests(TestDefinition("Published"));
    AudioEffectInternalDefinition** definitions = GetAudioEffectDefinitions(&count);
    EXPECT_EQ(before + 1, count) << "one entry per name";
    // A second plug-in offering the same name adds nothing either.
    Plugin twin;
    // The callback hands out a pointer to its list and returns the list's length. Both the list
    // and the definition are static because they are read after it returns.
    twin.getAudioEffectDefinitions = [](void*** list) {
        static DerudAudioEffectDefinition same = TestDefinition("Published");
        static void* one[] = {&same};
        *list = one;
        return 1;
    };
    PluginsAddForTests(twin);
    definitions = GetAudioEffectDefinitions(&count);
    EXPECT_EQ(before + 1, count) << "two plug-ins, one name";
    ASSERT_NE(nullptr, definitions);
    AudioEffectInternalDefinition* found = FindAudioEffectDefinitionByName("Published");
    ASSERT_NE(nullptr, found);
    EXPECT_STREQ("Published", found->GetName());
    EXPECT_EQ(nullptr, FindAudioEffectDefinitionByName("published")) << "names compare exactly";

    manager->m_DisableAudio = true;
    EXPECT_EQ(nullptr, GetAudioEffectDefinitions(&count));
    EXPECT_EQ(0, count) << "none with audio disabled";
    // Turned back on before the withdrawal checks, which would otherwise see a count of 0 for the
    // wrong reason.
    manager->m_DisableAudio = false;

    WithdrawEffectForTests("Published");
    GetAudioEffectDefinitions(&count);
    EXPECT_EQ(before + 1, count) << "still offered by the second plug-in";
    PluginsClearForTests();
    GetAudioEffectDefinitions(&count);
    EXPECT_EQ(before, count) << "gone at the next refresh";
    EXPECT_EQ(nullptr, FindAudioEffectDefinitionByName("Published"));

    // A plug-in's name that fills its 32 bytes without a NUL is read as its first 31.
    DerudAudioEffectDefinition unterminated = TestDefinition("Unterminated");
    // Overwrites the terminator TestDefinition left, so the array holds 32 letters and no NUL.
    std::memset(unterminated.name, 'N', sizeof unterminated.name);
    PublishEffectForTests(unterminated);
    AudioEffectInternalDefinition* full = FindAudioEffectDefinitionByName(std::string(31, 'N').c_str());
    ASSERT_NE(nullptr, full);
    EXPECT_EQ(std::string(31, 'N'), full->GetName());
    // Withdrawal is given all 32 letters, as published, while the lookup above used the 31 the
    // registry keeps.
    WithdrawEffectForTests(std::string(32, 'N').c_str());
    GetAudioEffectDefinitions(&count);
    EXPECT_EQ(before, count);
}
