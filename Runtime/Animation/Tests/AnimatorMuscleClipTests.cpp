// Clips whose curves live in their muscle clip alone (streamed, dense and constant curves and the
// bindings saying what each drives), as stored clips come: the Animator plays them through the
// kernel's clip evaluation.

#include <cmath>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/AnimatorLoopBlend.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/MuscleClipBindings.h"
#include "Runtime/Animation/Tests/AnimatorClockTestSupport.h"
#include "Runtime/Animation/Tests/AnimatorSpeedCases.h"
#include "Runtime/Animation/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Tests/MuscleClipTestSupport.h"
#include "Runtime/Animation/Tests/StoredClipSupport.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer/SpriteRendererAnimationBinding.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/dizozud/animation/AnimationSet.h"
#include "Runtime/dizozud/animation/ClipEvaluation.h"
#include "Runtime/dizozud/animation/ClipMuscleEvaluation.h"
#include "Runtime/dizozud/animation/ClipTime.h"
#include "Runtime/dizozud/TrsXMath.h"
#include "Runtime/dizozud/animation/RootMotion.h"

using namespace animatortest;
using VuzerAroved::Animation::GenericBinding;

namespace
{
constexpr uint32_t kCurveCount = 12;

uint32_t Word(float value)
{
    return muscletest::Word(value);
}

// Twelve curves: the arm's position (0 to 2) and rotation (3 to 6), the animator's "Speed" (7),
// the face's sprite selector (8) and the arm's scale (9 to 11). Four streamed (0 to 3), each in
// two cubic segments from 0 and 0.5; five dense (4 to 8), five frames at 4 a second; three
// constant (9 to 11). Start 0, stop 1.
dizozud::animation::ClipMuscleConstant* BuildArmClip(dizozud::memory::Allocator& allocator, bool withReferencePose)
{
    using namespace dizozud;
    using namespace dizozud::animation;
    ClipMuscleConstant* constant = allocator.Construct<ClipMuscleConstant>();
    Clip* clip = allocator.Construct<Clip>();
    constant->m_Clip.Set(clip);
    muscletest::SetArray<uint32_t>(allocator, clip->m_StreamedClip.dataSize, clip->m_StreamedClip.data,
                                   {Word(0.0f), 4u,
                                    0u, Word(0.0f), Word(0.0f), Word(2.0f), Word(0.0f),
                                    1u, Word(0.0f), Word(0.0f), Word(0.0f), Word(3.0f),
                                    2u, Word(0.0f), Word(0.0f), Word(1.0f), Word(0.0f),
                                    3u, Word(0.0f), Word(0.0f), Word(0.2f), Word(0.0f),
                                    Word(0.5f), 4u,
                                    0u, Word(0.0f), Word(1.0f), Word(0.0f), Word(1.0f),
                                    1u, Word(1.0f), Word(0.0f), Word(-1.0f), Word(3.0f),
                                    2u, Word(0.0f), Word(0.0f), Word(1.0f), Word(0.5f),
                                    3u, Word(0.0f), Word(0.0f), Word(0.0f), Word(0.1f),
                                    Word(10.0f), 0u});
    clip->m_StreamedClip.curveCount = 4;
    clip->m_DenseClip.m_FrameCount = 5;
    clip->m_DenseClip.m_CurveCount = 5;
    clip->m_DenseClip.m_SampleRate = 4.0f;
    clip->m_DenseClip.m_BeginTime = 0.0f;
    muscletest::SetArray<float>(allocator, clip->m_DenseClip.m_SampleArraySize, clip->m_DenseClip.m_SampleArray,
                                {0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                 0.1f, 0.0f, 0.99f, 0.5f, 0.5f,
                                 0.2f, 0.05f, 0.97f, 1.0f, 1.0f,
                                 0.3f, 0.1f, 0.94f, 1.5f, 1.9f,
                                 0.35f, 0.1f, 0.93f, 2.0f, 2.2f});
    muscletest::SetArray<float>(allocator, clip->m_ConstantClip.dataSize, clip->m_ConstantClip.data, {1.5f, 2.0f, 0.5f});
    clip->m_Binding.Set(allocator.Construct<ValueArrayConstant>());
    // Each curve's values at 0 and at 1.
    muscletest::SetArray<ValueDelta>(allocator, constant->m_ValueArrayDeltaCount, constant->m_ValueArrayDelta,
                                     {ValueDelta{0.0f, 1.25f}, ValueDelta{3.0f, 2.625f}, ValueDelta{0.0f, 1.0f}, ValueDelta{0.0f, 0.1f},
                                      ValueDelta{0.0f, 0.35f}, ValueDelta{0.0f, 0.1f}, ValueDelta{1.0f, 0.93f}, ValueDelta{0.0f, 2.0f},
                                      ValueDelta{0.0f, 2.2f}, ValueDelta{1.5f, 1.5f}, ValueDelta{2.0f, 2.0f}, ValueDelta{0.5f, 0.5f}});
    if (withReferencePose)
        muscletest::SetArray<float>(allocator, constant->m_ValueArrayReferencePoseCount, constant->m_ValueArrayReferencePose,
                                    {0.5f, 3.0f, 0.25f, 0.1f, 0.1f, 0.0f, 0.99f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f});
    constant->m_StartTime = 0.0f;
    constant->m_StopTime = 1.0f;
    constant->m_LoopTime = true;
    return constant;
}

class AnimatorMuscleClipTest : public AnimatorTest
{
protected:
    void SetUp() override
    {
        AnimatorTest::SetUp();
        GetGenericAnimationBindingCache()->RegisterIAnimationBinding(CLASS_SpriteRenderer, SpriteRendererAnimationBinding::kBindingKind,
                                                                     &m_Binder);
        for (Sprite*& sprite : sprites)
            sprite = CreateObjectFromCode<Sprite>(kDefaultAwakeFromLoad);
        MakePuppet();
    }
    // The animated hierarchy: the arm and the face (a sprite renderer) below the animator.
    void MakePuppet()
    {
        root = &NewObject("Puppet");
        arm = &TransformOf(NewObject("Arm", &TransformOf(*root), false));
        Derud::GameObject& face = CreateGameObject("Face", "Transform", "SpriteRenderer", nullptr);
        TransformOf(face).SetParent(&TransformOf(*root));
        renderer = face.QueryComponent<SpriteRenderer>();
    }
    void TearDown() override
    {
        dizozud::animation::DestroyClipMemory(m_Memory, m_Allocator);
        dizozud::animation::DestroyClipOutput(m_Output, m_Allocator);
        GetGenericAnimationBindingCache()->RegisterIAnimationBinding(CLASS_SpriteRenderer, SpriteRendererAnimationBinding::kBindingKind,
                                                                     nullptr);
        AnimatorTest::TearDown();
    }

    static GenericBinding TransformBinding(const char* path, uint32_t kind)
    {
        GenericBinding binding;
        binding.path = path[0] != 0 ? Hash(path) : 0;
        binding.attribute = kind;
        binding.classID = CLASS_Transform;
        return binding;
    }

    // The arm clip stored with its muscle clip alone: no curve records.
    AnimationClip& ArmClip(const char* name, bool withReferencePose = false)
    {
        AnimationClip& clip = *CreateObjectFromCode<AnimationClip>();
        clip.SetName(name);
        GenericBinding speed, sprite;
        GetGenericAnimationBindingCache()->CreateGenericBinding("", CLASS_Animator, PPtr<MonoScript>(), "Speed", false, speed);
        GetGenericAnimationBindingCache()->CreateGenericBinding("Face", CLASS_SpriteRenderer, PPtr<MonoScript>(), "m_Sprite", true, sprite);
        const std::vector<GenericBinding> bindings{TransformBinding("Arm", VuzerAroved::Animation::kBindTransformPosition),
                                                   TransformBinding("Arm", VuzerAroved::Animation::kBindTransformRotation), speed,
                                                   sprite,
                                                   TransformBinding("Arm", VuzerAroved::Animation::kBindTransformScale)};
        std::vector<PPtr<Object>> objects;
        for (Sprite* s : sprites)
            objects.emplace_back(s->GetInstanceID());
        EXPECT_NE(nullptr, StoreMuscleClip(
                               clip, [&](dizozud::memory::Allocator& allocator) { return BuildArmClip(allocator, withReferencePose); },
                               bindings, objects));
        EXPECT_TRUE(clip.GetPositionCurves().empty() && clip.GetRotationCurves().empty() && clip.GetFloatCurves().empty());
        return clip;
    }

    // A clip stored with its muscle clip alone, made by `build` and bound by `bindings`.
    template<class Build>
    AnimationClip& StoredClip(const char* name, Build&& build, const std::vector<GenericBinding>& bindings)
    {
        AnimationClip& clip = *CreateObjectFromCode<AnimationClip>();
        clip.SetName(name);
        EXPECT_NE(nullptr, StoreMuscleClip(clip, build, bindings));
        return clip;
    }

    // "Walk": the motion channels' walk with the root's own position curves, stored, its motion
    // channels and the position of the transform at `path` (the root's by default) bound,
    // blending its loop when asked.
    AnimationClip& RootCurvesWalk(bool loopBlend, const char* path = "");
    // Plays the loop-blended walk and compares the posed position, of the root or of a root motion
    // node "Body", with the kernel's bend of the loop relative to the motion.
    void CheckLoopBlendedRootBends(bool node);

    // With root motion, `animator` playing `walk` alone in its base layer, prepared and evaluated
    // once; false where it cannot be prepared.
    bool StartsWalking(Animator& animator, AnimationClip& walk)
    {
        animator.SetApplyRootMotion(true);
        animator.SetRuntimeAnimatorController(MakeController("Walker", {}, {{"Base Layer", {{"Walk", 0}}, {}}}, {&walk}));
        if (!animator.Prepare())
            return false;
        animator.UpdateWithDelta(0.0f);
        return true;
    }

    // Without root motion, `poser`'s animator playing `stand` in its base layer and `walk` in an
    // additive layer over it, evaluated once.
    Animator& PlayAdditivelyOver(Derud::GameObject& poser, AnimationClip& stand, AnimationClip& walk)
    {
        Animator& animator = AnimatorOf(poser);
        animator.SetApplyRootMotion(false);
        TestLayer base{"Base Layer", {{"Stand", 0}}, {}};
        TestLayer added{"Added", {{"Walk", 1}}, {}, 1.0f, true};
        animator.SetRuntimeAnimatorController(MakeController("Poser", {}, {base, added}, {&stand, &walk}));
        EXPECT_TRUE(animator.Prepare());
        animator.UpdateWithDelta(0.0f);
        return animator;
    }

    // The kernel's own evaluation of the clip at `time`, with a memory of its own.
    const float* Kernel(AnimationClip& clip, float time)
    {
        const dizozud::animation::Clip& curves = *clip.GetRuntimeAsset()->m_Clip;
        if (m_Memory == nullptr)
        {
            m_Memory = dizozud::animation::CreateClipMemory(curves, (int32_t)kCurveCount, m_Allocator);
            m_Output = dizozud::animation::CreateClipOutput(curves, m_Allocator);
        }
        dizozud::animation::ClipInput input;
        input.m_Time = time;
        dizozud::animation::EvaluateClip(curves, input, *m_Memory, *m_Output);
        return m_Output->m_Values;
    }

    static Quaternionf Rotation(const float* v) { return NormalizeSafe(Quaternionf(v[3], v[4], v[5], v[6])); }

    int Shown() const
    {
        for (int i = 0; i < 3; ++i)
            if (renderer->GetSprite().GetInstanceID() == sprites[i]->GetInstanceID())
                return i;
        return -1;
    }

    static void ExpectRotation(const Quaternionf& expected, const Quaternionf& actual)
    {
        EXPECT_NEAR(expected.x, actual.x, 1e-6f);
        EXPECT_NEAR(expected.y, actual.y, 1e-6f);
        EXPECT_NEAR(expected.z, actual.z, 1e-6f);
        EXPECT_NEAR(expected.w, actual.w, 1e-6f);
    }

