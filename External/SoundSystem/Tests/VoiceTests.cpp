#include "External/SoundSystem/Tests/SoundTestSupport.h"

namespace SoundSystemTests {

class Voices : public NrtSystem {
protected:
    void SetUp() override
    {
        softwareChannels = 2;
        voices = 3;
        Start();
    }
};

TEST_F(Voices, FullPoolStealsALessImportantChannelElseAnswers10)
{
    Sound* s = SoundFrom(MakeWav(std::vector<float>(48000, 0.1f), 1, kRate, 0, true));
    Channel a = Play(s), b = Play(s), c = Play(s);
    a.setPriority(10);
    b.setPriority(200);   // the least important
    c.setPriority(10);
    Channel d;
    ASSERT_EQ(OK, system->playSound(CHANNEL_FREE, s, true, &d));   // default priority 128 beats 200
    bool playing;
    EXPECT_EQ(ERR_INVALID_HANDLE, b.isPlaying(&playing));
    EXPECT_EQ(OK, a.isPlaying(&playing));
    d.setPriority(10);
    Channel e;
    EXPECT_EQ(ERR_CHANNEL_ALLOC, system->playSound(CHANNEL_FREE, s, true, &e));   // all more important
    ASSERT_EQ(OK, system->testFailNextCall(TESTCALL_PLAYSOUND, ERR_CHANNEL_ALLOC));
    a.stop();
    EXPECT_EQ(ERR_CHANNEL_ALLOC, system->playSound(CHANNEL_FREE, s, true, &e));   // the hook, once
    EXPECT_EQ(OK, system->playSound(CHANNEL_FREE, s, true, &e));
}

TEST_F(Voices, VoicesPastTheSoftwareCountAreSilentButAdvance)
{
    Sound* s = SoundFrom(MakeWav(std::vector<float>(48000, 0.25f), 1, kRate, 0, true));
    Channel loud = Play(s, true), mid = Play(s, true), quiet = Play(s, true);
    loud.setVolume(1);
    mid.setVolume(0.5f);
    quiet.setVolume(0.25f);   // audibility ranks it last: virtual
    for (Channel* c : {&loud, &mid, &quiet}) {
        c->setPan(-1);
        c->setPaused(false);
    }
    auto out = Mix(2);
    EXPECT_FLOAT_EQ(0.25f * 1.5f, out[10]);
    bool v = false;
    ASSERT_EQ(OK, quiet.isVirtual(&v));
    EXPECT_TRUE(v);
    unsigned pos = 0;
    ASSERT_EQ(OK, quiet.getPosition(&pos, TIMEUNIT_PCM));
    EXPECT_EQ(512u, pos);   // still advancing
    loud.stop();
    out = Mix(1);
    EXPECT_FLOAT_EQ(0.25f * 0.75f, out[10]);
    ASSERT_EQ(OK, quiet.isVirtual(&v));
    EXPECT_FALSE(v);
    // Audibility factors only rank: the mix keeps its gains.
    ChannelGroup* g = nullptr;
    system->createChannelGroup("ranked", &g);
    g->setAudibilityFactor(0.01f);
    mid.setChannelGroup(g);
    out = Mix(1);
    EXPECT_FLOAT_EQ(0.25f * 0.75f, out[10]);
}

using Spatial = NrtSystem;

TEST_F(Spatial, PanFollowsTheListenerAndSpreadAndPanLevel)
{
    Sound* s = SoundFrom(MakeWav(std::vector<float>(48000, 0.5f), 1, kRate, 0, true), MODE_3D | MODE_CREATESAMPLE);
    Vector fwd{0, 0, 1}, up{0, 1, 0}, origin{0, 0, 0};
    system->set3DListenerAttributes(0, &origin, nullptr, &fwd, &up);
    Channel c = Play(s, true);
    Vector right{1, 0, 0};
    c.set3DAttributes(&right, nullptr);
    c.setPaused(false);
    system->update();   // 3D state is taken in update
    auto out = Mix(1);
    EXPECT_NEAR(0.0, out[out.size() - 2], 1e-6);   // fully right
    EXPECT_NEAR(0.5, out[out.size() - 1], 1e-6);
    c.set3DSpread(180);   // centred
    out = Mix(2);
    EXPECT_NEAR(0.5 * std::sqrt(0.5), out[out.size() - 2], 1e-5);
    c.set3DSpread(0);
    c.set3DPanLevel(0);   // 2D pan only
    c.setPan(-1);
    out = Mix(2);
    EXPECT_NEAR(0.5, out[out.size() - 2], 1e-6);
}

static float g_Distance = -1;
static float HalfGain(Channel, float distance)
{
    g_Distance = distance;
    return 0.5f;
}

TEST_F(Spatial, RolloffGainIsTheCallbacksOrTheInverseLaw)
{
    Sound* s = SoundFrom(MakeWav(std::vector<float>(48000, 0.5f), 1, kRate, 0, true), MODE_3D | MODE_CREATESAMPLE);
    Channel c = Play(s, true);
    Vector at{0, 0, 4};
    c.set3DAttributes(&at, nullptr);
    c.set3DMinMaxDistance(1, 100);
    c.setPaused(false);
    auto out = Mix(2);
    EXPECT_NEAR(0.25 * 0.5 * std::sqrt(0.5), out[out.size() - 2], 1e-5);   // 1/4 at four times the minimum
    ASSERT_EQ(OK, system->set3DRolloffCallback(HalfGain));
    out = Mix(2);
    EXPECT_FLOAT_EQ(4.0f, g_Distance);
    EXPECT_NEAR(0.5 * 0.5 * std::sqrt(0.5), out[out.size() - 2], 1e-5);
    // The callback runs again only for channels whose 3D state changed: setting the cone
    // orientation back unchanged is how the engine asks for a new evaluation.
    g_Distance = -1;
    Mix(1);
    EXPECT_FLOAT_EQ(-1.0f, g_Distance);
    Vector cone;
    ASSERT_EQ(OK, c.get3DConeOrientation(&cone));
    ASSERT_EQ(OK, c.set3DConeOrientation(&cone));
    Mix(1);
    EXPECT_FLOAT_EQ(4.0f, g_Distance);
}

// The pan level blends the distance law's gain as it blends the pan: a 2D sound far from the
// listener plays whole, half 3D it is half way between whole and the law's gain.
TEST_F(Spatial, PanLevelBlendsTheRolloffGain)
{
    Sound* s = SoundFrom(MakeWav(std::vector<float>(48000, 0.5f), 1, kRate, 0, true), MODE_3D | MODE_CREATESAMPLE);
    Channel c = Play(s, true);
    Vector far{0, 0, 4000};
    c.set3DAttributes(&far, nullptr);
    c.set3DMinMaxDistance(1, 10000);
    c.setPaused(false);
    const double centred = 0.5 * std::sqrt(0.5);
    struct Case
    {
        float level;
        double gain;
    };
    for (const Case k : {Case{1.0f, 1.0 / 4000}, Case{0.0f, 1.0}, Case{0.5f, 0.5 + 0.5 / 4000}})
    {
        c.set3DPanLevel(k.level);
        auto out = Mix(2);
        EXPECT_NEAR(centred * k.gain, out[out.size() - 2], 1e-5) << k.level;
        float audibility = -1;
        ASSERT_EQ(OK, c.getAudibility(&audibility));
        EXPECT_NEAR(k.gain, audibility, 1e-5) << k.level;
    }
}

TEST_F(Spatial, DopplerRaisesTheRateOfAnApproachingSource)
{
    Sound* s = SoundFrom(MakeWav(std::vector<float>(48000, 0.5f), 1, kRate, 0, true), MODE_3D | MODE_CREATESAMPLE);
    Channel c = Play(s, true);
    Vector at{0, 0, 10}, toward{0, 0, -34};   // a tenth of the speed of sound
    c.set3DAttributes(&at, &toward);
    c.setPaused(false);
    Mix(4);
    unsigned pos = 0;
    c.getPosition(&pos, TIMEUNIT_PCM);
    EXPECT_NEAR(1024.0 * 340.0 / 306.0, double(pos), 2.0);
    c.set3DDopplerLevel(0);
    Mix(1);
    unsigned pos2 = 0;
    c.getPosition(&pos2, TIMEUNIT_PCM);
    EXPECT_EQ(256u, pos2 - pos);
}

}  // namespace SoundSystemTests
