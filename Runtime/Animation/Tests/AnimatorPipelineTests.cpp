#include <cmath>
#include <string>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/Tests/AnimatorClockTestSupport.h"
#include "Runtime/Animation/Tests/StoredClipSupport.h"
#include "Runtime/Director/PlayableController.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/Renderer/Renderer.h"

using namespace animatortest;

namespace
{
// Animators driven by the director's stages as the player loop calls them, on a manual clock.
class AnimatorPipelineTest : public AnimatorClockTest
{
protected:
    void FixedStep()
    {
        DirectorManager& director = GetDirectorManager();
        director.OnFixedAdvanceTime();
        director.ExecuteStage(kDirectorFixedUpdate);
        director.ExecuteStage(kDirectorFixedUpdatePostPhysics);
    }

    // An animator on `name` whose one-state controller plays `clip`.
    Animator& Animated(Derud::GameObject& object, AnimationClip& clip)
    {
        TestLayer layer{"Base Layer", {{"Only", 0, true}}, {}};
        Animator& animator = AnimatorOf(object);
        animator.SetRuntimeAnimatorController(MakeController("One", {}, {layer}, {&clip}));
        return animator;
    }

    // A mixer of the arm's two clips, each holding it at 1 by `clipWeight`: a script graph's mix.
    AnimationMixerPlayable* ArmMix(float clipWeight)
    {
        AnimationMixerPlayable* mixer = DERUD_NEW(AnimationMixerPlayable, kMemDirector)();
        for (const char* name : {"Reach", "Point"})
        {
            AnimationClipPlayable* clip = StoredClipPlayable(&PositionClip(name, "Arm", {{0.0f, 1.0f}, {1.0f, 1.0f}}));
            Playable::Connect(clip, mixer, -1, -1);
            mixer->SetInputWeight(mixer->GetInputCount() - 1, clipWeight);
        }
        return mixer;
    }

    // Where `graph` stands the arm of a puppet (its arm at x = 10, a leg beside) after one frame;
    // the graph is destroyed after.
    float ArmAfterAFrame(AnimationPlayable* graph)
    {
        Derud::GameObject& root = NewObject("Puppet");
        Derud::GameObject& arm = NewObject("Arm", &TransformOf(root), false);
        NewObject("Leg", &TransformOf(root), false);
        TransformOf(arm).SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
        Animator& animator = AnimatorOf(root);
        animator.Play(graph, nullptr);
        Frame(0.25);
        const float x = TransformOf(arm).GetLocalPosition().x;
        animator.Stop();
        animator.SetPlayable(nullptr);
        DestroyAnimationPlayableRecursive(graph);
        DestroyObjectHighLevel(&root);
        return x;
    }

