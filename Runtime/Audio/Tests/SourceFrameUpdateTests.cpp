// What the sources' frame update hands the engine's channels, frame by frame, in a scene where
// sources and the listener move, stand still and move again, and settings change between
// frames. The frame update skips work whose result would not change; these tests hold it to
// handing the channels exactly the values a full update hands them.

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/Tests/AudioManagerFixture.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"

#include <algorithm>
#include <cstring>
#include <thread>

using namespace audio_test;
using namespace SoundSystem;

namespace
{
// FNV-1a over raw bytes: floats are compared bit for bit.
struct Digest
{
    uint64_t value = 1469598103934665603ull;
    template<class T>
    void Add(const T& v)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        for (unsigned char b : bytes)
            value = (value ^ b) * 1099511628211ull;
    }
};

// One channel's state as the engine holds it: everything the sources' update sets, and the
// audibility, which carries the roll-off gain the engine got from the source.
struct ChannelState
{
    int slot = 0;
    float volume = 0, frequency = 0, pan = 0, panLevel = 0, spread = 0, audibility = 0, minDistance = 0, maxDistance = 0;
    Vector position{}, velocity{};
    int room = 0;
    bool paused = false, mute = false;
};

class SourceFrameUpdateTest : public TimedAudioManagerTest
{
protected:
    std::vector<ChannelState> Channels(int slots = 64) const
    {
        std::vector<ChannelState> states;
        System* system = manager->GetFMODSystem();
        for (int slot = 0; slot < slots; ++slot)
        {
            Channel channel;
            bool playing = false;
            if (system->getChannel(slot, &channel) != OK || channel.isPlaying(&playing) != OK || !playing)
                continue;
            ChannelState s;
            s.slot = slot;
            ReverbChannelProperties reverb{};
            EXPECT_EQ(OK, channel.getVolume(&s.volume));
            EXPECT_EQ(OK, channel.getFrequency(&s.frequency));
            EXPECT_EQ(OK, channel.getPan(&s.pan));
            EXPECT_EQ(OK, channel.get3DPanLevel(&s.panLevel));
            EXPECT_EQ(OK, channel.get3DSpread(&s.spread));
            EXPECT_EQ(OK, channel.getAudibility(&s.audibility));
            EXPECT_EQ(OK, channel.get3DMinMaxDistance(&s.minDistance, &s.maxDistance));
            EXPECT_EQ(OK, channel.get3DAttributes(&s.position, &s.velocity));
            EXPECT_EQ(OK, channel.getReverbProperties(&reverb));
            EXPECT_EQ(OK, channel.getPaused(&s.paused));
            EXPECT_EQ(OK, channel.getMute(&s.mute));
            s.room = reverb.Room;
            states.push_back(s);
        }
        return states;
    }
    static void Add(Digest& digest, const std::vector<ChannelState>& states)
    {
        digest.Add(states.size());
        for (const ChannelState& s : states)
        {
            digest.Add(s.slot);
            for (float f : {s.volume, s.frequency, s.pan, s.panLevel, s.spread, s.audibility, s.minDistance, s.maxDistance, s.position.x, s.position.y, s.position.z,
                            s.velocity.x, s.velocity.y, s.velocity.z})
                digest.Add(f);
            digest.Add(s.room);
            digest.Add(s.paused);
            digest.Add(s.mute);
        }
    }
    static std::vector<uint64_t> FrameDigests(const std::vector<std::vector<ChannelState>>& frames)
    {
        std::vector<uint64_t> digests;
        for (const std::vector<ChannelState>& states : frames)
        {
            Digest digest;
            Add(digest, states);
            digests.push_back(digest.value);
        }
        return digests;
    }
    Transform* TransformOf(Derud::Component* component) { return component->GetGameObject().QueryComponent<Transform>(); }
    // A looping 3D source 4 m in front of the listener (maximum distance 10 m), played for five
    // frames so that the frame update has settled it.
    AudioSource* SettledSourceFourMetresAhead()
    {
        AudioSource* source = MakeSource(ConstantClip(kRate * 2), Vector3f(0, 0, 4));
        source->SetSpatialBlendMix(1.0f);
        source->SetMaxDistance(10.0f);
        source->SetLoop(true);
        source->Play(0.0);
        for (int i = 0; i < 5; ++i)
            NextFrame();
        return source;
    }
    float Audibility(AudioSource* source) const
    {
        float audibility = -1.0f;
        EXPECT_EQ(OK, source->GetChannel().GetInstance()->GetFMODChannel().getAudibility(&audibility));
        return audibility;
    }
};

