// Constant transform curves: slots every clip holds at one value follow the animated ones, and
// the trailing ones that only restate the present pose are dropped from the bindings.
#include <cmath>

#include "Runtime/Animation/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Tests/StoredClipSupport.h"
#include "Runtime/Graphics/TransformUtility.h"

using namespace animatortest;

namespace
{
AnimationClip::Vector3Curve FlatCurve(const char* path, const Vector3f& value)
{
    AnimationClip::Vector3Curve record;
    record.path = path;
    record.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, value));
    record.curve.AddKey(KeyframeTpl<Vector3f>(1.0f, value));
    return record;
}

AnimationClip& ClipOf(std::vector<AnimationClip::Vector3Curve> positions, std::vector<AnimationClip::Vector3Curve> scales)
{
    AnimationClip& clip = *CreateObjectFromCode<AnimationClip>();
    clip.GetPositionCurves() = std::move(positions);
    clip.GetScaleCurves() = std::move(scales);
    clip.ClipWasModified();
    return StoreClip(clip);
}

class AnimatorConstantBindingTest : public AnimatorTest
{
protected:
    // Puppet with Still (at its clip's constant position), Grown (scale as given) and Moving (animated).
    Derud::GameObject& Puppet(const Vector3f& grownScale)
    {
        Derud::GameObject& root = NewObject("Puppet");
        TransformOf(NewObject("Still", &TransformOf(root), false)).SetLocalPosition(Vector3f(2.0f, 0.0f, 0.0f));
        TransformOf(NewObject("Grown", &TransformOf(root), false)).SetLocalScale(grownScale);
        NewObject("Moving", &TransformOf(root), false);
        return root;
    }
};
}

// The present pose decides: a scale of (1, 1, 1) over (1, 1, 1.000005) restates it and goes; over
// (1, 1, 1.00002) it stays, and so does the constant slot before it, though that one restates
// its transform's pose.
TEST_F(AnimatorConstantBindingTest, TrailingConstantsThatRestateThePoseAreDropped)
{
    struct Case
    {
        const char* what;
        float grownZ;
        bool dropConstants;
        size_t transformSlots;
    } cases[] = {
        {"1.000005 is within 0.00001: both constants go", 1.000005f, true, 1},
        {"1.00002 changes the pose: it and the constant before it stay", 1.00002f, true, 3},
        {"without the optimisation every slot stays", 1.000005f, false, 3},
    };
    for (const Case& c : cases)
    {
        Derud::GameObject& root = Puppet(Vector3f(1.0f, 1.0f, c.grownZ));
        AnimationClip::Vector3Curve moving = FlatCurve("Moving", Vector3f(0.0f, 0.0f, 0.0f));
        moving.curve.GetKey(1).value = Vector3f(4.0f, 0.0f, 0.0f);
        LinearTangents(moving.curve);
        AnimationClip& clip = ClipOf({FlatCurve("Still", Vector3f(2.0f, 0.0f, 0.0f)), moving},
                                     {FlatCurve("Grown", Vector3f(1.0f, 1.0f, 1.0f))});
        AnimatorGenericBindings bindings;
        bindings.Build({&clip}, TransformOf(root), c.dropConstants);
        ASSERT_EQ(c.transformSlots, bindings.GetTransformCount()) << c.what;
        // The animated slot comes first and its curve still lands in it.
        const int slot = bindings.FindTransformSlot(AnimatorPathHash("Moving"), kAnimatorBindPosition);
        ASSERT_EQ(0, slot) << c.what;
        AnimatorValueBuffer sampled;
        sampled.Reset(bindings.GetSlotCount());
        bindings.SampleClip(0, 0.5f, sampled);
        EXPECT_FLOAT_EQ(2.0f, sampled.Slot(slot)[0]) << c.what;
        for (size_t s = 0; s < bindings.GetSlotCount(); ++s)
            EXPECT_EQ(1.0f, sampled.weights[s]) << c.what << ": every kept slot is sampled, slot " << s;
    }
}

