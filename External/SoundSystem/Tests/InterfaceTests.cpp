// The operations the engine's mixer and sound layer rely on with the results they name, where the
// other suites do not already pin them: a sound's defaults and loop points (and NOTREADY while it
// opens), channel-group enumeration, the owning system of every object, a wet/dry pair of
// connections around a unit, and a group whose head is inactive.
#include "External/SoundSystem/Tests/SoundTestSupport.h"

#include <thread>

namespace SoundSystemTests {

using Interface = NrtSystem;

namespace {
// Read callback for the wet/dry test below. It doubles every sample, so the unit's share of the
// output can be told from the signal passing around it by level alone.
Result Double(DSPState*, float* in, float* out, unsigned length, int inch, int)
{
    // Samples are interleaved and length counts frames, so a block of 256 frames in 2 channels is
    // 512 values.
    for (unsigned i = 0; i < length * unsigned(inch); ++i)
        out[i] = in[i] * 2.0f;
    return OK;
}

// One value per frame, which suits the mono files made here. The RMS of a constant is its level,
// so expected results are plain products of level, pan and mix.
std::vector<float> Constant(int frames, float level)
{
    return std::vector<float>(size_t(frames), level);
}
}  // namespace

// Follows one sound from a held non-blocking open to ready. The same two calls that are refused
// during the open must succeed after it.
TEST_F(Interface, DefaultsAndLoopPointsAnswerOnceTheSoundIsOpen)
{
    // A rate other than kRate, so the frequency read back below can only have come from the file.
    const std::vector<uint8_t> wav = MakeWav(Constant(1000, 0.5f), 1, 22050);
    // Set before the sound is created; otherwise the loader could finish first and the NOTREADY
    // checks would depend on timing.
    ASSERT_EQ(OK, system->testHoldOpening(1));
    Sound* opening = SoundFrom(wav, MODE_2D | MODE_SOFTWARE | MODE_CREATESAMPLE | MODE_NONBLOCKING);
    float frequency = 0;
    EXPECT_EQ(ERR_NOTREADY, opening->getDefaults(&frequency, nullptr, nullptr, nullptr)) << "still opening";
    EXPECT_EQ(ERR_NOTREADY, opening->setLoopPoints(0, TIMEUNIT_PCM, 10, TIMEUNIT_PCM));
    // The open finishes on the loader thread: wait for the state, not for a time.
    OpenState state = OPENSTATE_LOADING;
    // The lambda returns a value, so it uses EXPECT: a failing ASSERT returns without one and
    // would not compile here. A failed query also ends the wait, instead of polling a state that
    // will not change.
    WaitUntil([&] {
        EXPECT_EQ(OK, system->update());
        const Result asked = opening->getOpenState(&state, nullptr, nullptr);
        EXPECT_EQ(OK, asked);
        return asked != OK || state != OPENSTATE_LOADING;
    });
    // The wait ends on any state but loading, so an open that failed is caught here.
    ASSERT_EQ(OPENSTATE_READY, state);

    // Each starting value differs from the expected default, so a call that returned OK without
    // writing its results would fail.
    float volume = 0, pan = 9;
    int priority = 0;
    ASSERT_EQ(OK, opening->getDefaults(&frequency, &volume, &pan, &priority));
    EXPECT_EQ(22050.0f, frequency) << "the file's rate";
    EXPECT_EQ(1.0f, volume);
    EXPECT_EQ(0.0f, pan);
    EXPECT_EQ(128, priority);

    // The end point is inclusive: with 1000 frames, 0..999 is the whole sound and 1000 is already
    // outside. The start must lie strictly before the end, so 200..200 is refused like 300..100.
    const struct {
        unsigned start, end;
        Result expect;
    } cases[] = {{100, 199, OK}, {0, 999, OK}, {200, 200, ERR_INVALID_PARAM}, {300, 100, ERR_INVALID_PARAM}, {0, 1000, ERR_INVALID_PARAM}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.expect, opening->setLoopPoints(c.start, TIMEUNIT_PCM, c.end, TIMEUNIT_PCM)) << c.start << ".." << c.end;
        // Only accepted ranges are read back, in the same unit they were set in, so no conversion
        // can round them.
        if (c.expect == OK) {
            unsigned start = 0, end = 0;
            ASSERT_EQ(OK, opening->getLoopPoints(&start, TIMEUNIT_PCM, &end, TIMEUNIT_PCM));
            EXPECT_EQ(c.start, start);
            EXPECT_EQ(c.end, end);
        }
    }
    EXPECT_EQ(OK, opening->release());
}