// The digests were taken from the update that sets every value on every channel each frame, with
// the engine blending the roll-off gain by the pan level.
TEST_F(SourceFrameUpdateTest, AMovingSceneHandsTheChannelsTheValuesOfAFullUpdate)
{
    Derud::GameObject& ears = CreateGameObject("Ears", "Transform", "AudioListener", nullptr);
    Transform* earsTransform = ears.QueryComponent<Transform>();
    AudioClip* clip = ConstantClip(kRate * 2);
    std::string error;

    AudioSource* still = MakeSource(clip, Vector3f(3, 0, 4));
    still->SetSpatialBlendMix(1.0f);
    AudioSource* circling = MakeSource(clip, Vector3f(5, 0, 0));
    circling->SetRolloffMode(AudioSource::kRolloffLinear);
    circling->SetMaxDistance(20.0f);
    circling->SetSpatialBlendMix(1.0f);
    AudioSource* curved = MakeSource(clip, Vector3f(0, 1, 2));
    curved->SetRolloffMode(AudioSource::kRolloffCustom);
    curved->SetMaxDistance(30.0f);
    curved->SetCustomRolloffCurve(Curve({{0.0f, 1.0f}, {0.3f, 0.4f}, {1.0f, 0.0f}}));
    curved->SetCustomSpatialBlendCurve(Curve({{0.0f, 0.2f}, {1.0f, 1.0f}}));
    curved->SetCustomSpreadCurve(Curve({{0.0f, 0.5f}, {1.0f, 0.0f}}));
    curved->SetCustomReverbZoneMixCurve(Curve({{0.0f, 1.1f}, {1.0f, 0.2f}}));
    curved->SetStereoPan(0.3f);
    Derud::GameObject& carrier = CreateGameObject("Carrier", "Transform", nullptr);
    AudioSource* carried = MakeSource(clip, Vector3f(0, 0, 0));
    TransformOf(carried)->SetParent(carrier.QueryComponent<Transform>());
    TransformOf(carried)->SetLocalPosition(Vector3f(1, 0, 2));
    carried->SetSpatialBlendMix(1.0f);
    ASSERT_NE(nullptr, AddComponent(carried->GetGameObject(), "AudioLowPassFilter", &error)) << error;
    AudioSource* shots = MakeSource(clip, Vector3f(-2, 0, 1));
    shots->SetSpatialBlendMix(0.5f);
    AudioSource* tweaked = MakeSource(clip, Vector3f(0, 0, -6));
    tweaked->SetSpatialBlendMix(1.0f);
    tweaked->SetBypassReverbZones(true);
    for (AudioSource* source : {still, circling, curved, carried, tweaked})
    {
        source->SetLoop(true);
        source->Play(0.0);
    }

    Digest channels, output;
    for (int frame = 0; frame < 100; ++frame)
    {
        const float t = float(frame);
        // The listener moves and turns, stands still, and moves again.
        if (frame < 20 || (frame >= 50 && frame < 70))
        {
            earsTransform->SetPosition(Vector3f(0.1f * t, 0, 0.05f * t));
            earsTransform->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.03f * t));
        }
        if (frame < 60)
            TransformOf(circling)->SetPosition(Vector3f(5 * std::cos(0.1f * t), 0, 5 * std::sin(0.1f * t)));
        if (frame >= 30)
            TransformOf(curved)->SetPosition(Vector3f(0, 1, 2 + 0.4f * (t - 30)));
        if (frame % 3 == 0 && frame < 45)
            carrier.QueryComponent<Transform>()->SetPosition(Vector3f(-0.2f * t, 0, 1));
        switch (frame)
        {
        case 10: shots->PlayOneShot(*clip, 0.5f); break;
        case 25: shots->PlayOneShot(*clip, 0.25f); break;
        case 35: tweaked->SetRolloffMode(AudioSource::kRolloffLinear); break;
        case 40: tweaked->SetMinDistance(2.0f); break;
        case 45: manager->m_RolloffScale = 2.0f; break;
        case 55: tweaked->SetVolume(0.3f); break;
        case 58: tweaked->SetPitch(1.5f); break;
        case 62: tweaked->Pause(); break;
        case 66: tweaked->UnPause(); break;
        case 72: still->SetMute(true); break;
        case 75: manager->m_RolloffScale = 1.0f; break;
        case 80: tweaked->SetRolloffMode(AudioSource::kRolloffLogarithmic); break;
        case 85: TransformOf(still)->SetPosition(Vector3f(3, 0, 8)); break;
        case 90: circling->Stop(true); break;
        default: break;
        }
        NextFrame();
        Add(channels, Channels());
        for (float sample : TakeOutput())
            output.Add(sample);
    }
    EXPECT_EQ(11114910264766777739ull, channels.value);
    EXPECT_EQ(10441993810067021303ull, output.value);
}

