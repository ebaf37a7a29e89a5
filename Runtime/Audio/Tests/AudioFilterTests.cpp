// Effect filters and reverb: the consistency clamps, the parameters each filter pushes to its
// unit, reverb presets on the filter and on zones, the source and listener chains in the mixed
// output, the distance low-pass and reverb send, and what survives an engine rebuild.

#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioParameters.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/Tests/AudioManagerFixture.h"

#include <cmath>
#include <functional>
#include <memory>

using namespace audio_test;
using namespace SoundSystem;

namespace
{
template<class T>
T* AddTo(Derud::GameObject& go, const char* className)
{
    std::string error;
    T* component = static_cast<T*>(AddComponent(go, className, &error));
    EXPECT_NE(nullptr, component) << className << ": " << error;
    return component;
}

// Attached without the component requirements (a filter wants a source or listener beside it,
// which loaded data need not honour).
template<class T>
T* Attach(Derud::GameObject& go)
{
    T* component = CreateObjectFromCode<T>();
    go.AddComponentInternal(component);
    return component;
}

float Parameter(DSP* dsp, int index)
{
    float value = std::nanf("");
    EXPECT_EQ(OK, dsp->getParameter(index, &value, nullptr, 0));
    return value;
}

double Rms(const std::vector<float>& out)
{
    double sum = 0;
    for (float v : out)
        sum += double(v) * v;
    return out.empty() ? 0.0 : std::sqrt(sum / double(out.size()));
}

class AudioFilterTest : public AudioManagerTest
{
protected:
    // The RMS of the output over 100 ms after 50 ms of settling (filters start from rest).
    double SettledRms()
    {
        for (int k = 0; k < 5; ++k)
            Frame();
        TakeOutput();
        for (int k = 0; k < 10; ++k)
            Frame();
        return Rms(TakeOutput());
    }
};

TEST_F(AudioFilterTest, ConsistencyClampsTheFilterFields)
{
    Start([](AudioManager& m) { m.m_DisableAudio = true; });
    Derud::GameObject& go = CreateGameObject("Filters", "Transform", nullptr);
    auto* echo = Attach<AudioEchoFilter>(go);
    auto* chorus = Attach<AudioChorusFilter>(go);
    auto* highPass = Attach<AudioHighPassFilter>(go);
    auto* lowPass = Attach<AudioLowPassFilter>(go);
    auto* distortion = Attach<AudioDistortionFilter>(go);
    auto* reverb = Attach<AudioReverbFilter>(go);
    struct Case
    {
        const char* name;
        std::function<void()> set;
        std::function<bool()> check;
    };
    const Case cases[] = {
        {"echo delay 3", [&] { echo->m_Delay = 3; }, [&] { return echo->m_Delay == 10u; }},
        {"echo delay 9000", [&] { echo->m_Delay = 9000; }, [&] { return echo->m_Delay == 5000u; }},
        {"echo decay NaN", [&] { echo->m_DecayRatio = std::nanf(""); }, [&] { return echo->m_DecayRatio == 0.0f; }},
        {"chorus delay 0.05", [&] { chorus->m_Delay = 0.05f; }, [&] { return chorus->m_Delay == 0.1f; }},
        {"chorus delay 150", [&] { chorus->m_Delay = 150.0f; }, [&] { return chorus->m_Delay == 100.0f; }},
        {"chorus rate 30", [&] { chorus->m_Rate = 30.0f; }, [&] { return chorus->m_Rate == 20.0f; }},
        {"high-pass cutoff 5", [&] { highPass->m_CutoffFrequency = 5.0f; }, [&] { return highPass->m_CutoffFrequency == 10.0f; }},
        {"high-pass resonance 0.5", [&] { highPass->m_HighpassResonanceQ = 0.5f; }, [&] { return highPass->m_HighpassResonanceQ == 1.0f; }},
        {"low-pass resonance 11", [&] { lowPass->m_LowpassResonanceQ = 11.0f; }, [&] { return lowPass->m_LowpassResonanceQ == 10.0f; }},
        {"distortion -1", [&] { distortion->m_DistortionLevel = -1.0f; }, [&] { return distortion->m_DistortionLevel == 0.0f; }},
        {"reverb decay 0", [&] { reverb->m_DecayTime = 0.0f; }, [&] { return reverb->m_DecayTime == 0.1f; }},
        {"reverb room +5", [&] { reverb->m_Room = 5.0f; }, [&] { return reverb->m_Room == 0.0f; }},
        {"reverb HF reference 10", [&] { reverb->m_HFReference = 10.0f; }, [&] { return reverb->m_HFReference == 20.0f; }},
        {"reverb room roll-off default", [&] { reverb->m_RoomRolloff = 10.0f; }, [&] { return reverb->m_RoomRolloff == 0.0f; }},
    };
    for (const Case& c : cases)
    {
        c.set();
        for (Object* object : std::initializer_list<Object*>{echo, chorus, highPass, lowPass, distortion, reverb})
            object->CheckConsistency();
        EXPECT_TRUE(c.check()) << c.name;
    }
    // Audio disabled: no filter made a unit.
    EXPECT_EQ(nullptr, echo->GetDSP());
    // An empty low-pass curve gets its one default key.
    ASSERT_EQ(1, lowPass->GetCustomLowpassLevelCurve().GetKeyCount());
    EXPECT_FLOAT_EQ(0.77272725f, lowPass->GetCustomLowpassLevelCurve().GetKey(0).value);
}

TEST_F(AudioFilterTest, EachFilterPushesItsFieldsToItsUnitInParameterOrder)
{
    Start();
    Derud::GameObject& go = CreateGameObject("Filters", "Transform", nullptr);
    auto* echo = Attach<AudioEchoFilter>(go);
    echo->m_Delay = 3;
    echo->m_DecayRatio = 0.25f;
    echo->m_DryMix = 0.75f;
    echo->m_WetMix = 0.125f;
    echo->CheckConsistency();
    echo->Update();
    DSP* dsp = echo->GetDSP();
    ASSERT_NE(nullptr, dsp);
    DSPType type = DSP_TYPE_UNKNOWN;
    dsp->getType(&type);
    EXPECT_EQ(DSP_TYPE_ECHO, type);
    EXPECT_EQ(10.0f, Parameter(dsp, ECHO_DELAY));
    EXPECT_EQ(0.25f, Parameter(dsp, ECHO_DECAYRATIO));
    EXPECT_EQ(0.75f, Parameter(dsp, ECHO_DRYMIX));
    EXPECT_EQ(0.125f, Parameter(dsp, ECHO_WETMIX));

    auto* chorus = Attach<AudioChorusFilter>(go);
    chorus->m_Depth = 0.5f;
    chorus->m_Rate = 2.0f;
    chorus->Update();
    EXPECT_EQ(0.5f, Parameter(chorus->GetDSP(), CHORUS_DEPTH));
    EXPECT_EQ(2.0f, Parameter(chorus->GetDSP(), CHORUS_RATE));
    EXPECT_EQ(40.0f, Parameter(chorus->GetDSP(), CHORUS_DELAY));

    auto* highPass = Attach<AudioHighPassFilter>(go);
    EXPECT_EQ(5000.0f, Parameter(highPass->GetDSP(), HIGHPASS_CUTOFF));
    auto* distortion = Attach<AudioDistortionFilter>(go);
    EXPECT_EQ(0.5f, Parameter(distortion->GetDSP(), DISTORTION_LEVEL));

    // A filter on a game object without source or listener has its unit but sits in no chain.
    int outputs = -1;
    ASSERT_EQ(OK, dsp->getNumOutputs(&outputs));
    EXPECT_EQ(0, outputs);
    // Disabling bypasses the unit; enabling takes the bypass off again.
    bool bypass = false;
    echo->SetEnabled(false);
    dsp->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    echo->SetEnabled(true);
    dsp->getBypass(&bypass);
    EXPECT_FALSE(bypass);
}

TEST_F(AudioFilterTest, ReverbFilterPresetsOverwriteScriptValuesButNotTheDelayOrDryLevel)
{
    Start();
    Derud::GameObject& go = CreateGameObject("Reverb", "Transform", nullptr);
    auto* reverb = Attach<AudioReverbFilter>(go);
    EXPECT_EQ(kReverbUserPreset, reverb->GetReverbPreset());
    reverb->m_ReflectionsDelay = 0.2f;
    reverb->m_DryLevel = -300.0f;
    reverb->SetReverbPreset(4);
    reverb->m_Density = 100.0f;   // a script write
    reverb->Update();
    DSP* dsp = reverb->GetDSP();
    ASSERT_NE(nullptr, dsp);
    EXPECT_EQ(60.0f, Parameter(dsp, REVERB_DENSITY));
    EXPECT_EQ(-1200.0f, Parameter(dsp, REVERB_ROOMHF));
    EXPECT_EQ(1030.0f, Parameter(dsp, REVERB_REVERBLEVEL));
    EXPECT_FLOAT_EQ(0.2f, Parameter(dsp, REVERB_REFLECTIONSDELAY));
    EXPECT_EQ(-300.0f, Parameter(dsp, REVERB_DRYLEVEL));

    // The user preset and a negative number (which would index before the table) keep the fields.
    for (int preset : {kReverbUserPreset, -1, 40})
    {
        reverb->SetReverbPreset(preset);
        reverb->m_Density = 33.0f;
        reverb->Update();
        EXPECT_EQ(33.0f, Parameter(dsp, REVERB_DENSITY)) << preset;
    }
}

TEST_F(AudioFilterTest, ReverbZonePresetsDistancesAndTheUserPreset)
{
    Start();
    Derud::GameObject& go = CreateGameObject("Zone", "Transform", nullptr);
    go.QueryComponent<Transform>()->SetPosition(Vector3f(1, 2, 3));
    auto* zone = AddTo<AudioReverbZone>(go, "AudioReverbZone");
    EXPECT_EQ(1, zone->GetReverbPreset());
    EXPECT_EQ(-1000, zone->m_Room);
    EXPECT_EQ(-100, zone->m_RoomHF);
    EXPECT_FLOAT_EQ(1.49f, zone->m_DecayTime);
    EXPECT_FLOAT_EQ(0.83f, zone->m_DecayHFRatio);
    EXPECT_EQ(-2602, zone->m_Reflections);
    EXPECT_FLOAT_EQ(0.007f, zone->m_ReflectionsDelay);
    EXPECT_EQ(200, zone->m_Reverb);
    EXPECT_FLOAT_EQ(0.011f, zone->m_ReverbDelay);
    EXPECT_EQ(100.0f, zone->m_Diffusion);
    EXPECT_EQ(100.0f, zone->m_Density);
    EXPECT_EQ(5000.0f, zone->m_HFReference);
    EXPECT_EQ(250.0f, zone->m_LFReference);
    EXPECT_EQ(0.0f, zone->m_RoomRolloffFactor);

    Reverb* reverb = zone->GetFMODReverb();
    ASSERT_NE(nullptr, reverb);
    Vector position{};
    float minD = 0, maxD = 0;
    reverb->get3DAttributes(&position, &minD, &maxD);
    EXPECT_EQ(3.0f, position.z);
    EXPECT_EQ(10.0f, minD);
    EXPECT_EQ(15.0f, maxD);

    zone->SetMaxDistance(4.0f);
    EXPECT_EQ(10.0f, zone->GetMaxDistance());
    reverb->get3DAttributes(&position, &minD, &maxD);
    EXPECT_EQ(10.0f, maxD);

    // A moving zone follows its transform at the next frame.
    go.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 9));
    Frame();
    reverb->get3DAttributes(&position, &minD, &maxD);
    EXPECT_EQ(9.0f, position.z);

    // The user preset sends the zone's own fields over preset 0's remaining values.
    zone->SetReverbPreset(kReverbUserPreset);
    zone->m_Room = -500;
    zone->m_Density = 42.0f;
    zone->SetFMODValues();
    ReverbProperties props{};
    ASSERT_EQ(OK, reverb->getProperties(&props));
    EXPECT_EQ(-500, props.Room);
    EXPECT_EQ(42.0f, props.Density);
    EXPECT_EQ(-1, props.Environment);
    EXPECT_EQ(1.0f, props.EnvDiffusion);
    EXPECT_EQ(0x33Fu, props.Flags);

    // Disabling deactivates the object but keeps it.
    zone->SetEnabled(false);
    bool active = true;
    reverb->getActive(&active);
    EXPECT_FALSE(active);
    EXPECT_EQ(reverb, zone->GetFMODReverb());
}