    SpriteRendererAnimationBinding m_Binder;
    Derud::GameObject* root = nullptr;
    Transform* arm = nullptr;
    SpriteRenderer* renderer = nullptr;
    Sprite* sprites[3] = {};
    dizozud::memory::DizozudAllocator m_Allocator{kMemAnimation};
    dizozud::animation::ClipMemory* m_Memory = nullptr;
    dizozud::animation::ClipOutput* m_Output = nullptr;
};

// Played in steps of an eighth of a second past its loop (the streamed reader starts over), the
// arm's position, rotation and scale, the "Speed" parameter and the face's sprite are at every
// frame what the kernel's evaluation of the clip gives at that time.
TEST_F(AnimatorMuscleClipTest, AStoredClipPlaysWhatTheKernelEvaluatesAtEachFrame)
{
    AnimationClip& clip = ArmClip("Wave");
    ASSERT_TRUE(clip.PlaysFromMuscleClip());
    Animator& animator = AnimatorOf(*root);
    animator.SetRuntimeAnimatorController(MakeController("Waver", {{"Speed", kFloatType, 9.0f}}, {{"Base Layer", {{"Wave", 0}}, {}}}, {&clip}));
    ASSERT_TRUE(animator.Prepare());
    animator.UpdateWithDelta(0.0f);
    for (int step = 0; step <= 11; ++step)
    {
        if (step > 0)
            animator.UpdateWithDelta(0.125f);
        const float time = std::fmod(0.125f * (float)step, 1.0f);
        SCOPED_TRACE(time);
        const float* v = Kernel(clip, time);
        EXPECT_FLOAT_EQ(v[0], arm->GetLocalPosition().x);
        EXPECT_FLOAT_EQ(v[1], arm->GetLocalPosition().y);
        EXPECT_FLOAT_EQ(v[2], arm->GetLocalPosition().z);
        ExpectRotation(Rotation(v), arm->GetLocalRotation());
        float speed = 0.0f;
        animator.GetFloat((int)Hash("Speed"), speed);
        EXPECT_FLOAT_EQ(v[7], speed);
        EXPECT_EQ((int)v[8], Shown());
        EXPECT_FLOAT_EQ(v[9], arm->GetLocalScale().x);
        EXPECT_FLOAT_EQ(v[10], arm->GetLocalScale().y);
        EXPECT_FLOAT_EQ(v[11], arm->GetLocalScale().z);
    }
    EXPECT_FLOAT_EQ(1.0f, clip.GetRange().second) << "nothing but the muscle clip: the range of a clip without curves";
}

// An event past the muscle clip's stop widens the clip's range, which covers its curves and
// events whatever it plays from; the animator still plays the clip over its muscle clip's start
// and stop: a state one second long, the arm an eighth into its second loop where the kernel puts it.
TEST_F(AnimatorMuscleClipTest, AStoredClipsRangeHoldsItsEventsWhileItPlaysOverItsMuscleClip)
{
    AnimationClip& clip = ArmClip("Wave");
    AnimationEvent late;
    late.time = 1.5f;
    late.functionName = "Late";
    clip.AddRuntimeEvent(late);
    ASSERT_TRUE(clip.PlaysFromMuscleClip());
    EXPECT_EQ(std::make_pair(1.5f, 1.5f), clip.GetRange());
    EXPECT_FLOAT_EQ(1.0f, clip.GetLength());

    Animator& animator = AnimatorOf(*root);
    animator.SetRuntimeAnimatorController(MakeController("Waver", {{"Speed", kFloatType, 9.0f}}, {{"Base Layer", {{"Wave", 0}}, {}}}, {&clip}));
    ASSERT_TRUE(animator.Prepare());
    animator.UpdateWithDelta(0.0f);
    animator.UpdateWithDelta(1.125f);
    AnimatorStateInfo info{};
    ASSERT_TRUE(animator.GetAnimatorStateInfo(0, kCurrentState, info));
    EXPECT_FLOAT_EQ(1.0f, info.length);
    EXPECT_NEAR(1.125f, info.normalizedTime, 1e-5f);
    const float* v = Kernel(clip, 0.125f);
    EXPECT_FLOAT_EQ(v[0], arm->GetLocalPosition().x);
    EXPECT_FLOAT_EQ(v[2], arm->GetLocalPosition().z);
}

// An additive layer of such a clip adds its change from the reference pose its muscle clip
// stores (or, without one, from its start values) to the base layer's record clip, which walks
// the arm's x from 0 to 2.
TEST_F(AnimatorMuscleClipTest, AnAdditiveLayerAddsTheChangeFromTheClipsReference)
{
    for (bool withReferencePose : {true, false})
    {
        SCOPED_TRACE(withReferencePose ? "a reference pose" : "the start values");
        AnimationClip& walk = PositionClip("Walk", "Arm", {{0.0f, 0.0f}, {1.0f, 2.0f}});
        AnimationClip& wave = ArmClip("Wave", withReferencePose);
        const dizozud::animation::ClipMuscleConstant& muscle = *wave.GetRuntimeAsset();
        float reference[kCurveCount];
        for (uint32_t i = 0; i < kCurveCount; ++i)
            reference[i] = withReferencePose ? muscle.m_ValueArrayReferencePose[i] : muscle.m_ValueArrayDelta[i].m_Start;
        Animator& animator = AnimatorOf(*root);
        TestLayer base{"Base Layer", {{"Walk", 0}}, {}};
        TestLayer additive{"Wave", {{"Wave", 1}}, {}, 1.0f, true};
        animator.SetRuntimeAnimatorController(MakeController("Layers", {}, {base, additive}, {&walk, &wave}));
        ASSERT_TRUE(animator.Prepare());
        animator.UpdateWithDelta(0.0f);
        for (int step = 1; step <= 6; ++step)
        {
            animator.UpdateWithDelta(0.125f);
            const float time = 0.125f * (float)step;
            SCOPED_TRACE(time);
            const float* v = Kernel(wave, time);
            EXPECT_NEAR(2.0f * time + v[0] - reference[0], arm->GetLocalPosition().x, 1e-5f);
            EXPECT_NEAR(v[1] - reference[1], arm->GetLocalPosition().y, 1e-5f);
            EXPECT_NEAR(v[2] - reference[2], arm->GetLocalPosition().z, 1e-5f);
            const Quaternionf change = NormalizeSafe(Inverse(Rotation(reference)) * Rotation(v));
            ExpectRotation(change, arm->GetLocalRotation());
        }
        dizozud::animation::DestroyClipMemory(m_Memory, m_Allocator);
        m_Memory = nullptr;
        dizozud::animation::DestroyClipOutput(m_Output, m_Allocator);
        m_Output = nullptr;
        DestroyObjectHighLevel(root);
        MakePuppet();
    }
}
}

namespace
{
// Two playables of one stored clip, as two states playing it during a transition: each keeps its
// own reader of the clip's stream, which goes on from that playable's own last time, and the
// blend is what the kernel gives at each of their times.
TEST_F(AnimatorMuscleClipTest, EachPlayableOfAClipReadsItsStreamOnFromItsOwnTime)
{
    AnimationClip& wave = ArmClip("Wave");
    const std::vector<AnimationClip*> clips{&wave};
    AnimatorGenericBindings bindings;
    bindings.Build(clips, TransformOf(*root), false);
    const int armSlot = bindings.FindTransformSlot(Hash("Arm"), kAnimatorBindPosition);
    ASSERT_GE(armSlot, 0);
    AnimationMixerPlayable* mixer = DERUD_NEW(AnimationMixerPlayable, kMemDirector)();
    AnimationClipPlayable* leaving = StoredClipPlayable(&wave);
    AnimationClipPlayable* entering = StoredClipPlayable(&wave);
    for (AnimationClipPlayable* played : {leaving, entering})
    {
        played->AssignClipIndices(clips);
        Playable::Connect(played, mixer, -1, -1);
        mixer->SetInputWeight(mixer->GetInputCount() - 1, 0.5f);
    }
    AnimatorEvaluationScratch scratch;
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        const float late = 0.625f + 0.125f * (float)frame;
        const float early = 0.125f + 0.125f * (float)frame;
        leaving->SetTime(late);
        entering->SetTime(early);
        AnimatorValueBuffer out;
        AnimationPlayableEvaluateBegin(bindings, out);
        mixer->Evaluate(bindings, out, scratch);
        std::vector<float> values;
        std::vector<int32_t> objects;
        AnimationPlayableEvaluateEnd(bindings, out, values, objects);
        const float expected = 0.5f * Kernel(wave, late)[0] + 0.5f * Kernel(wave, early)[0];
        EXPECT_NEAR(expected, values[4 * (size_t)armSlot], 1e-5f);
        const dizozud::animation::ClipMemory* own[2] = {leaving->GetClipMemory(), entering->GetClipMemory()};
        ASSERT_NE(nullptr, own[0]);
        ASSERT_NE(nullptr, own[1]);
        EXPECT_NE(own[0], own[1]);
        EXPECT_EQ(late, own[0]->m_StreamedClipCache.m_SeekTime);
        EXPECT_EQ(early, own[1]->m_StreamedClipCache.m_SeekTime);
        // The later reader has applied the frame at one half as well, the earlier one not yet.
        EXPECT_GT(own[0]->m_StreamedClipCache.m_ReadByteOffset, own[1]->m_StreamedClipCache.m_ReadByteOffset);
    }
    leaving->ClearBindings();
    EXPECT_EQ(nullptr, leaving->GetClipMemory()) << "dropped with the bindings";
    DestroyAnimationPlayableRecursive(mixer);
}

// A script's playable of a looping stored clip samples where the kernel's clip time puts its
// time: past the end it goes round, a negative time counts back from the loop's end (one whole
// loop back is the clip's stop), and the clip's cycle offset shifts it by loops.
TEST_F(AnimatorMuscleClipTest, AScriptPlayableSamplesItsClipAtTheKernelsClipTime)
{
    AnimationClip& wave = ArmClip("Wave");
    dizozud::animation::ClipMuscleConstant& muscle = *wave.GetRuntimeAsset();
    ASSERT_TRUE(muscle.m_LoopTime);
    const std::vector<AnimationClip*> clips{&wave};
    AnimatorGenericBindings bindings;
    bindings.Build(clips, TransformOf(*root), false);
    const int armSlot = bindings.FindTransformSlot(Hash("Arm"), kAnimatorBindPosition);
    ASSERT_GE(armSlot, 0);
    struct Case
    {
        float time, cycleOffset, sampled;
    };
    for (const Case& c : {Case{1.25f, 0.0f, 0.25f}, Case{2.625f, 0.0f, 0.625f}, Case{-0.25f, 0.0f, 0.75f}, Case{-1.0f, 0.0f, 1.0f},
                          Case{0.25f, 0.5f, 0.75f}, Case{-0.25f, 0.5f, 0.25f}})
    {
        SCOPED_TRACE(testing::Message() << "time " << c.time << ", cycle offset " << c.cycleOffset);
        muscle.m_CycleOffset = c.cycleOffset;
        AnimationClipPlayable* played = StoredClipPlayable(&wave);
        played->AssignClipIndices(clips);
        played->SetTime(c.time);
        AnimatorEvaluationScratch scratch;
        AnimatorValueBuffer out;
        AnimationPlayableEvaluateBegin(bindings, out);
        played->Evaluate(bindings, out, scratch);
        std::vector<float> values;
        std::vector<int32_t> objects;
        AnimationPlayableEvaluateEnd(bindings, out, values, objects);
        float fraction = 0.0f, cycle = 0.0f;
        EXPECT_FLOAT_EQ(c.sampled, dizozud::animation::ComputeClipTime(c.time, 0.0f, 1.0f, c.cycleOffset, true, 1.0f, fraction, cycle,
                                                                       c.time + c.cycleOffset < 0.0f));
        const float* v = Kernel(wave, c.sampled);
        EXPECT_FLOAT_EQ(v[0], values[4 * (size_t)armSlot]);
        EXPECT_FLOAT_EQ(v[1], values[4 * (size_t)armSlot + 1]);
        DestroyAnimationPlayableRecursive(played);
    }
    muscle.m_CycleOffset = 0.0f;
}

