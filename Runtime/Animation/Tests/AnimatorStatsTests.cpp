#include "Runtime/Animation/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Tests/MuscleClipTestSupport.h"
#include "Runtime/BaseClasses/ClassIDs.h"

using namespace animatortest;
using VuzerAroved::Animation::GenericBinding;

namespace
{
class AnimatorStatsTest : public AnimatorTest
{
protected:
    static GenericBinding Binding(int classID, uint32_t attribute, uint8_t customType = 0, uint8_t pptr = 0)
    {
        GenericBinding binding;
        binding.classID = (uint16_t)classID;
        binding.attribute = attribute;
        binding.customType = customType;
        binding.isPPtrCurve = pptr;
        return binding;
    }

    // A muscle clip binding one transform position, rotation, scale and euler rotation, a
    // transform binding of no kind, an object-reference curve, a muscle and a component float;
    // its curves stored as 2 constant, 3 dense and 4 streamed.
    AnimationClip& MeasuredClip()
    {
        AnimationClip& clip = PositionClip("Measured", "Body", {{0.0f, 0.0f}, {1.0f, 1.0f}});
        dizozud::animation::ClipMuscleConstant* muscle = GiveMuscleClip(clip);
        EXPECT_NE(nullptr, muscle);
        std::vector<GenericBinding>& bindings = clip.GetBindingConstant().genericBindings;
        bindings = {Binding(CLASS_Transform, 1), Binding(CLASS_Transform, 2), Binding(CLASS_Transform, 3), Binding(CLASS_Transform, 4),
                    Binding(CLASS_Transform, 7), Binding(CLASS_SpriteRenderer, 0, 23, 1), Binding(CLASS_Animator, 20, 8),
                    Binding(CLASS_Light, 1234)};
        if (muscle != nullptr && !muscle->m_Clip.IsNull())
        {
            muscle->m_Clip->m_ConstantClip.dataSize = 2;
            muscle->m_Clip->m_DenseClip.m_CurveCount = 3;
            muscle->m_Clip->m_StreamedClip.curveCount = 4;
        }
        return clip;
    }
};
}

// Per kind one curve; the total counts a position, scale or euler rotation as three curves and
// a rotation as four, every other binding as one: 3 + 4 + 3 + 3 + 1 + 1 + 1 = 16 (the binding
// of no kind counts nowhere).
TEST_F(AnimatorStatsTest, AClipCountsItsMuscleClipsCurvesByKindAndStorage)
{
    AnimationClip& clip = MeasuredClip();
    AnimationClipStats stats;
    stats.totalCurveCount = 99;   // every field is filled afresh
    clip.GetStats(stats);
    EXPECT_EQ(2048, stats.muscleClipSize);
    EXPECT_EQ(1, stats.positionCurveCount);
    EXPECT_EQ(1, stats.rotationCurveCount);
    EXPECT_EQ(1, stats.eulerCurveCount);
    EXPECT_EQ(1, stats.scaleCurveCount);
    EXPECT_EQ(1, stats.muscleCurveCount);
    EXPECT_EQ(1, stats.genericCurveCount);
    EXPECT_EQ(1, stats.pptrCurveCount);
    EXPECT_EQ(16, stats.totalCurveCount);
    EXPECT_EQ(2, stats.constantCurveCount);
    EXPECT_EQ(3, stats.denseCurveCount);
    EXPECT_EQ(4, stats.streamCurveCount);

    // Without a muscle clip nothing is counted, bindings or not.
    AnimationClip& plain = PositionClip("Plain", "Body", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    plain.GetBindingConstant().genericBindings.push_back(Binding(CLASS_Transform, 1));
    plain.GetStats(stats);
    EXPECT_EQ(0, stats.muscleClipSize);
    EXPECT_EQ(0, stats.positionCurveCount);
    EXPECT_EQ(0, stats.totalCurveCount);
}

TEST_F(AnimatorStatsTest, CombiningAddsFieldByField)
{
    AnimationClipStats a, b;
    a.positionCurveCount = 1;
    a.streamCurveCount = 5;
    b.positionCurveCount = 2;
    b.muscleClipSize = 7;
    a.Combine(b);
    EXPECT_EQ(3, a.positionCurveCount);
    EXPECT_EQ(5, a.streamCurveCount);
    EXPECT_EQ(7, a.muscleClipSize);
}

// The played clips' sums as three lines: 2 of 16 curves constant (12.5%), 3 dense (18.75,
// printed to one place), 4 streamed (25%). A clip without a muscle clip adds to the count only.
TEST_F(AnimatorStatsTest, TheAnimatorReportsItsClipsStatisticsAsText)
{
    Derud::GameObject& root = NewObject("Puppet");
    NewObject("Body", &TransformOf(root), false);
    AnimationClip& measured = MeasuredClip();
    AnimationClip& plain = PositionClip("Plain", "Body", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    Animator& animator = AnimatorOf(root);
    EXPECT_EQ("Not initialized", animator.GetStats());
    animator.SetRuntimeAnimatorController(
        MakeController("Two", {}, {TestLayer{"Base Layer", {{"Measured", 0}, {"Plain", 1}}, {}}}, {&measured, &plain}));
    plain.ClipWasModified();   // its records changed since: it has no muscle clip
    EXPECT_EQ("Clip Count: 2\n"
              "Curves Pos: 1 Quat: 1 Euler: 1 Scale: 1 Muscles: 1 Generic: 1 PPtr: 1\n"
              "Curves Count: 16 Constant: 2 (12.5%) Dense: 3 (18.8%) Stream: 4 (25.0%)\n",
              animator.GetStats());
    EXPECT_EQ(16, animator.GetClipStats().totalCurveCount);
}

// No curves at all: the shares are 0 rather than a division by nothing.
TEST_F(AnimatorStatsTest, AnAnimatorWithoutCurvesReportsZeroShares)
{
    Derud::GameObject& root = NewObject("Puppet");
    AnimationClip& plain = PositionClip("Plain", "Body", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    Animator& animator = AnimatorOf(root);
    animator.SetRuntimeAnimatorController(MakeController("One", {}, {TestLayer{"Base Layer", {{"Plain", 0}}, {}}}, {&plain}));
    plain.ClipWasModified();   // its records changed since: it has no muscle clip
    EXPECT_EQ("Clip Count: 1\n"
              "Curves Pos: 0 Quat: 0 Euler: 0 Scale: 0 Muscles: 0 Generic: 0 PPtr: 0\n"
              "Curves Count: 0 Constant: 0 (0.0%) Dense: 0 (0.0%) Stream: 0 (0.0%)\n",
              animator.GetStats());
}