    AnimationClipPlayable* LegKick()
    {
        return StoredClipPlayable(&PositionClip("Kick", "Leg", {{0.0f, 0.0f}, {1.0f, 4.0f}}));
    }
};

float X(Derud::GameObject& object)
{
    return AnimatorTest::TransformOf(object).GetLocalPosition().x;
}

TEST_F(AnimatorPipelineTest, UpdateModesPickTheirStages)
{
    AnimationClip& ramp = PositionClip("Ramp", "Face", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    struct Case
    {
        int mode;
        bool movesInFrames;
        bool movesInFixedSteps;
    };
    const Case cases[] = {{Animator::kFrameUpdate, true, false},
                          {Animator::kUnscaledFrameUpdate, true, false},
                          {Animator::kFixedStepUpdate, false, true}};
    for (const Case& c : cases)
    {
        Derud::GameObject& root = NewObject("Puppet");
        Derud::GameObject& face = NewObject("Face", &TransformOf(root), false);
        TransformOf(face).SetLocalPosition(Vector3f(-1.0f, 0.0f, 0.0f));
        Animator& animator = Animated(root, ramp);
        animator.SetUpdateMode(c.mode);
        Frame(0.25);
        Frame(0.25);
        EXPECT_EQ(c.movesInFrames, X(face) >= 0.0f) << "mode " << c.mode << " in frames";
        const float afterFrames = X(face);
        FixedStep();
        FixedStep();
        EXPECT_EQ(c.movesInFixedSteps, X(face) != afterFrames) << "mode " << c.mode << " in fixed steps";
        DestroyObjectHighLevel(&root);
    }
}

TEST_F(AnimatorPipelineTest, TheDirectorAdvancesTheStateMachinesByTheFrameStep)
{
    AnimationClip& ramp = PositionClip("Ramp", "Face", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    Derud::GameObject& root = NewObject("Puppet");
    Derud::GameObject& face = NewObject("Face", &TransformOf(root), false);
    Animator& animator = Animated(root, ramp);
    Frame(0.25);
    const float first = X(face);
    Frame(0.25);
    EXPECT_NEAR(first + 0.25f, X(face), 1e-4f);
    AnimatorStateInfo info{};
    ASSERT_TRUE(animator.GetAnimatorStateInfo(0, kCurrentState, info));
    EXPECT_NEAR(X(face), info.normalizedTime, 1e-4f);

    animator.SetEnabled(false);
    const float stopped = X(face);
    Frame(0.25);
    EXPECT_EQ(stopped, X(face)) << "a disabled animator is not evaluated by the director";
    animator.UpdateWithDelta(0.25f);
    EXPECT_NEAR(stopped + 0.25f, X(face), 1e-4f);
}

// A controller's state machines send their behaviours' messages while they advance, and a clip
// playable's prepare moves its time: the director prepares either graph on the main thread.
TEST_F(AnimatorPipelineTest, AnAnimationGraphIsPreparedOnTheMainThread)
{
    AnimationClip& ramp = PositionClip("Ramp", "Face", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    Derud::GameObject& root = NewObject("Puppet");
    NewObject("Face", &TransformOf(root), false);
    Animator& animator = Animated(root, ramp);
    Frame(0.25);
    ASSERT_NE(animator.GetController(), nullptr);
    EXPECT_FALSE(animator.GetController()->GetFrameData().multithreadable);

    Derud::GameObject& other = NewObject("Clips");
    NewObject("Face", &TransformOf(other), false);
    Animator& clips = AnimatorOf(other);
    AnimationClipPlayable* leaf = StoredClipPlayable(&ramp);
    clips.Play(leaf, nullptr);
    Frame(0.25);
    ASSERT_NE(clips.GetController(), nullptr);
    EXPECT_FALSE(clips.GetController()->GetFrameData().multithreadable) << "a graph of clips alone";
    clips.Stop();
    clips.SetPlayable(nullptr);
    DestroyAnimationPlayableRecursive(leaf);
    DestroyObjectHighLevel(&other);
    DestroyObjectHighLevel(&root);
}

// Both animators bind "Inner/Face"; whatever order they were made in, the inner one writes last.
TEST_F(AnimatorPipelineTest, NestedAnimatorsWriteOutermostFirst)
{
    AnimationClip& outerClip = PositionClip("Outer", "Inner/Face", {{0.0f, 5.0f}, {1.0f, 5.0f}});
    AnimationClip& innerClip = PositionClip("Inner", "Face", {{0.0f, 7.0f}, {1.0f, 7.0f}});
    for (bool innerFirst : {true, false})
    {
        Derud::GameObject& outer = NewObject("Outer");
        Derud::GameObject& inner = NewObject("Inner", &TransformOf(outer));
        Derud::GameObject& face = NewObject("Face", &TransformOf(inner), false);
        if (innerFirst)
            Animated(inner, innerClip);
        Animated(outer, outerClip);
        if (!innerFirst)
            Animated(inner, innerClip);
        Frame(0.1);
        EXPECT_EQ(7.0f, X(face)) << (innerFirst ? "inner made first" : "outer made first");
        EXPECT_EQ(1, AnimatorOf(inner).GetNestingDepth());
        EXPECT_EQ(0, AnimatorOf(outer).GetNestingDepth());
        DestroyObjectHighLevel(&outer);
    }
}

TEST_F(AnimatorPipelineTest, ADestroyedTargetStopsBeingWrittenAndTheOthersContinue)
{
    AnimationClip& clip = PositionClip("Two", "Face", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AnimationClip::Vector3Curve other = clip.GetPositionCurves()[0];
    other.path = "Other";
    clip.GetPositionCurves().push_back(other);
    clip.ClipWasModified();
    Derud::GameObject& root = NewObject("Puppet");
    Derud::GameObject& face = NewObject("Face", &TransformOf(root), false);
    Derud::GameObject& gone = NewObject("Other", &TransformOf(root), false);
    Animated(root, clip);
    Frame(0.25);
    DestroyObjectHighLevel(&gone);
    Frame(0.25);
    EXPECT_GT(X(face), 0.0f);
}

// The evaluation leaves its values in the avatar output, and the write step writes the bound
// objects from there: what stands in the output when the writing stage comes is what the arm
// takes. A value no playing clip reaches (the leg, animated only by the state not playing)
// holds its default, and its mask entry, as the kernel's masks, marks it unset.
TEST_F(AnimatorPipelineTest, TheWriteStepWritesTheValuesTheAvatarOutputHolds)
{
    Derud::GameObject& root = NewObject("Puppet");
    Derud::GameObject& arm = NewObject("Arm", &TransformOf(root), false);
    Derud::GameObject& leg = NewObject("Leg", &TransformOf(root), false);
    TransformOf(leg).SetLocalPosition(Vector3f(7.0f, 0.0f, 0.0f));
    AnimationClip& reach = PositionClip("Reach", "Arm", {{0.0f, 0.0f}, {1.0f, 4.0f}});
    AnimationClip& kick = PositionClip("Kick", "Leg", {{0.0f, 0.0f}, {1.0f, 4.0f}});
    TestLayer layer{"Base Layer", {{"Reach", 0, true}, {"Kick", 1, true}}, {}};
    Animator& animator = AnimatorOf(root);
    animator.SetRuntimeAnimatorController(MakeController("Two", {}, {layer}, {&reach, &kick}));
    Frame(0.25);
    const dizozud::animation::AvatarOutput* output = animator.GetAvatarOutput();
    ASSERT_NE(nullptr, output);
    ASSERT_NE(nullptr, output->m_DynamicValues);
    ASSERT_NE(nullptr, output->m_DynamicValuesMask);
    const dizozud::ValueArray& values = *output->m_DynamicValues;
    ASSERT_EQ(2u, values.m_PositionCount);
    // Positions in binding order, the written arm and the leg at its default in either order.
    const int armIndex = values.m_PositionValues[0].x == 7.0f ? 1 : 0;
    const int legIndex = 1 - armIndex;
    EXPECT_FLOAT_EQ(X(arm), values.m_PositionValues[armIndex].x);
    EXPECT_GT(X(arm), 0.0f);
    EXPECT_FLOAT_EQ(7.0f, values.m_PositionValues[legIndex].x);
    EXPECT_TRUE(output->m_DynamicValuesMask->m_PositionValues[armIndex]);
    EXPECT_FALSE(output->m_DynamicValuesMask->m_PositionValues[legIndex]);

    m_Clock.Advance(0.25);
    m_Time->Update();
    DirectorManager& director = GetDirectorManager();
    director.OnAdvanceTime();
    director.ExecuteStage(kDirectorUpdateAnimationBegin);
    const float evaluated = values.m_PositionValues[armIndex].x;
    EXPECT_GT(evaluated, X(arm)) << "evaluated, not yet written";
    // Standing in for whatever else fills the output between the stages.
    const_cast<dizozud::ValueArray&>(values).m_PositionValues[armIndex].x = 3.5f;
    director.ExecuteStage(kDirectorUpdateAnimationEnd);
    EXPECT_FLOAT_EQ(3.5f, X(arm));
    EXPECT_FLOAT_EQ(7.0f, X(leg));
    DestroyObjectHighLevel(&root);
}

// With root motion the root's own curves of a walking clip move it by what they changed; without,
// they set it.
TEST_F(AnimatorPipelineTest, RootCurvesSetOrMoveTheRoot)
{
    AnimationClip& walk = WalkingClip(PositionClip("Walk", "", {{0.0f, 0.0f}, {1.0f, 1.0f}}));
    for (bool rootMotion : {false, true})
    {
        Derud::GameObject& root = NewObject("Walker");
        TransformOf(root).SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
        Animator& animator = Animated(root, walk);
        animator.SetApplyRootMotion(rootMotion);
        AnimatorStateInfo first{}, last{};
        Frame(0.25);
        animator.GetAnimatorStateInfo(0, kCurrentState, first);
        Frame(0.25);
        Frame(0.25);
        animator.GetAnimatorStateInfo(0, kCurrentState, last);
        const float expected = rootMotion ? 10.0f + (last.normalizedTime - first.normalizedTime) : last.normalizedTime;
        EXPECT_NEAR(expected, X(root), 1e-4f) << (rootMotion ? "root motion" : "root curves");
        DestroyObjectHighLevel(&root);
    }
}

// The root's scale curve scales it with or without root motion: root motion moves only its
// position and rotation (scale 1 to 3 over the one-second state: 1 + 2 x its normalised time).
TEST_F(AnimatorPipelineTest, RootMotionLeavesTheRootsScaleToItsCurve)
{
    AnimationClip& grow = PositionClip("Grow", "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AnimationClip::Vector3Curve scale;
    scale.path = "";
    scale.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(1.0f, 1.0f, 1.0f)));
    scale.curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(3.0f, 3.0f, 3.0f)));
    LinearTangents(scale.curve);
    grow.GetScaleCurves().push_back(scale);
    grow.ClipWasModified();
    for (bool rootMotion : {false, true})
    {
        SCOPED_TRACE(rootMotion ? "root motion" : "root curves");
        Derud::GameObject& root = NewObject("Grower");
        Animator& animator = Animated(root, grow);
        animator.SetApplyRootMotion(rootMotion);
        for (int frame = 0; frame < 3; ++frame)
        {
            Frame(0.25);
            AnimatorStateInfo info{};
            ASSERT_TRUE(animator.GetAnimatorStateInfo(0, kCurrentState, info));
            ASSERT_GT(info.normalizedTime, 0.0f);
            ASSERT_LT(info.normalizedTime, 1.0f);
            const float expected = 1.0f + 2.0f * info.normalizedTime;
            EXPECT_NEAR(expected, TransformOf(root).GetLocalScale().x, 1e-4f) << frame;
            EXPECT_NEAR(expected, TransformOf(root).GetLocalScale().y, 1e-4f) << frame;
        }
        DestroyObjectHighLevel(&root);
    }
}

// An interface hierarchy (rect transforms) is written only where a value changes: evaluating the
// same time again leaves the animated transform untouched, not marked as changed; a hierarchy of
// plain transforms is written and marked every time.
TEST_F(AnimatorPipelineTest, AnInterfaceHierarchyIsMarkedChangedOnlyWhereAValueChanged)
{
    AnimationClip& slide = PositionClip("Slide", "Face", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    for (const char* kind : {"Transform", "RectTransform"})
    {
        SCOPED_TRACE(kind);
        Derud::GameObject& root = CreateGameObject("Panel", kind, "Animator", nullptr);
        Derud::GameObject& face = CreateGameObject("Face", kind, nullptr);
        Transform& moved = TransformOf(face);
        moved.SetParent(&TransformOf(root));
        Animator& animator = Animated(root, slide);
        ASSERT_TRUE(animator.Prepare());
        animator.UpdateWithDelta(0.0f);
        animator.UpdateWithDelta(0.25f);
        ASSERT_NEAR(0.25f, moved.GetLocalPosition().x, 1e-5f);
        moved.SetHasChanged(false);
        animator.UpdateWithDelta(0.0f);
        EXPECT_NEAR(0.25f, moved.GetLocalPosition().x, 1e-5f);
        EXPECT_EQ(std::string(kind) == "Transform", moved.GetHasChanged()) << "the same value written again";
        moved.SetHasChanged(false);
        animator.UpdateWithDelta(0.25f);
        EXPECT_NEAR(0.5f, moved.GetLocalPosition().x, 1e-5f);
        EXPECT_TRUE(moved.GetHasChanged());
        DestroyObjectHighLevel(&root);
    }
}

// Curves on an interface element's layout: the anchored position moves the element where its
// layout says, and a size curve, which leaves the pivot in place, still leaves the element's
// position marked as changed for the next notification of its transform.
TEST_F(AnimatorPipelineTest, ALayoutCurveMarksTheInterfaceElementsPositionChanged)
{
    for (const char* attribute : {"m_AnchoredPosition.x", "m_SizeDelta.x"})
    {
        SCOPED_TRACE(attribute);
        AnimationClip& slide = PositionClip(attribute, "Unused", {{0.0f, 0.0f}, {1.0f, 0.0f}});
        AnimationClip::FloatCurve record;
        record.path = "Face";
        record.attribute = attribute;
        record.classID = CLASS_RectTransform;
        record.curve.AddKey(KeyframeTpl<float>(0.0f, 0.0f));
        record.curve.AddKey(KeyframeTpl<float>(1.0f, 4.0f));
        LinearTangents(record.curve);
        slide.GetFloatCurves().push_back(record);
        slide.ClipWasModified();
        Derud::GameObject& root = CreateGameObject("Panel", "RectTransform", "Animator", nullptr);
        Derud::GameObject& face = CreateGameObject("Face", "RectTransform", nullptr);
        UI::RectTransform& moved = static_cast<UI::RectTransform&>(TransformOf(face));
        moved.SetParent(&TransformOf(root));
        Animator& animator = Animated(root, slide);
        ASSERT_TRUE(animator.Prepare());
        animator.UpdateWithDelta(0.0f);
        animator.UpdateWithDelta(0.25f);
        const bool anchored = std::string(attribute) == "m_AnchoredPosition.x";
        EXPECT_NEAR(anchored ? 1.0f : 0.0f, moved.GetAnchoredPosition().x, 1e-5f);
        EXPECT_NEAR(anchored ? 100.0f : 1.0f, moved.GetSizeDelta().x, 1e-5f);
        EXPECT_NEAR(anchored ? 1.0f : 0.0f, moved.GetLocalPosition().x, 1e-5f);
        if (!anchored)
            EXPECT_NE(0, moved.GetPendingChangeBits() & Transform::kPositionChanged);
        DestroyObjectHighLevel(&root);
    }
}

// Root motion on an interface hierarchy: a root that does not move this frame is not written,
// so no change is sent for it; a moving one is placed with its rotation whole. Plain transforms
// are placed every frame.
TEST_F(AnimatorPipelineTest, RootMotionOfAStillInterfaceRootSendsNoChange)
{
    struct Case
    {
        const char* kind;
        bool moving;
        bool changed;
    };
    const Case cases[] = {{"RectTransform", false, false}, {"RectTransform", true, true}, {"Transform", false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.kind) + (c.moving ? " moving" : " still"));
        // The root held at 2 (a curve the present pose does not restate), or walking 0 to 1; the
        // face slides beside it.
        AnimationClip& clip = PositionClip("Root", "", {{0.0f, c.moving ? 0.0f : 2.0f}, {1.0f, c.moving ? 1.0f : 2.0f}});
        AnimationClip::Vector3Curve slide;
        slide.path = "Face";
        slide.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
        slide.curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(1.0f, 0.0f, 0.0f)));
        LinearTangents(slide.curve);
        clip.GetPositionCurves().push_back(slide);
        clip.ClipWasModified();
        WalkingClip(clip);
        Derud::GameObject& parent = CreateGameObject("Canvas", c.kind, nullptr);
        TransformOf(parent).SetRotation(Quaternionf(0.0f, 0.38268343f, 0.0f, 0.92387953f));
        Derud::GameObject& root = CreateGameObject("Panel", c.kind, "Animator", nullptr);
        TransformOf(root).SetParent(&TransformOf(parent));
        TransformOf(CreateGameObject("Face", c.kind, nullptr)).SetParent(&TransformOf(root));
        Animator& animator = Animated(root, clip);
        animator.SetApplyRootMotion(true);
        Frame(0.1);
        Frame(0.1);
        for (int frame = 0; frame < 3; ++frame)
        {
            Transform& placed = TransformOf(root);
            placed.SetHasChanged(false);
            const Vector3f before = placed.GetPosition();
            Frame(0.1);
            EXPECT_EQ(c.changed, placed.GetHasChanged()) << frame;
            if (c.moving)
                EXPECT_GT(Magnitude(placed.GetPosition() - before), 0.05f) << frame;
            const Quaternionf q = placed.GetLocalRotation();
            EXPECT_NEAR(1.0f, std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w), 1e-6f) << frame;
        }
        DestroyObjectHighLevel(&parent);
    }
}