// The clip set of a controller over a record clip and a stored one: the stored clip's entry uses
// its twelve curves, each naming the set value it drives (the transform curves none: they are
// bound per animator; the sprite's value counts after the floats); every layer passes all values;
// an animator's set memory gives the stored clip a memory that outputs its three constants.
TEST_F(AnimatorMuscleClipTest, TheClipSetNamesTheValueEachStoredCurveDrives)
{
    AnimationClip& walk = PositionClip("Walk", "Arm", {{0.0f, 0.0f}, {1.0f, 2.0f}});
    AnimationClip& wave = ArmClip("Wave");
    AnimatorController* controller =
        MakeController("Layers", {{"Speed", kFloatType, 1.0f}}, {{"Base Layer", {{"Walk", 0}}, {}}, {"Wave", {{"Wave", 1}}, {}}}, {&walk, &wave});
    walk.ClipWasModified();   // its records changed since: it has no muscle clip
    AnimationSetBindings* set = CreateAnimationSetBindings(controller->GetAsset(), std::vector<AnimationClip*>{&walk, &wave}, m_Allocator);
    ASSERT_NE(nullptr, set);
    ASSERT_EQ(1u, set->floatBindings.size());
    EXPECT_EQ(Hash("Speed"), set->floatBindings[0].attribute);
    ASSERT_EQ(1u, set->pptrBindings.size());
    EXPECT_EQ(CLASS_SpriteRenderer, set->pptrBindings[0].classID);
    EXPECT_EQ(Hash("Face"), set->pptrBindings[0].path);
    EXPECT_EQ(0, set->GetParameterCurve(0)) << "the stored curve drives the parameter";

    const dizozud::animation::AnimationSet& kernel = *set->animationSet;
    EXPECT_EQ(0, kernel.m_ClipConstArray[0].m_TotalCount);
    EXPECT_EQ(nullptr, kernel.m_ClipConstArray[0].m_BindingIndices);
    const dizozud::animation::AnimationSetClip& stored = kernel.m_ClipConstArray[1];
    ASSERT_EQ((int32_t)kCurveCount, stored.m_TotalCount);
    ASSERT_NE(nullptr, stored.m_BindingIndices);
    const std::vector<int16_t> indices(stored.m_BindingIndices, stored.m_BindingIndices + kCurveCount);
    EXPECT_EQ((std::vector<int16_t>{-1, -1, -1, -1, -1, -1, -1, 0, 1, -1, -1, -1}), indices);
    ASSERT_EQ(2u, kernel.m_LayerCount);
    for (uint32_t l = 0; l < kernel.m_LayerCount; ++l)
    {
        const dizozud::ValueArrayMask* mask = kernel.m_LayerMaskArray[l];
        ASSERT_NE(nullptr, mask);
        ASSERT_EQ(1u, mask->m_FloatCount);
        ASSERT_EQ(1u, mask->m_IntCount);
        EXPECT_TRUE(mask->m_FloatValues[0]);
        EXPECT_TRUE(mask->m_IntValues[0]);
    }

    dizozud::animation::AnimationSetMemory* memory = dizozud::animation::CreateAnimationSetMemory(kernel, true, m_Allocator);
    ASSERT_NE(nullptr, memory);
    EXPECT_EQ(nullptr, memory->m_ClipMemory[0]) << "a clip of records has no muscle clip";
    ASSERT_NE(nullptr, memory->m_ClipMemory[1]);
    EXPECT_EQ(3, memory->m_ClipMemory[1]->m_ConstantClipValueCount);
    EXPECT_EQ(kCurveCount, memory->m_ClipOutput->m_Count);
    dizozud::animation::DestroyAnimationSetMemory(memory, m_Allocator);
    DestroyAnimationSetBindings(set, m_Allocator);
}

// Two animators play one stored clip at different times: each reads the clip through its own
// memory, so neither moves the other's streamed reader.
TEST_F(AnimatorMuscleClipTest, AnimatorsPlayingOneStoredClipKeepTheirOwnPlace)
{
    AnimationClip& clip = ArmClip("Wave");
    AnimatorController* controller = MakeController("Waver", {}, {{"Base Layer", {{"Wave", 0}}, {}}}, {&clip});
    Transform* firstArm = arm;
    Animator& first = AnimatorOf(*root);
    MakePuppet();
    Transform* secondArm = arm;
    Animator& second = AnimatorOf(*root);
    first.SetRuntimeAnimatorController(controller);
    second.SetRuntimeAnimatorController(controller);
    ASSERT_TRUE(first.Prepare());
    ASSERT_TRUE(second.Prepare());
    first.UpdateWithDelta(0.0f);
    second.UpdateWithDelta(0.0f);
    second.UpdateWithDelta(0.75f);
    for (int step = 1; step <= 4; ++step)
    {
        first.UpdateWithDelta(0.125f);
        second.UpdateWithDelta(0.0625f);
        const float firstTime = 0.125f * (float)step;
        const float secondTime = std::fmod(0.75f + 0.0625f * (float)step, 1.0f);
        SCOPED_TRACE(firstTime);
        EXPECT_FLOAT_EQ(Kernel(clip, firstTime)[1], firstArm->GetLocalPosition().y);
        EXPECT_FLOAT_EQ(Kernel(clip, secondTime)[1], secondArm->GetLocalPosition().y);
    }
}
}

namespace
{
// Sampling a stored clip by script poses the arm and chooses the sprite of that time, as the
// kernel evaluates the clip there, backwards in time as well.
TEST_F(AnimatorMuscleClipTest, SamplingAStoredClipPosesWhatTheKernelEvaluatesThere)
{
    AnimationClip& clip = ArmClip("Wave");
    Animator& animator = AnimatorOf(*root);
    animator.SetRuntimeAnimatorController(MakeController("Waver", {}, {{"Base Layer", {{"Wave", 0}}, {}}}, {&clip}));
    for (float time : {0.625f, 0.875f, 0.125f})
    {
        SCOPED_TRACE(time);
        EXPECT_TRUE(animator.Sample(clip, time));
        const float* v = Kernel(clip, time);
        EXPECT_FLOAT_EQ(v[0], arm->GetLocalPosition().x);
        EXPECT_FLOAT_EQ(v[1], arm->GetLocalPosition().y);
        EXPECT_FLOAT_EQ(v[2], arm->GetLocalPosition().z);
        ExpectRotation(Rotation(v), arm->GetLocalRotation());
        EXPECT_EQ((int)v[8], Shown());
    }
}
}

namespace
{
// A stored clip that blends its loop bends its values toward a seamless loop by the start and
// stop values its muscle clip stores for each curve (here the z curve's start says 0.25 where
// the curve itself starts at 0): at fraction t of the loop each value moves by t * (start - stop).
TEST_F(AnimatorMuscleClipTest, ALoopBlendedStoredClipBendsByItsStoredStartAndStop)
{
    AnimationClip& clip = ArmClip("Wave");
    dizozud::animation::ClipMuscleConstant& muscle = *clip.GetRuntimeAsset();
    muscle.m_LoopBlend = true;
    muscle.m_ValueArrayDelta[2].m_Start = 0.25f;
    Animator& animator = AnimatorOf(*root);
    animator.SetRuntimeAnimatorController(MakeController("Waver", {}, {{"Base Layer", {{"Wave", 0}}, {}}}, {&clip}));
    ASSERT_TRUE(animator.Prepare());
    animator.UpdateWithDelta(0.0f);
    for (int step = 1; step <= 6; ++step)
    {
        animator.UpdateWithDelta(0.125f);
        const float time = 0.125f * (float)step;
        SCOPED_TRACE(time);
        const float* v = Kernel(clip, time);
        const Vector3f position = arm->GetLocalPosition();
        const float actual[3] = {position.x, position.y, position.z};
        for (int k = 0; k < 3; ++k)
        {
            const dizozud::animation::ValueDelta& delta = muscle.m_ValueArrayDelta[k];
            EXPECT_NEAR(v[k] + time * (delta.m_Start - delta.m_Stop), actual[k], 1e-5f) << k;
        }
    }
}
}

namespace
{
// A stored clip moving the root 2 along x over its one-second loop (two dense frames).
dizozud::animation::ClipMuscleConstant* BuildRootWalk(dizozud::memory::Allocator& allocator)
{
    using namespace dizozud;
    using namespace dizozud::animation;
    ClipMuscleConstant* constant = muscletest::MakeDenseMuscleClip(
        allocator, 3, {0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f}, {ValueDelta{0.0f, 2.0f}, ValueDelta{0.0f, 0.0f}, ValueDelta{0.0f, 0.0f}});
    constant->m_StartTime = 0.0f;
    constant->m_StopTime = 1.0f;
    constant->m_LoopTime = true;
    return constant;
}

// A stored clip whose root curves are no motion channels keeps the root in the pose: with root
// motion applied, a generic animator's root stands where it stood across every loop (the clip
// moves 0.5 each quarter second, wrap after wrap), and no motion is reported; without, the curves
// pose the root, back at the start at each wrap.
TEST_F(AnimatorMuscleClipTest, AStoredClipWithoutMotionChannelsKeepsTheRootInThePose)
{
    for (bool applied : {true, false})
    {
        SCOPED_TRACE(applied ? "root motion applied" : "posed");
        Derud::GameObject& walker = NewObject("Walker");
        AnimationClip& walk = *CreateObjectFromCode<AnimationClip>();
        walk.SetName("Walk");
        ASSERT_NE(nullptr, StoreMuscleClip(walk, BuildRootWalk, {TransformBinding("", VuzerAroved::Animation::kBindTransformPosition)}));
        Animator& animator = AnimatorOf(walker);
        ASSERT_TRUE(StartsWalking(animator, walk));
        animator.SetApplyRootMotion(applied);
        for (int step = 1; step <= 10; ++step)
        {
            animator.UpdateWithDelta(0.25f);
            const float posed = 0.5f * (float)(step % 4);
            EXPECT_NEAR(applied ? 0.0f : posed, TransformOf(walker).GetPosition().x, 1e-4f) << step;
            EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), animator.GetDeltaPosition()) << step;
        }
        DestroyObjectHighLevel(&walker);
    }
}

// The root's own curves only pose it: with nothing that moves it (no motion channels, no root
// motion node) there is no motion to share with the simulation, so no gravity is asked for,
// whether root motion is applied or not.
TEST_F(AnimatorMuscleClipTest, ARootPosedByItsOwnCurvesAsksForNoGravity)
{
    for (bool applied : {true, false})
    {
        SCOPED_TRACE(applied ? "root motion applied" : "posed");
        Derud::GameObject& walker = NewObject("Walker");
        AnimationClip& walk = *CreateObjectFromCode<AnimationClip>();
        walk.SetName("Walk");
        ASSERT_NE(nullptr, StoreMuscleClip(walk, BuildRootWalk, {TransformBinding("", VuzerAroved::Animation::kBindTransformPosition)}));
        Animator& animator = AnimatorOf(walker);
        ASSERT_TRUE(StartsWalking(animator, walk));
        animator.SetApplyRootMotion(applied);
        for (int step = 1; step <= 3; ++step)
        {
            animator.UpdateWithDelta(0.25f);
            EXPECT_EQ(0.0f, animator.GetGravityWeight()) << step;
        }
        DestroyObjectHighLevel(&walker);
    }
}
}

namespace
{
// A stored clip of a generic figure whose root motion lies in its motion channels: over its
// one-second loop the motion walks 2 along x and 1 along z while turning a quarter about y (two
// dense frames; the rotation's channels are read and normalised between them).
dizozud::animation::ClipMuscleConstant* BuildMotionWalk(dizozud::memory::Allocator& allocator)
{
    using namespace dizozud;
    using namespace dizozud::animation;
    const float half = 0.25f * 3.14159265f;
    ClipMuscleConstant* constant = muscletest::MakeDenseMuscleClip(
        allocator, 7, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 2.0f, 0.0f, 1.0f, 0.0f, std::sin(half), 0.0f, std::cos(half)},
        {ValueDelta{0.0f, 2.0f}, ValueDelta{0.0f, 0.0f}, ValueDelta{0.0f, 1.0f}, ValueDelta{0.0f, 0.0f}, ValueDelta{0.0f, std::sin(half)},
         ValueDelta{0.0f, 0.0f}, ValueDelta{1.0f, std::cos(half)}});
    for (int channel = 0; channel < 7; ++channel)
        constant->m_IndexArray[channel] = channel;
    constant->m_StartTime = 0.0f;
    constant->m_StopTime = 1.0f;
    constant->m_LoopTime = true;
    return constant;
}

// The walk's motion held at its start: a stored clip whose motion stands still.
dizozud::animation::ClipMuscleConstant* BuildMotionStand(dizozud::memory::Allocator& allocator)
{
    dizozud::animation::ClipMuscleConstant* constant = BuildMotionWalk(allocator);
    dizozud::animation::DenseClip& dense = constant->m_Clip->m_DenseClip;
    for (uint32_t k = 0; k < 7; ++k)
    {
        dense.m_SampleArray[7 + k] = dense.m_SampleArray[k];
        constant->m_ValueArrayDelta[k].m_Stop = constant->m_ValueArrayDelta[k].m_Start;
    }
    return constant;
}

// The clip's seven motion channels, bound as a stored clip names them: the animator's own
// muscle channels 0 to 6.
std::vector<GenericBinding> MotionChannelBindings()
{
    std::vector<GenericBinding> bindings;
    for (uint32_t channel = 0; channel < 7; ++channel)
        bindings.push_back(MuscleChannelBinding(channel));
    return bindings;
}

