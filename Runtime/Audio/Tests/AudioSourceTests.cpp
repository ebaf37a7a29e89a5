// The audio source's stored form (its curves, and the conversions of older data read through the
// tolerant reader), its spatializer road with a test definition, and a curve copy.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Runtime/Audio/AudioEffectInternal.h"
#include "Runtime/Audio/Tests/AudioManagerFixture.h"
#include "Runtime/Audio/Tests/PublishedEffects.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

using namespace audio_test;
using namespace SoundSystem;

namespace
{
// Only the source's own fields of an older stored form: the reader keeps what the data lacks.
struct SourceVersion2
{
    // The curves' key times are distances in world units here, unlike the present form, which keys
    // them from 0 to 1.
    float m_Volume = 1.0f;
    float m_MaxDistance = 100.0f;
    int m_RolloffMode = 2;
    AnimationCurve rolloff = Curve({{0.0f, 1.0f}, {50.0f, 0.5f}, {100.0f, 0.0f}});
    AnimationCurve panLevel = Curve({{0.0f, 1.0f}});
    // With m_MaxDistance at 100, the key at 20 must come out of the conversion at 20 / 100 = 0.2.
    AnimationCurve spread = Curve({{0.0f, 0.0f}, {20.0f, 1.0f}});
    AnimationCurve reverbZoneMix = Curve({{0.0f, 1.0f}, {50.0f, 0.0f}});

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version stored with the data is what sends the source down its conversion path; the
        // field names and types alone would look much like current data.
        transfer.SetVersion(2);
        transfer.Transfer(m_Volume, "m_Volume");
        // The strings are the stored names the reader matches on, so they must keep the old
        // spelling even where it differs from the member's name.
        transfer.Transfer(m_MaxDistance, "MaxDistance");
        transfer.Transfer(m_RolloffMode, "rolloffMode");
        transfer.Transfer(rolloff, "rolloffCustomCurve");
        transfer.Transfer(panLevel, "panLevelCustomCurve");
        transfer.Transfer(spread, "spreadCustomCurve");
        transfer.Transfer(reverbZoneMix, "reverbZoneMixCustomCurve");
    }
};

// This older form has no curves and no maximum distance, only volume limits and a roll-off factor.
// The source keeps its own maximum distance of 500 and has to build a curve from the rest.
struct SourceVersion1
{
    bool m_PlayOnAwake = false;
    float m_Volume = 0.5f;
    float m_Pitch = 1.5f;
    float m_MinVolume = 0.1f;
    float m_MaxVolume = 0.9f;
    float m_RolloffFactor = 1.0f;
    bool m_Loop = true;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
        // The bool takes one byte, so the stream is padded before the floats that follow.
        transfer.Align();
        transfer.Transfer(m_Volume, "m_Volume");
        transfer.Transfer(m_Pitch, "m_Pitch");
        transfer.Transfer(m_MinVolume, "m_MinVolume");
        transfer.Transfer(m_MaxVolume, "m_MaxVolume");
        transfer.Transfer(m_RolloffFactor, "m_RolloffFactor");
        transfer.Transfer(m_Loop, "Loop");
        transfer.Align();
    }
};

