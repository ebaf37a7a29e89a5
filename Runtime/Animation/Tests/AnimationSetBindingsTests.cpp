#include <string>
#include <vector>

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Tests/MuscleClipTestSupport.h"
#include "Runtime/Animation/Tests/StoredClipSupport.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/dizozud/animation/MuscleClipTables.h"

using namespace animatortest;

namespace
{
class AnimationSetBindingsTest : public AnimatorTest
{
protected:
    // A float curve of `classID` at `path` naming `attribute`, linear through the keys.
    static void AddFloatCurve(AnimationClip& clip, const char* path, int classID, const char* attribute,
                              std::vector<std::pair<float, float>> keys)
    {
        AnimationClip::FloatCurve record;
        record.path = path;
        record.classID = classID;
        record.attribute = attribute;
        for (const auto& key : keys)
            record.curve.AddKey(KeyframeTpl<float>(key.first, key.second));
        LinearTangents(record.curve);
        clip.GetFloatCurves().push_back(record);
        clip.ClipWasModified();
    }

    static AnimationSetBindings::Binding FloatOf(const char* path, int classID, const char* attribute)
    {
        AnimationSetBindings::Binding binding;
        binding.path = path[0] != 0 ? Hash(path) : 0;
        binding.classID = classID;
        binding.attribute = Hash(attribute);
        return binding;
    }

    static void ExpectSame(const AnimationSetBindings::Binding& expected, const AnimationSetBindings::Binding& actual)
    {
        EXPECT_EQ(expected.path, actual.path);
        EXPECT_EQ(expected.classID, actual.classID);
        EXPECT_EQ(expected.attribute, actual.attribute);
    }

    // Speed (float, default 1), Gate (trigger) and Count (int); one looping state on clip 0.
    AnimatorController* DrivenController(AnimationClip& clip)
    {
        TestLayer layer{"Base Layer", {{"Drive", 0, true}}, {}};
        return MakeController("Driven", {{"Speed", kFloatType, 1.0f}, {"Gate", kTriggerType}, {"Count", kInt32Type}}, {layer}, {&clip});
    }