// Builds a parent with one sub-group and two channels, lists both kinds, then removes one of each
// and counts again. No block is mixed in between, so the lists have to change within the calls
// themselves.
TEST_F(Interface, GroupsListTheirLiveChannelsAndSubGroups)
{
    ChannelGroup *group = nullptr, *sub = nullptr, *master = nullptr;
    ASSERT_EQ(OK, system->createChannelGroup("Parent", &group));
    ASSERT_EQ(OK, system->createChannelGroup("Child", &sub));
    ASSERT_EQ(OK, group->addGroup(sub));
    ASSERT_EQ(OK, system->getMasterChannelGroup(&master));
    Sound* sound = SoundFrom(MakeWav(Constant(48000, 0.25f), 1, kRate));
    Channel a = Play(sound), b = Play(sound);
    ASSERT_EQ(OK, a.setChannelGroup(group));
    ASSERT_EQ(OK, b.setChannelGroup(group));

    int channels = 0, groups = 0;
    ASSERT_EQ(OK, group->getNumChannels(&channels));
    EXPECT_EQ(2, channels);
    for (int i = 0; i < channels; ++i) {
        Channel listed;
        bool playing = false;
        ASSERT_EQ(OK, group->getChannel(i, &listed));
        // Either channel may come first: the order of the list is not part of the check.
        EXPECT_TRUE(listed == a || listed == b);
        ASSERT_EQ(OK, listed.isPlaying(&playing));
        EXPECT_TRUE(playing);
    }
    Channel none;
    // Valid indices run from 0 to the count less one, so with two channels 2 is the first one
    // refused.
    EXPECT_EQ(ERR_INVALID_PARAM, group->getChannel(2, &none));
    EXPECT_EQ(ERR_INVALID_PARAM, group->getChannel(-1, &none));
    ASSERT_EQ(OK, group->getNumGroups(&groups));
    ASSERT_EQ(1, groups);
    ChannelGroup* listed = nullptr;
    ASSERT_EQ(OK, group->getGroup(0, &listed));
    EXPECT_EQ(sub, listed);
    EXPECT_EQ(ERR_INVALID_PARAM, group->getGroup(1, &listed));

    ASSERT_EQ(OK, a.stop());
    ASSERT_EQ(OK, group->getNumChannels(&channels));
    EXPECT_EQ(1, channels) << "a stopped channel leaves the list";
    // The sub-group is not removed from its parent first: adding it to another group is what moves
    // it.
    ASSERT_EQ(OK, master->addGroup(sub));
    ASSERT_EQ(OK, group->getNumGroups(&groups));
    EXPECT_EQ(0, groups) << "a moved group leaves its old parent";
    EXPECT_EQ(OK, sound->release());
}

// Asks a unit, a group, a sound and a channel for their system and compares each answer with the
// fixture's pointer.
TEST_F(Interface, EveryObjectNamesItsSystem)
{
    ChannelGroup* group = nullptr;
    ASSERT_EQ(OK, system->createChannelGroup("G", &group));
    // Zero-initialised, so the unit has no callbacks. That is enough here, as it is not put into a
    // group and nothing is mixed.
    DSPDescription description{};
    std::snprintf(description.name, sizeof description.name, "Unit");
    DSP* unit = nullptr;
    ASSERT_EQ(OK, system->createDSP(&description, &unit));
    Sound* sound = SoundFrom(MakeWav(Constant(100, 0.0f), 1, kRate));
    // Started paused, so the handle stays valid although the sound is only 100 frames long.
    Channel channel = Play(sound, true);
    System* owner = nullptr;
    EXPECT_EQ(OK, unit->getSystemObject(&owner));
    EXPECT_EQ(system, owner);
    // Cleared before each query; a call that wrote nothing would otherwise pass on the previous
    // answer.
    owner = nullptr;
    EXPECT_EQ(OK, group->getSystemObject(&owner));
    EXPECT_EQ(system, owner);
    owner = nullptr;
    EXPECT_EQ(OK, sound->getSystemObject(&owner));
    EXPECT_EQ(system, owner);
    owner = nullptr;
    EXPECT_EQ(OK, channel.getSystemObject(&owner));
    EXPECT_EQ(system, owner);
    EXPECT_EQ(OK, unit->release());
}