// Reads `stored` into the source through the tolerant reader, as a file of another version is.
template<class Old>
void ReadOlder(Old& old, AudioSource& source)
{
    // The old struct is stored under the type name AudioSource together with its type tree, so the
    // reader can compare the old layout with the one the source asks for.
    sertest::Stored stored = sertest::Store(old, "AudioSource");
    dynamic_array<uint8_t> data = sertest::ToArray(stored.bytes);
    MemoryCacheReader reader(data);
    SafeBinaryRead safe;
    safe.Init(stored.tree.Root(), 0, data.size(), kNoTransferInstructionFlags, kMemTempAlloc).InitRead(reader, 0, data.size());
    static_cast<Object&>(source).VirtualRedirectTransfer(safe);
    // The read is ended while the bytes and the tree it works on are still in scope.
    safe.GetCachedReader().End();
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own and
// WithEngineAllocators a type to wrap.
class AudioSourceTest : public AudioManagerTest
{
};

// The curve copies are the caller's, charged to the audio label.
struct AudioCurveDelete
{
    // The label has to be the one the copy was allocated under; the allocator test below checks
    // that this is the audio label for all four curves.
    void operator()(AnimationCurve* curve) const { DERUD_DELETE(curve, kMemAudio); }
};
using AudioCurveCopy = std::unique_ptr<AnimationCurve, AudioCurveDelete>;

using AudioSourceAllocatorTest = WithEngineAllocators<AudioSourceTest>;
}  // namespace

TEST_F(AudioSourceTest, TheFourCurvesAreStoredAndReadBack)
{
    // This test looks only at stored values and curve arithmetic, so it runs with audio disabled.
    Start([](AudioManager& m) { m.m_DisableAudio = true; });
    AudioSource* source = MakeSource(nullptr);
    // With a maximum of 40, distance 10 reads the curve at 10 / 40 = 0.25. That is exactly the
    // middle key, so the expected 0.6 does not depend on the slopes set below.
    source->SetMaxDistance(40.0f);
    source->SetRolloffMode(AudioSource::kRolloffCustom);
    AnimationCurve rolloff = Curve({{0.0f, 1.0f}, {0.25f, 0.6f}, {1.0f, 0.0f}});
    // The two slopes differ, so storing one in the place of the other would change the key.
    rolloff.GetKey(1).inSlope = -2.0f;
    rolloff.GetKey(1).outSlope = -0.5f;
    rolloff.SetPostInfinityInternal(kWrapRepeat);
    source->SetCustomRolloffCurve(rolloff);
    source->SetCustomSpatialBlendCurve(Curve({{0.0f, 0.2f}, {1.0f, 0.8f}}));
    source->SetCustomSpreadCurve(Curve({{0.0f, 0.5f}}));
    source->SetCustomReverbZoneMixCurve(Curve({{0.0f, 1.1f}, {1.0f, 0.3f}}));
    sertest::Bytes bytes = sertest::WriteToBytes(*source);

    AudioSource* copy = MakeSource(nullptr);
    sertest::ReadFromBytes(bytes, *copy);
    const AnimationCurve& read = copy->GetCustomRolloffCurve();
    // Fatal, because the loop below indexes three keys.
    ASSERT_EQ(3, read.GetKeyCount());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(source->GetCustomRolloffCurve().GetKey(i), read.GetKey(i)) << i;
    EXPECT_EQ(kWrapRepeat, read.GetPostInfinityInternal());
    // The bytes were written in the present form, so nothing is flagged for conversion, unlike in
    // the next two tests.
    EXPECT_FALSE(copy->IsReadFromOlderData());
    // Stored values, read back: the gain and the spatial values follow the read curves.
    EXPECT_FLOAT_EQ(0.6f, copy->EvaluateAttenuationCurve(10.0f));
    EXPECT_FLOAT_EQ(0.5f, copy->GetCustomSpatialBlendCurve().Evaluate(0.5f));
    // The spread curve holds a fraction of a full circle: 0.5 * 360 = 180 degrees.
    EXPECT_FLOAT_EQ(180.0f, copy->GetSpread());
    // The send level comes from the start of its curve, and a value above 1 survives the round
    // trip.
    EXPECT_FLOAT_EQ(1.1f, copy->GetReverbZoneMix());
}