    dizozud::memory::DizozudAllocator m_Allocator{kMemAnimation};
};

// The union of two clips: each curve once, ordered by class, path and property; the muscle
// channels feed the human pose and are no values; object references apart.
TEST_F(AnimationSetBindingsTest, TheClipsCurvesAreOneOrderedUnionWithTheParameterMap)
{
    AnimationClip& a = PositionClip("A", "Face", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AddFloatCurve(a, "", CLASS_Animator, "Speed", {{0.0f, 0.0f}, {1.0f, 2.0f}});
    AddFloatCurve(a, "Face", CLASS_MeshRenderer, "Speed", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AddFloatCurve(a, "", CLASS_Animator, dizozud::animation::GetMuscleCurveName(10), {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AnimationClip& b = PositionClip("B", "Face", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AddFloatCurve(b, "", CLASS_Animator, "Count", {{0.0f, 3.0f}, {1.0f, 3.0f}});
    AddFloatCurve(b, "", CLASS_Animator, "Speed", {{0.0f, 5.0f}, {1.0f, 5.0f}});
    AnimationClip::PPtrCurve sprite;
    sprite.path = "Face";
    sprite.classID = CLASS_SpriteRenderer;
    sprite.attribute = "m_Sprite";
    sprite.curve.push_back(AnimationClip::PPtrKeyframe());
    b.GetPPtrCurves().push_back(sprite);
    StoreClip(b);
    AnimatorController* controller = DrivenController(a);

    std::vector<AnimationClip*> clips{&a, nullptr, &b};
    AnimationSetBindings* set = CreateAnimationSetBindings(controller->GetAsset(), clips, m_Allocator);
    ASSERT_NE(nullptr, set);
    const bool countFirst = Hash("Count") < Hash("Speed");
    ASSERT_EQ(3u, set->floatBindings.size());
    ExpectSame(FloatOf("Face", CLASS_MeshRenderer, "Speed"), set->floatBindings[0]);
    ExpectSame(FloatOf("", CLASS_Animator, countFirst ? "Count" : "Speed"), set->floatBindings[1]);
    ExpectSame(FloatOf("", CLASS_Animator, countFirst ? "Speed" : "Count"), set->floatBindings[2]);
    ASSERT_EQ(1u, set->pptrBindings.size());
    ExpectSame(FloatOf("Face", CLASS_SpriteRenderer, "m_Sprite"), set->pptrBindings[0]);

    // Parameters in the controller's order: Speed, Gate, Count. Each Animator curve named after
    // one drives it, whatever its type; a curve of another class never does.
    const int32_t speed = countFirst ? 2 : 1;
    const int32_t count = countFirst ? 1 : 2;
    EXPECT_EQ(speed, set->GetParameterCurve(0));
    EXPECT_EQ(-1, set->GetParameterCurve(1));
    EXPECT_EQ(count, set->GetParameterCurve(2));
    EXPECT_EQ(-1, set->GetParameterCurve(3));
    EXPECT_EQ(0, set->FindFloatValue(Hash("Speed"))) << "the first value of that name";
    EXPECT_EQ(count, set->FindFloatValue(Hash("Count")));
    EXPECT_EQ(-1, set->FindFloatValue(Hash("GravityWeight")));
    EXPECT_EQ(-1, set->animationSet->m_GravityWeightIndex) << "no clip has a gravity weight";

    // The clip entries: in list order, the missing clip kept as null; the set's values.
    const dizozud::animation::AnimationSet& kernel = *set->animationSet;
    ASSERT_EQ(3u, kernel.m_ClipCount);
    EXPECT_EQ(&a, kernel.m_ClipConstArray[0].m_Clip);
    EXPECT_EQ(nullptr, kernel.m_ClipConstArray[1].m_Clip);
    EXPECT_EQ(&b, kernel.m_ClipConstArray[2].m_Clip);
    ASSERT_NE(nullptr, kernel.m_ClipConstArray[0].m_ClipConstant);
    EXPECT_FLOAT_EQ(1.0f, kernel.m_ClipConstArray[0].m_ClipConstant->m_StopTime) << "a clip without muscle clip times by its curves";
    const dizozud::ValueArrayConstant& values = *kernel.m_DynamicFullValuesConstant;
    ASSERT_EQ(4u, values.m_Count);
    EXPECT_EQ(Hash("Speed"), values.m_ValueArray[0].m_ID);
    EXPECT_EQ((uint32_t)kFloatType, values.m_ValueArray[0].m_Type);
    EXPECT_EQ((uint32_t)kInt32Type, values.m_ValueArray[3].m_Type);
    EXPECT_EQ(0u, values.m_ValueArray[3].m_Index);
    EXPECT_EQ(Hash("m_Sprite"), values.m_ValueArray[3].m_ID);
    DestroyAnimationSetBindings(set, m_Allocator);

    // Without a controller there is nothing to drive.
    AnimationSetBindings* bare = CreateAnimationSetBindings(clips, m_Allocator);
    ASSERT_NE(nullptr, bare);
    EXPECT_EQ(1u, bare->animationSet->m_LayerCount);
    EXPECT_EQ(0u, bare->animationSet->m_AdditionalCount);
    EXPECT_EQ(-1, bare->GetParameterCurve(0));
    DestroyAnimationSetBindings(bare, m_Allocator);
    EXPECT_EQ(nullptr, CreateAnimationSetBindings(nullptr, clips, m_Allocator));

    // A named Animator curve that is no muscle channel is a value the set finds by its name.
    AnimationClip& jump = PositionClip("Jump", "Face", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AddFloatCurve(jump, "", CLASS_Animator, "GravityWeight", {{0.0f, 1.0f}, {1.0f, 1.0f}});
    StoreClip(jump);
    AnimationSetBindings* named = CreateAnimationSetBindings(std::vector<AnimationClip*>{&jump}, m_Allocator);
    ASSERT_NE(nullptr, named);
    EXPECT_EQ(0, named->FindFloatValue(Hash("GravityWeight")));
    EXPECT_EQ(0, named->animationSet->m_GravityWeightIndex) << "the kernel's set names the gravity weight's value";
    DestroyAnimationSetBindings(named, m_Allocator);
}

// A loaded controller builds its set once; a changed clip makes it build another.
TEST_F(AnimationSetBindingsTest, AControllerBuildsItsSetOnLoadAndAgainAfterAClipChanged)
{
    AnimationClip& clip = PositionClip("Drive", "Face", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AnimatorController* controller = DrivenController(clip);
    EXPECT_EQ(nullptr, controller->GetAnimationSetBindings()) << "built on load";
    controller->AwakeFromLoad(kDefaultAwakeFromLoad);
    const AnimationSetBindings* first = controller->GetAnimationSetBindings();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(-1, first->GetParameterCurve(0));
    controller->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(first, controller->GetAnimationSetBindings()) << "a second load keeps the set";

    // A player holds the set: it stays whole for it after the controller dropped its own.
    RetainAnimationSetBindings(first);
    AddFloatCurve(clip, "", CLASS_Animator, "Speed", {{0.0f, 0.0f}, {1.0f, 2.0f}});
    EXPECT_EQ(1, first->references.load());
    EXPECT_EQ(-1, first->GetParameterCurve(0));
    EXPECT_EQ(&clip, first->animationSet->m_ClipConstArray[0].m_Clip);
    const AnimationSetBindings* edited = controller->GetAnimationSetBindings();
    ASSERT_NE(nullptr, edited);
    EXPECT_EQ(-1, edited->GetParameterCurve(0)) << "the edited clip has no muscle clip: it drives nothing";
    StoreClip(clip);   // compiled again, as the content build compiles it
    const AnimationSetBindings* second = controller->GetAnimationSetBindings();
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(0, second->GetParameterCurve(0)) << "the new curve drives Speed";
    ReleaseAnimationSetBindings(first);

    // An animator's controller playable takes the controller's set, and rebuilds with the
    // controller's next one when a clip changes.
    Derud::GameObject& root = NewObject("Driven");
    Animator& animator = AnimatorOf(root);
    animator.SetRuntimeAnimatorController(controller);
    ASSERT_TRUE(animator.Prepare());
    EXPECT_EQ(controller->GetAnimationSetBindings(), animator.GetControllerPlayable()->GetSetBindings());
    EXPECT_EQ(2, second->references.load());
    clip.ClipWasModified();
    ASSERT_TRUE(animator.Prepare());
    EXPECT_EQ(controller->GetAnimationSetBindings(), animator.GetControllerPlayable()->GetSetBindings());
    EXPECT_EQ(2, controller->GetAnimationSetBindings()->references.load());
    controller->ClearAsset();
    EXPECT_EQ(nullptr, controller->GetAnimationSetBindings());
}

// Evaluated through the animator: the parameter takes the curve's value, writes are refused
// with their bit, reads still answer. Both with the controller's set (loaded) and without it.
TEST_F(AnimationSetBindingsTest, ACurveDrivesItsParameterThroughTheAnimator)
{
    for (bool loaded : {true, false})
    {
        SCOPED_TRACE(loaded ? "the controller's set" : "the playable's own set");
        Derud::GameObject& root = NewObject("Driven");
        NewObject("Face", &TransformOf(root), false);
        AnimationClip& clip = PositionClip("Drive", "Face", {{0.0f, 0.0f}, {1.0f, 1.0f}});
        AddFloatCurve(clip, "", CLASS_Animator, "Speed", {{0.0f, 0.0f}, {1.0f, 2.0f}});
        AddFloatCurve(clip, "", CLASS_Animator, "Count", {{0.0f, 4.0f}, {1.0f, 4.0f}});
        AnimatorController* controller = DrivenController(clip);
        if (loaded)
            controller->AwakeFromLoad(kDefaultAwakeFromLoad);
        Animator& animator = AnimatorOf(root);
        animator.SetRuntimeAnimatorController(controller);
        ASSERT_TRUE(animator.Prepare());

        const int speed = (int)Hash("Speed");
        const int count = (int)Hash("Count");
        EXPECT_EQ(kParameterIsControlledByCurve, animator.ParameterControlledByCurve(speed));
        EXPECT_EQ(kParameterIsControlledByCurve, animator.ParameterControlledByCurve(count)) << "whatever its type";
        EXPECT_EQ(kParameterMatchesType, animator.ParameterControlledByCurve((int)Hash("Gate")));
        EXPECT_EQ(kParameterDoesNotExist, animator.ParameterControlledByCurve((int)Hash("Nothing")));

        float value = -1.0f;
        EXPECT_EQ(kParameterMatchesType, animator.GetFloat(speed, value));
        EXPECT_FLOAT_EQ(1.0f, value) << "the default before any evaluation";
        animator.UpdateWithDelta(0.0f);
        animator.UpdateWithDelta(0.25f);
        EXPECT_EQ(kParameterMatchesType, animator.GetFloat(speed, value));
        EXPECT_FLOAT_EQ(0.5f, value);
        EXPECT_EQ(kParameterIsControlledByCurve, animator.SetFloat(speed, 9.0f));
        EXPECT_EQ(kParameterIsControlledByCurve, animator.SetInteger(count, 9)) << "refused before the type is looked at";
        EXPECT_EQ(kParameterIsControlledByCurve, animator.SetBool(speed, true));
        animator.GetFloat(speed, value);
        EXPECT_FLOAT_EQ(0.5f, value);
        int counted = -1;
        EXPECT_EQ(kParameterMatchesType, animator.GetInteger(count, counted));
        EXPECT_EQ(0, counted) << "an integer parameter takes no float curve's value";
        EXPECT_EQ(kParameterMatchesType, animator.SetTrigger((int)Hash("Gate")));
        animator.UpdateWithDelta(0.5f);
        animator.GetFloat(speed, value);
        EXPECT_FLOAT_EQ(1.5f, value);
        DestroyObjectHighLevel(&root);
    }
}

// Read from the sampled clip, a parameter is what the last script sampling left it: the clip's
// curve value at the sampled time where it drives the parameter (0.5 at 0.25 s, 1.5 at 0.75 s on
// a line from 0 to 2), the controller's default where it does not; the played controller's own
// parameter is untouched. Before any sampling the answer is "not initialized".
TEST_F(AnimationSetBindingsTest, AParameterReadFromTheSampledClipIsWhatTheClipGaveIt)
{
    Derud::GameObject& root = NewObject("Driven");
    NewObject("Face", &TransformOf(root), false);
    AnimationClip& drive = PositionClip("Drive", "Face", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AddFloatCurve(drive, "", CLASS_Animator, "Speed", {{0.0f, 0.0f}, {1.0f, 2.0f}});
    ASSERT_NE(nullptr, StoredMuscleClip(drive));
    AnimationClip& still = PositionClip("Still", "Face", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    ASSERT_NE(nullptr, StoredMuscleClip(still));
    Animator& animator = AnimatorOf(root);
    animator.SetRuntimeAnimatorController(DrivenController(drive));
    ASSERT_TRUE(animator.Prepare());
    const int speed = (int)Hash("Speed");

    float value = -1.0f;
    EXPECT_EQ(kAnimatorNotInitialized, animator.GetFloat(speed, value, true));
    EXPECT_EQ(0.0f, value);

    struct Case
    {
        AnimationClip* clip;
        float time;
        float expected;
    };
    for (const Case& sampled : std::vector<Case>{{&drive, 0.25f, 0.5f}, {&drive, 0.75f, 1.5f}, {&still, 0.5f, 1.0f}, {&drive, 0.125f, 0.25f}})
    {
        SCOPED_TRACE(std::string(sampled.clip->GetName()) + " at " + std::to_string(sampled.time));
        ASSERT_TRUE(animator.Sample(*sampled.clip, sampled.time));
        value = -1.0f;
        EXPECT_EQ(kParameterMatchesType, animator.GetFloat(speed, value, true));
        EXPECT_FLOAT_EQ(sampled.expected, value);
        EXPECT_EQ(kParameterDoesNotExist, animator.GetFloat((int)Hash("Nothing"), value, true));
        EXPECT_EQ(kParameterMismatchesType, animator.GetFloat((int)Hash("Count"), value, true));
        EXPECT_EQ(kParameterMatchesType, animator.GetFloat(speed, value));
        EXPECT_FLOAT_EQ(1.0f, value) << "the played controller keeps its own value";
    }
    DestroyObjectHighLevel(&root);
}

// A component field the animator writes takes effect: a behaviour's "m_Enabled" curve switches
// it off and on as its enabled flag says, leaving and joining its manager, as the component's
// own setter does.
TEST_F(AnimationSetBindingsTest, AnAnimatedEnabledFieldSwitchesTheBehaviour)
{
    Derud::GameObject& root = NewObject("Driven");
    Derud::GameObject& lamp = NewObject("Lamp", &TransformOf(root), false);
    AddComponents(lamp, "Animation", nullptr);
    Behaviour& lampSwitch = *lamp.QueryComponent<Behaviour>();
    ASSERT_TRUE(lampSwitch.IsAddedToManager());
    AnimationClip& off = PositionClip("Off", "Lamp", {{0.0f, 0.0f}, {1.0f, 0.0f}});
    AddFloatCurve(off, "Lamp", CLASS_Animation, "m_Enabled", {{0.0f, 0.0f}, {1.0f, 0.0f}});
    AnimationClip& on = PositionClip("On", "Lamp", {{0.0f, 0.0f}, {1.0f, 0.0f}});
    AddFloatCurve(on, "Lamp", CLASS_Animation, "m_Enabled", {{0.0f, 1.0f}, {1.0f, 1.0f}});
    Animator& animator = AnimatorOf(root);
    for (const auto& [clip, enabled] : std::vector<std::pair<AnimationClip*, bool>>{{&off, false}, {&on, true}, {&off, false}})
    {
        SCOPED_TRACE(clip->GetName());
        animator.SetRuntimeAnimatorController(MakeController(clip->GetName(), {}, {{"Base Layer", {{"Only", 0}}, {}}}, {clip}));
        ASSERT_TRUE(animator.Prepare());
        animator.UpdateWithDelta(0.0f);
        animator.UpdateWithDelta(0.1f);
        EXPECT_EQ(enabled, lampSwitch.GetEnabled());
        EXPECT_EQ(enabled, lampSwitch.IsAddedToManager());
    }
    DestroyObjectHighLevel(&root);
}

// Reloaded scripts drop every animator's bindings; the next evaluation binds again.
TEST_F(AnimationSetBindingsTest, ReloadedScriptsDropEveryAnimatorsBindings)
{
    std::vector<Derud::GameObject*> roots;
    for (const char* name : {"First", "Second"})
    {
        Derud::GameObject& root = NewObject(name);
        NewObject("Face", &TransformOf(root), false);
        AnimationClip& clip = PositionClip(name, "Face", {{0.0f, 0.0f}, {1.0f, 1.0f}});
        AnimatorOf(root).SetRuntimeAnimatorController(DrivenController(clip));
        ASSERT_TRUE(AnimatorOf(root).Prepare());
        roots.push_back(&root);
    }
    GlobalCallbacks::Get().didReloadScripts.Invoke();
    for (Derud::GameObject* root : roots)
    {
        Animator& animator = AnimatorOf(*root);
        EXPECT_FALSE(animator.IsInitialized());
        animator.UpdateWithDelta(0.25f);
        EXPECT_TRUE(animator.IsInitialized());
        Transform& face = TransformOf(*root).GetChild(0);
        EXPECT_FLOAT_EQ(0.25f, face.GetLocalPosition().x);
    }
}
}