// Across clips a slot is constant only while every clip holds the same bits; one that differs in
// a component by any amount, or a curve that moves, makes it animated, which is never dropped.
TEST_F(AnimatorConstantBindingTest, ASlotIsConstantOnlyWhenEveryClipHoldsTheSameValue)
{
    struct Case
    {
        const char* what;
        Vector3f second;
        bool secondMoves;
        size_t transformSlots;
    } cases[] = {
        {"the same constant in both clips restates the pose", Vector3f(2.0f, 0.0f, 0.0f), false, 0},
        {"a constant differing in the last bit", Vector3f(2.0f, 0.0f, std::nextafter(0.0f, 1.0f)), false, 1},
        {"flat values with a slope", Vector3f(2.0f, 0.0f, 0.0f), true, 1},
    };
    for (const Case& c : cases)
    {
        Derud::GameObject& root = Puppet(Vector3f(1.0f, 1.0f, 1.0f));
        AnimationClip& first = ClipOf({FlatCurve("Still", Vector3f(2.0f, 0.0f, 0.0f))}, {});
        AnimationClip::Vector3Curve other = FlatCurve("Still", c.second);
        if (c.secondMoves)
            other.curve.GetKey(0).outSlope = Vector3f(1.0f, 0.0f, 0.0f);
        AnimationClip& second = ClipOf({other}, {});
        AnimatorGenericBindings bindings;
        bindings.Build({&first, nullptr, &second}, TransformOf(root), true);
        EXPECT_EQ(c.transformSlots, bindings.GetTransformCount()) << c.what;
    }
}

// Through the animator: a dropped constant leaves its transform as it was while the animated
// curve of the same clip is written.
TEST_F(AnimatorConstantBindingTest, TheAnimatorWritesWhatItKeeps)
{
    Derud::GameObject& root = Puppet(Vector3f(1.0f, 1.0f, 1.000005f));
    AnimationClip::Vector3Curve moving = FlatCurve("Moving", Vector3f(0.0f, 0.0f, 0.0f));
    moving.curve.GetKey(1).value = Vector3f(4.0f, 0.0f, 0.0f);
    LinearTangents(moving.curve);
    AnimationClip& normal = ClipOf({FlatCurve("Still", Vector3f(2.0f, 0.0f, 0.0f)), moving}, {FlatCurve("Grown", Vector3f(1.0f, 1.0f, 1.0f))});
    AnimationClip& pressed = ClipOf({moving}, {});
    Animator& animator = AnimatorOf(root);
    animator.SetRuntimeAnimatorController(ButtonController(normal, pressed));
    animator.UpdateWithDelta(0.25f);
    Transform* grown = FindRelativeTransformWithPath(TransformOf(root), "Grown", false);
    Transform* movingTransform = FindRelativeTransformWithPath(TransformOf(root), "Moving", false);
    ASSERT_NE(nullptr, grown);
    ASSERT_NE(nullptr, movingTransform);
    EXPECT_EQ(1.000005f, grown->GetLocalScale().z) << "the dropped scale is not written";
    EXPECT_FLOAT_EQ(1.0f, movingTransform->GetLocalPosition().x);
}

// The constant slots stand in the order of their kind (positions, rotations, scales), then of
// their path hash, whatever order the clip names them in: which of them trail the last one that
// changes something does not depend on how the clip was put together. Here "Still" (restating
// its pose) comes before "Shifted" (moving its transform), so it stays.
TEST_F(AnimatorConstantBindingTest, ConstantSlotsAreCutInTheOrderOfTheirKindAndPath)
{
    ASSERT_LT(AnimatorPathHash("Still"), AnimatorPathHash("Shifted"));
    for (bool shiftedFirst : {true, false})
    {
        SCOPED_TRACE(shiftedFirst ? "Shifted named first" : "Still named first");
        Derud::GameObject& root = Puppet(Vector3f(1.0f, 1.0f, 1.0f));
        NewObject("Shifted", &TransformOf(root), false);
        AnimationClip::Vector3Curve moving = FlatCurve("Moving", Vector3f(0.0f, 0.0f, 0.0f));
        moving.curve.GetKey(1).value = Vector3f(4.0f, 0.0f, 0.0f);
        LinearTangents(moving.curve);
        AnimationClip::Vector3Curve still = FlatCurve("Still", Vector3f(2.0f, 0.0f, 0.0f));
        AnimationClip::Vector3Curve shifted = FlatCurve("Shifted", Vector3f(5.0f, 0.0f, 0.0f));
        AnimationClip& clip = shiftedFirst ? ClipOf({moving, shifted, still}, {}) : ClipOf({moving, still, shifted}, {});
        AnimatorGenericBindings bindings;
        bindings.Build({&clip}, TransformOf(root), true);
        EXPECT_EQ(3u, bindings.GetTransformCount());
        EXPECT_EQ(1, bindings.FindTransformSlot(AnimatorPathHash("Still"), kAnimatorBindPosition));
        EXPECT_EQ(2, bindings.FindTransformSlot(AnimatorPathHash("Shifted"), kAnimatorBindPosition));
    }
}