TEST_F(AudioSourceTest, VersionTwoCurvesKeyedByDistanceAreRescaledToMaxDistance)
{
    Start([](AudioManager& m) { m.m_DisableAudio = true; });
    AudioSource* source = MakeSource(nullptr);
    SourceVersion2 old;
    ReadOlder(old, *source);
    EXPECT_TRUE(source->IsReadFromOlderData());
    EXPECT_FLOAT_EQ(100.0f, source->GetMaxDistance());
    ASSERT_EQ(3, source->GetCustomRolloffCurve().GetKeyCount());
    // Key times are divided by the maximum distance: 50 / 100 = 0.5, and the last key at 100 lands
    // on 1. The values stay as they were.
    EXPECT_FLOAT_EQ(0.5f, source->GetCustomRolloffCurve().GetKey(1).time);
    EXPECT_FLOAT_EQ(1.0f, source->GetCustomRolloffCurve().GetKey(2).time);
    EXPECT_FLOAT_EQ(0.2f, source->GetCustomSpreadCurve().GetKey(1).time);
    // The reverb send curve was keyed as it is now.
    EXPECT_FLOAT_EQ(50.0f, source->GetCustomReverbZoneMixCurve().GetKey(1).time);
    // Distance 50 is read at 50 / 100 = 0.5, the rescaled middle key. Without the rescaling the
    // lookup would fall almost at the start of the curve, near a gain of 1.
    EXPECT_FLOAT_EQ(0.5f, source->EvaluateAttenuationCurve(50.0f));

    // Old data took 2D or 3D from the clip: with a 2D clip the source becomes 2D without send.
    AudioClip* clip = CreateObjectFromCode<AudioClip>();
    clip->m_Legacy3D = false;
    source->SetAudioClip(clip);
    // The clip was not known while the data was read, so its 2D flag takes effect here. Both the
    // blend and the first reverb key were stored as 1 and must drop to 0.
    source->CheckConsistency();
    EXPECT_EQ(0.0f, source->GetSpatialBlendMix());
    EXPECT_EQ(0.0f, source->GetCustomReverbZoneMixCurve().GetKey(0).value);

    // Current data keeps its blend whatever the clip says.
    AudioSource* current = MakeSource(clip);
    current->SetSpatialBlendMix(1.0f);
    // Reading back its own bytes turns a source made in code into one loaded from current data,
    // which is the case to compare with the older data above.
    sertest::ReadFromBytes(sertest::WriteToBytes(*current), *current);
    current->CheckConsistency();
    EXPECT_EQ(1.0f, current->GetSpatialBlendMix());
}

TEST_F(AudioSourceTest, VersionOneVolumeLimitsBecomeACustomRolloff)
{
    Start([](AudioManager& m) { m.m_DisableAudio = true; });
    AudioSource* source = MakeSource(nullptr);
    SourceVersion1 old;
    ReadOlder(old, *source);
    EXPECT_TRUE(source->IsReadFromOlderData());
    EXPECT_EQ(AudioSource::kRolloffCustom, source->GetRolloffMode());
    EXPECT_TRUE(source->GetLoop());
    EXPECT_FLOAT_EQ(1.5f, source->GetPitch());
    // Keys at 0, at 0.1, 0.2, 0.4 ... 409.6 and at MaxDistance 500, read at distance / 500.
    const AnimationCurve& curve = source->GetCustomRolloffCurve();
    // One key at 0, thirteen doublings from 0.1 to 0.1 * 4096 = 409.6, and one at 500, since the
    // next doubling would pass the maximum: 1 + 13 + 1 = 15.
    ASSERT_EQ(15, curve.GetKeyCount());
    EXPECT_FLOAT_EQ(1.0f, curve.GetKey(14).time);
    struct Case
    {
        // The distances sit on keys (0.8 is 0.1 * 8, 102.4 is 0.1 * 1024), so interpolation adds
        // no error. At 102.4 the formula gives about 0.005, which the lower limit raises to 0.1.
        float distance, gain;
    };
    // volume / (1 + (d - 1)) within [0.1, 0.9]; at 0 the denominator is 0, so the volume.
    for (Case c : {Case{0.0f, 0.5f}, Case{0.8f, 0.5f / 0.8f}, Case{3.2f, 0.5f / 3.2f}, Case{102.4f, 0.1f}, Case{500.0f, 0.1f}})
        EXPECT_NEAR(c.gain, source->EvaluateAttenuationCurve(c.distance), 1e-4f) << c.distance;
}