// Settings the engine never hears of (the roll-off mode, the manager's roll-off scale, the
// listener's place) still change the gain at the next frame, while nothing else moves.
TEST_F(SourceFrameUpdateTest, GainFollowsSettingsChangedWhileNothingMoves)
{
    Derud::GameObject& ears = CreateGameObject("Ears", "Transform", "AudioListener", nullptr);
    AudioSource* source = SettledSourceFourMetresAhead();
    EXPECT_FLOAT_EQ(0.25f, Audibility(source));

    source->SetRolloffMode(AudioSource::kRolloffLinear);
    NextFrame();
    EXPECT_FLOAT_EQ(6.0f / 9.0f, Audibility(source));

    source->SetRolloffMode(AudioSource::kRolloffLogarithmic);
    manager->m_RolloffScale = 2.0f;
    NextFrame();
    EXPECT_FLOAT_EQ(1.0f / 7.0f, Audibility(source));

    manager->m_RolloffScale = 1.0f;
    ears.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 2));
    NextFrame();
    EXPECT_FLOAT_EQ(0.5f, Audibility(source));

    source->SetRolloffMode(AudioSource::kRolloffCustom);
    source->SetCustomRolloffCurve(Curve({{0.0f, 1.0f}, {1.0f, 0.0f}}));
    NextFrame();
    EXPECT_LT(Audibility(source), 0.99f);
    EXPECT_FLOAT_EQ(source->EvaluateAttenuationCurve(2.0f), Audibility(source));
}