// A turn of `weight` times a rotation's angle about its own axis.
Quaternionf PartTurn(const Quaternionf& q, float weight)
{
    Vector3f axis;
    float angle = 0.0f;
    QuaternionToAxisAngle(NormalizeSafe(q), &axis, &angle);
    return std::fabs(angle) > 0.0f ? AxisAngleToQuaternion(axis, weight * angle) : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

// Where `own` stands relative to a motion transform.
Vector3f RelativeToMotion(const math::trsX& motion, const Vector3f& own)
{
    return RotateVectorByQuat(Conjugate(NormalizeSafe(Quaternionf(motion.q.x, motion.q.y, motion.q.z, motion.q.w))),
                              own - Vector3f(motion.t.x, motion.t.y, motion.t.z));
}

// Where a root the kernel's clip moves should stand, step by step: the kernel's root-motion delta
// of each step (by its weight where it is blended), taken in the root's frame where the step
// began, plus what else moves it in its parent's space. It also reads the clip's motion and
// curves at a time, with a memory and an output of its own.
class ExpectedRoot
{
public:
    // Starting where `root` stands, the clip read as `curves` curves.
    ExpectedRoot(const dizozud::animation::ClipMuscleConstant& muscle, dizozud::memory::Allocator& allocator, int32_t curves,
                 const Transform& root)
        : m_Muscle(muscle), m_Allocator(allocator), m_Position(root.GetLocalPosition()), m_Rotation(root.GetLocalRotation())
    {
        m_Memory = dizozud::animation::CreateClipMemory(*muscle.m_Clip, curves, allocator);
        m_Output = dizozud::animation::CreateClipOutput(*muscle.m_Clip, allocator);
    }
    ~ExpectedRoot()
    {
        dizozud::animation::DestroyClipOutput(m_Output, m_Allocator);
        dizozud::animation::DestroyClipMemory(m_Memory, m_Allocator);
    }
    ExpectedRoot(const ExpectedRoot&) = delete;
    ExpectedRoot& operator=(const ExpectedRoot&) = delete;
    bool Ready() const { return m_Memory != nullptr && m_Output != nullptr; }

    // The clip's whole step from `previous` to `time`, its times read `cycleOffset` into the loop.
    const dizozud::animation::MotionOutput& Walk(float previous, float time, float cycleOffset = 0.0f)
    {
        const math::trsX delta = Delta(previous, time, cycleOffset);
        m_Position += RotateVectorByQuat(m_Rotation, Vector3f(delta.t.x, delta.t.y, delta.t.z));
        m_Rotation = NormalizeSafe(m_Rotation * Quaternionf(delta.q.x, delta.q.y, delta.q.z, delta.q.w));
        return m_Out;
    }
    // The clip's step by `weight`, and `besides` in the parent's space.
    const dizozud::animation::MotionOutput& Step(float previous, float time, float weight, const Vector3f& besides = Vector3f::zero)
    {
        const math::trsX delta = Delta(previous, time, 0.0f);
        m_Position += besides + RotateVectorByQuat(m_Rotation, weight * Vector3f(delta.t.x, delta.t.y, delta.t.z));
        m_Rotation = NormalizeSafe(m_Rotation * PartTurn(Quaternionf(delta.q.x, delta.q.y, delta.q.z, delta.q.w), weight));
        return m_Out;
    }
    // The clip's motion at `time`, the root left where it stands.
    const dizozud::animation::MotionOutput& Motion(float time)
    {
        Delta(time, time, 0.0f);
        return m_Out;
    }
    // The clip's curves at `time` (of its loop).
    const float* Curves(float time)
    {
        dizozud::animation::ClipInput at;
        at.m_Time = time;
        dizozud::animation::EvaluateClip(*m_Muscle.m_Clip, at, *m_Memory, *m_Output);
        return m_Output->m_Values;
    }
    void Check(const Transform& root) const
    {
        const Vector3f actual = root.GetLocalPosition();
        EXPECT_NEAR(m_Position.x, actual.x, 1e-4f);
        EXPECT_NEAR(m_Position.y, actual.y, 1e-4f);
        EXPECT_NEAR(m_Position.z, actual.z, 1e-4f);
        EXPECT_NEAR(1.0f, std::fabs(Dot(m_Rotation, root.GetLocalRotation())), 1e-5f);
    }
    const Vector3f& Position() const { return m_Position; }

private:
    math::trsX Delta(float previous, float time, float cycleOffset)
    {
        dizozud::animation::ClipMuscleInput input;
        input.m_PreviousTime = previous;
        input.m_Time = time;
        input.m_CycleOffset = cycleOffset;
        m_Out = dizozud::animation::MotionOutput();
        dizozud::animation::EvaluateClipRootMotionDeltaX(m_Muscle, input, m_Out, *m_Memory);
        return dizozud::animation::MotionOutputGetDeltaTransform(m_Out);
    }

    const dizozud::animation::ClipMuscleConstant& m_Muscle;
    dizozud::memory::Allocator& m_Allocator;
    dizozud::animation::ClipMemory* m_Memory = nullptr;
    dizozud::animation::ClipOutput* m_Output = nullptr;
    dizozud::animation::MotionOutput m_Out;
    Vector3f m_Position;
    Quaternionf m_Rotation;
};

// A generic animator with root motion playing such a clip moves its root each frame by the
// kernel's root-motion delta of that step, taken in the root's own frame: on through its loops
// (a step of 0.3 crosses a boundary every few frames), turning as it walks. The figure stands
// turned and placed below a parent that is itself turned, so the delta is seen to be the root's.
TEST_F(AnimatorMuscleClipTest, AGenericRootMovesByTheKernelsDeltaOfEachStep)
{
    Derud::GameObject& ground = NewObject("Ground", nullptr, false);
    TransformOf(ground).SetLocalRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 0.5f));
    Derud::GameObject& walker = NewObject("Walker", &TransformOf(ground));
    TransformOf(walker).SetLocalPosition(Vector3f(1.0f, 0.0f, -2.0f));
    TransformOf(walker).SetLocalRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), -1.0f));
    AnimationClip& walk = *CreateObjectFromCode<AnimationClip>();
    walk.SetName("Walk");
    ASSERT_NE(nullptr, StoreMuscleClip(walk, BuildMotionWalk, MotionChannelBindings()));
    ASSERT_TRUE(walk.PlaysFromMuscleClip());
    Animator& animator = AnimatorOf(walker);
    ASSERT_TRUE(StartsWalking(animator, walk));

    ExpectedRoot expected(*walk.GetRuntimeAsset(), m_Allocator, 7, TransformOf(walker));
    ASSERT_TRUE(expected.Ready());
    bool moved = false;
    for (int step = 1; step <= 12; ++step)
    {
        animator.UpdateWithDelta(0.3f);
        const math::trsX delta =
            dizozud::animation::MotionOutputGetDeltaTransform(expected.Walk(0.3f * (float)(step - 1), 0.3f * (float)step));
        moved |= Magnitude(Vector3f(delta.t.x, delta.t.y, delta.t.z)) > 0.1f;
        SCOPED_TRACE(step);
        expected.Check(TransformOf(walker));
    }
    EXPECT_TRUE(moved);
}

// A walk whose root the kernel moves (by its motion channels, with no curve on the root's own
// transform) leaves the root's vertical motion to the simulation, as a root moved by its own
// curves does: a gravity weight of 1 while it walks.
TEST_F(AnimatorMuscleClipTest, AKernelMovedGenericRootReportsItsClipsGravityWeight)
{
    Derud::GameObject& walker = NewObject("Walker");
    AnimationClip& walk = *CreateObjectFromCode<AnimationClip>();
    walk.SetName("Walk");
    ASSERT_NE(nullptr, StoreMuscleClip(walk, BuildMotionWalk, MotionChannelBindings()));
    Animator& animator = AnimatorOf(walker);
    ASSERT_TRUE(StartsWalking(animator, walk));
    for (int step = 1; step <= 3; ++step)
    {
        animator.UpdateWithDelta(0.3f);
        EXPECT_EQ(1.0f, animator.GetGravityWeight()) << step;
    }
    EXPECT_GT(Magnitude(TransformOf(walker).GetPosition()), 0.1f) << "the kernel moved it";
}

// A script's playable played backward from 0 over a walk offset by half a loop: down to -0.5 the
// offset brings its times forward into the loop, where its pose reads the clip, and the root
// walks by the clip's own step between those places, back from 0.5 towards 0.1: never from
// past the clip's stop, where the walk has no step.
TEST_F(AnimatorMuscleClipTest, AScriptPlayableOffsetIntoTheLoopWalksWhereItsPoseStands)
{
    Derud::GameObject& walker = NewObject("Walker");
    AnimationClip& walk = *CreateObjectFromCode<AnimationClip>();
    walk.SetName("Walk");
    ASSERT_NE(nullptr, StoreMuscleClip(walk, BuildMotionWalk, MotionChannelBindings()));
    dizozud::animation::ClipMuscleConstant& muscle = *walk.GetRuntimeAsset();
    muscle.m_CycleOffset = 0.5f;
    Animator& animator = AnimatorOf(walker);
    animator.SetApplyRootMotion(true);
    AnimationClipPlayable* played = StoredClipPlayable(&walk);
    played->SetSpeed(-1.0f);
    animator.Play(played, nullptr);
    animator.FollowPlayedGraph(played);
    ASSERT_TRUE(animator.Prepare());
    animator.UpdateWithDelta(0.0f);
    ExpectedRoot expected(muscle, m_Allocator, 7, TransformOf(walker));
    ASSERT_TRUE(expected.Ready());
    for (int step = 1; step <= 4; ++step)
    {
        SCOPED_TRACE(step);
        animator.UpdateWithDelta(0.1f);
        ASSERT_NEAR(-0.1 * step, played->GetTime(), 1e-6);
        expected.Walk(0.5f - 0.1f * (float)(step - 1), 0.5f - 0.1f * (float)step, -0.5f);
        expected.Check(TransformOf(walker));
    }
    EXPECT_GT(Magnitude(expected.Position()), 0.5f);
    animator.Stop();
    animator.SetPlayable(nullptr);
    DestroyAnimationPlayableRecursive(played);
}

// The kernel moves the avatar by its delta scaled as the avatar stands in the world: below a
// parent scaled by s the figure's steps are s times as long in the world, so in its parent's
// space it walks as an unscaled figure does (the lossy scale of its own frame).
TEST_F(AnimatorMuscleClipTest, AGenericRootBelowAScaledParentStepsByItsWorldScale)
{
    AnimationClip& walk = *CreateObjectFromCode<AnimationClip>();
    walk.SetName("Walk");
    ASSERT_NE(nullptr, StoreMuscleClip(walk, BuildMotionWalk, MotionChannelBindings()));
    for (const float scale : {1.0f, 2.0f, 0.5f})
    {
        SCOPED_TRACE(scale);
        Derud::GameObject& ground = NewObject("Ground", nullptr, false);
        TransformOf(ground).SetLocalRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 0.5f));
        TransformOf(ground).SetLocalScale(Vector3f(scale, scale, scale));
        Derud::GameObject& walker = NewObject("Walker", &TransformOf(ground));
        TransformOf(walker).SetLocalPosition(Vector3f(1.0f, 0.0f, -2.0f));
        TransformOf(walker).SetLocalRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), -1.0f));
        TransformOf(walker).SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
        ASSERT_NEAR(scale, TransformOf(walker).GetWorldScaleLossy().x, 1e-5f);
        Animator& animator = AnimatorOf(walker);
        ASSERT_TRUE(StartsWalking(animator, walk));
        ExpectedRoot expected(*walk.GetRuntimeAsset(), m_Allocator, 7, TransformOf(walker));
        ASSERT_TRUE(expected.Ready());
        for (int step = 1; step <= 6; ++step)
        {
            animator.UpdateWithDelta(0.3f);
            expected.Walk(0.3f * (float)(step - 1), 0.3f * (float)step);
            SCOPED_TRACE(step);
            expected.Check(TransformOf(walker));
        }
    }
}

// Scripts read a generic root's motion as it moves in the world: below a parent turned and scaled
// by s, the delta position is the world move of the step (the kernel's delta turned by the root's
// rotation where the step began, times s), the velocity that over the step, and the angular
// velocity the turn about the world's axes.
TEST_F(AnimatorMuscleClipTest, AGenericRootsMotionReadsAsItMovesInTheWorld)
{
    AnimationClip& walk = *CreateObjectFromCode<AnimationClip>();
    walk.SetName("Walk");
    ASSERT_NE(nullptr, StoreMuscleClip(walk, BuildMotionWalk, MotionChannelBindings()));
    for (const float scale : {1.0f, 2.0f, 0.5f})
    {
        SCOPED_TRACE(scale);
        Derud::GameObject& ground = NewObject("Ground", nullptr, false);
        TransformOf(ground).SetLocalRotation(AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), 0.4f));
        TransformOf(ground).SetLocalScale(Vector3f(scale, scale, scale));
        Derud::GameObject& walker = NewObject("Walker", &TransformOf(ground));
        TransformOf(walker).SetLocalRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), -1.0f));
        Animator& animator = AnimatorOf(walker);
        ASSERT_TRUE(StartsWalking(animator, walk));
        for (int step = 1; step <= 4; ++step)
        {
            SCOPED_TRACE(step);
            const Vector3f before = TransformOf(walker).GetPosition();
            const Quaternionf turnedBefore = TransformOf(walker).GetRotation();
            animator.UpdateWithDelta(0.3f);
            const Vector3f moved = TransformOf(walker).GetPosition() - before;
            ASSERT_GT(Magnitude(moved), 0.1f * scale);
            const Vector3f delta = animator.GetDeltaPosition();
            EXPECT_NEAR(moved.x, delta.x, 1e-4f);
            EXPECT_NEAR(moved.y, delta.y, 1e-4f);
            EXPECT_NEAR(moved.z, delta.z, 1e-4f);
            const Vector3f velocity = animator.GetVelocity();
            EXPECT_NEAR(moved.x / 0.3f, velocity.x, 1e-3f);
            EXPECT_NEAR(moved.y / 0.3f, velocity.y, 1e-3f);
            EXPECT_NEAR(moved.z / 0.3f, velocity.z, 1e-3f);
            // The turn of the step about the world's axes: the walk turns about the walker's up.
            const Quaternionf turn = NormalizeSafe(TransformOf(walker).GetRotation() * Inverse(turnedBefore));
            const Vector3f axis = Normalize(Vector3f(turn.x, turn.y, turn.z)) * (turn.w < 0.0f ? -1.0f : 1.0f);
            const Vector3f angular = animator.GetAngularVelocity();
            EXPECT_NEAR(0.0f, Magnitude(Cross(axis, angular)), 1e-3f) << "about the walker's up, in the world";
            EXPECT_GT(Dot(axis, angular), 0.0f);
        }
        DestroyObjectHighLevel(&ground);
    }
}

