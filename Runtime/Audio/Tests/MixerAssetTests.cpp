/*
 * Exercises an AudioMixer asset from its stored constant to the channel groups and sound it
 * produces. The tests build small mixers of three groups (Master, Music, SFX), change them through
 * the asset's own calls and read the effect from the mixer memory, the captured log or the mixed
 * output. Snapshot and float changes are applied by the mixer's Update, so a value is read back
 * after that call. Tests that need suspension or sound advance the whole system with Frame, and
 * TakeOutput hands over what was mixed since it was last called.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Audio/Tests/AudioManagerFixture.h"
#include "Runtime/Audio/Tests/MixerTestSupport.h"
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"

using namespace audio_test;
using namespace SoundSystem;

namespace
{
constexpr float kPi = 3.14159265358979f;

// Adds a started audio system and a few helpers to the manager fixture. Group indices are the same
// throughout: 0 is Master, 1 is Music and 2 is SFX, both in the constant and in the channelGroups
// of the mixer memory.
class MixerAssetTest : public AudioManagerTest
{
protected:
    void SetUp() override
    {
        AudioManagerTest::SetUp();
        Start();
    }
    // The three groups get consecutive GUIDs, so Mixer("A", 10) has Master 10, Music 11 and SFX
    // 12. Mixers that live in the same test take starting numbers at least three apart to keep
    // their groups distinct.
    TestMixer Mixer(const char* name, uint32_t firstGUID)
    {
        return MakeTestMixer(name, MakeMixerConstant(0, {DerudGUID(firstGUID, 0, 0, 0), DerudGUID(firstGUID + 1, 0, 0, 0),
                                                          DerudGUID(firstGUID + 2, 0, 0, 0)}));
    }
    // The group must exist already, so the mixer's runtime has to be built before its channel
    // groups are passed in.
    static ChannelGroup* Parent(ChannelGroup* group)
    {
        ChannelGroup* parent = nullptr;
        group->getParentGroup(&parent);
        return parent;
    }
    // Root mean square of the samples from "from" up to but not including "to". The range must not
    // be empty, since the sum is divided by its length. Channels are not separated: interleaved
    // samples all go into one sum.
    static double Rms(const std::vector<float>& samples, size_t from, size_t to)
    {
        double sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += double(samples[i]) * double(samples[i]);
        return std::sqrt(sum / double(to - from));
    }
};
}  // namespace

TEST_F(MixerAssetTest, RoutesItsMasterIntoTheManagerOutput)
{
    TestMixer t = Mixer("A", 10);
    // This call builds the channel groups. Before it there is no mixer memory to look at.
    ASSERT_TRUE(t.mixer->EnsureValidRuntime());
    AudioMixerMemory* memory = t.mixer->GetMixerMemory();
    EXPECT_EQ(manager->GetChannelGroup_FX_UseVolume(), Parent(memory->channelGroups[0]))
        << "building the runtime routes every mixer at once";
    Frame();
    EXPECT_TRUE(t.mixer->GetMixerMemory() == memory) << "the runtime is built once";
}

TEST_F(MixerAssetTest, CircularRoutingIsRefused)
{
    TestMixer a = Mixer("A", 10), b = Mixer("B", 20);
    // A into B is allowed, and A's master group moves under B's Music at once, without an Update.
    a.mixer->SetOutputAudioMixerGroup(b.Music());
    EXPECT_EQ(b.mixer->GetMixerMemory()->channelGroups[1], Parent(a.mixer->GetMixerMemory()->channelGroups[0]));
    ScopedLogCapture capture;
    // B into A would close the loop A, B, A. The refusal leaves B's output at the empty reference
    // it had from the start.
    b.mixer->SetOutputAudioMixerGroup(a.Music());
    EXPECT_EQ(1, capture.Count("Cannot set Output Mixer for AudioMixer: B, creates curcular routing."));
    EXPECT_EQ(PPtr<AudioMixerGroup>(), b.mixer->GetOutputAudioMixerGroup()) << "B keeps its old output";
    b.mixer->SetOutputAudioMixerGroup(b.Music());
    // The shorter text matches both refusals, the one above and this one, hence 2.
    EXPECT_EQ(2, capture.Count("Cannot set Output Mixer for AudioMixer: B")) << "into itself is a loop too";
    // Without a mixer or without a target group there is no route to follow, so neither counts as
    // a cycle.
    EXPECT_FALSE(AudioMixer::CheckForCyclicReferences(nullptr, a.Music()));
    EXPECT_FALSE(AudioMixer::CheckForCyclicReferences(a.mixer, nullptr));
}

TEST_F(MixerAssetTest, CyclicRoutingInLoadedDataEndsEveryWalk)
{
    TestMixer a = Mixer("A", 10), b = Mixer("B", 20), c = Mixer("C", 30);
    // As a file could hold it: A into B, B into A, without the check of SetOutputAudioMixerGroup.
    a.mixer->m_OutputGroup = b.Music();
    b.mixer->m_OutputGroup = a.Music();
    // Starting from C, the walk goes to A, B and A again without meeting C. It has to notice that
    // it is going round, and it answers true, so C would not be routed into such a loop either.
    EXPECT_TRUE(AudioMixer::CheckForCyclicReferences(c.mixer, a.Music())) << "a loop not through C still ends";
    ScopedLogCapture capture;
    // Both calls follow the routing between mixers, so the first thing proved here is that they
    // return at all. Cleanup also takes down mixers that feed into the cleaned one: B goes with A,
    // while C, which is not connected, keeps its constant.
    a.mixer->ResumeProcessing();
    a.mixer->Cleanup();
    EXPECT_EQ(nullptr, a.mixer->GetMixerConstant());
    EXPECT_EQ(nullptr, b.mixer->GetMixerConstant()) << "the dependent mixer is cleaned with it";
    EXPECT_NE(nullptr, c.mixer->GetMixerConstant());
    // The loop is opened again so that teardown meets two unrouted mixers.
    a.mixer->m_OutputGroup = PPtr<AudioMixerGroup>();
    b.mixer->m_OutputGroup = PPtr<AudioMixerGroup>();
}

TEST_F(MixerAssetTest, SameOutputDoesNothingAndAnUnroutableOneFallsBack)
{
    TestMixer a = Mixer("A", 10), b = Mixer("B", 20);
    b.mixer->Cleanup();   // B can no longer hand out channel groups
    ScopedLogCapture capture;   // routing every mixer meets B: "Mixer is not initialized"
    ASSERT_TRUE(a.mixer->EnsureValidRuntime());
    // B's group is a valid object but has no channel group to offer. A accepts it as its output,
    // warns once and hangs its master under the manager's group, so it is still heard.
    a.mixer->SetOutputAudioMixerGroup(b.Music());
    EXPECT_EQ(1, capture.Count("Invalid AudioMixerGroup output for mixer: A, routing directly to device output."));
    EXPECT_EQ(manager->GetChannelGroup_FX_UseVolume(), Parent(a.mixer->GetMixerMemory()->channelGroups[0]));
    // The warning serves as a probe: had the second call set up the routing again, the count would
    // have grown.
    const int before = capture.Count("Invalid AudioMixerGroup output");
    a.mixer->SetOutputAudioMixerGroup(b.Music());
    EXPECT_EQ(before, capture.Count("Invalid AudioMixerGroup output")) << "the same group runs no SetupGroups";
}

TEST_F(MixerAssetTest, MixerIntoAMutedGroupIsSilent)
{
    auto muted = MakeMixerConstant(0, {DerudGUID(20, 0, 0, 0), DerudGUID(21, 0, 0, 0), DerudGUID(22, 0, 0, 0)});
    // The mute has to be in the constant before the mixer is made from it. A's master is then
    // expected under B's muteGroup instead of under the channel group of Music.
    muted->groups[1].mute = true;
    TestMixer b = MakeTestMixer("B", std::move(muted));
    TestMixer a = Mixer("A", 10);
    a.mixer->SetOutputAudioMixerGroup(b.Music());
    EXPECT_EQ(b.mixer->GetMixerMemory()->muteGroup, Parent(a.mixer->GetMixerMemory()->channelGroups[0]));
}

TEST_F(MixerAssetTest, LookupsOfGroupsSnapshotsAndFloats)
{
    TestMixer t = Mixer("A", 10);
    EXPECT_EQ(t.Quiet(), t.mixer->FindSnapshotFromName("Quiet").Resolve());
    EXPECT_EQ(nullptr, t.mixer->FindSnapshotFromName("quiet").Resolve()) << "case-sensitive";
    EXPECT_EQ(nullptr, t.mixer->FindSnapshotFromName(nullptr).Resolve());

    // The list starts with one entry on purpose. A result of 3 rather than 4 shows that the search
    // replaces the old content instead of adding to it.
    std::vector<PPtr<AudioMixerGroup>> groups{t.Music()};
    t.mixer->FindGroupsWithPartialPath("", groups);
    ASSERT_EQ(3u, groups.size());
    EXPECT_EQ(t.Master(), groups[0].Resolve()) << "master first, then depth first";
    EXPECT_EQ(t.Music(), groups[1].Resolve());
    t.mixer->FindGroupsWithPartialPath("/Master/Music", groups);
    ASSERT_EQ(1u, groups.size());
    t.mixer->FindGroupsWithPartialPath("nothing", groups);
    EXPECT_TRUE(groups.empty());

    // The 7 is a marker that no snapshot holds, so reading 0 proves that the call wrote its
    // result.
    float value = 7.0f;
    EXPECT_TRUE(t.mixer->GetFloat("MusicVolume", &value));
    EXPECT_EQ(0.0f, value) << "never overridden: the snapshot's value";
    // A transition time of 0 makes the switch complete in the next Update, even one with a time
    // step of 0. Quiet holds -6 for this parameter.
    t.mixer->TransitionToSnapshot(t.Quiet(), 0.0f);
    t.mixer->Update(0.0f);
    EXPECT_TRUE(t.mixer->GetFloat("MusicVolume", &value));
    EXPECT_EQ(-6.0f, value);
    // A value set by script wins over the snapshot until it is cleared. The reads go -6, -20 and
    // back to -6, each one after an Update.
    EXPECT_TRUE(t.mixer->SetFloat("MusicVolume", -20.0f));
    t.mixer->Update(0.0f);
    EXPECT_TRUE(t.mixer->GetFloat("MusicVolume", &value));
    EXPECT_EQ(-20.0f, value);
    EXPECT_TRUE(t.mixer->ClearFloat("MusicVolume"));
    t.mixer->Update(0.0f);
    EXPECT_TRUE(t.mixer->GetFloat("MusicVolume", &value));
    EXPECT_EQ(-6.0f, value);

    ScopedLogCapture capture;
    // A failed GetFloat leaves the caller's variable alone, so the marker 7 survives. Get, set and
    // clear each log the unknown name once, which makes 3.
    value = 7.0f;
    EXPECT_FALSE(t.mixer->GetFloat("Nope", &value));
    EXPECT_EQ(7.0f, value);
    EXPECT_FALSE(t.mixer->SetFloat("Nope", 1.0f));
    EXPECT_FALSE(t.mixer->ClearFloat("Nope"));
    EXPECT_EQ(3, capture.Count("Exposed name does not exist: Nope"));
    EXPECT_FALSE(t.mixer->GetFloat("MusicVolume", nullptr));
}

TEST_F(MixerAssetTest, SnapshotsAndWeightedMixesByAsset)
{
    TestMixer t = Mixer("A", 10);
    // This snapshot belongs to no mixer. The mixer looks snapshots up by name, which is why the
    // log complains about the name and not about the object.
    AudioMixerSnapshot* stranger = CreateObjectFromCode<AudioMixerSnapshot>();
    stranger->SetName("Stranger");
    ScopedLogCapture capture;
    t.mixer->TransitionToSnapshot(stranger, 0.0f);
    EXPECT_EQ(1, capture.Count("Snapshot name does not exist: Stranger"));
    EXPECT_EQ(0, t.mixer->GetMixerMemory()->targetSnapshot) << "an unknown name goes to snapshot 0";

    const float weights[] = {1.0f, 1.0f};
    // One unknown snapshot rejects the whole mix, although Quiet is valid. The count of 2 includes
    // the line logged by the transition above.
    t.mixer->SetWeightedMix({t.Quiet(), stranger}, weights, 0.0f);
    EXPECT_EQ(2, capture.Count("Snapshot name does not exist: Stranger"));
    EXPECT_FALSE(t.mixer->GetMixerMemory()->weightedMixActive) << "nothing changes";
    // Weights are relative: with 1 and 1 both snapshots count half, so MusicVolume becomes (-6 +
    // 0) / 2 = -3.
    t.mixer->SetWeightedMix({t.Quiet(), t.Loud()}, weights, 0.0f);
    t.mixer->Update(0.0f);
    float value = 0;
    t.mixer->GetFloat("MusicVolume", &value);
    EXPECT_FLOAT_EQ(-3.0f, value);
}

TEST_F(MixerAssetTest, SuspendOnlyWhenEnabled)
{
    TestMixer on = Mixer("On", 10), off = Mixer("Off", 20);
    off.mixer->m_EnableSuspend = false;
    // A threshold of 100 would put ordinary levels below it, so it is the switch alone that keeps
    // this mixer running.
    off.mixer->m_SuspendThreshold = 100.0f;
    for (int i = 0; i < 200; ++i)
        Frame();
    // Suspension is visible as an inactive DSP head on the master's channel group.
    auto headActive = [](AudioMixer* mixer) {
        DSP* head = nullptr;
        bool active = false;
        mixer->GetMixerMemory()->channelGroups[0]->getDSPHead(&head);
        head->getActive(&active);
        return active;
    };
    EXPECT_FALSE(headActive(on.mixer));
    EXPECT_TRUE(headActive(off.mixer)) << "never suspends, whatever the threshold";

    // A source starting on a suspended mixer wakes it.
    AudioSource* source = MakeSource(ConstantClip(kRate));
    source->SetOutputAudioMixerGroup(on.Music());
    // The source's wet group moves under Music as soon as the output is set, before anything
    // plays.
    EXPECT_EQ(on.mixer->GetMixerMemory()->channelGroups[1], Parent(source->GetWetGroup()));
    // No Frame runs between Play and the check, so it is Play itself that wakes the mixer.
    source->Play(0.0);
    EXPECT_TRUE(headActive(on.mixer));
}

// A paused source moved onto a mixer that suspended itself (a paused channel keeps a mixer awake,
// so it arrives there paused) resumes into a running mixer: Play wakes it at once, before the
// mixer's own update could notice the channel.
TEST_F(MixerAssetTest, PlayOnAPausedSourceWakesItsSuspendedMixer)
{
    TestMixer t = Mixer("On", 10);
    AudioSource* source = MakeSource(ConstantClip(kRate * 4));
    source->SetLoop(true);
    // The source first plays outside the mixer. That gives it a channel to pause and resume later,
    // while the mixer stays idle for 200 frames and suspends.
    source->Play(0.0);
    for (int i = 0; i < 200; ++i)
        Frame();
    DSP* head = nullptr;
    ASSERT_EQ(OK, t.mixer->GetMixerMemory()->channelGroups[0]->getDSPHead(&head));
    bool active = true;
    head->getActive(&active);
    ASSERT_FALSE(active) << "nothing plays on the mixer: it suspended itself";
    source->Pause();
    source->SetOutputAudioMixerGroup(t.Music());
    ASSERT_EQ(t.mixer->GetMixerMemory()->channelGroups[1], Parent(source->GetWetGroup()));
    // Throws away the sound mixed so far, which includes the unrouted playback, so the level
    // measured below comes from the resumed source alone.
    TakeOutput();

    source->Play(0.0);
    head->getActive(&active);
    EXPECT_TRUE(active) << "the resumed channel plays into a running mixer";
    for (int i = 0; i < 20; ++i)
        Frame();
    std::vector<float> out = TakeOutput();
    // Measuring the second half alone leaves the start-up of the resumed channel out of the level.
    EXPECT_GT(Rms(out, out.size() / 2, out.size()), 0.1) << "the mix carries the source";
}

// A one-shot wakes the suspended mixer its source is routed to before it asks the clip for a
// channel: with a clip that gives none, and with one that plays, whose sound the mix carries.
TEST_F(MixerAssetTest, AOneShotWakesItsSuspendedMixer)
{
    struct Case
    {
        const char* what;
        bool playable;
    };
    for (const Case c : {Case{"a clip without sound", false}, Case{"a clip that plays", true}})
    {
        SCOPED_TRACE(c.what);
        // Each round has a mixer of its own with its own GUIDs, and that mixer has to fall idle by
        // itself before the one-shot can wake it.
        TestMixer t = Mixer(c.playable ? "Played" : "Empty", c.playable ? 30 : 40);
        for (int i = 0; i < 200; ++i)
            Frame();
        DSP* head = nullptr;
        ASSERT_EQ(OK, t.mixer->GetMixerMemory()->channelGroups[0]->getDSPHead(&head));
        bool active = true;
        head->getActive(&active);
        ASSERT_FALSE(active) << "nothing plays on the mixer: it suspended itself";
        // A clip object created without any sound data has no channel to give, so waking must not
        // depend on playback succeeding.
        AudioClip* clip = c.playable ? ConstantClip(kRate * 4) : CreateObjectFromCode<AudioClip>();
        AudioSource* source = MakeSource(nullptr);
        source->SetOutputAudioMixerGroup(t.Music());
        TakeOutput();

        ScopedLogCapture quiet;
        source->PlayOneShot(*clip, 1.0f);
        // Checked before the next Frame, so the wake-up is credited to PlayOneShot and not to a
        // later update.
        head->getActive(&active);
        EXPECT_TRUE(active) << "the one-shot's mixer runs";
        for (int i = 0; i < 20; ++i)
            Frame();
        std::vector<float> out = TakeOutput();
        ASSERT_FALSE(out.empty());
        if (c.playable)
            EXPECT_GT(Rms(out, out.size() / 2, out.size()), 0.1) << "the mix carries the one-shot";
        // Ends the one-shot so that it cannot sound into the next round.
        source->Stop(true);
    }
}

TEST_F(MixerAssetTest, WithAudioDisabledEverythingIsNeutralAndSilent)
{
    TestMixer t = Mixer("A", 10);
    // Audio is switched off after the mixer object exists but before its runtime was asked for, so
    // the missing mixer memory below shows that none of these calls built one.
    manager->m_DisableAudio = true;
    ScopedLogCapture capture;
    float value = 5.0f;
    EXPECT_FALSE(t.mixer->EnsureValidRuntime());
    t.mixer->Update(0.1f);
    t.mixer->TransitionToSnapshot(t.Quiet(), 1.0f);
    t.mixer->SetCurrentSnapshot(t.Quiet());
    EXPECT_FALSE(t.mixer->SetFloat("MusicVolume", 1.0f));
    EXPECT_FALSE(t.mixer->ClearFloat("MusicVolume"));
    EXPECT_FALSE(t.mixer->GetFloat("MusicVolume", &value));
    EXPECT_EQ(nullptr, t.mixer->GetFMODChannelGroup(DerudGUID(11, 0, 0, 0)));
    t.mixer->SetupGroups();
    t.mixer->ResumeProcessing();
    t.mixer->UpdateMuteSolo();
    // Routing a mixer into itself is normally refused with an error. With audio disabled the call
    // stops earlier, so the log stays empty too.
    t.mixer->SetOutputAudioMixerGroup(t.Music());
    EXPECT_EQ(PPtr<AudioMixerGroup>(), t.mixer->GetOutputAudioMixerGroup());
    EXPECT_EQ(nullptr, t.mixer->GetMixerMemory());
    EXPECT_EQ(5.0f, value);
    EXPECT_EQ(t.Quiet(), t.mixer->FindSnapshotFromName("Quiet").Resolve()) << "answered from the snapshot list";
    EXPECT_TRUE(capture.GetLines().empty()) << capture.Text();
    // Teardown should find the manager in its ordinary state.
    manager->m_DisableAudio = false;
}

TEST_F(MixerAssetTest, WithoutAConstantTheMixerIsNotInitialized)
{
    TestMixer t = Mixer("A", 10);
    t.mixer->Cleanup();
    ScopedLogCapture capture;
    // Update, the channel group lookup and SetFloat each log the message once and do nothing else,
    // which gives the 3 below.
    t.mixer->Update(0.0f);
    EXPECT_EQ(nullptr, t.mixer->GetFMODChannelGroup(DerudGUID(11, 0, 0, 0)));
    EXPECT_FALSE(t.mixer->SetFloat("MusicVolume", 0.0f));
    EXPECT_EQ(3, capture.Count("Mixer is not initialized"));
}

TEST_F(MixerAssetTest, AConstantThatFailsItsCheckIsDroppedWhenRead)
{
    TestMixer t = Mixer("Broken", 10);
    auto bad = MakeMixerConstant();
    // With three groups of a volume and a pitch slot each, slots 0 to 5 exist, so 99 is out of
    // range. Neither setting nor writing this constant stops it: the check runs when the bytes are
    // read.
    bad->groups[1].volumeIndex = 99;
    t.mixer->SetMixerConstant(std::move(bad));
    for (bool bigEndian : {false, true})
    {
        const sertest::Bytes bytes = bigEndian ? sertest::WriteToBytes<true>(*t.mixer) : sertest::WriteToBytes<false>(*t.mixer);
        AudioMixer* read = CreateObjectFromCode<AudioMixer>();
        ScopedLogCapture capture;
        bigEndian ? sertest::ReadFromBytes<true>(bytes, *read) : sertest::ReadFromBytes<false>(bytes, *read);
        EXPECT_STREQ("Broken", read->GetName());
        EXPECT_EQ(1, capture.Count("AudioMixer Broken: the mixer data is not usable (group 1 refers to a slot past the 6 parameters)"))
            << capture.Text();
        // The rest of the asset survives, as its name shows. The mixer then behaves like one that
        // has no constant, so a later Update logs instead of following slot 99.
        EXPECT_EQ(nullptr, read->GetMixerConstant());
        read->Update(0.0f);
        EXPECT_EQ(1, capture.Count("Mixer is not initialized"));
        DestroySingleObject(read);
    }
}

TEST_F(MixerAssetTest, AStoredMixerReadsBackWhole)
{
    TestMixer t = Mixer("Stored", 10);
    t.mixer->m_SuspendThreshold = -60.0f;
    t.mixer->m_EnableSuspend = false;
    const sertest::Bytes bytes = sertest::WriteToBytes<false>(*t.mixer);
    AudioMixer* read = CreateObjectFromCode<AudioMixer>();
    sertest::ReadFromBytes<false>(bytes, *read);
    EXPECT_EQ(-60.0f, read->m_SuspendThreshold);
    EXPECT_FALSE(read->m_EnableSuspend);
    ASSERT_NE(nullptr, read->GetMixerConstant());
    // Comparing the written bytes covers each stored member of the constant without an equality
    // operator. The casts are there because writing goes through a transfer that takes a non-const
    // object.
    EXPECT_EQ(sertest::WriteToBytes(*const_cast<AudioMixerConstant*>(t.mixer->GetMixerConstant())),
              sertest::WriteToBytes(*const_cast<AudioMixerConstant*>(read->GetMixerConstant())));
    DestroySingleObject(read);
}

// Groups stored as Master, Music (under SFX), SFX (under Master): the mixer reads back with its
// constant, and its graph hangs Music under SFX and SFX under the master, so muting SFX mutes
// Music. A second root keeps a channel group of its own.
TEST_F(MixerAssetTest, AStoredMixerWhoseParentComesAfterItsChildLoadsAndWiresItsTree)
{
    auto constant = MakeMixerConstant(0, {DerudGUID(40, 0, 0, 0), DerudGUID(41, 0, 0, 0), DerudGUID(42, 0, 0, 0)});
    // Music at index 1 now names index 2 as its parent, so code that builds groups in stored order
    // meets the child first.
    constant->groups[1].parentConstantIndex = 2;
    TestMixer t = MakeTestMixer("Later", std::move(constant));
    const sertest::Bytes bytes = sertest::WriteToBytes<false>(*t.mixer);
    AudioMixer* read = CreateObjectFromCode<AudioMixer>();
    {
        ScopedLogCapture capture;
        sertest::ReadFromBytes<false>(bytes, *read);
        EXPECT_EQ(0, capture.Count("the mixer data is not usable")) << capture.Text();
    }
    ASSERT_NE(nullptr, read->GetMixerConstant());
    ASSERT_TRUE(read->EnsureValidRuntime());
    AudioMixerMemory* memory = read->GetMixerMemory();
    EXPECT_EQ(memory->channelGroups[2], Parent(memory->channelGroups[1])) << "Music under SFX";
    EXPECT_EQ(memory->channelGroups[0], Parent(memory->channelGroups[2])) << "SFX under the master";
    // Works on a copy, so the mixer that was read keeps its own constant unmuted. In group order,
    // the result means that Master is audible, Music is muted through its parent and SFX is muted
    // itself.
    AudioMixerConstant muted = *read->GetMixerConstant();
    muted.groups[2].mute = true;
    EXPECT_EQ((std::vector<uint8_t>{0, 1, 1}), ResolveMuteSolo(muted));
    DestroySingleObject(read);

    auto twoRoots = MakeMixerConstant(0, {DerudGUID(50, 0, 0, 0), DerudGUID(51, 0, 0, 0), DerudGUID(52, 0, 0, 0)});
    // A parent of -1 marks a root, so SFX no longer hangs below Master while Music still does.
    twoRoots->groups[2].parentConstantIndex = -1;
    TestMixer second = MakeTestMixer("TwoRoots", std::move(twoRoots));
    ASSERT_TRUE(second.mixer->EnsureValidRuntime());
    AudioMixerMemory* both = second.mixer->GetMixerMemory();
    ASSERT_NE(nullptr, both->channelGroups[2]);
    EXPECT_NE(both->channelGroups[0], Parent(both->channelGroups[2]));
    EXPECT_EQ(both->channelGroups[0], Parent(both->channelGroups[1]));
}

// The mixed output of a 1 kHz sine routed to Music: "Quiet" sits 6 dB under "Loud".
TEST_F(MixerAssetTest, SineThroughMusicFollowsTheSnapshots)
{
    TestMixer t = Mixer("A", 10);
    // One second of a 1000 Hz tone is a whole number of periods, so the looped clip joins without
    // a jump that would disturb the level.
    std::vector<float> sine(static_cast<size_t>(kRate));
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.5f * std::sin(2.0f * kPi * 1000.0f * float(i) / float(kRate));
    const std::vector<uint8_t> wav = MakeWav(sine, 1, kRate, 32);
    const std::string path = WriteFile("sine.wav", wav);
    AudioClip* clip = CreateObjectFromCode<AudioClip>();
    // The clip's fields are filled by hand and have to agree with the WAV data. LoadSound comes
    // last because it works from them.
    clip->m_Resource.m_Source = path;
    clip->m_Resource.m_Size = wav.size();
    clip->m_Channels = 1;
    clip->m_Frequency = kRate;
    clip->m_Length = 1.0f;
    clip->LoadSound();
    AudioSource* source = MakeSource(clip);
    source->SetLoop(true);
    source->SetOutputAudioMixerGroup(t.Music());
    source->Play(0.0);
    // Switches the snapshot, lets 20 frames pass, discards their output and then measures 50
    // frames. The size check assumes two interleaved channels.
    auto measure = [&](AudioMixerSnapshot* snapshot) {
        t.mixer->TransitionToSnapshot(snapshot, 0.0f);
        for (int i = 0; i < 20; ++i)   // the fader ramps within a block; let it settle
            Frame();
        TakeOutput();
        for (int i = 0; i < 50; ++i)
            Frame();
        const std::vector<float> out = TakeOutput();
        EXPECT_EQ(size_t(50 * kFrames * 2), out.size());
        return Rms(out, 0, out.size());
    };
    const double loud = measure(t.Loud());
    const double quiet = measure(t.Quiet());
    // A silent pair would make the ratio meaningless, so the loud level is checked first. Then -6
    // dB is 10^(-6/20), about 0.501, and half a percent of error is allowed.
    EXPECT_GT(loud, 0.1);
    EXPECT_NEAR(0.501, quiet / loud, 0.501 * 0.005) << "loud " << loud << ", quiet " << quiet;
}