TEST_F(AudioFilterTest, SourceAndListenerChainsFilterTheMixedOutput)
{
    Start();
    Derud::GameObject& ears = CreateGameObject("Ears", "Transform", "AudioListener", nullptr);
    AudioClip* clip = ConstantClip(kRate * 4);
    AudioSource* source = MakeSource(clip);
    source->Play(0.0);
    const double dry = SettledRms();
    ASSERT_GT(dry, 0.1);

    // A high-pass filter at 5000 Hz on the source removes the constant signal.
    auto* onSource = AddTo<AudioHighPassFilter>(*source->GetGameObjectPtr(), "AudioHighPassFilter");
    EXPECT_LT(SettledRms(), dry * 0.01);
    // Disabled, its unit is bypassed and the signal passes again.
    onSource->SetEnabled(false);
    EXPECT_NEAR(dry, SettledRms(), dry * 0.01);
    // With effects bypassed the source's chain is skipped even with the filter enabled.
    onSource->SetEnabled(true);
    source->SetBypassEffects(true);
    EXPECT_NEAR(dry, SettledRms(), dry * 0.01);
    source->SetBypassEffects(false);

    // On the listener, added after it was enabled: the filter joins "FX_IgnoreVol" at once.
    DestroyObjectHighLevel(onSource);
    EXPECT_NEAR(dry, SettledRms(), dry * 0.01);
    auto* onListener = AddTo<AudioHighPassFilter>(ears, "AudioHighPassFilter");
    EXPECT_LT(SettledRms(), dry * 0.01);
    DSP* head = nullptr;
    manager->GetChannelGroup_FX_IgnoreVolume()->getDSPHead(&head);
    DSP* first = nullptr;
    head->getInput(0, &first, nullptr);
    EXPECT_EQ(onListener->GetDSP(), first);
    // A source that bypasses the listener's effects is not filtered by it.
    source->SetBypassListenerEffects(true);
    EXPECT_NEAR(dry, SettledRms(), dry * 0.01);
    source->SetBypassListenerEffects(false);

    // After a rebuild of the engine the listener's filter is back in the chain.
    AudioConfigurationScripting config = manager->GetConfiguration();
    ASSERT_TRUE(manager->SetConfiguration(config));
    manager->GetFMODSystem()->testCaptureOutput(true);
    source->Play(0.0);
    EXPECT_LT(SettledRms(), dry * 0.01);
}