// A clip that moves nothing leaves its motion output as the kernel's clip evaluation clears one,
// its transforms identity, whether it is blended with another such clip or laid over one.
TEST_F(AnimatorMuscleClipTest, ClipsThatMoveNothingHoldIdentityMotion)
{
    AnimationClip& raise = StoreClip(PositionClip("Raise", "Arm", {{0.0f, 0.0f}, {1.0f, 2.0f}}));
    AnimationClip& lower = StoreClip(PositionClip("Lower", "Arm", {{0.0f, 0.0f}, {1.0f, -2.0f}}));
    const std::vector<AnimationClip*> clips{&raise, &lower};
    AnimatorGenericBindings bindings;
    bindings.Build(clips, TransformOf(*root), false);
    const int arm = bindings.FindTransformSlot(Hash("Arm"), kAnimatorBindPosition);
    ASSERT_GE(arm, 0);
    for (bool blended : {true, false})
    {
        SCOPED_TRACE(blended ? "blended half and half" : "the second laid over the first");
        AnimationPlayable* graph = blended ? DERUD_NEW(AnimationMixerPlayable, kMemDirector)() : DERUD_NEW(AnimationPlayable, kMemDirector)();
        for (AnimationClip* clip : clips)
        {
            AnimationClipPlayable* played = StoredClipPlayable(clip);
            played->AssignClipIndices(clips);
            played->SetTime(0.5);
            Playable::Connect(played, graph, -1, -1);
            graph->SetInputWeight(graph->GetInputCount() - 1, blended ? 0.5f : 1.0f);
        }
        AnimatorEvaluationScratch scratch;
        AnimatorValueBuffer out;
        AnimationPlayableEvaluateBegin(bindings, out);
        graph->Evaluate(bindings, out, scratch);
        std::vector<float> values;
        std::vector<int32_t> objects;
        AnimationPlayableEvaluateEnd(bindings, out, values, objects);
        EXPECT_NEAR(blended ? 0.0f : -1.0f, values[4 * (size_t)arm], 1e-5f) << "the clips were played";
        for (const math::trsX* x : {&out.motion.m_TargetX, &out.motion.m_PrevRootX})
        {
            EXPECT_EQ(0.0f, x->q.x);
            EXPECT_EQ(0.0f, x->q.y);
            EXPECT_EQ(0.0f, x->q.z);
            EXPECT_NEAR(1.0f, x->q.w, 1e-6f);
        }
        DestroyAnimationPlayableRecursive(graph);
    }
}

// An additive layer adds the walk's pose, not its motion: over a base layer whose stored clip
// stands still, the root stays where it stands however the additive walk goes on.
TEST_F(AnimatorMuscleClipTest, AnAdditiveLayersStoredClipDoesNotMoveTheRoot)
{
    Derud::GameObject& walker = NewObject("Walker");
    AnimationClip& walk = *CreateObjectFromCode<AnimationClip>();
    walk.SetName("Walk");
    ASSERT_NE(nullptr, StoreMuscleClip(walk, BuildMotionWalk, MotionChannelBindings()));
    AnimationClip& stand = *CreateObjectFromCode<AnimationClip>();
    stand.SetName("Stand");
    ASSERT_NE(nullptr, StoreMuscleClip(stand, BuildMotionStand, MotionChannelBindings()));
    TransformOf(walker).SetLocalPosition(Vector3f(1.0f, 0.0f, -2.0f));
    Animator& animator = AnimatorOf(walker);
    animator.SetApplyRootMotion(true);
    TestLayer base{"Base Layer", {{"Stand", 0}}, {}};
    TestLayer added{"Added", {{"Walk", 1}}, {}, 1.0f, true};
    animator.SetRuntimeAnimatorController(MakeController("Walker", {}, {base, added}, {&stand, &walk}));
    ASSERT_TRUE(animator.Prepare());
    animator.UpdateWithDelta(0.0f);
    for (int step = 1; step <= 5; ++step)
    {
        animator.UpdateWithDelta(0.3f);
        SCOPED_TRACE(step);
        const Vector3f actual = TransformOf(walker).GetLocalPosition();
        EXPECT_NEAR(1.0f, actual.x, 1e-5f);
        EXPECT_NEAR(0.0f, actual.y, 1e-5f);
        EXPECT_NEAR(-2.0f, actual.z, 1e-5f);
        EXPECT_NEAR(1.0f, std::fabs(TransformOf(walker).GetLocalRotation().w), 1e-5f);
    }
}
}

namespace
{
// Over the walking base layer, an override layer of weight one half plays a stored clip whose
// motion stands still: the root moves each step by half the walk's delta and turns by half its
// turn, as root motion blends by the layers' weights.
TEST_F(AnimatorMuscleClipTest, AGenericRootMovesByTheKernelsDeltasBlendedByWeight)
{
    Derud::GameObject& walker = NewObject("Walker");
    AnimationClip& walk = *CreateObjectFromCode<AnimationClip>();
    walk.SetName("Walk");
    ASSERT_NE(nullptr, StoreMuscleClip(walk, BuildMotionWalk, MotionChannelBindings()));
    AnimationClip& stand = *CreateObjectFromCode<AnimationClip>();
    stand.SetName("Stand");
    ASSERT_NE(nullptr, StoreMuscleClip(stand, BuildMotionStand, MotionChannelBindings()));
    Animator& animator = AnimatorOf(walker);
    animator.SetApplyRootMotion(true);
    TestLayer base{"Base Layer", {{"Walk", 0}}, {}};
    TestLayer still{"Still", {{"Stand", 1}}, {}, 0.5f};
    animator.SetRuntimeAnimatorController(MakeController("Walker", {}, {base, still}, {&walk, &stand}));
    ASSERT_TRUE(animator.Prepare());
    animator.UpdateWithDelta(0.0f);

    ExpectedRoot expected(*walk.GetRuntimeAsset(), m_Allocator, 7, TransformOf(walker));
    ASSERT_TRUE(expected.Ready());
    for (int step = 1; step <= 5; ++step)
    {
        animator.UpdateWithDelta(0.3f);
        expected.Step(0.3f * (float)(step - 1), 0.3f * (float)step, 0.5f);
        SCOPED_TRACE(step);
        expected.Check(TransformOf(walker));
    }
}

// Over the walking base layer, an override layer that moves no root (its clip waves an arm) lays
// its motion over the walk's all the same: at weight one half the root moves by half the walk's
// delta and turns by half its turn, at weight one it stands.
TEST_F(AnimatorMuscleClipTest, AnOverrideLayerThatMovesNoRootLaysItsStillnessOverTheWalk)
{
    struct Case
    {
        const char* name;
        float layerWeight;
        float walkWeight;
    };
    const Case cases[] = {{"half", 0.5f, 0.5f}, {"whole", 1.0f, 0.0f}};
    AnimationClip& walk = *CreateObjectFromCode<AnimationClip>();
    walk.SetName("Walk");
    ASSERT_NE(nullptr, StoreMuscleClip(walk, BuildMotionWalk, MotionChannelBindings()));
    AnimationClip& wave = PositionClip("Wave", "Arm", {{0.0f, 0.0f}, {1.0f, 0.5f}});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Derud::GameObject& walker = NewObject("Walker");
        NewObject("Arm", &TransformOf(walker), false);
        TransformOf(walker).SetLocalRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 0.7f));
        Animator& animator = AnimatorOf(walker);
        animator.SetApplyRootMotion(true);
        TestLayer base{"Base Layer", {{"Walk", 0}}, {}};
        TestLayer waving{"Waving", {{"Wave", 1}}, {}, c.layerWeight};
        animator.SetRuntimeAnimatorController(MakeController("Walker", {}, {base, waving}, {&walk, &wave}));
        ASSERT_TRUE(animator.Prepare());
        animator.UpdateWithDelta(0.0f);
        ExpectedRoot expected(*walk.GetRuntimeAsset(), m_Allocator, 7, TransformOf(walker));
        ASSERT_TRUE(expected.Ready());
        for (int step = 1; step <= 5; ++step)
        {
            animator.UpdateWithDelta(0.3f);
            expected.Step(0.3f * (float)(step - 1), 0.3f * (float)step, c.walkWeight);
            SCOPED_TRACE(step);
            expected.Check(TransformOf(walker));
        }
    }
}
}

namespace
{
// The motion channels' walk with the root's own position curves besides (curves 7 to 9): over the
// loop the root goes 1 along x, rises a half and goes 3 along z, unlike the motion.
dizozud::animation::ClipMuscleConstant* BuildMotionWalkWithRootCurves(dizozud::memory::Allocator& allocator)
{
    using namespace dizozud::animation;
    ClipMuscleConstant* constant = BuildMotionWalk(allocator);
    DenseClip& dense = constant->m_Clip->m_DenseClip;
    const float* walk = dense.m_SampleArray.Get();
    const float roots[2][3] = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.5f, 3.0f}};
    float* samples = allocator.ConstructArray<float>(20);
    for (int frame = 0; frame < 2; ++frame)
    {
        std::copy(walk + 7 * frame, walk + 7 * frame + 7, samples + 10 * frame);
        std::copy(roots[frame], roots[frame] + 3, samples + 10 * frame + 7);
    }
    dense.m_SampleArray.Set(samples);
    dense.m_SampleArraySize = 20;
    dense.m_CurveCount = 10;
    ValueDelta* deltas = allocator.ConstructArray<ValueDelta>(10);
    std::copy(constant->m_ValueArrayDelta.Get(), constant->m_ValueArrayDelta.Get() + 7, deltas);
    for (int k = 0; k < 3; ++k)
        deltas[7 + k] = ValueDelta{roots[0][k], roots[1][k]};
    constant->m_ValueArrayDelta.Set(deltas);
    constant->m_ValueArrayDeltaCount = 10;
    return constant;
}

AnimationClip& AnimatorMuscleClipTest::RootCurvesWalk(bool loopBlend, const char* path)
{
    std::vector<GenericBinding> bindings = MotionChannelBindings();
    bindings.push_back(TransformBinding(path, VuzerAroved::Animation::kBindTransformPosition));
    AnimationClip& walk = *CreateObjectFromCode<AnimationClip>();
    walk.SetName("Walk");
    const auto build = [loopBlend](dizozud::memory::Allocator& allocator) {
        dizozud::animation::ClipMuscleConstant* constant = BuildMotionWalkWithRootCurves(allocator);
        constant->m_LoopBlend = loopBlend;
        return constant;
    };
    EXPECT_NE(nullptr, StoreMuscleClip(walk, build, bindings));
    return walk;
}

// A generic clip moving the root by its motion channels while it also animates the root's own
// position: with root motion the root moves once, by the kernel's delta of each step alone; without
// it the root stands where its own curves put it (an avatar without a root motion node leaves the
// root's values as the clip holds them).
TEST_F(AnimatorMuscleClipTest, AKernelMovedRootMovesOnceOrStandsWhereItsCurvesPutIt)
{
    AnimationClip& walk = RootCurvesWalk(false);
    ASSERT_TRUE(walk.PlaysFromMuscleClip());
    Derud::GameObject& mover = NewObject("Mover");
    TransformOf(mover).SetLocalRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), -1.0f));
    Derud::GameObject& poser = NewObject("Poser");
    Animator& moving = AnimatorOf(mover);
    moving.SetApplyRootMotion(true);
    Animator& posing = AnimatorOf(poser);
    posing.SetApplyRootMotion(false);
    for (Animator* animator : {&moving, &posing})
    {
        animator->SetRuntimeAnimatorController(MakeController("Walker", {}, {{"Base Layer", {{"Walk", 0}}, {}}}, {&walk}));
        ASSERT_TRUE(animator->Prepare());
        animator->UpdateWithDelta(0.0f);
    }

    ExpectedRoot expected(*walk.GetRuntimeAsset(), m_Allocator, 10, TransformOf(mover));
    ASSERT_TRUE(expected.Ready());
    for (int step = 1; step <= 8; ++step)
    {
        SCOPED_TRACE(step);
        moving.UpdateWithDelta(0.3f);
        posing.UpdateWithDelta(0.3f);
        const float time = 0.3f * (float)step;
        const math::trsX motion = expected.Walk(0.3f * (float)(step - 1), time).m_MotionX;
        expected.Check(TransformOf(mover));

        // The root's curves where the clip stands now.
        const float* curves = expected.Curves(time - std::floor(time));
        const Vector3f own(curves[7], curves[8], curves[9]);
        const Vector3f posed = TransformOf(poser).GetLocalPosition();
        EXPECT_NEAR(own.x, posed.x, 1e-4f);
        EXPECT_NEAR(own.y, posed.y, 1e-4f);
        EXPECT_NEAR(own.z, posed.z, 1e-4f);
        EXPECT_GT(Magnitude(RelativeToMotion(motion, own) - own), 0.1f) << "the motion would have moved it";
    }
}