namespace
{
// The effect callbacks are plain functions with no access to the fixture, so they record into this
// global. Each test that uses it assigns a fresh value first, or counts from an earlier test would
// remain.
struct SpatializerCalls
{
    int created = 0, released = 0;
    std::vector<std::pair<int, float>> parameters;
    // Neither a distance nor a gain can be -1, so a callback that was never called shows up.
    float attenuationIn = -1.0f, distanceIn = -1.0f;
} g_Spatializer;

// Answers 0.25 whatever it is given. The tests place the source where its own roll-off gives 0.2,
// so the two gains cannot be confused.
int SpatializerAttenuation(DerudAudioEffectState*, float distance, float attenuation, float* result)
{
    g_Spatializer.distanceIn = distance;
    g_Spatializer.attenuationIn = attenuation;
    *result = 0.25f;
    return 0;
}
int SpatializerCreate(DerudAudioEffectState* state)
{
    ++g_Spatializer.created;
    // The callback is registered at creation through spatializerdata, which must already be set
    // when the effect is created.
    state->spatializerdata->distanceattenuationcallback = &SpatializerAttenuation;
    return 0;
}
int SpatializerRelease(DerudAudioEffectState*)
{
    ++g_Spatializer.released;
    return 0;
}
int SpatializerProcess(DerudAudioEffectState*, float* in, float* out, unsigned length, int inChannels, int)
{
    // The length counts frames, so it is multiplied by the channel count to get samples. The sound
    // passes through unchanged.
    std::memcpy(out, in, sizeof(float) * length * unsigned(inChannels));
    return 0;
}
int SpatializerSet(DerudAudioEffectState*, int index, float value)
{
    // Recorded before the index is judged, so refused calls are listed too.
    g_Spatializer.parameters.push_back({index, value});
    // Index 0 is the one parameter there is. Zero means success, and the source's setter turns the
    // non-zero result into false.
    return index == 0 ? 0 : 1;
}
// Returns a fixed 7 rather than the value last set, so reading 7 proves that the answer came from
// this callback.
int SpatializerGet(DerudAudioEffectState*, int index, float* value, char*)
{
    *value = index == 0 ? 7.0f : 0.0f;
    return index == 0 ? 0 : 1;
}

// A global, because the definition is returned by value and holds only the address of this one.
DerudAudioEffectParameterDefinition g_SpatializerParameter = {"Width", "", "Width", 0, 10, 1, 1, 1};

DerudAudioEffectDefinition TestSpatializer()
{
    // The braces zero the whole struct, which leaves the unused callbacks null and also ends the
    // name below with a zero, as strncpy fills at most all but the last byte.
    DerudAudioEffectDefinition definition{};
    definition.structsize = sizeof definition;
    definition.paramstructsize = sizeof(DerudAudioEffectParameterDefinition);
    definition.flags = kDerudAudioEffectFlags_IsSpatializer;
    std::strncpy(definition.name, "Test Spatializer", sizeof definition.name - 1);
    definition.create = &SpatializerCreate;
    definition.release = &SpatializerRelease;
    definition.process = &SpatializerProcess;
    definition.setfloatparameter = &SpatializerSet;
    definition.getfloatparameter = &SpatializerGet;
    definition.numparameters = 1;
    definition.paramdefs = &g_SpatializerParameter;
    return definition;
}
}  // namespace