// Out of view, mode 1 still evaluates but writes nothing and mode 2 skips the evaluation too, once
// it has written a step; coming into view writes the present pose at once.
TEST_F(AnimatorPipelineTest, CullingModesSkipWorkWhileNoRendererIsVisible)
{
    AnimationClip& ramp = PositionClip("Ramp", "Face", {{0.0f, 0.0f}, {10.0f, 10.0f}});
    for (int mode : {Animator::kCullWriting, Animator::kCullEvaluation})
    {
        SCOPED_TRACE(mode);
        Derud::GameObject& root = NewObject("Puppet");
        Derud::GameObject& face = NewObject("Face", &TransformOf(root), false);
        AddComponents(face, "MeshRenderer", nullptr);
        Renderer& renderer = *face.QueryComponent<Renderer>();
        TransformOf(face).SetLocalPosition(Vector3f(-1.0f, 0.0f, 0.0f));
        Animator& animator = Animated(root, ramp);
        animator.SetCullingMode(mode);
        EXPECT_TRUE(animator.IsVisible()) << "watching renderers keeps the flag until one reports";
        renderer.RendererBecameVisible();
        renderer.RendererBecameInvisible();
        EXPECT_FALSE(animator.IsVisible());
        Frame(0.25);
        Frame(0.25);
        EXPECT_EQ(-1.0f, X(face)) << "nothing is written out of view";
        AnimatorStateInfo info{};
        ASSERT_TRUE(animator.GetAnimatorStateInfo(0, kCurrentState, info));
        EXPECT_GT(info.normalizedTime, 0.0f) << "the state machine goes on";

        renderer.RendererBecameVisible();
        EXPECT_TRUE(animator.IsVisible());
        const float before = info.normalizedTime;
        ASSERT_TRUE(animator.GetAnimatorStateInfo(0, kCurrentState, info));
        // Never written before, the animator catches up by the frame's step of 0.25 s in either
        // mode: its state moves by that step of the 10 s clip, the written pose with it.
        EXPECT_NEAR(before + 0.025f, info.normalizedTime, 1e-5f);
        EXPECT_NEAR(10.0f * info.normalizedTime, X(face), 1e-4f) << "the present pose, at once";
        Frame(0.25);
        ASSERT_TRUE(animator.GetAnimatorStateInfo(0, kCurrentState, info));
        EXPECT_NEAR(10.0f * info.normalizedTime, X(face), 1e-4f);
        renderer.RendererBecameInvisible();
        EXPECT_FALSE(animator.IsVisible());
        DestroyObjectHighLevel(&root);
    }
}
}

