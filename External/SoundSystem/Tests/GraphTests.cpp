#include "External/SoundSystem/Tests/SoundTestSupport.h"

namespace SoundSystemTests {

using Graph = NrtSystem;

namespace {
Result AddOne(DSPState*, float* in, float* out, unsigned length, int inch, int)
{
    for (unsigned i = 0; i < length * unsigned(inch); ++i)
        out[i] = in[i] + 1.0f;
    return OK;
}
Result Double(DSPState*, float* in, float* out, unsigned length, int inch, int)
{
    for (unsigned i = 0; i < length * unsigned(inch); ++i)
        out[i] = in[i] * 2.0f;
    return OK;
}
DSPDescription Unit(const char* name, DSPReadCallback read)
{
    DSPDescription d{};
    std::snprintf(d.name, sizeof d.name, "%s", name);
    d.read = read;
    return d;
}
}  // namespace

TEST_F(Graph, TopologyIsHeadThenAddedUnitsThenMixWithSfxReverbBesideMaster)
{
    ChannelGroup* master = nullptr;
    ASSERT_EQ(OK, system->getMasterChannelGroup(&master));
    DSP* head = nullptr;
    ASSERT_EQ(OK, master->getDSPHead(&head));
    DSP* root = nullptr;
    ASSERT_EQ(OK, head->getOutput(0, &root, nullptr));
    int n = 0;
    ASSERT_EQ(OK, root->getNumInputs(&n));
    ASSERT_EQ(2, n);
    DSP* second = nullptr;
    ASSERT_EQ(OK, root->getInput(1, &second, nullptr));
    char name[32];
    ASSERT_EQ(OK, second->getInfo(name, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, std::memcmp(name, "SFX Reverb", 11));

    DSPDescription d = Unit("Counter", AddOne);
    DSP* unit = nullptr;
    ASSERT_EQ(OK, system->createDSP(&d, &unit));
    ASSERT_EQ(OK, master->addDSP(unit, nullptr));
    DSP* in0 = nullptr;
    ASSERT_EQ(OK, head->getInput(0, &in0, nullptr));
    EXPECT_EQ(unit, in0);
    DSP* target = nullptr;
    ASSERT_EQ(OK, in0->getInput(0, &target, nullptr));
    ASSERT_EQ(OK, target->getInfo(name, nullptr, nullptr, nullptr, nullptr));
    EXPECT_STREQ("ChannelGroup Mix", name);
}

// Runs the rerouting the engine does at start-up: "SFX Reverb" moves from the root into the
// master group's mix unit, so the master's fader and units act on it.
static void Reroute(System* system)
{
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    DSP *head = nullptr, *parent = nullptr, *target = nullptr;
    master->getDSPHead(&head);
    ASSERT_EQ(OK, head->getOutput(0, &parent, nullptr));
    ASSERT_EQ(OK, head->getInput(0, &target, nullptr));
    ASSERT_EQ(OK, target->getInput(0, &target, nullptr));
    int n = 0;
    parent->getNumInputs(&n);
    for (int i = 0; i < n; ++i) {
        DSP* d = nullptr;
        parent->getInput(i, &d, nullptr);
        char name[32];
        d->getInfo(name, nullptr, nullptr, nullptr, nullptr);
        if (!std::memcmp(name, "SFX Reverb", 11)) {
            ASSERT_EQ(OK, d->disconnectAll(false, true));
            ASSERT_EQ(OK, target->addInput(d, nullptr));
            return;
        }
    }
    FAIL() << "no SFX Reverb";
}

TEST_F(Graph, SfxReverbReroutedFollowsTheMasterFader)
{
    DSPDescription d = Unit("MasterDSP", AddOne);
    DSP* unit = nullptr;
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    ASSERT_EQ(OK, system->createDSP(&d, &unit));
    ASSERT_EQ(OK, master->addDSP(unit, nullptr));   // as the engine's master unit: head <- unit <- mix
    Reroute(system);
    unit->setBypass(true);
    ReverbProperties hall{};
    hall.Room = 0;
    hall.DecayTime = 2;
    hall.DecayHFRatio = 1;
    hall.Diffusion = 100;
    hall.Density = 100;
    hall.ReverbDelay = 0.01f;
    ASSERT_EQ(OK, system->setReverbProperties(&hall));
    Sound* s = SoundFrom(MakeWav(Tone(1000, kRate, 2400, 1), 1, kRate, 0, true));
    Channel c = Play(s, true);
    ReverbChannelProperties dry{-10000, 0, 0, nullptr};   // only the reverb path sounds
    ASSERT_EQ(OK, c.setReverbProperties(&dry));
    c.setPaused(false);
    auto out = Mix(40);
    EXPECT_GT(Rms(out, 2, 0, 2400, 10000), 1e-3);   // the tail outlives the sound
    master->setVolume(0);
    c = Play(s);
    c.setReverbProperties(&dry);
    out = Mix(40);
    EXPECT_EQ(0.0, Rms(out, 2, 0, 0, out.size() / 2));
}

TEST_F(Graph, UnitsRunInOrderBypassAndInactiveAndConnectionMix)
{
    ChannelGroup* group = nullptr;
    ASSERT_EQ(OK, system->createChannelGroup("G", &group));
    DSPDescription a = Unit("Add", AddOne), b = Unit("Double", Double);
    DSP *add = nullptr, *dbl = nullptr;
    ASSERT_EQ(OK, system->createDSP(&a, &add));
    ASSERT_EQ(OK, system->createDSP(&b, &dbl));
    ASSERT_EQ(OK, group->addDSP(add, nullptr));
    ASSERT_EQ(OK, group->addDSP(dbl, nullptr));   // after the head: runs last
    Sound* s = SoundFrom(MakeWav(std::vector<float>(48000, 0.25f), 2, kRate, 0, true));
    Channel c = Play(s, true);
    c.setChannelGroup(group);
    c.setPaused(false);
    auto out = Mix(2);
    EXPECT_FLOAT_EQ((0.25f + 1) * 2, out[100]);
    dbl->setBypass(true);
    out = Mix(1);
    EXPECT_FLOAT_EQ(1.25f, out[100]);
    dbl->setBypass(false);
    add->setActive(false);   // skipped, and the channels that feed only it with it
    out = Mix(1);
    EXPECT_FLOAT_EQ(0.0f, out[100]);
    add->setActive(true);
    DSP* head = nullptr;
    group->getDSPHead(&head);
    DSPConnection* conn = nullptr;
    ASSERT_EQ(OK, head->getInput(0, nullptr, &conn));
    ASSERT_EQ(OK, conn->setMix(0.5f));
    out = Mix(1);
    EXPECT_FLOAT_EQ((0.25f + 1) * 2 * 0.5f, out[100]);
    head->setActive(false);   // an inactive head silences the whole group
    out = Mix(1);
    EXPECT_FLOAT_EQ(0.0f, out[100]);
    head->setActive(true);
    conn->setMix(1);
    ASSERT_EQ(OK, dbl->remove());   // its input joins its output
    out = Mix(1);
    EXPECT_FLOAT_EQ(1.25f, out[100]);
    int n = 0;
    dbl->getNumInputs(&n);
    EXPECT_EQ(0, n);
    ASSERT_EQ(OK, dbl->release());
    ASSERT_EQ(OK, add->remove());   // as the engine does: out of the chain, then released
    ASSERT_EQ(OK, add->release());
    out = Mix(1);
    EXPECT_FLOAT_EQ(0.25f, out[100]);
}

TEST_F(Graph, GroupVolumeMutePitchAndRelease)
{
    ChannelGroup *parent = nullptr, *child = nullptr;
    ASSERT_EQ(OK, system->createChannelGroup("parent", &parent));
    ASSERT_EQ(OK, system->createChannelGroup("child", &child));
    ASSERT_EQ(OK, parent->addGroup(child));
    ChannelGroup* up = nullptr;
    ASSERT_EQ(OK, child->getParentGroup(&up));
    EXPECT_EQ(parent, up);
    EXPECT_EQ(ERR_INVALID_PARAM, child->addGroup(parent));   // no cycles
    Sound* s = SoundFrom(MakeWav(std::vector<float>(4800 * 2, 0.5f), 2, kRate, 0, true));
    Channel c = Play(s, true);
    c.setChannelGroup(child);
    int n = 0;
    child->getNumChannels(&n);
    EXPECT_EQ(1, n);
    parent->setVolume(0.5f);
    child->setVolume(0.5f);
    c.setPaused(false);
    auto out = Mix(1);
    EXPECT_FLOAT_EQ(0.125f, out[10]);
    parent->setMute(true);
    out = Mix(1);
    EXPECT_FLOAT_EQ(0.0f, out[10]);
    parent->setMute(false);
    // Group pitch scales every channel below: twice the pitch, half the remaining time.
    c.setPosition(0, TIMEUNIT_PCM);
    parent->setPitch(2);
    out = Mix(20);
    size_t sounding = 0;
    for (size_t f = 0; f < out.size() / 2; ++f)
        sounding += out[f * 2] != 0;
    EXPECT_EQ(2400u, sounding);
    // Releasing a group hands its channels and children to the master.
    c = Play(s);
    c.setChannelGroup(child);
    ASSERT_EQ(OK, child->release());
    ChannelGroup *g = nullptr, *master = nullptr;
    system->getMasterChannelGroup(&master);
    ASSERT_EQ(OK, c.getChannelGroup(&g));
    EXPECT_EQ(master, g);
    out = Mix(1);
    EXPECT_FLOAT_EQ(0.5f, out[10]);
}

// A unit fed, through another, by its own output: where the loop closes, the unit still being
// evaluated reads as silence, in every block (never as its output of the block before).
TEST_F(Graph, ALoopOfUnitsReadsSilenceWhereItClosesInEveryBlock)
{
    ChannelGroup* group = nullptr;
    ASSERT_EQ(OK, system->createChannelGroup("G", &group));
    DSPDescription a = Unit("Add", AddOne), b = Unit("Double", Double);
    DSP *add = nullptr, *dbl = nullptr;
    ASSERT_EQ(OK, system->createDSP(&a, &add));
    ASSERT_EQ(OK, system->createDSP(&b, &dbl));
    ASSERT_EQ(OK, group->addDSP(add, nullptr));
    ASSERT_EQ(OK, group->addDSP(dbl, nullptr));   // head <- dbl <- add <- mix
    ASSERT_EQ(OK, add->addInput(dbl, nullptr));   // and add <- dbl: the loop
    Sound* s = SoundFrom(MakeWav(std::vector<float>(48000, 0.25f), 2, kRate, 0, true));
    Channel c = Play(s, true);
    c.setChannelGroup(group);
    c.setPaused(false);
    const auto out = Mix(3);
    ASSERT_FALSE(out.empty());
    EXPECT_FLOAT_EQ((0.25f + 1) * 2, out[100]);
    EXPECT_FLOAT_EQ((0.25f + 1) * 2, out[out.size() / 2]);
    EXPECT_FLOAT_EQ((0.25f + 1) * 2, out.back());
}

// A group that falls silent, stays silent past a whole turn of its wave history and sounds
// again: the mix and the group's wave data are what they would be had every block been mixed
// in full (the mixer leaves silent units and a silent history as they are).
TEST_F(Graph, AGroupSilentForLongThenSoundingAgainMixesAndRecordsEveryBlock)
{
    std::vector<float> ramp(2000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(int(i % 500) - 250) / 512.0f;
    Sound* s = SoundFrom(MakeWav(ramp, 2, kRate, 0, true));
    ChannelGroup *group = nullptr, *quiet = nullptr;
    ASSERT_EQ(OK, system->createChannelGroup("sounding", &group));
    ASSERT_EQ(OK, system->createChannelGroup("never sounding", &quiet));
    ASSERT_EQ(OK, group->setVolume(0.5f));
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    auto playOnce = [&] {
        Channel c = Play(s, true);
        ASSERT_EQ(OK, c.setChannelGroup(group));
        ASSERT_EQ(OK, c.setPaused(false));
    };
    std::vector<float> all;
    auto mix = [&](int updates) {
        const std::vector<float> out = Mix(updates);
        all.insert(all.end(), out.begin(), out.end());
    };
    playOnce();
    mix(4);    // 1024 frames: the sound's first half
    mix(80);   // its end, then 19456 frames of silence: more than the 16384 the history keeps
    playOnce();
    mix(2);
    const size_t frames = all.size() / 2;
    ASSERT_EQ(size_t(86) * framesPerUpdate, frames);
    for (size_t f = 0; f < frames; ++f) {
        const size_t at = f < 1000 ? f : (f >= frames - 512 ? f - (frames - 512) : 1000);
        const float expected = at < 1000 ? ramp[at * 2] * 0.5f : 0.0f;
        ASSERT_FLOAT_EQ(expected, all[f * 2]) << f;
    }
    std::vector<float> wave(16384), nothing(16384, 1.0f);
    ASSERT_EQ(OK, group->getWaveData(wave.data(), 16384, 0));
    ASSERT_EQ(OK, quiet->getWaveData(nothing.data(), 16384, 0));
    for (size_t i = 0; i < wave.size(); ++i) {
        ASSERT_EQ(all[(frames - wave.size() + i) * 2], wave[i]) << i;
        ASSERT_EQ(0.0f, nothing[i]) << i;
    }
}

TEST_F(Graph, PlayDsp)
{
    DSPDescription d = Unit("Generator", AddOne);
    DSP* unit = nullptr;
    ASSERT_EQ(OK, system->createDSP(&d, &unit));
    Channel c;
    ASSERT_EQ(OK, system->playDSP(CHANNEL_FREE, unit, true, &c));
    auto out = Mix(1);
    EXPECT_FLOAT_EQ(0.0f, out[0]);   // paused when it starts
    c.setPaused(false);
    out = Mix(1);
    EXPECT_FLOAT_EQ(1.0f, out[0]);   // silent input plus one
    EXPECT_FLOAT_EQ(1.0f, out[1]);
    c.setVolume(0.5f);
    out = Mix(1);
    EXPECT_FLOAT_EQ(0.5f, out[0]);
}

// Releasing the unit a channel plays ends the channel without delivering its end: that waits for
// the next update, as for a voice the mixer thread ended. Until then the channel answers
// "invalid handle" to everything but its owner's user data and callback, so that an owner that
// goes first can take both away; one that leaves them gets its end.
TEST_F(Graph, AnEndedChannelKeepsItsOwnersRecordsUntilItsEndIsDelivered)
{
    DSPDescription d = Unit("Generator", AddOne);
    static int ends;
    ends = 0;
    const ChannelCallback count = [](Channel, ChannelCallbackType, void*, void*) -> Result {
        ++ends;
        return OK;
    };
    int owners[2] = {};
    Channel channels[2];
    DSP* units[2] = {};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(OK, system->createDSP(&d, &units[i]));
        ASSERT_EQ(OK, system->playDSP(CHANNEL_FREE, units[i], false, &channels[i]));
        ASSERT_EQ(OK, channels[i].setCallback(count));
        ASSERT_EQ(OK, channels[i].setUserData(&owners[i]));
        ASSERT_EQ(OK, units[i]->release());
        float volume;
        EXPECT_EQ(ERR_INVALID_HANDLE, channels[i].getVolume(&volume)) << i;
        void* userData = nullptr;
        EXPECT_EQ(OK, channels[i].getUserData(&userData)) << i;
        EXPECT_EQ(&owners[i], userData) << i;
    }
    EXPECT_EQ(OK, channels[0].setCallback(nullptr));
    EXPECT_EQ(OK, channels[0].setUserData(nullptr));
    EXPECT_EQ(0, ends);
    ASSERT_EQ(OK, system->update());
    EXPECT_EQ(1, ends);   // the second channel's only
    for (Channel& c : channels) {
        void* userData = nullptr;
        EXPECT_EQ(ERR_INVALID_HANDLE, c.getUserData(&userData));
        EXPECT_EQ(ERR_INVALID_HANDLE, c.setCallback(count));
    }
}

TEST_F(Graph, SpectrumPeaksInTheToneBinAndWaveDataIsTheLastOutput)
{
    Sound* s = SoundFrom(MakeWav(Tone(1500, kRate, kRate, 1), 1, kRate, 0, true));
    Channel c = Play(s);
    c.setPan(-1);
    auto out = Mix(40);
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    std::vector<float> wave(512);
    ASSERT_EQ(OK, master->getWaveData(wave.data(), 512, 0));
    for (size_t i = 0; i < 512; ++i)
        ASSERT_FLOAT_EQ(out[(out.size() / 2 - 512 + i) * 2], wave[i]);
    std::vector<float> spec(1024);
    for (FFTWindow w : {FFT_WINDOW_RECT, FFT_WINDOW_HANNING, FFT_WINDOW_BLACKMANHARRIS}) {
        ASSERT_EQ(OK, master->getSpectrum(spec.data(), 1024, 0, w));
        size_t peak = size_t(std::max_element(spec.begin(), spec.end()) - spec.begin());
        EXPECT_EQ(size_t(std::lround(1500.0 / (kRate / 2048.0))), peak) << w;
    }
    EXPECT_EQ(ERR_INVALID_PARAM, master->getSpectrum(spec.data(), 1000, 0, FFT_WINDOW_RECT));
    EXPECT_EQ(ERR_INVALID_PARAM, master->getWaveData(wave.data(), 512, 2));
}

// Blocks of 257 frames: the history ring (16384 frames) wraps inside a block, and the unit
// buffers end in a part shorter than the mixer's four-float steps.
TEST_F(Graph, WaveDataAcrossTheHistoryWrapIsTheLastOutputAndNestedGroupsScaleExactly)
{
    framesPerUpdate = 257;
    ASSERT_EQ(OK, system->setNonRealTimeFrames(framesPerUpdate));
    std::vector<float> ramp(size_t(kRate) * 2);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(int(i % 2000) - 1000) / 1024.0f;
    Sound* s = SoundFrom(MakeWav(ramp, 2, kRate, 0, true));
    ChannelGroup *outer = nullptr, *inner = nullptr;
    ASSERT_EQ(OK, system->createChannelGroup("outer", &outer));
    ASSERT_EQ(OK, system->createChannelGroup("inner", &inner));
    ASSERT_EQ(OK, outer->addGroup(inner));
    ASSERT_EQ(OK, outer->setVolume(0.75f));
    ASSERT_EQ(OK, inner->setVolume(0.3f));
    Channel c = Play(s, true);
    ASSERT_EQ(OK, c.setChannelGroup(inner));
    ASSERT_EQ(OK, c.setPaused(false));
    const int updates = 70;   // 17990 frames: past one turn of the ring
    auto out = Mix(updates);
    ASSERT_EQ(size_t(updates) * framesPerUpdate * 2, out.size());
    for (size_t f = 0; f < out.size() / 2; ++f)
        for (size_t ch = 0; ch < 2; ++ch)
            ASSERT_FLOAT_EQ(ramp[f * 2 + ch] * 0.3f * 0.75f, out[f * 2 + ch]) << f;
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    const size_t frames = out.size() / 2;
    for (int n : {16384, 1000, 257, 1}) {
        std::vector<float> wave(static_cast<size_t>(n));
        ASSERT_EQ(OK, master->getWaveData(wave.data(), n, 1)) << n;
        for (size_t i = 0; i < size_t(n); ++i)
            ASSERT_FLOAT_EQ(out[(frames - size_t(n) + i) * 2 + 1], wave[i]) << n << " " << i;
    }
}

TEST_F(Graph, BuiltinUnitsAndTheirParameters)
{
    struct Case { DSPType type; int params; } cases[] = {{DSP_TYPE_LOWPASS, 2}, {DSP_TYPE_HIGHPASS, 2}, {DSP_TYPE_ECHO, 5}, {DSP_TYPE_DISTORTION, 1},
                                                         {DSP_TYPE_CHORUS, 7}, {DSP_TYPE_REVERB, 14}, {DSP_TYPE_MIXER, 0}};
    for (const Case& k : cases) {
        DSP* d = nullptr;
        ASSERT_EQ(OK, system->createDSPByType(k.type, &d));
        int n = -1;
        d->getNumParameters(&n);
        EXPECT_EQ(k.params, n) << k.type;
        // Indices past the unit's count are refused and nothing is written.
        EXPECT_EQ(ERR_INVALID_PARAM, d->setParameter(k.params, 1.0f));
        EXPECT_EQ(ERR_INVALID_PARAM, d->setParameter(-1, 1.0f));
        float v = 42;
        EXPECT_EQ(ERR_INVALID_PARAM, d->getParameter(k.params, &v, nullptr, 0));
        EXPECT_EQ(42.0f, v);
        d->release();
    }
    DSP* bad = nullptr;
    EXPECT_EQ(ERR_UNSUPPORTED, system->createDSPByType(DSPType(2), &bad));

    // Low-pass at 200 Hz takes most of a 5 kHz tone away; high-pass at 200 Hz keeps it.
    Sound* s = SoundFrom(MakeWav(Tone(5000, kRate, kRate, 1), 1, kRate, 0, true));
    for (DSPType type : {DSP_TYPE_LOWPASS, DSP_TYPE_HIGHPASS}) {
        ChannelGroup* g = nullptr;
        system->createChannelGroup("filter", &g);
        DSP* f = nullptr;
        system->createDSPByType(type, &f);
        ASSERT_EQ(OK, f->setParameter(0, 200));
        g->addDSP(f, nullptr);
        Channel c = Play(s, true);
        c.setChannelGroup(g);
        c.setPan(-1);
        c.setPaused(false);
        auto out = Mix(20);
        double rms = Rms(out, 2, 0, 1000, 5000);
        if (type == DSP_TYPE_LOWPASS)
            EXPECT_LT(rms, 0.01);
        else
            EXPECT_GT(rms, 0.65);
        c.stop();
        g->release();
        f->release();
    }
}

TEST_F(Graph, EchoRepeatsAfterItsDelay)
{
    DSP* echo = nullptr;
    ASSERT_EQ(OK, system->createDSPByType(DSP_TYPE_ECHO, &echo));
    echo->setParameter(ECHO_DELAY, 10);   // 480 frames
    echo->setParameter(ECHO_DECAYRATIO, 0.5f);
    echo->setParameter(ECHO_DRYMIX, 1);
    echo->setParameter(ECHO_WETMIX, 1);
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    master->addDSP(echo, nullptr);
    Sound* s = SoundFrom(MakeWav(std::vector<float>(10, 1.0f), 2, kRate, 0, true));
    Play(s);
    auto out = Mix(8);
    EXPECT_FLOAT_EQ(1.0f, out[0]);
    EXPECT_FLOAT_EQ(0.0f, out[100 * 2]);
    EXPECT_FLOAT_EQ(1.0f, out[480 * 2]);
    EXPECT_FLOAT_EQ(0.5f, out[960 * 2]);
}

}  // namespace SoundSystemTests