TEST_F(AudioSourceTest, ASpatializedSourcePlaysThroughTheChosenSpatializer)
{
    g_Spatializer = SpatializerCalls();
    // Published before the start, so that the name chosen in the start function can be found.
    PublishEffectForTests(TestSpatializer());
    Start([](AudioManager& m) { m.SetSpatializerPlugin("Test Spatializer"); });
    ASSERT_NE(nullptr, manager->GetCurrentSpatializerDefinition());

    Derud::GameObject& ears = CreateGameObject("Ears", "Transform", "AudioListener", nullptr);
    ears.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -1));
    // From the listener at (0, 0, -1) the offset is (3, 0, 4), a distance of exactly 5.
    AudioSource* source = MakeSource(ConstantClip(kRate), Vector3f(3, 0, 3));
    source->SetLoop(true);
    source->SetSpatialBlendMix(0.75f);
    source->SetSpatialize(true);
    source->Play(0.0);
    Frame();
    Frame();
    ASSERT_NE(nullptr, source->GetSpatializerDSP());
    EXPECT_EQ(1, g_Spatializer.created);
    const DerudAudioSpatializerData* data = source->GetSpatializerData();
    ASSERT_NE(nullptr, data);
    EXPECT_FLOAT_EQ(0.75f, data->spatialblend);
    EXPECT_FLOAT_EQ(1.0f, data->reverbzonemix);
    // The source's matrix places it; the listener's maps the world into the listener's space.
    EXPECT_FLOAT_EQ(3.0f, data->sourcematrix[12]);
    EXPECT_FLOAT_EQ(3.0f, data->sourcematrix[14]);
    // The listener stands at z = -1, so the world's origin lies at z = +1 in its space.
    EXPECT_FLOAT_EQ(1.0f, data->listenermatrix[14]);

    // The engine mixes the channel unpanned; the spatializer's answer is the distance gain.
    Channel channel = source->GetChannel().GetInstance()->GetFMODChannel();
    float panLevel = -1.0f, spread = -1.0f;
    ASSERT_EQ(OK, channel.get3DPanLevel(&panLevel));
    ASSERT_EQ(OK, channel.get3DSpread(&spread));
    // The source's blend of 0.75 is withheld from the channel and handed to the spatializer
    // instead, otherwise the sound would be positioned twice.
    EXPECT_EQ(0.0f, panLevel);
    EXPECT_EQ(180.0f, spread);
    EXPECT_FLOAT_EQ(0.25f, source->CalculateDistanceAttenuation());
    EXPECT_FLOAT_EQ(5.0f, g_Spatializer.distanceIn);
    // The callback receives the source's own roll-off gain at distance 5, which is 1 / 5 = 0.2.
    EXPECT_FLOAT_EQ(0.2f, g_Spatializer.attenuationIn);

    EXPECT_TRUE(source->SetSpatializerFloat(0, 4.0f));
    EXPECT_FALSE(source->SetSpatializerFloat(1, 4.0f));
    float value = 0.0f;
    EXPECT_TRUE(source->GetSpatializerFloat(0, &value));
    EXPECT_EQ(7.0f, value);
    ASSERT_FALSE(g_Spatializer.parameters.empty());
    // The first entry since the global was reset, so no parameter was set before the test's own
    // call.
    EXPECT_EQ(std::make_pair(0, 4.0f), g_Spatializer.parameters.front());

    source->SetSpatialize(false);
    // The unit is gone and released within the setter itself, while the channel's pan level is
    // checked only after another frame, when it has the source's 0.75 again.
    EXPECT_EQ(nullptr, source->GetSpatializerDSP());
    EXPECT_EQ(1, g_Spatializer.released);
    Frame();
    ASSERT_EQ(OK, channel.get3DPanLevel(&panLevel));
    EXPECT_FLOAT_EQ(0.75f, panLevel);
    EXPECT_FALSE(source->SetSpatializerFloat(0, 1.0f));
    source->Stop(true);
    // Published effects are not tied to the fixture, so the test withdraws its own by name, after
    // the source has stopped.
    WithdrawEffectForTests("Test Spatializer");
}