// The frame update leaves out sources whose last pass had nothing to send until something they
// read changes. A scene of sources that stand still for a while and are then changed in every
// way a source can change (settings, curves, channels, components, the transform and the one
// above it, the listener, the manager's roll-off scale), played once so and once with every
// source's pass run each frame, hands the channels the same values and mixes the same output.
// More than 64 sources, some destroyed or disabled on the way, so that the records' bit words
// and their compaction take part.
TEST_F(SourceFrameUpdateTest, SourcesLeftOutWhileSettledGetWhatAPassEveryFrameSends)
{
    struct Run
    {
        std::vector<std::vector<ChannelState>> channels;
        std::vector<float> output;
    };
    auto play = [this](bool passEveryFrame) {
        Run run;
        Derud::GameObject& ears = CreateGameObject("Ears", "Transform", "AudioListener", nullptr);
        Derud::GameObject& second = CreateGameObject("Second ears", "Transform", "AudioListener", nullptr);
        second.QueryComponent<Transform>()->SetPosition(Vector3f(7, 0, 7));
        AudioClip* clip = ConstantClip(kRate * 3);
        AudioClip* shortClip = ConstantClip(kRate / 10, "short.wav");
        std::vector<AudioSource*> crowd;
        for (int i = 0; i < 70; ++i)
        {
            AudioSource* source = MakeSource(clip, Vector3f(float(i % 10) - 4.5f, 0.25f * float(i / 10), float(i / 10) + 1.0f));
            source->SetSpatialBlendMix(i % 7 == 0 ? 0.5f : 1.0f);
            source->SetMaxDistance(5.0f + float(i % 5));
            source->SetLoop(true);
            crowd.push_back(source);
        }
        Derud::GameObject& carrier = CreateGameObject("Carrier", "Transform", nullptr);
        TransformOf(crowd[3])->SetParent(carrier.QueryComponent<Transform>());
        AudioSource* ending = MakeSource(shortClip, Vector3f(1, 0, 1));
        ending->SetSpatialBlendMix(1.0f);
        for (AudioSource* source : crowd)
            source->Play(0.0);
        ending->Play(0.0);
        std::vector<AudioSource*> live = crowd;
        live.push_back(ending);
        std::string error;

        for (int frame = 0; frame < 150; ++frame)
        {
            // Every change lands on sources that stood still for frames before it.
            switch (frame)
            {
            case 8: crowd[1]->SetStereoPan(-0.4f); break;
            case 11: crowd[2]->SetSpread(90.0f); break;
            case 14: crowd[4]->SetReverbZoneMix(0.5f); break;
            case 17: crowd[5]->SetSpatialBlendMix(0.25f); break;
            case 20: crowd[6]->SetCustomSpatialBlendCurve(Curve({{0.0f, 0.1f}, {1.0f, 0.9f}})); break;
            case 23: crowd[7]->SetCustomSpreadCurve(Curve({{0.0f, 0.8f}, {1.0f, 0.1f}})); break;
            case 26: crowd[8]->SetCustomReverbZoneMixCurve(Curve({{0.0f, 1.1f}, {1.0f, 0.3f}})); break;
            case 29:
                crowd[9]->SetRolloffMode(AudioSource::kRolloffCustom);
                crowd[9]->SetCustomRolloffCurve(Curve({{0.0f, 1.0f}, {0.5f, 0.2f}, {1.0f, 0.0f}}));
                break;
            case 32: crowd[10]->SetMinDistance(2.5f); break;
            case 35: crowd[11]->SetMaxDistance(3.0f); break;
            case 38: crowd[12]->SetRolloffMode(AudioSource::kRolloffLinear); break;
            case 41: crowd[13]->SetBypassReverbZones(true); break;
            case 44: crowd[14]->SetVolume(0.4f); break;
            case 47: carrier.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 3)); break;
            case 50: TransformOf(crowd[15])->SetLocalPosition(Vector3f(2, 0, -2)); break;
            case 53: ears.QueryComponent<Transform>()->SetPosition(Vector3f(0.5f, 0, 0.5f)); break;
            case 56: manager->m_RolloffScale = 1.5f; break;
            case 59: EXPECT_NE(nullptr, AddComponent(crowd[16]->GetGameObject(), "AudioLowPassFilter", &error)) << error; break;
            case 62:
                crowd[17]->Stop(true);
                crowd[17]->Play(0.0);
                break;
            case 65: crowd[18]->PlayOneShot(*clip, 0.5f); break;
            // Moved while the fixed step moves it (this scene runs none), then back to frames.
            case 68: crowd[19]->SetVelocityUpdateMode(1); break;
            case 69: TransformOf(crowd[19])->SetPosition(Vector3f(-1, 0, 4)); break;
            case 71: crowd[19]->SetVelocityUpdateMode(2); break;
            case 74: crowd[20]->SetEnabled(false); break;
            case 77:
                crowd[20]->SetEnabled(true);
                crowd[20]->Play(0.0);
                break;
            case 80:
                live.erase(std::find(live.begin(), live.end(), crowd[21]));
                DestroyObjectHighLevel(&crowd[21]->GetGameObject());
                live.erase(std::find(live.begin(), live.end(), crowd[65]));
                DestroyObjectHighLevel(&crowd[65]->GetGameObject());
                break;
            case 83: TransformOf(crowd[66])->SetPosition(Vector3f(0, 0, 9)); break;
            case 86: crowd[22]->SetMute(true); break;
            case 89: crowd[23]->Pause(); break;
            case 92: crowd[23]->UnPause(); break;
            case 95: crowd[24]->SetPitch(0.5f); break;
            case 98: crowd[25]->SetSpatialBlendMix(0.0f); break;
            case 101:
                live.erase(std::find(live.begin(), live.end(), crowd[0]));
                DestroyObjectHighLevel(&crowd[0]->GetGameObject());
                break;
            case 104: DestroyObjectHighLevel(&ears); break;
            case 107: second.QueryComponent<Transform>()->SetPosition(Vector3f(6, 0, 6)); break;
            case 110: manager->m_RolloffScale = 1.0f; break;
            case 113: crowd[26]->SetAudioClip(shortClip); break;
            case 116: crowd[26]->Play(0.0); break;
            case 119:
                crowd[27]->SetOutputAudioMixerGroup(PPtr<AudioMixerGroup>());
                crowd[27]->SetIgnoreListenerVolume(true);
                break;
            case 122: crowd[28]->SetSpatialBlendMix(1.0f); break;   // unchanged value
            default: break;
            }
            if (passEveryFrame)
                for (AudioSource* source : live)
                    manager->SourceFrameStateChanged(source);
            NextFrame();
            run.channels.push_back(Channels(256));
            const std::vector<float> out = TakeOutput();
            run.output.insert(run.output.end(), out.begin(), out.end());
        }
        return run;
    };
    const Run settled = play(false);
    TearDown();
    SetUp();
    const Run everyFrame = play(true);
    ASSERT_EQ(everyFrame.channels.size(), settled.channels.size());
    const std::vector<uint64_t> expected = FrameDigests(everyFrame.channels), got = FrameDigests(settled.channels);
    for (size_t frame = 0; frame < expected.size(); ++frame)
        EXPECT_EQ(expected[frame], got[frame]) << "frame " << frame;
    EXPECT_GT(everyFrame.channels[140].size(), 60u);
    ASSERT_EQ(everyFrame.output.size(), settled.output.size());
    EXPECT_EQ(0, std::memcmp(everyFrame.output.data(), settled.output.data(), everyFrame.output.size() * sizeof(float)));
}