// Loop blended, such a clip bends a generic avatar's root motion node (the body below the
// animator), which stands relative to the motion, by its ends relative to the motion: the start's
// node relative to the motion's start transform less the stop's relative to its stop, by the
// fraction of the loop. The animator's own root, without such a node, keeps its values as the
// clip holds them and bends by its curves' own ends.
TEST_F(AnimatorMuscleClipTest, ALoopBlendedKernelMovedRootBendsByItsEndsRelativeToTheMotion)
{
    for (const bool node : {false, true})
    {
        SCOPED_TRACE(node ? "a root motion node" : "the animator's root");
        CheckLoopBlendedRootBends(node);
    }
}

void AnimatorMuscleClipTest::CheckLoopBlendedRootBends(bool node)
{
    AnimationClip& walk = RootCurvesWalk(true, node ? "Body" : "");
    Derud::GameObject& poser = NewObject("Poser");
    Transform& posed = node ? TransformOf(NewObject("Body", &TransformOf(poser), false)) : TransformOf(poser);
    Animator& animator = AnimatorOf(poser);
    if (node)
    {
        Avatar* avatar = AvatarBuilder::BuildGenericAvatarInternal(poser, "Body");
        ASSERT_TRUE(avatar != nullptr && avatar->HasRootMotion());
        animator.SetAvatar(avatar);
    }
    animator.SetApplyRootMotion(false);
    animator.SetRuntimeAnimatorController(MakeController("Walker", {}, {{"Base Layer", {{"Walk", 0}}, {}}}, {&walk}));
    ASSERT_TRUE(animator.Prepare());
    animator.UpdateWithDelta(0.0f);

    const dizozud::animation::ClipMuscleConstant& muscle = *walk.GetRuntimeAsset();
    ExpectedRoot kernel(muscle, m_Allocator, 10, posed);
    ASSERT_TRUE(kernel.Ready());
    Vector3f ends[2];
    for (int step = 1; step <= 6; ++step)
    {
        SCOPED_TRACE(step);
        animator.UpdateWithDelta(0.3f);
        const float time = 0.3f * (float)step;
        const float fraction = time - std::floor(time);
        const dizozud::animation::MotionOutput& out = kernel.Motion(fraction);
        const float* curves = kernel.Curves(fraction);
        const dizozud::animation::ValueDelta* delta = muscle.m_ValueArrayDelta.Get() + 7;
        const Vector3f start(delta[0].m_Start, delta[1].m_Start, delta[2].m_Start), stop(delta[0].m_Stop, delta[1].m_Stop, delta[2].m_Stop);
        const Vector3f own(curves[7], curves[8], curves[9]);
        ends[0] = node ? RelativeToMotion(out.m_MotionStartX, start) : start;
        ends[1] = node ? RelativeToMotion(out.m_MotionStopX, stop) : stop;
        const Vector3f expected = (node ? RelativeToMotion(out.m_MotionX, own) : own) + fraction * (ends[0] - ends[1]);
        const Vector3f stands = posed.GetLocalPosition();
        EXPECT_NEAR(expected.x, stands.x, 1e-4f);
        EXPECT_NEAR(expected.y, stands.y, 1e-4f);
        EXPECT_NEAR(expected.z, stands.z, 1e-4f);
    }
    EXPECT_GT(Magnitude(ends[0] - ends[1]), 0.5f) << "the ends differ";
}

// Without root motion, an additive layer whose stored clip the kernel would move the root for adds
// the change of the root's values as its curves hold them (from the clip's start), not relative to
// the motion: over a base layer that stands still the root is where it stood plus that change.
TEST_F(AnimatorMuscleClipTest, AnAdditiveLayerAddsTheRootsCurvesAsTheyStand)
{
    AnimationClip& walk = RootCurvesWalk(false);
    AnimationClip& stand = StoredClip("Stand", BuildMotionWalk, MotionChannelBindings());
    Derud::GameObject& poser = NewObject("Poser");
    TransformOf(poser).SetLocalPosition(Vector3f(1.0f, 0.0f, -2.0f));
    Animator& animator = PlayAdditivelyOver(poser, stand, walk);
    for (int step = 1; step <= 3; ++step)
    {
        animator.UpdateWithDelta(0.3f);
        const float fraction = 0.3f * (float)step;
        SCOPED_TRACE(fraction);
        const Vector3f actual = TransformOf(poser).GetLocalPosition();
        EXPECT_NEAR(1.0f + 1.0f * fraction, actual.x, 1e-4f);
        EXPECT_NEAR(0.5f * fraction, actual.y, 1e-4f);
        EXPECT_NEAR(-2.0f + 3.0f * fraction, actual.z, 1e-4f);
    }
}
}

namespace
{
// Loop blended in an additive layer, such a clip's change is bent by its ends as its curves hold
// them, as the change itself is: the root's curves run linearly from start to stop, so the bent
// change is none at every time of the loop and the root stands where it stood.
TEST_F(AnimatorMuscleClipTest, AnAdditiveLoopBlendedKernelClipBendsItsChangeByItsCurvesEnds)
{
    AnimationClip& walk = RootCurvesWalk(true);
    AnimationClip& stand = StoredClip("Stand", BuildMotionWalk, MotionChannelBindings());
    Derud::GameObject& poser = NewObject("Poser");
    TransformOf(poser).SetLocalPosition(Vector3f(1.0f, 0.0f, -2.0f));
    Animator& animator = PlayAdditivelyOver(poser, stand, walk);
    for (int step = 1; step <= 6; ++step)
    {
        animator.UpdateWithDelta(0.3f);
        SCOPED_TRACE(step);
        const Vector3f actual = TransformOf(poser).GetLocalPosition();
        EXPECT_NEAR(1.0f, actual.x, 1e-4f);
        EXPECT_NEAR(0.0f, actual.y, 1e-4f);
        EXPECT_NEAR(-2.0f, actual.z, 1e-4f);
    }
}

float Clamp01(float x)
{
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}


// The move of the clip of curves (4 along x a second, no turn) over `seconds` by its weight: kept
// in the pose, it poses the root and moves it by nothing, whatever its weight.
Vector3f Slide(float seconds, float weight)
{
    (void)seconds;
    (void)weight;
    return Vector3f(0.0f, 0.0f, 0.0f);
}

class AnimatorMixedRootMotionTest : public AnimatorMuscleClipTest
{
protected:
    void SetUp() override
    {
        AnimatorMuscleClipTest::SetUp();
        walk = &RootCurvesWalk(false);
        slide = &PositionClip("Slide", "", {{0.0f, 0.0f}, {1.0f, 4.0f}});
        walker = &NewObject("Walker");
        TransformOf(*walker).SetLocalPosition(Vector3f(1.0f, 0.0f, -2.0f));
    }

    AnimationClip* walk = nullptr;
    AnimationClip* slide = nullptr;
    Derud::GameObject* walker = nullptr;
};

// Half and half in a blend tree, a kernel clip and a clip of curves move the root each step by
// half the kernel clip's move, steps that cross a loop boundary too: neither the kernel clip's
// root values, relative to its motion, nor the clip of curves, kept in the pose, move it.
TEST_F(AnimatorMixedRootMotionTest, AHalfAndHalfBlendMovesTheRootByTheMeanOfEachClipsMove)
{
    Animator& animator = AnimatorOf(*walker);
    animator.SetApplyRootMotion(true);
    TestLayer layer{"Base Layer", {{"Blend", 0, true, 1.0f, "Mix", {{0, 0.0f}, {1, 1.0f}}}}, {}};
    animator.SetRuntimeAnimatorController(MakeController("Walker", {{"Mix", kFloatType, 0.5f}}, {layer}, {walk, slide}));
    ASSERT_TRUE(animator.Prepare());
    animator.UpdateWithDelta(0.0f);
    ExpectedRoot expected(*walk->GetRuntimeAsset(), m_Allocator, 10, TransformOf(*walker));
    ASSERT_TRUE(expected.Ready());
    for (int step = 1; step <= 8; ++step)
    {
        SCOPED_TRACE(step);
        animator.UpdateWithDelta(0.3f);
        expected.Step(0.3f * (float)(step - 1), 0.3f * (float)step, 0.5f, Slide(0.3f, 0.5f));
        expected.Check(TransformOf(*walker));
    }
}

// A cross-fade from the kernel clip to the clip of curves, its weights changing every step: the
// root moves by the kernel clip's own move of the step by its weight then, never by the change
// of the weights between the two evaluations.
TEST_F(AnimatorMixedRootMotionTest, ACrossFadeMovesTheRootByTheWeightedSumOfEachClipsMove)
{
    AnimationClipPlayable* kernelClip = StoredClipPlayable(walk);
    AnimationClipPlayable* curveClip = StoredClipPlayable(slide);
    for (AnimationClipPlayable* clip : {kernelClip, curveClip})
        clip->GetState().loop = true;
    AnimationMixerPlayable* mixer = DERUD_NEW(AnimationMixerPlayable, kMemDirector)();
    Playable::Connect(kernelClip, mixer, -1, -1);
    Playable::Connect(curveClip, mixer, -1, -1);
    mixer->SetInputWeight(0, 1.0f);
    mixer->SetInputWeight(1, 0.0f);
    Animator& animator = AnimatorOf(*walker);
    animator.SetPlayable(mixer);
    animator.SetApplyRootMotion(true);
    animator.UpdateWithDelta(0.0f);
    ExpectedRoot expected(*walk->GetRuntimeAsset(), m_Allocator, 10, TransformOf(*walker));
    ASSERT_TRUE(expected.Ready());
    const float fades[] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f};
    int step = 0;
    for (float fade : fades)
    {
        ++step;
        SCOPED_TRACE(step);
        mixer->SetInputWeight(0, 1.0f - fade);
        mixer->SetInputWeight(1, fade);
        animator.UpdateWithDelta(0.3f);
        expected.Step(0.3f * (float)(step - 1), 0.3f * (float)step, 1.0f - fade, Slide(0.3f, fade));
        expected.Check(TransformOf(*walker));
    }
    animator.SetPlayable(nullptr);
    DestroyAnimationPlayableRecursive(mixer);
}

// A controller's transition from the kernel clip's state to the curves' state, lasting 0.9 of the
// walk's second: it begins with the third step and weighs the curves' state a third more each
// step after, 0 at its start, and the root moves each step by the walk's own move by its weight,
// the walk crossing its loop meanwhile.
TEST_F(AnimatorMixedRootMotionTest, ATransitionMovesTheRootByTheWeightedSumOfEachClipsMove)
{
    Animator& animator = AnimatorOf(*walker);
    animator.SetApplyRootMotion(true);
    TestLayer layer{"Base Layer", {{"Walk", 0}, {"Slide", 1}}, {{0, 1, "Go", kConditionModeIf, 0.9f}}};
    animator.SetRuntimeAnimatorController(MakeController("Walker", {{"Go", kTriggerType}}, {layer}, {walk, slide}));
    ASSERT_TRUE(animator.Prepare());
    animator.UpdateWithDelta(0.0f);
    ExpectedRoot expected(*walk->GetRuntimeAsset(), m_Allocator, 10, TransformOf(*walker));
    ASSERT_TRUE(expected.Ready());
    for (int step = 1; step <= 8; ++step)
    {
        SCOPED_TRACE(step);
        if (step == 3)
            ASSERT_EQ(kParameterMatchesType, animator.SetTrigger((int)Hash("Go")));
        animator.UpdateWithDelta(0.3f);
        const float weight = Clamp01((float)(step - 3) / 3.0f);
        AnimatorTransitionInfo transition{};
        if (animator.GetAnimatorTransitionInfo(0, transition))
            ASSERT_NEAR(weight, transition.normalizedTime, 1e-5f);
        expected.Step(0.3f * (float)(step - 1), 0.3f * (float)step, 1.0f - weight, Slide(0.3f, weight));
        expected.Check(TransformOf(*walker));
    }
    EXPECT_FALSE(animator.IsInTransition(0));
}