// The stored spatialize setting is applied by an awake too: the engine's rebuild (which
// releases every source's units and awakes the sources again) brings the spatializer back, and
// an awake plays the channel at the spatializer's distance gain, as the volume setter does.
TEST_F(AudioSourceTest, AnAwakeAppliesTheStoredSpatializeAndItsDistanceGain)
{
    g_Spatializer = SpatializerCalls();
    PublishEffectForTests(TestSpatializer());
    Start([](AudioManager& m) { m.SetSpatializerPlugin("Test Spatializer"); });
    Derud::GameObject& ears = CreateGameObject("Ears", "Transform", "AudioListener", nullptr);
    ears.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -1));
    AudioSource* source = MakeSource(ConstantClip(kRate), Vector3f(3, 0, 3));
    source->SetLoop(true);
    source->SetSpatialBlendMix(0.75f);
    source->SetSpatialize(true);
    // The setter creates the unit at once, before anything plays.
    ASSERT_NE(nullptr, source->GetSpatializerDSP());
    ASSERT_EQ(1, g_Spatializer.created);

    // Setting the unchanged configuration is enough to force the rebuild. The second creation must
    // come from the stored setting, as SetSpatialize is not called again.
    manager->SetConfiguration(manager->GetConfiguration());
    EXPECT_EQ(1, g_Spatializer.released);
    EXPECT_NE(nullptr, source->GetSpatializerDSP());
    EXPECT_EQ(2, g_Spatializer.created);

    source->Play(0.0);
    Frame();
    Frame();
    ASSERT_FLOAT_EQ(0.25f, source->CalculateDistanceAttenuation());
    source->SetVolume(0.8f);
    Channel channel = source->GetChannel().GetInstance()->GetFMODChannel();
    float set = -1.0f;
    ASSERT_EQ(OK, channel.getVolume(&set));
    source->AwakeFromLoad(kDefaultAwakeFromLoad);
    float awoken = -1.0f;
    ASSERT_EQ(OK, channel.getVolume(&awoken));
    // 0.8 times 1 + (0.25 - 1) * 0.75.
    EXPECT_FLOAT_EQ(0.35f, set);
    // With the source's own gain of 0.2 in place of the spatializer's 0.25, an awake would give
    // 0.8 * (1 - 0.8 * 0.75) = 0.32 and an audible jump.
    EXPECT_FLOAT_EQ(set, awoken);
    source->Stop(true);
    WithdrawEffectForTests("Test Spatializer");
}

TEST_F(AudioSourceTest, SpatializeWithoutAChosenSpatializerWarnsAndPlaysPlain)
{
    Start();
    AudioSource* source = MakeSource(ConstantClip(kRate));
    // Capturing starts before the setter, so the message is caught whether the setter or Play logs
    // it.
    ScopedLogCapture log;
    source->SetSpatialize(true);
    source->Play(0.0);
    EXPECT_TRUE(HasLine(log, "Failed to initialize spatializer. No plugin has been selected. Please check that the project audio "
                             "settings and the plugin importer settings have been set up correctly."));
    EXPECT_EQ(nullptr, source->GetSpatializerDSP());
    Frame();
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, CurveCopiesHoldTheValidKeysOnly)
{
    Start([](AudioManager& m) { m.m_DisableAudio = true; });
    AudioSource* source = MakeSource(nullptr);
    AnimationCurve curve = Curve({{0.0f, 1.0f}, {1.0f, 0.0f}});
    curve.SetPreInfinityInternal(kWrapPingPong);
    source->SetCustomRolloffCurve(curve);
    // Written straight into the stored curve through the cast, so the bad key is there whatever
    // the curve setter does with its input.
    const_cast<AnimationCurve&>(source->GetCustomRolloffCurve()).GetKey(1).value = std::nanf("");
    AudioCurveCopy copy(source->GetCustomRolloffCurveCopy());
    ASSERT_EQ(1, copy->GetKeyCount());
    EXPECT_EQ(1.0f, copy->GetKey(0).value);
    // The source curve was set to ping-pong, so a copy carries keys but not the wrap mode.
    EXPECT_EQ(kWrapClamp, copy->GetPreInfinityInternal());
    AudioCurveCopy blend(source->GetCustomSpatialBlendCurveCopy());
    EXPECT_EQ(1, blend->GetKeyCount());
}