TEST_F(AudioFilterTest, DistanceLowPassAndReverbSendFollowTheCurves)
{
    Start();
    CreateGameObject("Ears", "Transform", "AudioListener", nullptr);
    AudioClip* clip = ConstantClip(kRate * 2);
    AudioSource* source = MakeSource(clip, Vector3f(0, 0, 5));
    auto* lowPass = AddTo<AudioLowPassFilter>(*source->GetGameObjectPtr(), "AudioLowPassFilter");
    source->Play(0.0);
    Frame();
    // The default level 0.77272725 gives 22000 - 21990 x 0.7727 Hz.
    EXPECT_NEAR(5008.0f, Parameter(lowPass->GetDSP(), LOWPASS_CUTOFF), 1.0f);
    AnimationCurve none;
    none.AddKey(AnimationCurve::Keyframe(0.0f, 0.0f));
    lowPass->SetCustomLowpassLevelCurve(none);
    Frame();
    EXPECT_EQ(22000.0f, Parameter(lowPass->GetDSP(), LOWPASS_CUTOFF));

    struct Case
    {
        float mix;
        bool bypass;
        int room;
    };
    for (Case c : {Case{1.1f, false, 1000}, Case{0.5f, false, -602}, Case{0.0f, false, -10000}, Case{1.0f, true, -10000}, Case{2.0f, false, 1000}})
    {
        AnimationCurve mix;
        mix.AddKey(AnimationCurve::Keyframe(0.0f, c.mix));
        source->SetCustomReverbZoneMixCurve(mix);
        source->SetBypassReverbZones(c.bypass);
        source->UpdateParameters();
        ReverbChannelProperties props{};
        ASSERT_EQ(OK, source->GetChannel().GetInstance()->getReverbProperties(&props));
        EXPECT_EQ(c.room, props.Room) << c.mix << (c.bypass ? " bypassed" : "");
    }
}

