// The Doppler velocity of sources whose game object carries a rigid body: the body's velocity from
// the physics module, not the transform's displacement. Listeners keep their displacement.

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/Tests/AudioManagerFixture.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/IPhysics.h"

using namespace audio_test;
using namespace SoundSystem;

namespace
{
// A physics module that knows one moving body: the game object it names.
class OneBody : public IPhysics
{
public:
    bool GetRigidBodyVelocity(const Derud::GameObject& gameObject, Vector3f& velocity) const override
    {
        if (&gameObject != body)
            return false;
        velocity = bodyVelocity;
        return true;
    }
    const Derud::GameObject* body = nullptr;
    Vector3f bodyVelocity;
};

class BodyDopplerTest : public TimedAudioManagerTest
{
protected:
    void SetUp() override
    {
        TimedAudioManagerTest::SetUp();
        m_Previous = GetIPhysics();
        SetIPhysics(&m_Physics);
    }
    void TearDown() override
    {
        SetIPhysics(m_Previous);
        TimedAudioManagerTest::TearDown();
    }
    Vector ChannelVelocity(AudioSource& source) const
    {
        Vector position{}, velocity{};
        EXPECT_EQ(OK, source.GetChannel().GetInstance()->GetFMODChannel().get3DAttributes(&position, &velocity));
        return velocity;
    }

    OneBody m_Physics;
    IPhysics* m_Previous = nullptr;
};

TEST_F(BodyDopplerTest, ASourceOnABodyMovingPastTheListenerTakesTheBodysVelocity)
{
    CreateGameObject("Ears", "Transform", "AudioListener", nullptr);
    AudioSource* source = MakeSource(ConstantClip(kRate * 2), Vector3f(-5, 0, 2));
    source->SetSpatialBlendMix(1.0f);
    source->SetLoop(true);
    source->Play(0.0);
    m_Physics.body = &source->GetGameObject();
    m_Physics.bodyVelocity = Vector3f(10, 0, 0);
    Transform& transform = *source->GetGameObject().QueryComponent<Transform>();
    // The transform follows the body at 10 m/s; the channel is told the body's own velocity, even
    // in a frame where the transform lags behind (the write-back of the last step).
    for (int frame = 0; frame < 10; ++frame)
    {
        if (frame != 5)
            transform.SetPosition(transform.GetPosition() + Vector3f(0.2f, 0, 0));
        NextFrame();
        const Vector velocity = ChannelVelocity(*source);
        EXPECT_EQ(velocity.x, 10.0f) << "frame " << frame;
        EXPECT_EQ(velocity.y, 0.0f);
    }

    m_Physics.body = nullptr;
    transform.SetPosition(transform.GetPosition() + Vector3f(0.2f, 0, 0));
    NextFrame();
    EXPECT_NEAR(ChannelVelocity(*source).x, 10.0f, 1e-3f) << "without a body, 0.2 m in a 0.02 s frame";
    NextFrame();
    EXPECT_EQ(ChannelVelocity(*source).x, 0.0f) << "standing still";
}

TEST_F(BodyDopplerTest, AListenerOnABodyHearsWithItsOwnDisplacement)
{
    Derud::GameObject& ears = CreateGameObject("Ears", "Transform", "AudioListener", nullptr);
    m_Physics.body = &ears;
    m_Physics.bodyVelocity = Vector3f(0, 0, -3);
    Transform& transform = *ears.QueryComponent<Transform>();
    NextFrame();
    Vector position{}, velocity{}, forward{}, up{};
    ASSERT_EQ(OK, manager->GetFMODSystem()->get3DListenerAttributes(0, &position, &velocity, &forward, &up));
    EXPECT_EQ(velocity.z, 0.0f) << "the body moves, the transform stands still";
    transform.SetPosition(transform.GetPosition() + Vector3f(1, 0, 0));
    NextFrame();
    ASSERT_EQ(OK, manager->GetFMODSystem()->get3DListenerAttributes(0, &position, &velocity, &forward, &up));
    EXPECT_NEAR(velocity.x, 50.0f, 1e-3f) << "1 m in a 0.02 s frame";
    EXPECT_EQ(velocity.z, 0.0f) << "not the body's velocity";
}
} // namespace