// A layer's skeleton mask decides whether its motion reaches the root: an arm layer whose mask
// leaves the root out lays none of its (still) clip's motion over the walk, which moves the root
// as it does alone; with the root in its mask the still layer at full weight holds the root.
TEST_F(AnimatorMixedRootMotionTest, ALayerWhoseMaskLeavesTheRootOutMovesNoRoot)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> mask;
        float kernelWeight;
    };
    const Case cases[] = {
        {"the arm alone", {{"Arm", 1.0f}}, 1.0f},
        {"the root at weight 0", {{"", 0.0f}, {"Arm", 1.0f}}, 1.0f},
        {"the root and the arm", {{"", 1.0f}, {"Arm", 1.0f}}, 0.0f},
    };
    AnimationClip& still = PositionClip("Still", "Arm", {{0.0f, 0.0f}, {1.0f, 0.0f}});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Derud::GameObject& mover = NewObject("Mover");
        NewObject("Arm", &TransformOf(mover), false);
        TransformOf(mover).SetLocalPosition(Vector3f(-1.0f, 0.0f, 2.0f));
        Animator& animator = AnimatorOf(mover);
        animator.SetApplyRootMotion(true);
        TestLayer base{"Base Layer", {{"Walk", 0}}, {}};
        TestLayer arms{"Arms", {{"Still", 1}}, {}, 1.0f, false, c.mask};
        animator.SetRuntimeAnimatorController(MakeController("Mover", {}, {base, arms}, {walk, &still}));
        ASSERT_TRUE(animator.Prepare());
        animator.UpdateWithDelta(0.0f);
        ExpectedRoot expected(*walk->GetRuntimeAsset(), m_Allocator, 10, TransformOf(mover));
        ASSERT_TRUE(expected.Ready());
        for (int step = 1; step <= 4; ++step)
        {
            SCOPED_TRACE(step);
            animator.UpdateWithDelta(0.3f);
            expected.Step(0.3f * (float)(step - 1), 0.3f * (float)step, c.kernelWeight, Slide(0.3f, 0.0f));
            expected.Check(TransformOf(mover));
        }
    }
}

// An override layer lays its clip's whole move over the base layer's, whichever of the two moves
// the root by the kernel: a layer of curves at full weight leaves nothing of the walk's motion,
// and at half weight either way the walk moves the root by half its own move.
TEST_F(AnimatorMixedRootMotionTest, AnOverrideLayerLaysItsClipsMoveOverTheBaseLayers)
{
    struct Case
    {
        const char* name;
        int baseClip;   // 0 the walk, 1 the curves
        float layerWeight;
        float kernelWeight;
        float curveWeight;
    };
    const Case cases[] = {
        {"curves over the walk, whole", 0, 1.0f, 0.0f, 1.0f},
        {"curves over the walk, half", 0, 0.5f, 0.5f, 0.5f},
        {"the walk over curves, half", 1, 0.5f, 0.5f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Derud::GameObject& mover = NewObject("Mover");
        TransformOf(mover).SetLocalPosition(Vector3f(-1.0f, 0.0f, 2.0f));
        Animator& animator = AnimatorOf(mover);
        animator.SetApplyRootMotion(true);
        TestLayer base{"Base Layer", {{"Below", c.baseClip}}, {}};
        TestLayer over{"Over", {{"Above", 1 - c.baseClip}}, {}, c.layerWeight};
        animator.SetRuntimeAnimatorController(MakeController("Mover", {}, {base, over}, {walk, slide}));
        ASSERT_TRUE(animator.Prepare());
        animator.UpdateWithDelta(0.0f);
        ExpectedRoot expected(*walk->GetRuntimeAsset(), m_Allocator, 10, TransformOf(mover));
        ASSERT_TRUE(expected.Ready());
        for (int step = 1; step <= 6; ++step)
        {
            SCOPED_TRACE(step);
            animator.UpdateWithDelta(0.3f);
            expected.Step(0.3f * (float)(step - 1), 0.3f * (float)step, c.kernelWeight, Slide(0.3f, c.curveWeight));
            expected.Check(TransformOf(mover));
        }
    }
}
}

namespace
{
// What the clip set says each stored curve drives is what plays: told that the "Speed" parameter
// takes curve 4 and the face's sprite curve 7 (the set's indices changed after it was made), the
// bindings built over that set play those curves there, while the arm, which the set's values do
// not hold, keeps its own curves. Bound without the set, the clip's own bindings play.
TEST_F(AnimatorMuscleClipTest, TheClipSetsBindingIndicesChooseTheCurvesFloatsAndObjectsPlay)
{
    AnimationClip& clip = ArmClip("Wave");
    const std::vector<AnimationClip*> clips{&clip};
    AnimationSetBindings* set = CreateAnimationSetBindings(clips, m_Allocator);
    ASSERT_NE(nullptr, set);
    ASSERT_NE(nullptr, set->animationSet);
    int16_t* indices = set->animationSet->m_ClipConstArray[0].m_BindingIndices;
    ASSERT_NE(nullptr, indices);
    ASSERT_EQ(0, indices[7]);
    ASSERT_EQ(1, indices[8]);
    indices[4] = 0;
    indices[7] = 1;
    indices[8] = -1;
    for (bool withSet : {true, false})
    {
        SCOPED_TRACE(withSet ? "over the set" : "without it");
        AnimatorGenericBindings bindings;
        bindings.Build(clips, TransformOf(*root), false, nullptr, withSet ? set : nullptr);
        const int speedSlot = bindings.FindFloatSlot(0, CLASS_Animator, Hash("Speed"));
        const int armSlot = bindings.FindTransformSlot(Hash("Arm"), kAnimatorBindPosition);
        ASSERT_GE(speedSlot, 0);
        ASSERT_GE(armSlot, 0);
        ASSERT_EQ(1u, bindings.GetObjectCount());
        for (float time : {0.125f, 0.375f, 0.625f, 0.875f, 0.96875f})
        {
            SCOPED_TRACE(time);
            AnimatorValueBuffer out;
            out.Reset(bindings.GetSlotCount());
            bindings.SampleClip(0, time, out);
            std::vector<int32_t> objects;
            bindings.FinishObjects(out, objects);
            const float* v = Kernel(clip, time);
            EXPECT_FLOAT_EQ(withSet ? v[4] : v[7], out.Slot((size_t)speedSlot)[0]);
            ASSERT_EQ(1u, objects.size());
            EXPECT_EQ(sprites[(int)(withSet ? v[7] : v[8])]->GetInstanceID(), objects[0]);
            EXPECT_FLOAT_EQ(v[1], out.Slot((size_t)armSlot)[1]);
        }
    }
    DestroyAnimationSetBindings(set, m_Allocator);
}
}

namespace
{
// The stored clip plays over one second, looping and blending its loop.
void BlendLoopOverOneSecond(dizozud::animation::ClipMuscleConstant& constant)
{
    constant.m_StartTime = 0.0f;
    constant.m_StopTime = 1.0f;
    constant.m_LoopTime = true;
    constant.m_LoopBlend = true;
}

// The slots of the muscle clip channels `first` to `last` of the bound clips, in channel order.
void MuscleChannelSlots(const AnimatorGenericBindings& bindings, uint32_t first, uint32_t last, std::vector<int>& slots)
{
    slots.clear();
    for (uint32_t channel = first; channel <= last; ++channel)
    {
        slots.push_back(bindings.FindFloatSlot(0, CLASS_Animator, MuscleClipBindingAttribute(MuscleChannelBinding(channel))));
        ASSERT_GE(slots.back(), 0) << channel;
    }
}

// A stored humanoid clip of one muscle (the first body muscle, channel 42) rising from 0 to 1
// over its loop, which blends its loop by a stored loop pose of 0.25 for that muscle: not the
// curve's start less its stop (-1).
dizozud::animation::ClipMuscleConstant* BuildMuscleRise(dizozud::memory::Allocator& allocator)
{
    using namespace dizozud;
    using namespace dizozud::animation;
    ClipMuscleConstant* constant = muscletest::MakeDenseMuscleClip(allocator, 1, {0.0f, 1.0f}, {ValueDelta{0.0f, 1.0f}});
    constant->m_IndexArray[42] = 0;
    constant->m_DeltaPose.m_DoFArray[0] = 0.25f;
    BlendLoopOverOneSecond(*constant);
    return constant;
}

// The clip's sample at a time of its loop (over [0, 1]) bent by the clip's ends, as the clip
// playable blends a loop.
void SampleLoopBlended(const AnimatorGenericBindings& bindings, float time, AnimatorValueBuffer& own)
{
    const size_t slots = bindings.GetSlotCount();
    AnimatorValueBuffer start, stop;
    own.Reset(slots);
    start.Reset(slots);
    stop.Reset(slots);
    bindings.SampleClip(0, time, own);
    bindings.SampleClipEnd(0, 0.0f, false, start);
    bindings.SampleClipEnd(0, 1.0f, true, stop);
    bindings.BlendLoop(own, start, stop, time);
}

// The kernel's muscle clip evaluation of a stored clip alone at a time of its loop.
struct KernelMuscleEvaluation
{
    dizozud::animation::MotionOutput motion;
    dizozud::human::HumanPose pose;
};

KernelMuscleEvaluation EvaluateMuscleAlone(const dizozud::animation::ClipMuscleConstant& constant, float time,
                                           dizozud::memory::Allocator& allocator)
{
    using namespace dizozud::animation;
    KernelMuscleEvaluation result;
    const Clip& clip = *constant.m_Clip;
    ClipMemory* memory = CreateClipMemory(clip, GetClipCurveCount(clip), allocator);
    ClipOutput* output = CreateClipOutput(clip, allocator);
    EXPECT_NE(nullptr, memory);
    EXPECT_NE(nullptr, output);
    if (memory != nullptr && output != nullptr)
    {
        ClipInput clipInput;
        clipInput.m_Time = time;
        EvaluateClip(clip, clipInput, *memory, *output);
        ClipMuscleInput input;
        input.m_Time = input.m_PreviousTime = time;
        EvaluateClipMusclePrevTime(constant, input, result.motion, *memory);
        EvaluateClipMuscle(constant, input, output->m_Values, result.motion, result.pose, *memory);
    }
    DestroyClipOutput(output, allocator);
    DestroyClipMemory(memory, allocator);
    return result;
}

// The loop-blended sample of the clip (its value bent by its ends, as the clip playable blends a
// loop) holds for the muscle what the kernel's muscle clip evaluation alone puts in the pose: the
// muscle's value plus the loop pose's times the fraction of the loop.
TEST_F(AnimatorMuscleClipTest, AStoredHumanClipBlendsItsLoopByItsLoopPose)
{
    AnimationClip& clip = *CreateObjectFromCode<AnimationClip>();
    clip.SetName("Rise");
    const dizozud::animation::ClipMuscleConstant* constant = StoreMuscleClip(clip, BuildMuscleRise, {MuscleChannelBinding(42)});
    ASSERT_NE(nullptr, constant);
    ASSERT_TRUE(ClipBlendsItsLoop(clip));
    AnimatorGenericBindings bindings;
    bindings.Build({&clip}, TransformOf(*root));
    const int slot = bindings.FindFloatSlot(0, CLASS_Animator, MuscleClipBindingAttribute(MuscleChannelBinding(42)));
    ASSERT_GE(slot, 0);

    for (float time : {0.25f, 0.5f, 0.875f})
    {
        SCOPED_TRACE(time);
        AnimatorValueBuffer own;
        SampleLoopBlended(bindings, time, own);
        const KernelMuscleEvaluation kernel = EvaluateMuscleAlone(*constant, time, m_Allocator);
        const dizozud::human::HumanPose& pose = kernel.pose;
        EXPECT_NEAR(1.25f * time, pose.m_DoFArray[0], 1e-5f);
        EXPECT_NEAR(pose.m_DoFArray[0], own.Slot((size_t)slot)[0], 1e-5f);
    }
}
}