// A script's update is forced past a disabled animator, not past culling: out of view, mode 1
// moves the state machine on but writes nothing, and mode 2, once it has written a step, does
// neither.
TEST_F(AnimatorPipelineTest, AScriptUpdateKeepsToTheCullingMode)
{
    AnimationClip& ramp = PositionClip("Ramp", "Face", {{0.0f, 0.0f}, {10.0f, 10.0f}});
    struct Case
    {
        int mode;
        bool advances;
        bool writes;
    };
    const Case cases[] = {{Animator::kNoCulling, true, true}, {Animator::kCullWriting, true, false}, {Animator::kCullEvaluation, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        Derud::GameObject& root = NewObject("Puppet");
        Derud::GameObject& face = NewObject("Face", &TransformOf(root), false);
        AddComponents(face, "MeshRenderer", nullptr);
        Renderer& renderer = *face.QueryComponent<Renderer>();
        Animator& animator = Animated(root, ramp);
        animator.SetCullingMode(c.mode);
        animator.SetEnabled(false);
        renderer.RendererBecameVisible();
        animator.UpdateWithDelta(0.0f);
        animator.UpdateWithDelta(1.0f);
        ASSERT_NEAR(1.0f, X(face), 1e-4f) << "in view every mode plays";

        renderer.RendererBecameInvisible();
        animator.UpdateWithDelta(1.0f);
        AnimatorStateInfo info{};
        ASSERT_TRUE(animator.GetAnimatorStateInfo(0, kCurrentState, info));
        EXPECT_NEAR(c.advances ? 0.2f : 0.1f, info.normalizedTime, 1e-5f);
        EXPECT_NEAR(c.writes ? 2.0f : 1.0f, X(face), 1e-4f);
        DestroyObjectHighLevel(&root);
    }
}

// At quit and in the next scene load's unused-asset sweep one pass deletes objects by id, and a
// game object may go before its animator. The animator's clean-up then finds no game object
// through its instance id and reads nothing of the deleted one (under AddressSanitizer, the use
// after free that ended such a quit); it stops, and the director plays nothing of it after.
TEST_F(AnimatorPipelineTest, AnAnimatorDeletedAfterItsGameObjectInOnePassReadsNothingOfIt)
{
    AnimationClip& ramp = PositionClip("Ramp", "Face", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    Derud::GameObject& root = NewObject("Puppet");
    Derud::GameObject& face = NewObject("Face", &TransformOf(root), false);
    Animator& animator = Animated(root, ramp);
    Transform& rootTransform = TransformOf(root);
    Frame(0.25);
    ASSERT_EQ(&root, animator.GetLiveGameObjectPtr());
    ASSERT_GT(X(face), 0.0f) << "the animator played before the pass";

    // Out of the pass: only the puppet's own objects go.
    TransformOf(face).SetParent(nullptr);
    const int faceID = face.GetInstanceID();
    delete_object_internal_step1(&root);
    EXPECT_EQ(nullptr, animator.GetLiveGameObjectPtr()) << "a game object whose destruction began is not live";
    delete_object_internal_step2(&root);
    delete_object_internal(&animator);
    delete_object_internal(&rootTransform);
    ASSERT_NE(nullptr, Object::IDToPointer(faceID));
    const float before = X(face);
    Frame(0.25);
    EXPECT_EQ(before, X(face)) << "the deleted animator still wrote";
    DestroyObjectHighLevel(&face);
}

// A script's graph that gains a clip is bound again: the transforms go back to their pose of when
// they were bound first, so what the weights leave uncovered is still that pose and not the last
// evaluated one. The arm's clip holds half of the weight: the arm stands at half the clip's value.
TEST_F(AnimatorPipelineTest, AGraphThatGainsAClipMixesItsGapsWithThePoseOfBeforeItPlayed)
{
    Derud::GameObject& root = NewObject("Puppet");
    Derud::GameObject& arm = NewObject("Arm", &TransformOf(root), false);
    Derud::GameObject& leg = NewObject("Leg", &TransformOf(root), false);
    TransformOf(arm).SetLocalPosition(Vector3f(0.0f, 1.0f, 0.0f));
    AnimationClipPlayable* reach = StoredClipPlayable(&PositionClip("Reach", "Arm", {{0.0f, 0.0f}, {1.0f, 4.0f}}));
    AnimationMixerPlayable* mixer = DERUD_NEW(AnimationMixerPlayable, kMemDirector)();
    Playable::Connect(reach, mixer, -1, -1);
    mixer->SetInputWeight(0, 0.5f);
    Animator& animator = AnimatorOf(root);
    animator.Play(mixer, nullptr);
    Frame(0.25);
    const float first = 4.0f * (float)reach->GetTime();
    ASSERT_GT(first, 0.0f);
    EXPECT_NEAR(0.5f * first, X(arm), 1e-5f);

    AnimationClipPlayable* kick = StoredClipPlayable(&PositionClip("Kick", "Leg", {{0.0f, 0.0f}, {1.0f, 4.0f}}));
    Playable::Connect(kick, mixer, -1, -1);
    mixer->SetInputWeight(1, 0.5f);
    Frame(0.25);
    const float second = 4.0f * (float)reach->GetTime();
    ASSERT_GT(second, first);
    EXPECT_NEAR(0.5f * second, X(arm), 1e-5f) << "the gap takes the arm's first pose (0), not the evaluated " << 0.5f * first;
    EXPECT_NEAR(0.5f, TransformOf(arm).GetLocalPosition().y, 1e-6f) << "half of the arm's first height";
    EXPECT_NEAR(0.5f * 4.0f * (float)kick->GetTime(), X(leg), 1e-5f);
    animator.Stop();
    animator.SetPlayable(nullptr);
    DestroyAnimationPlayableRecursive(mixer);
}

// Root motion's place is kept across the rebinding: the walker does not go back to where it was
// bound, and the first evaluation of the new bindings moves it by nothing.
TEST_F(AnimatorPipelineTest, ARebindingLeavesTheRootWhereRootMotionPutIt)
{
    Derud::GameObject& root = NewObject("Walker");
    NewObject("Arm", &TransformOf(root), false);
    AnimationClipPlayable* walk = StoredClipPlayable(&WalkingClip(PositionClip("Walk", "", {{0.0f, 0.0f}, {1.0f, 2.0f}})));
    AnimationMixerPlayable* mixer = DERUD_NEW(AnimationMixerPlayable, kMemDirector)();
    Playable::Connect(walk, mixer, -1, -1);
    mixer->SetInputWeight(0, 1.0f);
    Animator& animator = AnimatorOf(root);
    animator.SetApplyRootMotion(true);
    animator.Play(mixer, nullptr);
    Frame(0.25);
    Frame(0.25);
    const float walked = X(root);
    ASSERT_GT(walked, 0.0f);
    AnimationClipPlayable* reach = StoredClipPlayable(&PositionClip("Reach", "Arm", {{0.0f, 0.0f}, {1.0f, 4.0f}}));
    Playable::Connect(reach, mixer, -1, -1);
    Frame(0.25);
    EXPECT_EQ(walked, X(root));
    animator.Stop();
    animator.SetPlayable(nullptr);
    DestroyAnimationPlayableRecursive(mixer);
}

// A graph a script plays has no step of its own when its animator comes into view (its frame's
// step was taken by its stages already): the walker stands where it was last evaluated until the
// next frame evaluates it.
TEST_F(AnimatorPipelineTest, AScriptGraphComingIntoViewWaitsForTheNextFrameToEvaluate)
{
    AnimationClip& walk = WalkingClip(PositionClip("Walk", "", {{0.0f, 0.0f}, {10.0f, 20.0f}}));
    Derud::GameObject& root = NewObject("Walker");
    Derud::GameObject& face = NewObject("Face", &TransformOf(root), false);
    AddComponents(face, "MeshRenderer", nullptr);
    Renderer& renderer = *face.QueryComponent<Renderer>();
    AnimationClipPlayable* playable = StoredClipPlayable(&walk);
    Animator& animator = AnimatorOf(root);
    animator.SetApplyRootMotion(true);
    animator.SetCullingMode(Animator::kCullEvaluation);
    animator.Play(playable, nullptr);
    Frame(0.25);
    Frame(0.25);
    const float walked = X(root);
    ASSERT_GT(walked, 0.0f) << "the walker walks in view";
    renderer.RendererBecameVisible();
    renderer.RendererBecameInvisible();
    Frame(0.25);
    EXPECT_EQ(walked, X(root)) << "out of view nothing is evaluated";

    renderer.RendererBecameVisible();
    EXPECT_EQ(walked, X(root)) << "coming into view evaluates nothing with a step of before";
    Frame(0.25);
    // The clip's time went on out of view: the next frame's evaluation moves the walker by the
    // clip's motion of that frame's own step (from its previous time to its time), not over the
    // frame out of view that was never evaluated.
    EXPECT_NEAR(walked + 0.5f, X(root), 1e-4f) << "the next frame walks it by its own step";
    animator.Stop();
    animator.SetPlayable(nullptr);
    DestroyAnimationPlayableRecursive(playable);
    DestroyObjectHighLevel(&root);
}

// A script may destroy the clip its graph plays: the animator learns of it before the next
// frame evaluates, plays nothing for the clip from then on and leaves the arm where it stood.
TEST_F(AnimatorPipelineTest, AScriptGraphWhoseClipIsDestroyedPlaysNothingOfIt)
{
    Derud::GameObject& root = NewObject("Puppet");
    Derud::GameObject& arm = NewObject("Arm", &TransformOf(root), false);
    Derud::GameObject& leg = NewObject("Leg", &TransformOf(root), false);
    AnimationClip& reachClip = PositionClip("Reach", "Arm", {{0.0f, 0.0f}, {1.0f, 4.0f}});
    AnimationClipPlayable* reach = StoredClipPlayable(&reachClip);
    AnimationClipPlayable* kick = StoredClipPlayable(&PositionClip("Kick", "Leg", {{0.0f, 0.0f}, {1.0f, 4.0f}}));
    AnimationMixerPlayable* mixer = DERUD_NEW(AnimationMixerPlayable, kMemDirector)();
    Playable::Connect(reach, mixer, -1, -1);
    Playable::Connect(kick, mixer, -1, -1);
    mixer->SetInputWeight(0, 1.0f);
    mixer->SetInputWeight(1, 1.0f);
    Animator& animator = AnimatorOf(root);
    animator.Play(mixer, nullptr);
    Frame(0.25);
    const float reached = X(arm);
    ASSERT_GT(reached, 0.0f);

    DestroySingleObject(&reachClip);
    EXPECT_EQ(nullptr, reach->GetAsset()) << "the playable no longer names the destroyed clip";
    Frame(0.25);
    Frame(0.25);
    EXPECT_EQ(reached, X(arm)) << "nothing plays the arm once its clip is gone";
    EXPECT_NEAR(4.0f * (float)kick->GetTime(), X(leg), 1e-5f) << "the other clip plays on";
    animator.Stop();
    animator.SetPlayable(nullptr);
    DestroyAnimationPlayableRecursive(mixer);
}

// A clip whose curves are edited while an animator plays it through a controller tells the
// animator before its muscle clip goes: from the next frame the animator plays the edited
// curves, compiled again as the content build does, and an emptied clip plays nothing.
TEST_F(AnimatorPipelineTest, AClipEditedWhilePlayedPlaysItsEditedCurves)
{
    Derud::GameObject& root = NewObject("Puppet");
    Derud::GameObject& face = NewObject("Face", &TransformOf(root), false);
    Derud::GameObject& arm = NewObject("Arm", &TransformOf(root), false);
    AnimationClip& clip = PositionClip("Ramp", "Face", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    Animator& animator = Animated(root, clip);
    Frame(0.25);
    ASSERT_GT(X(face), 0.0f);

    // The face's curve gives way to one of the arm.
    clip.GetPositionCurves() = PositionClip("Reach", "Arm", {{0.0f, 2.0f}, {1.0f, 6.0f}}).GetPositionCurves();
    clip.ClipWasModified();
    StoreClip(clip);
    const float faced = X(face);
    Frame(0.25);
    Frame(0.25);
    EXPECT_GE(X(arm), 2.0f) << "the arm plays the edited curve";
    EXPECT_LE(X(arm), 6.0f);
    EXPECT_EQ(faced, X(face)) << "nothing plays the face any more";

    const float reached = X(arm);
    clip.ClearCurves();
    Frame(0.25);
    EXPECT_EQ(reached, X(arm)) << "an emptied clip plays nothing";
    EXPECT_EQ(faced, X(face));
    DestroyObjectHighLevel(&root);
}

// An override controller's clip may be destroyed while an animator plays it: the controller hears
// of it and tells the animator, which plays the base's clip in its place from the next frame on.
TEST_F(AnimatorPipelineTest, AnOverrideClipDestroyedWhilePlayedGivesWayToTheBasesClip)
{
    Derud::GameObject& root = NewObject("Puppet");
    Derud::GameObject& face = NewObject("Face", &TransformOf(root), false);
    AnimationClip& walk = PositionClip("Walk", "Face", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AnimationClip& run = PositionClip("Run", "Face", {{0.0f, 10.0f}, {1.0f, 14.0f}});
    TestLayer layer{"Base Layer", {{"Only", 0, true}}, {}};
    AnimatorController* base = MakeController("One", {}, {layer}, {&walk});
    AnimatorOverrideController& over = *CreateObjectFromCode<AnimatorOverrideController>();
    ASSERT_TRUE(over.SetAnimatorController(PPtr<RuntimeAnimatorController>(base)));
    over.SetClip("Walk", PPtr<AnimationClip>(&StoreClip(run)));
    ASSERT_NE(nullptr, over.GetAnimationSetBindings());
    Animator& animator = AnimatorOf(root);
    animator.SetRuntimeAnimatorController(&over);
    Frame(0.25);
    ASSERT_GE(X(face), 10.0f) << "the override plays";

    DestroySingleObject(&run);
    Frame(0.25);
    Frame(0.25);
    AnimatorStateInfo info{};
    ASSERT_TRUE(animator.GetAnimatorStateInfo(0, kCurrentState, info));
    EXPECT_LT(X(face), 1.0f + 1e-5f) << "the base's walk plays in its place";
    EXPECT_GT(X(face), 0.0f);
    DestroyObjectHighLevel(&root);
}

// A clip playable that a graph reaches by two roads is one clip at one time: each frame moves it
// by the frame's step once, through the director's frames and through the script's updates alike.
TEST_F(AnimatorPipelineTest, AClipPlayableReachedTwiceAdvancesOncePerFrame)
{
    Derud::GameObject& root = NewObject("Puppet");
    Derud::GameObject& arm = NewObject("Arm", &TransformOf(root), false);
    AnimationClipPlayable* reach = StoredClipPlayable(&PositionClip("Reach", "Arm", {{0.0f, 0.0f}, {1.0f, 4.0f}}));
    AnimationMixerPlayable* mixer = DERUD_NEW(AnimationMixerPlayable, kMemDirector)();
    Playable::Connect(reach, mixer, -1, -1);
    Playable::Connect(reach, mixer, -1, -1);
    mixer->SetInputWeight(0, 0.5f);
    mixer->SetInputWeight(1, 0.5f);
    Animator& animator = AnimatorOf(root);
    animator.Play(mixer, nullptr);
    Frame(0.25);
    const double first = reach->GetTime();
    Frame(0.25);
    EXPECT_NEAR(first + 0.25, reach->GetTime(), 1e-6) << "a frame of 0.25 s";
    EXPECT_NEAR(4.0f * (float)reach->GetTime(), X(arm), 1e-5f);
    const double framed = reach->GetTime();
    animator.UpdateWithDelta(0.125f);
    animator.UpdateWithDelta(0.125f);
    EXPECT_NEAR(framed + 0.25, reach->GetTime(), 1e-6) << "two script updates of 0.125 s";
    EXPECT_NEAR(4.0f * (float)reach->GetTime(), X(arm), 1e-5f);
    animator.Stop();
    animator.SetPlayable(nullptr);
    Playable::Disconnect(mixer, 1);
    DestroyAnimationPlayableRecursive(mixer);
}

// An animator that culls its evaluation out of view evaluates until it has written a step of time:
// a first frame without time leaves it evaluating, so a walker out of view from the start walks on
// (root motion is part of the evaluation) until it is seen.
TEST_F(AnimatorPipelineTest, AnAnimatorOutOfViewEvaluatesUntilItWroteAStepOfTime)
{
    AnimationClip& walk = WalkingClip(PositionClip("Walk", "", {{0.0f, 0.0f}, {1.0f, 2.0f}}));
    Derud::GameObject& root = NewObject("Walker");
    Derud::GameObject& face = NewObject("Face", &TransformOf(root), false);
    AddComponents(face, "MeshRenderer", nullptr);
    Renderer& renderer = *face.QueryComponent<Renderer>();
    Animator& animator = Animated(root, walk);
    animator.SetApplyRootMotion(true);
    animator.SetCullingMode(Animator::kCullEvaluation);
    renderer.RendererBecameVisible();
    renderer.RendererBecameInvisible();
    ASSERT_FALSE(animator.IsVisible());
    Frame(0.0);
    Frame(0.25);
    const float walked = X(root);
    EXPECT_GT(walked, 0.0f) << "the first step of time is evaluated out of view";
    Frame(0.25);
    EXPECT_GT(X(root), walked) << "nothing was written yet: it goes on evaluating";

    renderer.RendererBecameVisible();
    Frame(0.25);
    renderer.RendererBecameInvisible();
    const float seen = X(root);
    Frame(0.25);
    EXPECT_EQ(seen, X(root)) << "a written step of time ends the first evaluation";
    DestroyObjectHighLevel(&root);
}

// A layer stands between what lies below it and what its own blend makes, by its weight, whatever
// its blend's weights sum to: the mixer ends its blend first (weights summing above 1 leave no gap
// to the default; below 1 the arm's pose fills it), then the layer is laid over the arm's pose.
// Both clips hold the arm at 1; the leg's layer beside keeps the layer mixer's several layers.
TEST_F(AnimatorPipelineTest, ALayerBlendsFromThePoseBelowToItsFinishedMixWhateverItsWeightsSumTo)
{
    struct Case
    {
        float layerWeight, clipWeight, arm;
    };
    const Case cases[] = {
        {0.5f, 0.8f, 10.0f + 0.5f * (1.6f - 10.0f)},
        {1.0f, 0.8f, 1.6f},
        {0.5f, 0.3f, 10.0f + 0.5f * (0.6f + 0.4f * 10.0f - 10.0f)},
    };
    for (const Case& c : cases)
    {
        AnimationLayerMixerPlayable* layers = DERUD_NEW(AnimationLayerMixerPlayable, kMemDirector)();
        Playable::Connect(ArmMix(c.clipWeight), layers, -1, -1);
        Playable::Connect(LegKick(), layers, -1, -1);
        layers->SetInputWeight(0, c.layerWeight);
        layers->SetInputWeight(1, 1.0f);
        EXPECT_NEAR(c.arm, ArmAfterAFrame(layers), 1e-5f) << "layer " << c.layerWeight << ", clips " << c.clipWeight;
    }
}

// A mixer's input is the finished blend of its own mixer: a transition halfway from the arm's mix
// to the leg's kick stands the arm halfway between the mix (1.6 for clip weights summing above 1,
// or 0.6 and 0.4 of the arm's pose for weights summing below it) and its pose at 10.
TEST_F(AnimatorPipelineTest, AMixOfMixesBlendsEachInnerMixFinished)
{
    struct Case
    {
        float clipWeight, arm;
    };
    const Case cases[] = {
        {0.8f, 0.5f * 1.6f + 0.5f * 10.0f},
        {0.3f, 0.5f * (0.6f + 0.4f * 10.0f) + 0.5f * 10.0f},
    };
    for (const Case& c : cases)
    {
        AnimationMixerPlayable* transition = DERUD_NEW(AnimationMixerPlayable, kMemDirector)();
        Playable::Connect(ArmMix(c.clipWeight), transition, -1, -1);
        Playable::Connect(LegKick(), transition, -1, -1);
        transition->SetInputWeight(0, 0.5f);
        transition->SetInputWeight(1, 0.5f);
        EXPECT_NEAR(c.arm, ArmAfterAFrame(transition), 1e-5f) << "clips " << c.clipWeight;
    }
}

// A layer mixer of one override layer plays it whole, whatever its weight; beside another layer
// the same weight lays it half way over the arm's pose.
TEST_F(AnimatorPipelineTest, ALayerMixerOfOneLayerPlaysItWhole)
{
    for (const bool beside : {false, true})
    {
        AnimationLayerMixerPlayable* layers = DERUD_NEW(AnimationLayerMixerPlayable, kMemDirector)();
        Playable::Connect(ArmMix(0.5f), layers, -1, -1);
        layers->SetInputWeight(0, 0.5f);
        if (beside)
        {
            Playable::Connect(LegKick(), layers, -1, -1);
            layers->SetInputWeight(1, 1.0f);
        }
        EXPECT_NEAR(beside ? 0.5f * 1.0f + 0.5f * 10.0f : 1.0f, ArmAfterAFrame(layers), 1e-5f) << (beside ? "beside another" : "alone");
    }
}
