// The listener's frame update: what it hands the engine's one listener (velocity over the frame
// time, directions, several listeners in list order) and the matrix sources read.

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/Tests/AudioManagerFixture.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"

using namespace audio_test;
using namespace SoundSystem;

namespace
{
class AudioListenerTest : public TimedAudioManagerTest
{
protected:
    void SetUp() override
    {
        TimedAudioManagerTest::SetUp();
        NextFrame();
    }
    AudioListener* MakeListener(const char* name, const Vector3f& position)
    {
        Derud::GameObject& go = CreateGameObject(name, "Transform", "AudioListener", nullptr);
        go.QueryComponent<Transform>()->SetPosition(position);
        return go.QueryComponent<AudioListener>();
    }
    struct Attributes
    {
        Vector position, velocity, forward, up;
    };
    Attributes Engine() const
    {
        Attributes a{};
        EXPECT_EQ(OK, manager->GetFMODSystem()->get3DListenerAttributes(0, &a.position, &a.velocity, &a.forward, &a.up));
        return a;
    }
};

TEST_F(AudioListenerTest, VelocityIsTheMoveOverTheFrameTime)
{
    ASSERT_FLOAT_EQ(50.0f, m_Time->GetInvDeltaTime());
    AudioListener* listener = MakeListener("Ears", Vector3f(0, 0, 0));
    Transform* transform = listener->GetGameObject().QueryComponent<Transform>();
    NextFrame();
    EXPECT_EQ(0.0f, Engine().velocity.x);
    NextFrame();
    EXPECT_EQ(0.0f, Engine().velocity.x);
    // One unit in one frame of 0.02 s.
    transform->SetPosition(Vector3f(1, 0, 0));
    NextFrame();
    EXPECT_EQ(1.0f, Engine().position.x);
    EXPECT_FLOAT_EQ(50.0f, Engine().velocity.x);
    EXPECT_EQ(0.0f, Engine().velocity.y);
    NextFrame();
    EXPECT_EQ(0.0f, Engine().velocity.x);
}

TEST_F(AudioListenerTest, DirectionsAreUnitOrZero)
{
    AudioListener* listener = MakeListener("Ears", Vector3f(0, 0, 0));
    Transform* transform = listener->GetGameObject().QueryComponent<Transform>();
    transform->SetLocalScale(Vector3f(2, 3, 4));
    NextFrame();
    EXPECT_FLOAT_EQ(1.0f, Engine().forward.z);
    EXPECT_FLOAT_EQ(1.0f, Engine().up.y);
    // Scaled to nothing along z: no forward direction at all, the up direction still whole.
    transform->SetLocalScale(Vector3f(1, 1, 0));
    NextFrame();
    const Attributes a = Engine();
    EXPECT_EQ(0.0f, a.forward.x);
    EXPECT_EQ(0.0f, a.forward.y);
    EXPECT_EQ(0.0f, a.forward.z);
    EXPECT_FLOAT_EQ(1.0f, a.up.y);
}

TEST_F(AudioListenerTest, SeveralListenersSetTheOneEngineListenerInListOrder)
{
    AudioListener* first = MakeListener("First", Vector3f(1, 0, 0));
    AudioListener* second = MakeListener("Second", Vector3f(-7, 0, 0));
    NextFrame();
    // Both update the engine in list order: the second one updated last and wins.
    EXPECT_EQ(-7.0f, Engine().position.x);
    // Sources take the first listener as the listener of the scene, and its matrix.
    EXPECT_EQ(first, manager->GetAudioListener());
    EXPECT_FLOAT_EQ(-1.0f, first->GetWorldToLocalMatrix().MultiplyPoint3(Vector3f(0, 0, 0)).x);
    EXPECT_FLOAT_EQ(7.0f, second->GetWorldToLocalMatrix().MultiplyPoint3(Vector3f(0, 0, 0)).x);
    // With the second one gone, the first one's attributes reach the engine again.
    second->GetGameObject().Deactivate();
    NextFrame();
    EXPECT_EQ(1.0f, Engine().position.x);
}
// A source's spatial blend decides how much of the distance law it hears: a 2D source (blend 0,
// as the recording screen's playback is) far from the listener plays as loud as one beside it, a
// 3D one there is nearly silent, and half and half is half way.
TEST_F(AudioListenerTest, DistanceAttenuatesOnlyTheSpatialPartOfASource)
{
    MakeListener("Ears", Vector3f(0, 0, 0));
    AudioClip* clip = ConstantClip(kRate * 2);
    auto level = [&](const Vector3f& position, float blend) {
        AudioSource* source = MakeSource(clip, position);
        source->SetSpatialBlendMix(blend);
        source->SetLoop(true);
        source->Play(0.0);
        for (int i = 0; i < 5; ++i)
            NextFrame();
        TakeOutput();
        NextFrame();
        const std::vector<float> out = TakeOutput();
        source->Stop(true);
        DestroyObjectHighLevel(&source->GetGameObject());
        NextFrame();
        TakeOutput();
        return out.empty() ? 0.0f : std::fabs(out[out.size() / 2]);
    };
    const float beside = level(Vector3f(0, 0, 0), 0.0f);
    ASSERT_GT(beside, 0.1f);
    const Vector3f far(0, 0, 1000);
    EXPECT_NEAR(beside, level(far, 0.0f), 1e-4f) << "2D: the distance does not count";
    const float spatial = level(far, 1.0f);
    EXPECT_LT(spatial, beside * 0.01f) << "3D: a thousand times the minimum distance away";
    EXPECT_NEAR(0.5f * (beside + spatial), level(far, 0.5f), 1e-3f);
}
}  // namespace