// The mixer's wet/dry pair: the unit's output connection carries the wet share, a second input
// of the unit below the head carries the dry share around it.
TEST_F(Interface, WetAndDryConnectionsAroundAUnitMix)
{
    ChannelGroup* group = nullptr;
    ASSERT_EQ(OK, system->createChannelGroup("WetDry", &group));
    DSPDescription description{};
    std::snprintf(description.name, sizeof description.name, "Double");
    description.read = Double;
    DSP* unit = nullptr;
    ASSERT_EQ(OK, system->createDSP(&description, &unit));
    // The unit has to be in the group's chain before its input and output are asked for, because
    // the dry path is built from those two neighbours.
    ASSERT_EQ(OK, group->addDSP(unit, nullptr));
    DSP *input = nullptr, *output = nullptr;
    DSPConnection *wet = nullptr, *dry = nullptr;
    ASSERT_EQ(OK, unit->getInput(0, &input, nullptr));
    ASSERT_EQ(OK, unit->getOutput(0, &output, &wet));
    ASSERT_NE(nullptr, wet);
    // Joins the unit's input straight to its output neighbour. From here on the same signal
    // arrives twice, once through the unit and once around it, each scaled by its own connection's
    // mix.
    ASSERT_EQ(OK, output->addInput(input, &dry));
    ASSERT_NE(nullptr, dry);
    // All dry first: the plain signal.
    ASSERT_EQ(OK, wet->setMix(0.0f));
    ASSERT_EQ(OK, dry->setMix(1.0f));
    Sound* sound = SoundFrom(MakeWav(Constant(48000, 0.25f), 1, kRate));
    // Paused until it is in the group, so no frame is mixed outside the wet/dry pair.
    Channel channel = Play(sound, true);
    ASSERT_EQ(OK, channel.setChannelGroup(group));
    ASSERT_EQ(OK, channel.setPaused(false));
    // These blocks are dropped, so the reference level is taken from playback already under way.
    Mix(2);
    std::vector<float> out = Mix(4);
    const double plain = Rms(out, 2, 0, 0, out.size() / 2);
    // A silent reference would make the comparison below hold for silence too. The expected level
    // is about 0.25 * 0.707 = 0.18, the mono sound at centre pan.
    ASSERT_GT(plain, 0.05);

    ASSERT_EQ(OK, wet->setMix(0.25f));
    ASSERT_EQ(OK, dry->setMix(0.75f));
    float mix = 0;
    ASSERT_EQ(OK, dry->getMix(&mix));
    EXPECT_EQ(0.75f, mix);
    // One block is dropped after the change, so the measured blocks are all mixed with the new
    // shares.
    Mix(1);
    out = Mix(4);
    // The wet path gives 0.25 * 2 = 0.5 and the dry path 0.75, together 1.25 times the plain
    // level.
    EXPECT_NEAR(1.25 * plain, Rms(out, 2, 0, 0, out.size() / 2), 1e-4) << "0.25 of the doubled signal and 0.75 of the dry one";
    EXPECT_EQ(OK, unit->release());
    EXPECT_EQ(OK, sound->release());
}

// Switches a group's head off and on around a playing channel. The silence must come from the head
// alone, with the channel left alive.
TEST_F(Interface, AnInactiveHeadSilencesItsGroupUntilActiveAgain)
{
    ChannelGroup* group = nullptr;
    ASSERT_EQ(OK, system->createChannelGroup("Suspended", &group));
    Sound* sound = SoundFrom(MakeWav(Constant(48000, 0.5f), 1, kRate));
    Channel channel = Play(sound, true);
    ASSERT_EQ(OK, channel.setChannelGroup(group));
    ASSERT_EQ(OK, channel.setPaused(false));
    DSP* head = nullptr;
    ASSERT_EQ(OK, group->getDSPHead(&head));
    // Done before the first block is mixed, so the output can be expected to be exactly zero from
    // its first frame.
    ASSERT_EQ(OK, head->setActive(false));
    bool active = true, playing = false;
    ASSERT_EQ(OK, head->getActive(&active));
    EXPECT_FALSE(active);
    std::vector<float> out = Mix(4);
    EXPECT_EQ(0.0, Rms(out, 2, 0, 0, out.size() / 2));
    ASSERT_EQ(OK, channel.isPlaying(&playing));
    EXPECT_TRUE(playing) << "the channel still plays under an inactive head";
    ASSERT_EQ(OK, head->setActive(true));
    out = Mix(4);
    // The expected level is about 0.5 * 0.707 = 0.35; the low bound only tells sound from silence.
    // The two runs mix 2048 of the 48000 frames, so the sound cannot have ended in between.
    EXPECT_GT(Rms(out, 2, 0, 0, out.size() / 2), 0.1);
    EXPECT_EQ(OK, sound->release());
}

}  // namespace SoundSystemTests