TEST_F(AudioSourceAllocatorTest, CurveCopiesAreChargedToTheAudioLabel)
{
    Start([](AudioManager& m) { m.m_DisableAudio = true; });
    AudioSource* source = MakeSource(nullptr);
    source->SetCustomSpreadCurve(Curve({{0.0f, 0.0f}, {2.0f, 1.0f}}));
    MemoryManager& memory = GetMemoryManager();
    BaseAllocator* audio = AudioAllocator();
    // Without this check a null here could match a null answer for a pointer that belongs to no
    // allocator, and the comparison below would pass for nothing.
    ASSERT_NE(nullptr, audio);
    const struct
    {
        const char* name;
        // Pointers to members let one loop check each copying getter against the getter of the
        // curve it copies.
        AnimationCurve* (AudioSource::*copy)() const;
        const AnimationCurve& (AudioSource::*stored)() const;
    } cases[] = {
        {"roll-off", &AudioSource::GetCustomRolloffCurveCopy, &AudioSource::GetCustomRolloffCurve},
        {"spatial blend", &AudioSource::GetCustomSpatialBlendCurveCopy, &AudioSource::GetCustomSpatialBlendCurve},
        {"spread", &AudioSource::GetCustomSpreadCurveCopy, &AudioSource::GetCustomSpreadCurve},
        {"reverb zone mix", &AudioSource::GetCustomReverbZoneMixCurveCopy, &AudioSource::GetCustomReverbZoneMixCurve},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Owned per round, so each copy is freed under the audio label before the next is made.
        AudioCurveCopy copy((source->*c.copy)());
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(audio, memory.GetAllocatorContainingPtr(copy.get()));
        EXPECT_EQ((source->*c.stored)().GetKeyCount(), copy->GetKeyCount());
    }
}

// A constructed source is 3D with full reverb send; Reset makes it 2D and fills the empty curves.
TEST_F(AudioSourceTest, ResetMakesASourceTwoDimensionalUnlikeConstruction)
{
    Start([](AudioManager& m) { m.m_DisableAudio = true; });
    // Produced only: objects made from code are Reset already.
    AudioSource* source = static_cast<AudioSource*>(AudioSource::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
    // PRODUCE is called directly here, so the instance ID is assigned by hand.
    Object::AllocateAndAssignInstanceID(source);
    EXPECT_EQ(1.0f, source->GetSpatialBlendMix());
    EXPECT_EQ(1.0f, source->GetReverbZoneMix());
    EXPECT_EQ(0, source->GetCustomRolloffCurve().GetKeyCount());
    // Moved away from the defaults first, so that the 500 and 128 checked below can only come from
    // Reset.
    source->SetMaxDistance(20.0f);
    source->SetPriority(7);
    source->Reset();
    EXPECT_EQ(0.0f, source->GetSpatialBlendMix());
    EXPECT_EQ(1.0f, source->GetReverbZoneMix());
    EXPECT_EQ(0.0f, source->GetSpread());
    EXPECT_EQ(500.0f, source->GetMaxDistance());
    EXPECT_EQ(128, source->GetPriority());
    const AnimationCurve& rolloff = source->GetCustomRolloffCurve();
    ASSERT_EQ(2, rolloff.GetKeyCount());
    EXPECT_EQ(AnimationCurve::Keyframe(0.0f, 1.0f), rolloff.GetKey(0));
    EXPECT_EQ(AnimationCurve::Keyframe(1.0f, 0.0f), rolloff.GetKey(1));
    DestroySingleObject(source);
}