// A setting changed off the main thread (as a script filter on the mixer thread may) reaches a
// source the frame update had left out, at the next frame.
TEST_F(SourceFrameUpdateTest, ASettingChangedOffTheMainThreadReachesASettledSource)
{
    CreateGameObject("Ears", "Transform", "AudioListener", nullptr);
    AudioSource* source = SettledSourceFourMetresAhead();
    EXPECT_FLOAT_EQ(0.25f, Audibility(source));
    std::thread([source] { source->SetRolloffMode(AudioSource::kRolloffLinear); }).join();
    NextFrame();
    EXPECT_FLOAT_EQ(6.0f / 9.0f, Audibility(source));
}

// The fixed step asks only the sources that may move their channels there: those in the fixed
// step's mode (1) and those not yet decided. Sources in either mode, moved every frame and
// switched between the modes, with a fixed step before every frame as the player loop runs it,
// get the same channel values as when every source is asked at every step.
TEST_F(SourceFrameUpdateTest, TheFixedStepAsksOnlySourcesThatMoveInIt)
{
    struct Run
    {
        std::vector<std::vector<ChannelState>> channels;
    };
    auto play = [this](bool askEveryStep) {
        Run run;
        CreateGameObject("Ears", "Transform", "AudioListener", nullptr);
        AudioClip* clip = ConstantClip(kRate * 3);
        std::vector<AudioSource*> sources;
        for (int i = 0; i < 70; ++i)
        {
            AudioSource* source = MakeSource(clip, Vector3f(float(i % 10) - 4.5f, 0, float(i / 10) + 1.0f));
            source->SetSpatialBlendMix(1.0f);
            source->SetLoop(true);
            if (i % 3 == 0)
                source->SetVelocityUpdateMode(1);
            source->Play(0.0);
            sources.push_back(source);
        }
        for (int frame = 0; frame < 60; ++frame)
        {
            const float t = float(frame);
            for (int i = 0; i < 70; i += 2)
                TransformOf(sources[size_t(i)])->SetPosition(Vector3f(float(i % 10) - 4.5f + 0.05f * t, 0, float(i / 10) + 1.0f));
            switch (frame)
            {
            case 15: sources[3]->SetVelocityUpdateMode(2); break;   // from the fixed step to frames
            case 20: sources[4]->SetVelocityUpdateMode(1); break;   // and back
            case 30: sources[5]->SetVelocityUpdateMode(0); break;   // decided again
            case 40: sources[6]->Stop(true); break;
            case 45: sources[6]->Play(0.0); break;
            default: break;
            }
            if (askEveryStep)
                for (AudioSource* source : sources)
                    manager->SourceUpdateModeChanged(source);
            manager->FixedUpdate();
            NextFrame();
            run.channels.push_back(Channels(256));
        }
        return run;
    };
    const Run asked = play(false);
    TearDown();
    SetUp();
    const Run everyStep = play(true);
    const std::vector<uint64_t> expected = FrameDigests(everyStep.channels), got = FrameDigests(asked.channels);
    ASSERT_EQ(expected.size(), got.size());
    for (size_t frame = 0; frame < expected.size(); ++frame)
        EXPECT_EQ(expected[frame], got[frame]) << "frame " << frame;
}
}  // namespace