TEST_F(AudioFilterTest, CurveSettersEndAtTimeOneAndOlderLowPassCurvesAreRescaled)
{
    Start();
    AudioClip* clip = ConstantClip(kRate);
    AudioSource* source = MakeSource(clip);
    AnimationCurve spread;
    AnimationCurve::Keyframe a(0.0f, 0.0f), b(50.0f, 1.0f);
    a.outSlope = 1.0f;
    b.inSlope = 2.0f;
    spread.AddKey(a);
    spread.AddKey(b);
    source->SetCustomSpreadCurve(spread);
    const AnimationCurve& stored = source->GetCustomSpreadCurve();
    ASSERT_EQ(2, stored.GetKeyCount());
    EXPECT_EQ(1.0f, stored.GetKey(1).time);
    EXPECT_FLOAT_EQ(50.0f, stored.GetKey(0).outSlope);
    EXPECT_FLOAT_EQ(100.0f, stored.GetKey(1).inSlope);
    // An empty curve is stored as it is.
    source->SetCustomSpreadCurve(AnimationCurve());
    EXPECT_EQ(0, source->GetCustomSpreadCurve().GetKeyCount());

    // Data of version 2 kept low-pass key times in distance units.
    source->SetMaxDistance(500.0f);
    auto* lowPass = AddTo<AudioLowPassFilter>(*source->GetGameObjectPtr(), "AudioLowPassFilter");
    AnimationCurve older;
    older.AddKey(AnimationCurve::Keyframe(0.0f, 0.0f));
    older.AddKey(AnimationCurve::Keyframe(1.0f, 1.0f));
    lowPass->SetCustomLowpassLevelCurve(older);
    ScaleCurveTime(const_cast<AnimationCurve&>(lowPass->GetCustomLowpassLevelCurve()), 250.0f);
    lowPass->SetFromOlderVersion(true);
    lowPass->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(0.5f, lowPass->GetCustomLowpassLevelCurve().GetKey(1).time);
    // A second awake (the object woken again) keeps the converted times.
    EXPECT_FALSE(lowPass->IsFromOlderVersion());
    lowPass->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(0.5f, lowPass->GetCustomLowpassLevelCurve().GetKey(1).time);
    std::unique_ptr<AnimationCurve> copy(lowPass->GetCustomLowpassLevelCurveCopy());
    EXPECT_EQ(2, copy->GetKeyCount());
}
}  // namespace

