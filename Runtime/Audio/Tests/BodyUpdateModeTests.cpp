// Listeners and sources on or under a rigid body hand their 3D attributes to the engine in the
// fixed step, where the body moves them; everything else in the frame update.

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/Tests/AudioManagerFixture.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"

using namespace audio_test;
using namespace SoundSystem;

namespace
{
enum class Body
{
    kNone,
    kOwn,
    kGrandparent,
};

struct Case
{
    const char* name;
    Body body;
    bool source;   // the audio component: a source (true) or the listener (false)
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class BodyUpdateModeTest : public TimedAudioManagerTest, public ::testing::WithParamInterface<Case>
{
protected:
    // The object that carries the audio component, with the body where the case puts it.
    Derud::GameObject& Carrier(Body body)
    {
        Derud::GameObject& go = CreateGameObject("Carried", "Transform", nullptr);
        std::string error;
        if (body == Body::kOwn)
        {
            EXPECT_NE(nullptr, AddComponent(go, "Rigidbody", &error)) << error;
        }
        if (body == Body::kGrandparent)
        {
            Derud::GameObject& top = CreateGameObject("Body", "Transform", nullptr);
            EXPECT_NE(nullptr, AddComponent(top, "Rigidbody", &error)) << error;
            Derud::GameObject& middle = CreateGameObject("Arm", "Transform", nullptr);
            middle.QueryComponent<Transform>()->SetParent(top.QueryComponent<Transform>());
            go.QueryComponent<Transform>()->SetParent(middle.QueryComponent<Transform>());
        }
        return go;
    }
    // What the engine was last told of the component's position.
    float EngineX(AudioSource* source) const
    {
        Vector position{}, velocity{};
        if (source != nullptr)
        {
            EXPECT_EQ(OK, source->GetChannel().GetInstance()->GetFMODChannel().get3DAttributes(&position, &velocity));
            return position.x;
        }
        Vector forward{}, up{};
        EXPECT_EQ(OK, manager->GetFMODSystem()->get3DListenerAttributes(0, &position, &velocity, &forward, &up));
        return position.x;
    }
};

TEST_P(BodyUpdateModeTest, AttributesFollowTheStepThatMovesTheObject)
{
    const Case& c = GetParam();
    Derud::GameObject& go = Carrier(c.body);
    AudioSource* source = nullptr;
    std::string error;
    if (c.source)
    {
        // The listener stays at the origin on an object of its own.
        CreateGameObject("Ears", "Transform", "AudioListener", nullptr);
        source = static_cast<AudioSource*>(AddComponent(go, "AudioSource", &error));
        ASSERT_NE(nullptr, source) << error;
        source->SetPlayOnAwake(false);
        source->SetAudioClip(ConstantClip(kRate * 2));
        source->SetLoop(true);
        source->Play(0.0);
    }
    else
        ASSERT_NE(nullptr, AddComponent(go, "AudioListener", &error)) << error;
    NextFrame();
    manager->FixedUpdate();
    ASSERT_EQ(0.0f, EngineX(source));

    const bool fixedStep = c.body != Body::kNone;
    Transform& transform = *go.QueryComponent<Transform>();
    transform.SetPosition(Vector3f(3, 0, 0));
    NextFrame();
    EXPECT_EQ(fixedStep ? 0.0f : 3.0f, EngineX(source)) << "after the frame update";
    manager->FixedUpdate();
    EXPECT_EQ(3.0f, EngineX(source)) << "after the fixed step";

    // The other way round: a move the fixed step does not hand on when the frame owns it.
    transform.SetPosition(Vector3f(5, 0, 0));
    manager->FixedUpdate();
    EXPECT_EQ(fixedStep ? 5.0f : 3.0f, EngineX(source)) << "after the second fixed step";
    NextFrame();
    EXPECT_EQ(5.0f, EngineX(source)) << "after the second frame update";
}

INSTANTIATE_TEST_SUITE_P(Carriers, BodyUpdateModeTest,
                         ::testing::Values(Case{"ListenerWithoutBody", Body::kNone, false}, Case{"ListenerOnBody", Body::kOwn, false},
                                           Case{"ListenerUnderBody", Body::kGrandparent, false},
                                           Case{"SourceWithoutBody", Body::kNone, true}, Case{"SourceOnBody", Body::kOwn, true},
                                           Case{"SourceUnderBody", Body::kGrandparent, true}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(AudioManagerTest, AutomaticUpdateModeLooksUpTheHierarchyForABody)
{
    Start();
    Derud::GameObject& plain = CreateGameObject("Plain", "Transform", nullptr);
    EXPECT_EQ(2, manager->GetAutomaticUpdateMode(&plain));
    EXPECT_EQ(2, manager->GetAutomaticUpdateMode(nullptr));
    std::string error;
    Derud::GameObject& body = CreateGameObject("Body", "Transform", nullptr);
    ASSERT_NE(nullptr, AddComponent(body, "Rigidbody", &error)) << error;
    EXPECT_EQ(1, manager->GetAutomaticUpdateMode(&body));
    plain.QueryComponent<Transform>()->SetParent(body.QueryComponent<Transform>());
    EXPECT_EQ(1, manager->GetAutomaticUpdateMode(&plain));
    // A body below the object does not move it.
    Derud::GameObject& top = CreateGameObject("Top", "Transform", nullptr);
    body.QueryComponent<Transform>()->SetParent(top.QueryComponent<Transform>());
    EXPECT_EQ(2, manager->GetAutomaticUpdateMode(&top));
}
} // namespace