namespace
{
// A stored humanoid clip walking its body forward 0.4 while it turns 60 degrees about y over its
// loop, its left foot goal held out to the side, which blends its loop by a stored loop pose that
// is not its curves' start less their stop: the body's loop step goes sideways and back with a
// turn the other way, the foot's forward and out.
dizozud::animation::ClipMuscleConstant* BuildTurningBody(dizozud::memory::Allocator& allocator)
{
    using namespace dizozud;
    using namespace dizozud::animation;
    const float turnY = std::sin(0.5f * 60.0f * 0.017453292f), turnW = std::cos(0.5f * 60.0f * 0.017453292f);
    // RootT.x, RootT.y, RootT.z, RootQ.y, RootQ.w, LeftFootT.x, LeftFootT.z, LeftFootQ.w.
    const int channels[] = {7, 8, 9, 11, 13, 14, 16, 20};
    const float first[] = {0.0f, 1.0f, 0.0f, 0.0f, 1.0f, -0.1f, 0.05f, 1.0f};
    const float last[] = {0.0f, 1.0f, 0.4f, turnY, turnW, -0.1f, 0.05f, 1.0f};
    constexpr uint32_t kCurves = 8;
    ClipMuscleConstant* constant = muscletest::MakeDenseMuscleClip(
        allocator, kCurves,
        {first[0], first[1], first[2], first[3], first[4], first[5], first[6], first[7], last[0], last[1], last[2], last[3], last[4], last[5],
         last[6], last[7]},
        {ValueDelta{first[0], last[0]}, ValueDelta{first[1], last[1]}, ValueDelta{first[2], last[2]}, ValueDelta{first[3], last[3]},
         ValueDelta{first[4], last[4]}, ValueDelta{first[5], last[5]}, ValueDelta{first[6], last[6]}, ValueDelta{first[7], last[7]}});
    for (uint32_t i = 0; i < kCurves; ++i)
        constant->m_IndexArray[channels[i]] = (int32_t)i;
    const float backY = std::sin(0.5f * -20.0f * 0.017453292f), backW = std::cos(0.5f * -20.0f * 0.017453292f);
    constant->m_DeltaPose.m_RootX.t = math::float4(0.15f, 0.0f, -0.3f, 0.0f);
    constant->m_DeltaPose.m_RootX.q = math::float4(0.0f, backY, 0.0f, backW);
    constant->m_DeltaPose.m_GoalArray[0].m_X.t = math::float4(-0.04f, 0.0f, 0.06f, 0.0f);
    BlendLoopOverOneSecond(*constant);
    return constant;
}

// The loop-blended sample of such a clip (as the clip playable blends a loop) holds the body and
// the foot goal the kernel's muscle clip evaluation alone poses, each channel of them (relative to
// the clip's motion, as the pose is): taken back out of that frame, the foot is composed with the
// stored loop pose's goal weighted by the fraction of the loop, the body stands where its curves
// put it (the evaluation re-expresses the body it read, not the one the loop pose bends).
TEST_F(AnimatorMuscleClipTest, AStoredHumanClipComposesItsLoopPosesTransforms)
{
    AnimationClip& clip = *CreateObjectFromCode<AnimationClip>();
    clip.SetName("Turn");
    std::vector<GenericBinding> bindings;
    for (uint32_t channel : {7u, 8u, 9u, 11u, 13u, 14u, 16u, 20u})
        bindings.push_back(MuscleChannelBinding(channel));
    const dizozud::animation::ClipMuscleConstant* constant = StoreMuscleClip(clip, BuildTurningBody, bindings);
    ASSERT_NE(nullptr, constant);
    ASSERT_TRUE(ClipBlendsItsLoop(clip));
    AnimatorGenericBindings animatorBindings;
    animatorBindings.Build({&clip}, TransformOf(*root));
    // The body's channels, then the left foot's.
    std::vector<int> slots;
    ASSERT_NO_FATAL_FAILURE(MuscleChannelSlots(animatorBindings, 7, 20, slots));

    for (float time : {0.25f, 0.5f, 0.875f})
    {
        SCOPED_TRACE(time);
        AnimatorValueBuffer own;
        SampleLoopBlended(animatorBindings, time, own);
        const KernelMuscleEvaluation kernel = EvaluateMuscleAlone(*constant, time, m_Allocator);
        const dizozud::animation::MotionOutput& motion = kernel.motion;
        const dizozud::human::HumanPose& pose = kernel.pose;
        const math::trsX body = math::mul(motion.m_MotionX, pose.m_RootX);
        const math::trsX foot = math::invMul(pose.m_RootX, pose.m_GoalArray[0].m_X);
        EXPECT_NEAR(0.4f * time, body.t.z, 1e-4f) << "the body the curves give";
        EXPECT_NEAR(-0.1f - 0.04f * time, foot.t.x, 1e-4f) << "the foot moved by the loop pose's goal";
        EXPECT_NEAR(0.05f + 0.06f * time, foot.t.z, 1e-4f) << "the foot moved by the loop pose's goal";
        for (int transform = 0; transform < 2; ++transform)
        {
            const math::trsX& x = transform == 0 ? pose.m_RootX : pose.m_GoalArray[0].m_X;
            const float* actual[7];
            for (int k = 0; k < 7; ++k)
                actual[k] = own.Slot((size_t)slots[(size_t)(7 * transform + k)]);
            const float sign = (*actual[6] < 0.0f) == (x.q.w < 0.0f) ? 1.0f : -1.0f;
            const float expected[7] = {x.t.x, x.t.y, x.t.z, sign * x.q.x, sign * x.q.y, sign * x.q.z, sign * x.q.w};
            for (int k = 0; k < 7; ++k)
                EXPECT_NEAR(expected[k], *actual[k], 1e-4f) << "channel " << 7 + 7 * transform + k;
        }
    }
}
}

namespace
{
// A stored humanoid clip animating only its left foot goal's x (held out at -0.1), whose stored
// loop pose moves that goal up, forward and turns it: along channels the clip has no curve for.
dizozud::animation::ClipMuscleConstant* BuildFootOut(dizozud::memory::Allocator& allocator)
{
    using namespace dizozud;
    using namespace dizozud::animation;
    ClipMuscleConstant* constant = muscletest::MakeDenseMuscleClip(allocator, 1, {-0.1f, -0.1f}, {ValueDelta{-0.1f, -0.1f}});
    constant->m_IndexArray[14] = 0;
    const float turnY = std::sin(0.5f * 20.0f * 0.017453292f), turnW = std::cos(0.5f * 20.0f * 0.017453292f);
    constant->m_DeltaPose.m_GoalArray[0].m_X.t = math::float4(0.02f, 0.01f, 0.06f, 0.0f);
    constant->m_DeltaPose.m_GoalArray[0].m_X.q = math::float4(0.0f, turnY, 0.0f, turnW);
    BlendLoopOverOneSecond(*constant);
    return constant;
}

// The loop correction of a goal reaches every channel of it, those no clip animates too: the
// loop-blended sample holds the whole foot goal the kernel's evaluation alone poses (here in no
// motion and no body of the clip's, so its pose's goal as it stands).
TEST_F(AnimatorMuscleClipTest, AGoalsLoopCorrectionReachesTheChannelsNoClipAnimates)
{
    AnimationClip& clip = *CreateObjectFromCode<AnimationClip>();
    clip.SetName("Foot");
    const dizozud::animation::ClipMuscleConstant* constant = StoreMuscleClip(clip, BuildFootOut, {MuscleChannelBinding(14)});
    ASSERT_NE(nullptr, constant);
    AnimatorGenericBindings bindings;
    bindings.Build({&clip}, TransformOf(*root));
    std::vector<int> slots;
    ASSERT_NO_FATAL_FAILURE(MuscleChannelSlots(bindings, 14, 20, slots));

    for (float time : {0.25f, 0.75f})
    {
        SCOPED_TRACE(time);
        AnimatorValueBuffer own;
        SampleLoopBlended(bindings, time, own);
        const KernelMuscleEvaluation kernel = EvaluateMuscleAlone(*constant, time, m_Allocator);
        const dizozud::human::HumanPose& pose = kernel.pose;
        const math::trsX& foot = pose.m_GoalArray[0].m_X;
        ASSERT_GT(std::fabs(foot.t.z), 0.01f) << "the kernel moves the foot forward";
        const float expected[] = {foot.t.x, foot.t.y, foot.t.z, foot.q.x, foot.q.y, foot.q.z, foot.q.w};
        for (size_t k = 0; k < slots.size(); ++k)
            EXPECT_NEAR(expected[k], own.Slot((size_t)slots[k])[0], 1e-4f) << "channel " << 14 + k;
    }
}
}

// On a generic avatar whose root motion node is the body below the animator, the walk's position
// curves drive the body: with root motion the animator moves by the kernel's delta of each step,
// and the body stands where its curves put it relative to the clip's motion transform then, so it
// moves once, with the animator; not once by root motion and again by its curves.
TEST_F(AnimatorMuscleClipTest, ARootMotionNodeStandsRelativeToTheMotionWhileTheAnimatorMoves)
{
    std::vector<GenericBinding> bindings = MotionChannelBindings();
    bindings.push_back(TransformBinding("Body", VuzerAroved::Animation::kBindTransformPosition));
    AnimationClip& walk = *CreateObjectFromCode<AnimationClip>();
    walk.SetName("Walk");
    ASSERT_NE(nullptr, StoreMuscleClip(walk, BuildMotionWalkWithRootCurves, bindings));
    Derud::GameObject& cart = NewObject("Cart");
    Derud::GameObject& body = NewObject("Body", &TransformOf(cart), false);
    NewObject("Wheel", &TransformOf(body), false);
    Avatar* avatar = AvatarBuilder::BuildGenericAvatarInternal(cart, "Body");
    ASSERT_TRUE(avatar != nullptr && avatar->HasRootMotion());
    Animator& animator = AnimatorOf(cart);
    animator.SetAvatar(avatar);
    ASSERT_TRUE(StartsWalking(animator, walk));

    ExpectedRoot kernel(*walk.GetRuntimeAsset(), m_Allocator, 10, TransformOf(cart));
    ASSERT_TRUE(kernel.Ready());
    for (int step = 1; step <= 5; ++step)
    {
        SCOPED_TRACE(step);
        animator.UpdateWithDelta(0.3f);
        const float time = 0.3f * (float)step;
        const math::trsX motion = kernel.Motion(time).m_MotionX;
        const float* curves = kernel.Curves(time - std::floor(time));
        const Vector3f relative = RelativeToMotion(motion, Vector3f(curves[7], curves[8], curves[9]));
        const Vector3f posed = TransformOf(body).GetLocalPosition();
        EXPECT_NEAR(relative.x, posed.x, 1e-4f);
        EXPECT_NEAR(relative.y, posed.y, 1e-4f);
        EXPECT_NEAR(relative.z, posed.z, 1e-4f);
        EXPECT_GT(Magnitude(TransformOf(cart).GetPosition()), 0.1f) << "the animator walks";
    }
}

namespace
{
using AnimatorMuscleClipClockTest = AnimatorClockTestOf<AnimatorMuscleClipTest>;

// Whatever makes a clip's time run faster (the animator's speed, a speed parameter, the state's
// speed, a script playable's own speed) makes the root walk faster, as far as the clip walks in
// that time: through the player loop's frames, the root stands at every frame exactly where the
// clip played at speed 1 over the same clip time puts it.
TEST_F(AnimatorMuscleClipClockTest, TheRootWalksAsFarAsTheClipWhateverSpeedsItsTime)
{
    AnimationClip& walk = *CreateObjectFromCode<AnimationClip>();
    walk.SetName("Walk");
    ASSERT_NE(nullptr, StoreMuscleClip(walk, BuildMotionWalk, MotionChannelBindings()));
    for (const ClipSpeedCase& c : ClipSpeedCases())
    {
        SCOPED_TRACE(c.name);
        Derud::GameObject& walker = NewObject("Walker");
        Derud::GameObject& reference = NewObject("Reference");
        Animator& animator = AnimatorOf(walker);
        animator.SetApplyRootMotion(true);
        AnimationClipPlayable* played = PlayAtSpeed(animator, walk, c);
        Animator& plain = AnimatorOf(reference);
        plain.SetApplyRootMotion(true);
        plain.SetRuntimeAnimatorController(MakeController("Walker", {}, {{"Base Layer", {{"Walk", 0}}, {}}}, {&walk}));
        ExpectWalksAsFarAsItsClip([&](double seconds) { Frame(seconds); return m_Time->GetDeltaTime(); }, plain, TransformOf(walker),
                                  TransformOf(reference), c.clipSpeed);
        StopPlayingAtSpeed(animator, played);
        DestroyObjectHighLevel(&walker);
        DestroyObjectHighLevel(&reference);
    }
}
}

namespace
{
// A stored clip that holds its curves in its muscle clip alone is human motion by the same rule as
// one that keeps its curve records: an Animator curve naming a muscle makes it so; the motion and
// root channels, which a generic clip moves by, and a parameter curve do not.
TEST_F(AnimatorTest, AStoredClipIsHumanMotionOnlyForAMuscleItsBindingsName)
{
    struct Case
    {
        const char* attribute;
        bool human;
    } cases[] = {{"Spine Front-Back", true}, {"LeftHand.Index.1 Stretched", true}, {"MotionT.x", false},
                 {"RootQ.w", false},         {"Speed", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        AnimationClip& clip = *CreateObjectFromCode<AnimationClip>();
        AnimationClip::FloatCurve record;
        record.classID = CLASS_Animator;
        record.attribute = c.attribute;
        record.curve.AddKey(KeyframeTpl<float>(0.0f, 0.25f));
        record.curve.AddKey(KeyframeTpl<float>(1.0f, 0.75f));
        clip.GetFloatCurves().push_back(record);
        clip.ClipWasModified();
        StoreClip(clip);
        ASSERT_NE(nullptr, clip.GetRuntimeAsset());
        EXPECT_EQ(c.human, clip.IsHumanMotion()) << "with its curve records";
        clip.GetFloatCurves().clear();
        EXPECT_EQ(c.human, clip.IsHumanMotion()) << "with its muscle clip alone";
    }
}
}
