/*
 * Builds whole mixer runtimes on a running FMOD system and checks what reaches its groups and DSP
 * units, from routing, snapshots and mute to effects and plug-ins. A test shapes an
 * AudioMixerConstant and hands it to Create, which already applies the initial snapshot. After
 * that, value changes are requested by calls such as TransitionToSnapshot and show only after Step
 * runs an update, while mute changes act at once. The fixture owns constants and runtimes and
 * tears them down in order. Plug-in tests also publish definitions outside the fixture and have to
 * withdraw them themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/Audio/Tests/AudioManagerFixture.h"
#include "Runtime/Audio/Tests/PublishedEffects.h"
#include "Runtime/Audio/Tests/MixerTestSupport.h"
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include "Runtime/Logging/ScopedLogCapture.h"

using namespace audio_test;
using namespace SoundSystem;

namespace
{
class MixerRuntimeTest : public AudioManagerTest
{
protected:
    void SetUp() override
    {
        AudioManagerTest::SetUp();
        Start();
        // An ASSERT, because every runtime below is built on this system and nothing useful can
        // follow without it.
        ASSERT_NE(nullptr, manager->GetFMODSystem());
    }
    void TearDown() override
    {
        // Runtimes go first: destroying one needs its constant and the FMOD system, so the
        // constants are cleared next and the base tear-down comes last.
        for (AudioMixerMemory* memory : m_Memories)
            DestroyAudioMixerMemory(memory, *memory->constant, manager->GetFMODSystem());
        m_Memories.clear();
        m_Constants.clear();
        AudioManagerTest::TearDown();
    }
    // A runtime of its own over `constant` (kept alive by the fixture).
    AudioMixerMemory& Create(std::unique_ptr<AudioMixerConstant> constant, int initialSnapshot = 0, bool suspend = false)
    {
        // The constant is stored before the runtime is built over it, since the runtime keeps
        // pointing at it. The returned reference stays valid until TearDown, or until a test
        // destroys the runtime itself.
        m_Constants.push_back(std::move(constant));
        AudioMixerMemory* memory = CreateAudioMixerMemory(*m_Constants.back(), manager->GetFMODSystem(), initialSnapshot, suspend);
        EXPECT_NE(nullptr, memory);
        m_Memories.push_back(memory);
        return *memory;
    }
    const AudioMixerConstant& ConstantOf(const AudioMixerMemory& memory) const { return *memory.constant; }
    // Time moves only through dt. A step of 0 therefore applies pending requests, including
    // transitions of length 0, without advancing a longer one.
    void Step(AudioMixerMemory& memory, float dt) { UpdateAudioMixerMemory(*memory.constant, memory, dt, manager->GetFMODSystem(), 0.0f); }
    // Group 0 is the master. FMOD does not process an inactive unit or what feeds it, so the state
    // of this one head tells whether the whole mixer runs.
    static bool HeadActive(const AudioMixerMemory& memory)
    {
        DSP* head = nullptr;
        bool active = false;
        memory.channelGroups[0]->getDSPHead(&head);
        head->getActive(&active);
        return active;
    }

    // Each constant has a heap block of its own, so growth of this vector does not move the object
    // that a runtime points at.
    std::vector<std::unique_ptr<AudioMixerConstant>> m_Constants;
    std::vector<AudioMixerMemory*> m_Memories;
};
}  // namespace

TEST_F(MixerRuntimeTest, StartsOnTheInitialSnapshotWithEverythingApplied)
{
    AudioMixerMemory& memory = Create(MakeMixerConstant(), 1);
    EXPECT_EQ(1, memory.targetSnapshot);
    EXPECT_EQ(-6.0f, memory.currentValues[kMusicVolume]);
    // No Step has run here, so building the runtime includes a full update.
    EXPECT_EQ(memory.currentValues, memory.appliedValues) << "the first update applies every slot";
    EXPECT_FLOAT_EQ(DecibelsToGain(-6.0f), memory.vuFaderData[1].gain.load());
    EXPECT_FLOAT_EQ(1.0f, memory.vuFaderData[0].gain.load());
    float audibility = 0;
    memory.channelGroups[1]->getAudibilityFactor(&audibility);
    EXPECT_FLOAT_EQ(DecibelsToGain(-6.0f), audibility) << "the channel group's audibility follows the fader";
    float volume = 0;
    // The -6 dB is applied in the fader unit. If the channel group carried it as its volume too,
    // the sound would be attenuated twice, so the group only learns it as an audibility factor.
    memory.channelGroups[1]->getVolume(&volume);
    EXPECT_EQ(1.0f, volume) << "the volume is the fader's, never the channel group's";
    char name[32];
    memory.channelGroups[2]->getName(name, sizeof name);
    EXPECT_STREQ("SFX", name);
    ChannelGroup* parent = nullptr;
    // Hanging under a muted group keeps a mixer silent while nobody has routed its output.
    memory.channelGroups[0]->getParentGroup(&parent);
    EXPECT_EQ(memory.muteGroup, parent) << "the master waits under the mute group until routed";
    bool muted = false;
    memory.muteGroup->getMute(&muted);
    EXPECT_TRUE(muted);
    memory.channelGroups[2]->getParentGroup(&parent);
    EXPECT_EQ(memory.channelGroups[0], parent);
    EXPECT_NE(nullptr, memory.vuFaderDSPs[0]);
    EXPECT_NE(nullptr, memory.vuFaderDSPs[2]);
}

TEST_F(MixerRuntimeTest, InitialSnapshotIndexIsClamped)
{
    // The constant has two snapshots, so -5 goes to the first and 99 to the last.
    EXPECT_EQ(0, Create(MakeMixerConstant(), -5).targetSnapshot);
    EXPECT_EQ(1, Create(MakeMixerConstant(), 99).targetSnapshot);
}

TEST_F(MixerRuntimeTest, TransitionToTheSameSnapshotKeepsItsProgress)
{
    AudioMixerMemory& memory = Create(MakeMixerConstant());
    TransitionToSnapshot(memory, 1, 1.0f);
    Step(memory, 0.5f);
    // Music volume runs from 0 to -6 dB over one second, so half a second gives -3.
    EXPECT_FLOAT_EQ(-3.0f, memory.currentValues[kMusicVolume]);
    // A repeated request must not restart the fade. The new length of 2 s sets the speed to 0.5
    // per second: the next half second adds 0.25, progress becomes 0.75 and the volume 0.75 * -6 =
    // -4.5.
    TransitionToSnapshot(memory, 1, 2.0f);
    EXPECT_FLOAT_EQ(0.5f, memory.transitionProgress) << "only the remaining speed changes";
    Step(memory, 0.5f);
    EXPECT_FLOAT_EQ(-4.5f, memory.currentValues[kMusicVolume]);
    // Far more time than remains: progress stops at 1 and the value lands exactly on the target.
    Step(memory, 5.0f);
    EXPECT_EQ(-6.0f, memory.currentValues[kMusicVolume]);
    EXPECT_EQ(1.0f, memory.transitionProgress);
}

TEST_F(MixerRuntimeTest, WeightedMixesNormaliseTheirWeights)
{
    AudioMixerMemory& memory = Create(MakeMixerConstant());
    const int both[] = {0, 1};
    const float oneAndThree[] = {1.0f, 3.0f};
    // The weights 1 and 3 are divided by their sum 4, so the volume is 0.25 * 0 + 0.75 * -6 =
    // -4.5. The length of 0 makes the next update apply it in full.
    SetWeightedMix(ConstantOf(memory), memory, both, oneAndThree, 2, 0.0f);
    Step(memory, 0.0f);
    EXPECT_FLOAT_EQ(-4.5f, memory.currentValues[kMusicVolume]) << "0.25 Loud + 0.75 Quiet";
    EXPECT_FLOAT_EQ(1.0f, memory.currentValues[kMusicPitch]);

    // Zero and negative weights leave no sum to divide by. The mix then has 0 as the target of
    // every slot, so pitch passes 0.5 halfway and no NaN appears.
    const float none[] = {0.0f, -2.0f};
    SetWeightedMix(ConstantOf(memory), memory, both, none, 2, 1.0f);
    Step(memory, 0.5f);
    EXPECT_FLOAT_EQ(0.5f, memory.currentValues[kMusicPitch]) << "fading towards 0";
    Step(memory, 0.5f);
    for (float value : memory.currentValues)
        EXPECT_EQ(0.0f, value);

    // The weighted mix is still active here, and the flag drops only through this request and the
    // update after it.
    TransitionToSnapshot(memory, 0, 0.0f);
    Step(memory, 0.0f);
    EXPECT_FALSE(memory.weightedMixActive) << "a snapshot transition ends the weighted mix";
    EXPECT_EQ(1.0f, memory.currentValues[kMusicPitch]);
}

TEST_F(MixerRuntimeTest, TransitionTypesPerSlot)
{
    auto constant = MakeMixerConstant();
    constant->snapshots[1].values[kSFXVolume] = -10.0f;
    constant->snapshots[1].values[kMasterVolume] = -8.0f;
    // The two lists run in parallel: entry i gives the type for the slot named by entry i of
    // transitionIndices.
    constant->snapshots[1].transitionTypes = {kTransitionStepAtEnd, kTransitionStepAtStart, kTransitionSquared};
    constant->snapshots[1].transitionIndices = {kMusicVolume, kSFXVolume, kMasterVolume};
    AudioMixerMemory& memory = Create(std::move(constant));
    TransitionToSnapshot(memory, 1, 1.0f);
    // With zero progress even the slot that jumps at the start has to keep its old value; it moves
    // once progress is above 0.
    Step(memory, 0.0f);
    EXPECT_EQ(0.0f, memory.currentValues[kSFXVolume]) << "no progress yet";
    Step(memory, 0.5f);
    EXPECT_EQ(0.0f, memory.currentValues[kMusicVolume]) << "step at end keeps the start";
    EXPECT_EQ(-10.0f, memory.currentValues[kSFXVolume]) << "step at start jumps";
    // 0.5 squared is 0.25, and 0.25 * -8 = -2.
    EXPECT_FLOAT_EQ(-2.0f, memory.currentValues[kMasterVolume]) << "squared";
    Step(memory, 0.5f);
    EXPECT_EQ(-6.0f, memory.currentValues[kMusicVolume]);

    const struct
    {
        uint32_t type;
        float t, expect;
    } table[] = {{kTransitionLinear, 0.25f, 2.5f}, {kTransitionSmoothStep, 0.5f, 5.0f}, {kTransitionSmoothStep, 2.0f, 10.0f},
                 {kTransitionSquared, 0.5f, 2.5f}, {kTransitionSquareRoot, 0.25f, 5.0f}, {kTransitionStepAtStart, 0.0f, 0.0f},
                 {kTransitionStepAtEnd, 0.999f, 0.0f}, {99, 0.5f, 0.0f}};
    // Blends from 0 to 10. Smooth step at 0.5 gives 3 * 0.25 - 2 * 0.125 = 0.5, so 5; t = 2 is
    // clamped to 1; the square root of 0.25 gives 5. The unknown type 99 stays at the start value.
    for (const auto& row : table)
        EXPECT_FLOAT_EQ(row.expect, InterpolateTransition(row.type, 0.0f, 10.0f, row.t)) << row.type << " at " << row.t;
    EXPECT_EQ(3.0f, InterpolateTransition(99, 3.0f, 3.0f, 0.5f)) << "equal ends give the target whatever the type";
}

TEST_F(MixerRuntimeTest, ExposedOverridesAndSilenceAtMinusEighty)
{
    AudioMixerMemory& memory = Create(MakeMixerConstant());
    SetExposedProperty(memory, 0, -90.0f);
    Step(memory, 0.0f);
    // The override is read back as it was set; only the gain derived from it is cut to zero.
    EXPECT_EQ(-90.0f, GetExposedPropertyValue(ConstantOf(memory), memory, 0));
    EXPECT_EQ(0.0f, memory.vuFaderData[1].gain.load()) << "at or below -80 dB the gain is 0 exactly";
    ClearExposedProperty(memory, 0);
    Step(memory, 0.0f);
    EXPECT_EQ(0.0f, GetExposedPropertyValue(ConstantOf(memory), memory, 0)) << "back to the snapshot";
    EXPECT_EQ(1.0f, memory.vuFaderData[1].gain.load());
    SetExposedProperty(memory, 5, 1.0f);   // out of range: ignored
    // An index out of range reads as minus infinity, which no ordinary level can be mistaken for.
    EXPECT_EQ(-INFINITY, GetExposedPropertyValue(ConstantOf(memory), memory, 5));
}

TEST_F(MixerRuntimeTest, MutedGroupHandsOutTheMuteGroup)
{
    AudioMixerMemory& memory = Create(MakeMixerConstant());
    const AudioMixerConstant& c = ConstantOf(memory);
    EXPECT_EQ(memory.channelGroups[1], FindChannelGroup(c, memory, DerudGUID(2, 0, 0, 0)));
    // Muting changes what the lookup returns, so a source that asks for its group while it is
    // muted is sent to the silent one. The group itself stays in place and is handed out again
    // after unmuting.
    SetResultingMuteState(c, memory, 1, true);
    EXPECT_EQ(memory.muteGroup, FindChannelGroup(c, memory, DerudGUID(2, 0, 0, 0)));
    SetResultingMuteState(c, memory, 1, false);
    EXPECT_EQ(memory.channelGroups[1], FindChannelGroup(c, memory, DerudGUID(2, 0, 0, 0)));
    // An unknown GUID gives null rather than the mute group, so a caller can tell a missing group
    // from a muted one.
    EXPECT_EQ(nullptr, FindChannelGroup(c, memory, DerudGUID(7, 0, 0, 0)));
}

TEST_F(MixerRuntimeTest, MuteAndSoloFollowTheTree)
{
    auto constant = MakeMixerConstant();
    // The child borrows Music's value slots, which is enough because only the tree and the flags
    // matter here.
    GroupConstant child;
    child.parentConstantIndex = 1;
    child.volumeIndex = kMusicVolume;
    child.pitchIndex = kMusicPitch;
    constant->groups.push_back(child);   // 3: under Music
    // In the expected lists 1 means muted, in group order. The master counts as outside a soloed
    // branch although it is the parent of it: solo on group 2 gives {1, 1, 0, 1}. A child of the
    // soloed group stays audible, as in the last row.
    const struct
    {
        std::vector<int> mute, solo;
        std::vector<uint8_t> expect;
    } table[] = {
        {{}, {}, {0, 0, 0, 0}},
        {{1}, {}, {0, 1, 0, 1}},          // a muted parent mutes its children
        {{}, {2}, {1, 1, 0, 1}},          // solo mutes every group outside the soloed branch
        {{2}, {2}, {1, 1, 0, 1}},         // mute flags are ignored in solo mode
        {{}, {1}, {1, 0, 1, 0}},
    };
    for (const auto& row : table)
    {
        // Each row works on a fresh copy, so flags set by one row cannot leak into the next.
        AudioMixerConstant c = *constant;
        for (int g : row.mute)
            c.groups[size_t(g)].mute = true;
        for (int g : row.solo)
            c.groups[size_t(g)].solo = true;
        EXPECT_EQ(row.expect, ResolveMuteSolo(c));
    }
}

TEST_F(MixerRuntimeTest, SuspendsWhenSilentAndWakesWhenASourcePlays)
{
    AudioMixerMemory& memory = Create(MakeMixerConstant(), 0, true);
    EXPECT_FALSE(HeadActive(memory)) << "nothing plays at creation";
    EXPECT_EQ(-1, memory.vuFaderData[0].suspendCountdown.load());

    AudioClip* clip = ConstantClip(kRate);
    AudioSource* source = MakeSource(clip);
    // Looping keeps the source playing across the frames and updates below, however long the clip
    // is.
    source->SetLoop(true);
    source->Play(0.0);
    Frame();
    memory.channelGroups[1]->addGroup(source->GetWetGroup());
    Frame();
    // Waking takes two updates: this one finds a playing channel and activates the head, and the
    // next one sees the head active and arms the countdown. Expecting both after one update would
    // fail.
    UpdateAudioMixerMemory(ConstantOf(memory), memory, 0.0f, manager->GetFMODSystem(), 1e-30f);
    EXPECT_TRUE(HeadActive(memory)) << "a channel below the master wakes it";
    EXPECT_EQ(-1, memory.vuFaderData[0].suspendCountdown.load()) << "re-armed only while the head is active";
    UpdateAudioMixerMemory(ConstantOf(memory), memory, 0.0f, manager->GetFMODSystem(), 1e-30f);
    EXPECT_EQ(kRate, memory.vuFaderData[0].suspendCountdown.load()) << "one second of samples";
}

TEST_F(MixerRuntimeTest, EffectsAreBuiltByKind)
{
    auto constant = MakeMixerConstant(2);
    AddEffect(*constant, kEffectSend, 1).sendTargetEffectIndex = kNoIndex;   // 0: no target
    AddEffect(*constant, kEffectEmbeddedFader, 2);                           // 1
    // The list names the value slots of the unit's parameters, and the last argument is the slot
    // of its wet level.
    AddEffect(*constant, DSP_TYPE_LOWPASS, 1, {kBaseSlots + 0}, kBaseSlots + 1);   // 2
    AddEffect(*constant, kEffectReceive, 1);                                 // 3
    AddEffect(*constant, kEffectSend, 2).sendTargetEffectIndex = 3;          // 4
    AddEffect(*constant, 1000, 1);                                           // 5: plug-in not found
    constant->snapshots[0].values[kBaseSlots + 0] = 1234.0f;
    constant->snapshots[0].values[kBaseSlots + 1] = -80.0f;
    constant->numSideChainBuffers = 1;
    // Type 1000 stands for a plug-in and is resolved through this name, which no definition
    // carries here.
    AppendName(constant->pluginEffectNameBuffer, "Missing Plugin");
    ScopedLogCapture capture;
    AudioMixerMemory& memory = Create(std::move(constant));
    EXPECT_EQ(nullptr, memory.effectRuntimes[0].dsp) << "a send without target makes nothing";
    ASSERT_NE(nullptr, memory.effectRuntimes[1].dsp);
    EXPECT_EQ(nullptr, memory.vuFaderDSPs[2]) << "the embedded fader applies SFX's gain: no meter";
    EXPECT_NE(nullptr, memory.vuFaderDSPs[1]);
    // The apply-gain flag sits on exactly one of the two faders. On both, SFX's gain would be
    // applied twice.
    EXPECT_TRUE(memory.embeddedFaderData[2].flags.load() & kChannelGroupApplyGain);
    EXPECT_FALSE(memory.vuFaderData[2].flags.load() & kChannelGroupApplyGain);
    ASSERT_NE(nullptr, memory.effectRuntimes[2].dsp);
    float cutoff = 0;
    memory.effectRuntimes[2].dsp->getParameter(0, &cutoff, nullptr, 0);
    EXPECT_EQ(1234.0f, cutoff) << "parameters reach the unit from their slots";
    EXPECT_NE(nullptr, memory.effectRuntimes[2].wetConnection);
    EXPECT_NE(nullptr, memory.effectRuntimes[2].dryConnection);
    float wetMix = -1, dryMix = -1;
    memory.effectRuntimes[2].wetConnection->getMix(&wetMix);
    memory.effectRuntimes[2].dryConnection->getMix(&dryMix);
    // The wet level passes through the same cut at -80 dB, so the mix is an exact 0, while the dry
    // path stays at full level.
    EXPECT_EQ(0.0f, wetMix) << "-80 dB wet";
    EXPECT_EQ(1.0f, dryMix);
    bool bypass = false;
    memory.effectRuntimes[2].dsp->getBypass(&bypass);
    EXPECT_TRUE(bypass) << "an engine effect without wet level is bypassed";
    ASSERT_NE(nullptr, memory.effectRuntimes[3].sideChainBuffer);
    // The send in SFX shares the buffer of the receive in Music by pointer, and this is how a
    // signal crosses from one group to another.
    EXPECT_EQ(memory.effectRuntimes[3].sideChainBuffer, memory.effectRuntimes[4].sideChainBuffer) << "a send feeds its target";
    EXPECT_NE(nullptr, memory.effectRuntimes[4].dsp);
    EXPECT_EQ(nullptr, memory.effectRuntimes[5].dsp);
    EXPECT_EQ(1, capture.Count("Audio effect Missing Plugin could not be found."));
    EXPECT_EQ(0, capture.Count("Instantiation of DSP effect")) << "a skipped plug-in is not also reported as failed";
    // Counting all lines catches any further message, not just the ones searched for above.
    EXPECT_EQ(1u, capture.GetLines().size()) << "the send without target said nothing:\n" << capture.Text();
}

// A unit the sound system cannot make is printed with the call's place and code, like every other
// failing call of the build, and the effects after it are still made.
TEST_F(MixerRuntimeTest, AnEngineEffectTheSystemRefusesIsPrintedAndTheBuildGoesOn)
{
    auto constant = MakeMixerConstant();
    // Type 999 goes to FMOD as a built-in unit, unlike 1000, which is looked up as a plug-in.
    AddEffect(*constant, 999, 1);               // 0: no such unit
    AddEffect(*constant, DSP_TYPE_LOWPASS, 1);  // 1
    ScopedLogCapture capture;
    AudioMixerMemory& memory = Create(std::move(constant));
    EXPECT_EQ(nullptr, memory.effectRuntimes[0].dsp);
    EXPECT_NE(nullptr, memory.effectRuntimes[1].dsp) << "the next effect is still built";
    // Collects only console lines that begin with the prefix: rfind with position 0 tests the
    // start of the text alone.
    std::vector<std::string> printed;
    for (const ScopedLogCapture::Entry& entry : capture.Entries())
        if (entry.type == LogType_Console && entry.text.rfind("FMOD error in ", 0) == 0)
            printed.push_back(entry.text);
    ASSERT_EQ(1u, printed.size()) << capture.Text();
    // The text is matched up to the word line and no further, so edits that shift the runtime's
    // source do not break the test.
    EXPECT_NE(std::string::npos, printed[0].find("AudioMixerRuntime.cpp line ")) << printed[0];
    EXPECT_NE(std::string::npos, printed[0].find(": code=The operation is not supported on this platform. (80)\n")) << printed[0];
    EXPECT_EQ(1, capture.Count("Could not initialise internal audio effect"));
    EXPECT_EQ(1, capture.Count("Instantiation of DSP effect of type 999 failed."));
}

// The stored buffer count is only bounded from below by the check: a count past the targets
// (here the largest a file can hold) makes one slice per target, not one per stored buffer.
TEST_F(MixerRuntimeTest, SideChainSlicesAreMadeForTargetsOnlyWhateverTheStoredCount)
{
    auto constant = MakeMixerConstant();
    AddEffect(*constant, kEffectReceive, 1);
    AddEffect(*constant, kEffectSend, 2).sendTargetEffectIndex = 0;
    // Sizing the storage by this number would ask for 4294967295 slices. The check accepts it
    // because it is not less than the one target.
    constant->numSideChainBuffers = 0xFFFFFFFFu;
    ASSERT_EQ("", CheckAudioMixerConstant(*constant));
    AudioMixerMemory& memory = Create(std::move(constant));
    // Without this the size comparison below would also hold for 0 == 0.
    ASSERT_NE(0u, memory.sideChainSliceLength);
    EXPECT_EQ(size_t(memory.sideChainSliceLength), memory.sideChainBuffers.size());
    EXPECT_EQ(memory.sideChainBuffers.data(), memory.effectRuntimes[0].sideChainBuffer);
    // The first slice belongs to the receive, and the send writes to that same address.
    EXPECT_EQ(memory.effectRuntimes[0].sideChainBuffer, memory.effectRuntimes[1].sideChainBuffer);
    Step(memory, 0.01f);
}

namespace
{
int g_PluginProcessed = 0;
// Copies its input, or writes zeros while the muted flag is set. It sizes the output by the input
// channels, so it suits units with equal counts on both sides.
int PluginProcess(DerudAudioEffectState* state, float* in, float* out, unsigned length, int inChannels, int)
{
    ++g_PluginProcessed;
    for (size_t i = 0; i < size_t(length) * size_t(inChannels); ++i)
        out[i] = in[i] * (state->flags & kDerudAudioEffectStateFlags_IsMuted ? 0.0f : 1.0f);
    return 0;
}
}  // namespace

// A published side-chain plug-in needs a buffer as ducking and receive do: a constant one short
// is refused before the runtime would leave that plug-in without one; a plain plug-in needs none.
TEST_F(MixerRuntimeTest, SideChainPluginsNeedTheirOwnBuffers)
{
    struct Case
    {
        const char* name;
        uint32_t flags;
        uint32_t buffers;
        const char* failure;   // empty: accepted
    } cases[] = {
        {"Side Chain Plugin", kDerudAudioEffectFlags_IsSideChainTarget, 1, ""},
        {"Side Chain Plugin", kDerudAudioEffectFlags_IsSideChainTarget, 0, "0 side-chain buffers for 1 side-chain targets"},
        {"Plain Plugin", 0, 0, ""},
    };
    // Publishes, checks and withdraws within each pass, because two rows use the same name and
    // must not meet each other's definition.
    for (const Case& test : cases)
    {
        // Callbacks not assigned stay null through the value initialisation; only process is
        // supplied.
        DerudAudioEffectDefinition definition{};
        definition.structsize = sizeof definition;
        definition.paramstructsize = sizeof(DerudAudioEffectParameterDefinition);
        definition.flags = test.flags;
        // An unchecked copy into the definition's fixed array, so the names in the table have to
        // stay short.
        std::strcpy(definition.name, test.name);
        definition.process = PluginProcess;
        PublishEffectForTests(definition);
        auto constant = MakeMixerConstant();
        AddEffect(*constant, 1000, 1);
        constant->numSideChainBuffers = test.buffers;
        AppendName(constant->pluginEffectNameBuffer, test.name);
        EXPECT_EQ(test.flags != 0 ? 1u : 0u, CountSideChainTargets(*constant)) << test.name;
        EXPECT_EQ(test.failure, CheckAudioMixerConstant(*constant)) << test.name << " with " << test.buffers;
        WithdrawEffectForTests(test.name);
        int count = -1;
        // Listing the definitions comes between the withdrawal and the new count. The last test
        // shows the same call reporting 0 after a withdrawal.
        GetAudioEffectDefinitions(&count);
        EXPECT_EQ(0u, CountSideChainTargets(*constant)) << "a plug-in no longer published is no target";
    }
}

TEST_F(MixerRuntimeTest, PluginEffectsComeFromTheRegistryAndHearTheMute)
{
    DerudAudioEffectDefinition definition{};
    definition.structsize = sizeof definition;
    definition.paramstructsize = sizeof(DerudAudioEffectParameterDefinition);
    // The flag makes the unit a side-chain target, which is why the constant also needs one
    // buffer.
    definition.flags = kDerudAudioEffectFlags_IsSideChainTarget;
    std::strcpy(definition.name, "Test Plugin");
    definition.process = PluginProcess;
    PublishEffectForTests(definition);
    auto constant = MakeMixerConstant();
    AddEffect(*constant, 1000, 1);
    constant->numSideChainBuffers = 1;
    AppendName(constant->pluginEffectNameBuffer, "Test Plugin");
    AudioMixerMemory& memory = Create(std::move(constant));
    ASSERT_NE(nullptr, memory.effectRuntimes[0].dsp);
    EXPECT_NE(nullptr, memory.effectRuntimes[0].sideChainBuffer) << "the definition is a side-chain target";
    void* userData = nullptr;
    // FMOD hands back the pointer stored on the unit, which is the state passed to the plug-in's
    // callbacks, so changes to its flags can be watched from here.
    memory.effectRuntimes[0].dsp->getUserData(&userData);
    auto* state = static_cast<DerudAudioEffectState*>(userData);
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(memory.effectRuntimes[0].sideChainBuffer, state->sidechainbuffer);
    EXPECT_TRUE(state->flags & kDerudAudioEffectStateFlags_IsSideChainTarget);
    // The flag must follow the mute in both directions and without a Step, since the plug-in reads
    // it in its process callback.
    SetResultingMuteState(ConstantOf(memory), memory, 1, true);
    EXPECT_TRUE(state->flags & kDerudAudioEffectStateFlags_IsMuted);
    SetResultingMuteState(ConstantOf(memory), memory, 1, false);
    EXPECT_FALSE(state->flags & kDerudAudioEffectStateFlags_IsMuted);
    // Destroyed by hand so that no live unit still uses the definition when it is withdrawn.
    // Create added this constant last, so back() is the right one.
    DestroyAudioMixerMemory(&memory, *m_Constants.back(), manager->GetFMODSystem());
    // Removed from the list, or TearDown would destroy the same runtime a second time. The
    // constant stays with the fixture.
    m_Memories.pop_back();
    WithdrawEffectForTests("Test Plugin");
    // Starts at -1 so that a call that never writes the count cannot pass as 0.
    int count = -1;
    GetAudioEffectDefinitions(&count);
    EXPECT_EQ(0, count) << "a definition no longer published leaves the registry";
}