// Each bypass setter re-routes the source's groups whether its value changed or not, which also
// sets its filters' units active or not by the effects bypass: a filter attached behind the
// source's back (no component-added message) is switched off by the next setter call.
TEST_F(AudioFilterTest, EveryBypassSetterReconfiguresTheSourceGroups)
{
    Start();
    const std::pair<const char*, void (*)(AudioSource&)> setters[] = {
        {"SetBypassEffects", [](AudioSource& s) { s.SetBypassEffects(true); }},
        {"SetBypassListenerEffects", [](AudioSource& s) { s.SetBypassListenerEffects(false); }},
        {"SetBypassReverbZones", [](AudioSource& s) { s.SetBypassReverbZones(true); }},
    };
    for (const auto& [name, set] : setters)
    {
        AudioSource* source = MakeSource(ConstantClip(kRate));
        source->SetBypassEffects(true);
        source->Play(0.0);
        auto* lowPass = Attach<AudioLowPassFilter>(*source->GetGameObjectPtr());
        DSP* dsp = lowPass->GetDSP();
        ASSERT_NE(nullptr, dsp) << name;
        ASSERT_EQ(OK, dsp->setActive(true));
        set(*source);
        bool active = true;
        ASSERT_EQ(OK, dsp->getActive(&active));
        EXPECT_FALSE(active) << name << ": effects are bypassed, the unit is switched off";
        DestroyObjectHighLevel(source->GetGameObjectPtr());
    }
}
