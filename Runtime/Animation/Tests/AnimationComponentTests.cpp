// The legacy Animation component: playing, cross-fading, queues, clips, culling and what its
// sampling writes into the hierarchy.

#include <cmath>
#include <limits>

#include "Runtime/Animation/Tests/AnimationComponentTestSupport.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
// Drives an Animation component through its public calls and checks which states play, their times
// and weights, what is written into the hierarchy, and whether the manager holds the component. A
// typical test makes clips from keys, attaches them, starts states with Play, Blend or
// QueueCrossFade, and then calls UpdateAnimation with a time or Sample, which poses without
// advancing. The clock reads 0 when a state starts, so update times count from that start. Where
// Sample directly follows Blend, the weight is also set by hand, because no update runs to bring
// it there. SampleAnimation is tested separately, on hierarchies without the component.
constexpr int kWrapOnce = 1;
constexpr int kWrapLoop = 2;

TEST_F(AnimationComponentTest, StatesAreBuiltOncePerClipOnlyForLegacyClips)
{
    AnimationClip& walk = MakePositionClip("Walk", {{0, 0}, {1, 1}});
    AnimationClip& run = MakePositionClip("Run", {{0, 0}, {1, 1}});
    run.SetLegacy(false);
    Attach(walk);
    Attach(run);
    // The capture has to begin before the first GetStates: the states are built on that call, and
    // the message about the rejected clip is logged then and not when the clip is attached.
    ScopedLogCapture log;
    ASSERT_EQ(1u, animation->GetStates().size());
    EXPECT_EQ("Walk", animation->GetStates()[0]->GetName());
    EXPECT_TRUE(log.Contains("The AnimationClip 'Run' used by the Animation component 'Puppet' must be marked as Legacy."));
    // Asking again must give the same single state, neither a second one for Walk nor a late one
    // for Run.
    EXPECT_EQ(1u, animation->GetStates().size());
    // The component is linked although nothing has been played yet.
    EXPECT_TRUE(animation->IsInAnimationManager());
}

// The answer of Play by name does not tell whether anything started, so callers who need to know
// must ask IsPlaying. The message is compared word for word, line break included.
TEST_F(AnimationComponentTest, PlayingAMissingNameSaysSoAndStillAnswersTrue)
{
    Attach(MakePositionClip("Walk", {{0, 0}, {1, 1}}));
    ScopedLogCapture log;
    EXPECT_TRUE(animation->Play("Jump", Animation::kStopSameLayer));
    EXPECT_TRUE(log.Contains("The animation state Jump could not be played because it couldn't be found!\nPlease attach an animation clip with the name 'Jump' or call this function only for existing animations."));
    EXPECT_FALSE(animation->IsPlaying());
}

// Goes through the three situations in turn: no default clip at all, a default clip missing from
// the list, and one that is in the list. SetClip alone does not add the clip to the list, which is
// why the second call still fails, this time with a message.
TEST_F(AnimationComponentTest, DefaultClipPlaysOnlyWhenItIsAmongTheClips)
{
    AnimationClip& walk = MakePositionClip("Walk", {{0, 0}, {1, 1}});
    EXPECT_FALSE(animation->Play(Animation::kStopSameLayer));
    animation->SetClip(PPtr<AnimationClip>(&walk));
    ScopedLogCapture log;
    EXPECT_FALSE(animation->Play(Animation::kStopSameLayer));
    EXPECT_TRUE(log.Contains("Default clip could not be found in attached animations list."));
    Attach(walk);
    EXPECT_TRUE(animation->Play(Animation::kStopSameLayer));
    EXPECT_TRUE(animation->IsPlaying("Walk"));
}

// Cross-fading stops the other states of the layer at once when the fade is 0.001 s or less,
// else fades them out and stops them when their weight reaches 0.
TEST_F(AnimationComponentTest, CrossFadeStopsOrFadesOutTheOtherStatesOfTheLayer)
{
    struct Case
    {
        float fade;
        bool otherPlaysRightAfter;
    };
    // 0.001 sits exactly on the limit and must still count as an immediate stop, while 0.3 is a
    // real fade.
    const Case cases[] = {{0.0f, false}, {0.001f, false}, {0.3f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fade);
        NewPuppet();
        AnimationClip& walk = MakePositionClip("Walk", {{0, 0}, {1, 1}});
        AnimationClip& run = MakePositionClip("Run", {{0, 0}, {1, 1}});
        // Both clips loop so that neither state can stop because its clip ran out. If Walk stops,
        // the cross-fade did it.
        walk.SetWrapMode(kWrapLoop);
        run.SetWrapMode(kWrapLoop);
        animation->SetClips({PPtr<AnimationClip>(&walk), PPtr<AnimationClip>(&run)});
        animation->Play("Walk", Animation::kStopSameLayer);
        animation->CrossFade("Run", c.fade, Animation::kStopSameLayer);
        AnimationState& walkState = *animation->GetState("Walk");
        EXPECT_EQ(c.otherPlaysRightAfter, walkState.GetEnabled());
        if (!c.otherPlaysRightAfter)
        {
            EXPECT_EQ(0.0f, walkState.GetWeight());
        }
        // Half of the 0.3 s fade has passed, so Walk still has weight and stays enabled. In the
        // two immediate cases it must stay stopped.
        animation->UpdateAnimation(0.15);
        EXPECT_EQ(c.otherPlaysRightAfter, walkState.GetEnabled());
        // Just past 0.3 s the fade is complete: Walk's weight has reached 0, which stops it, and
        // Run is left with the full weight of 1.
        animation->UpdateAnimation(0.31);
        EXPECT_FALSE(walkState.GetEnabled());
        EXPECT_TRUE(animation->GetState("Run")->GetEnabled());
        EXPECT_FLOAT_EQ(1.0f, animation->GetState("Run")->GetWeight());
    }
}

TEST_F(AnimationComponentTest, StopAllReachesEveryLayerSameLayerOnlyItsOwn)
{
    AnimationClip& walk = MakePositionClip("Walk", {{0, 0}, {1, 1}});
    AnimationClip& wave = MakePositionClip("Wave", {{0, 0}, {1, 1}});
    AnimationClip& run = MakePositionClip("Run", {{0, 0}, {1, 1}});
    animation->SetClips({PPtr<AnimationClip>(&walk), PPtr<AnimationClip>(&wave), PPtr<AnimationClip>(&run)});
    // The layer must be set before the Play calls, because kStopSameLayer compares layers at the
    // time of the call. Left in layer 0, Wave would be stopped as soon as Run is played.
    animation->GetState("Wave")->SetLayer(1);
    animation->Play("Walk", Animation::kStopSameLayer);
    animation->Play("Wave", Animation::kStopSameLayer);
    // Run shares layer 0 with Walk and stops it, while Wave plays on in layer 1.
    animation->Play("Run", Animation::kStopSameLayer);
    EXPECT_FALSE(animation->IsPlaying("Walk"));
    EXPECT_TRUE(animation->IsPlaying("Wave"));
    // kStopAll ignores layers: Wave stops in layer 1 and Run in layer 0, and the state named in
    // the call is the one left playing.
    animation->Play("Walk", Animation::kStopAll);
    EXPECT_FALSE(animation->IsPlaying("Wave"));
    EXPECT_FALSE(animation->IsPlaying("Run"));
    EXPECT_TRUE(animation->IsPlaying("Walk"));
}

// A queued clone behind a non-looping clip of 2 s: with fade 0 it starts in the update in which
// the other state stopped, with fade 0.3 once 0.3 s or less of the clip are left; behind a
// looping clip it never starts.
TEST_F(AnimationComponentTest, QueuedClonesStartWhenThePlayingStatesAreAboutToEnd)
{
    // Each case is updated at notYet, 0.15 s later and 0.30 s later. Of the started field only the
    // sign is tested. With fade 0.3, 0.4 s of the 2 s clip are left at 1.6, which is too much, and
    // 0.25 s at 1.75, so the clone starts there. With fade 0 the intro still runs at 1.9 and has
    // stopped by 2.05.
    struct Case
    {
        int wrapMode;
        float fade;
        double notYet;
        double started;  // < 0: never
    };
    const Case cases[] = {
        {kWrapOnce, 0.0f, 1.9, 2.05},
        {kWrapOnce, 0.3f, 1.6, 1.75},
        {kWrapLoop, 0.0f, 1.9, -1.0},
        {kWrapLoop, 0.3f, 1.6, -1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "wrap " << c.wrapMode << " fade " << c.fade);
        NewPuppet();
        AnimationClip& intro = MakePositionClip("Intro", {{0, 0}, {2, 2}});
        // Looping, so that the started clone plays on: the test clock reads 0 when it starts.
        AnimationClip& idle = MakePositionClip("Idle", {{0, 5}, {1, 5}});
        idle.SetWrapMode(kWrapLoop);
        intro.SetWrapMode(c.wrapMode);
        animation->AddClip(intro, "Intro", Animation::kNoFirstFrame, Animation::kNoLastFrame, false);
        animation->AddClip(idle, "Idle", Animation::kNoFirstFrame, Animation::kNoLastFrame, false);
        animation->Play("Intro", Animation::kStopSameLayer);
        // Queuing makes a separate state with a name of its own and leaves it disabled. The plain
        // Idle state is never played here, so IsPlaying("Idle") can become true only through the
        // clone, which it finds by the original name.
        AnimationState* clone = animation->QueueCrossFade("Idle", c.fade, Animation::kCompleteOthers, Animation::kStopSameLayer);
        ASSERT_NE(nullptr, clone);
        EXPECT_EQ("Idle - Queued Clone", clone->GetName());
        EXPECT_FALSE(clone->GetEnabled());
        animation->UpdateAnimation(c.notYet);
        EXPECT_FALSE(animation->IsPlaying("Idle"));
        animation->UpdateAnimation(c.notYet + 0.15);
        animation->UpdateAnimation(c.notYet + 0.30);
        EXPECT_EQ(c.started >= 0.0, animation->IsPlaying("Idle"));
        // Long after the intro's 2 s a started clone must still be looping, and one queued behind
        // a looping clip must still be waiting.
        animation->UpdateAnimation(10.0);
        EXPECT_EQ(c.started >= 0.0, animation->IsPlaying("Idle"));
    }
}

// The clone is not deleted by Stop. It stays in the state list beside the Intro state, disabled,
// so a caller that kept the pointer from QueueCrossFade still has a living state.
TEST_F(AnimationComponentTest, StopEmptiesTheQueueAndLeavesTheClonesAsStoppedStates)
{
    AnimationClip& intro = MakePositionClip("Intro", {{0, 0}, {2, 2}});
    Attach(intro);
    animation->Play("Intro", Animation::kStopSameLayer);
    animation->QueueCrossFade("Intro", 0.0f, Animation::kCompleteOthers, Animation::kStopSameLayer);
    animation->Stop();
    ASSERT_EQ(2u, animation->GetStates().size());
    EXPECT_FALSE(animation->GetStates()[1]->GetEnabled());
    // At 5 s the 2 s intro would be long over, so a clone still in the queue would have started by
    // now.
    animation->UpdateAnimation(5.0);
    EXPECT_FALSE(animation->IsPlaying());
}

TEST_F(AnimationComponentTest, AddClipReplacesTheClipOfTheSameNameAndRemakesItsState)
{
    AnimationClip& walk = MakePositionClip("Walk", {{0, 0}, {1, 1}});
    AnimationClip& hop = MakePositionClip("Hop", {{0, 0}, {3, 3}});
    animation->AddClip(walk, "Walk", Animation::kNoFirstFrame, Animation::kNoLastFrame, false);
    EXPECT_EQ(&walk, animation->GetClips()[0].Resolve());  // same name and no cut: the clip itself
    // Hop is added under a name that is not its own, so the component takes a renamed copy and
    // leaves Hop untouched. The copy replaces Walk instead of joining it, so the count stays 1.
    animation->AddClip(hop, "Walk", Animation::kNoFirstFrame, Animation::kNoLastFrame, false);
    ASSERT_EQ(1, animation->GetClipCount());
    AnimationClip* copy = animation->GetClips()[0].Resolve();
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(&hop, copy);
    EXPECT_STREQ("Walk", copy->GetName());
    // The length of 3 s shows that the copy carries Hop's curves and not those of the 1 s Walk.
    EXPECT_FLOAT_EQ(3.0f, copy->GetLength());
    ASSERT_EQ(1u, animation->GetStates().size());
    // The state must have been made anew for the copy. One kept from before would still point to
    // the replaced clip.
    EXPECT_EQ(copy, animation->GetState("Walk")->GetClip());
}

TEST_F(AnimationComponentTest, AddClipWithFramesCutsACopyOfTheClip)
{
    AnimationClip& source = MakePositionClip("Source", {{0, 0}, {1, 10}, {2, 20}});
    // The sample rate turns frames into seconds, so it has to be set before the cut: at 10 frames
    // a second, frames 5 to 15 are the stretch from 0.5 s to 1.5 s.
    source.SetSampleRate(10.0f);
    animation->AddClip(source, "Middle", 5, 15, false);
    AnimationClip* cut = animation->GetClips()[0].Resolve();
    ASSERT_NE(nullptr, cut);
    const AnimationCurveVec3& curve = cut->GetPositionCurves()[0].curve;
    // The stretch contains one original key, at 1 s, and gains a key at each cut, 0.5 s and 1.5 s.
    // Moved back by 0.5 s to begin at 0, the three lie at 0, 0.5 and 1.
    ASSERT_EQ(3, curve.GetKeyCount());
    EXPECT_FLOAT_EQ(0.0f, curve.GetKey(0).time);
    EXPECT_FLOAT_EQ(0.5f, curve.GetKey(1).time);
    EXPECT_FLOAT_EQ(1.0f, curve.GetKey(2).time);
    // The cut must work on the copy alone, so the source keeps its three keys.
    EXPECT_EQ(3u, source.GetPositionCurves()[0].curve.GetKeys().size());
}

// Comparing the state's address before and after shows more than that a Walk state exists: a
// failed removal must not rebuild the states, which would lose their time and weight and leave
// callers with dead pointers.
TEST_F(AnimationComponentTest, RemovingAClipThatIsNotThereLeavesTheStates)
{
    AnimationClip& walk = MakePositionClip("Walk", {{0, 0}, {1, 1}});
    AnimationClip& other = MakePositionClip("Other", {{0, 0}, {1, 1}});
    Attach(walk);
    AnimationState* state = animation->GetState("Walk");
    animation->RemoveClip(other);
    animation->RemoveClip("Nothing");
    EXPECT_EQ(state, animation->GetState("Walk"));
    animation->RemoveClip("Walk");
    EXPECT_EQ(nullptr, animation->GetState("Walk"));
}

TEST_F(AnimationComponentTest, ComponentWrapModeOverridesExistingStatesLaterStatesPreferTheirClips)
{
    AnimationClip& walk = MakePositionClip("Walk", {{0, 0}, {1, 1}});
    walk.SetWrapMode(kWrapLoop);
    Attach(walk);
    EXPECT_EQ(kWrapLoop, animation->GetState("Walk")->GetWrapMode());
    // Setting the mode on the component writes it into the states that exist now, over the looping
    // mode that Walk took from its clip.
    animation->SetWrapMode(kWrapOnce);
    EXPECT_EQ(kWrapOnce, animation->GetState("Walk")->GetWrapMode());
    AnimationClip& hop = MakePositionClip("Hop", {{0, 0}, {1, 1}});
    hop.SetWrapMode(kWrapLoop);
    animation->AddClip(hop, "Hop", Animation::kNoFirstFrame, Animation::kNoLastFrame, false);
    // Hop's state is made after the component was set to play once, yet it takes the looping mode
    // of its own clip. The component's mode is therefore not a lasting override.
    EXPECT_EQ(kWrapLoop, animation->GetState("Hop")->GetWrapMode());
}

TEST_F(AnimationComponentTest, PlayingSamplesTheClipIntoTheRootAndStopsAtTheEndInItsLastPose)
{
    Attach(MakePositionClip("Walk", {{0, 0}, {1, 1}}));
    animation->Play("Walk", Animation::kStopSameLayer);
    // Halfway between the keys 0 and 1 the root stands at 0.5.
    animation->UpdateAnimation(0.5);
    EXPECT_FLOAT_EQ(0.5f, RootX());
    // The update that passes the end stops the state and poses it where it stopped.
    animation->UpdateAnimation(1.5);
    EXPECT_FALSE(animation->IsPlaying());
    // The pose is taken at the clip's end, 1 s, and not at the update time of 1.5 s. Without this
    // last write the root would stay at 0.5, where the previous update left it.
    EXPECT_FLOAT_EQ(1.0f, RootX());
    EXPECT_EQ(1, animation->GetTransformChangedMask());
    // Only the root's own position is animated, so the list of changed hierarchies must name that
    // transform once.
    ASSERT_EQ(1u, animation->GetAffectedRoots().size());
    EXPECT_EQ(&RootTransform(), animation->GetAffectedRoots()[0]);
}

TEST_F(AnimationComponentTest, SampleAppliesTheStatesWithoutAdvancingThem)
{
    Attach(MakePositionClip("Walk", {{0, 0}, {1, 4}}));
    animation->Play("Walk", Animation::kStopSameLayer);
    // Sample reads whatever time the state holds, so setting 0.5 by hand is enough to get the
    // middle of 0 to 4, which is 2.
    animation->GetState("Walk")->SetTime(0.5f);
    animation->Sample();
    EXPECT_FLOAT_EQ(2.0f, RootX());
    EXPECT_DOUBLE_EQ(0.5, animation->GetState("Walk")->GetTime());
}

// Layered weights reach the targets: a lone state of weight 0.3 is applied in full; a layer-1
// state of 0.3 over a layer-0 state of weight 1 mixes 0.3 : 0.7.
TEST_F(AnimationComponentTest, LayerWeightsMixTheTargets)
{
    // The second case works out as 0.3 * 10 + 0.7 * 20 = 17: the lower layer receives what the
    // upper one leaves. With the upper weight at 1 nothing is left for it, and with no lower state
    // the 0.3 is scaled up to the whole, giving 10 both times.
    struct Case
    {
        float upperWeight;
        bool lowerPlays;
        float expectedX;
    };
    const Case cases[] = {
        {0.3f, false, 10.0f},
        {0.3f, true, 0.3f * 10.0f + 0.7f * 20.0f},
        {1.0f, true, 10.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.upperWeight);
        NewPuppet();
        animation->AddClip(MakePositionClip("Upper", {{0, 10}, {1, 10}}), "Upper", Animation::kNoFirstFrame, Animation::kNoLastFrame, false);
        animation->AddClip(MakePositionClip("Lower", {{0, 20}, {1, 20}}), "Lower", Animation::kNoFirstFrame, Animation::kNoLastFrame, false);
        AnimationState& upper = *animation->GetState("Upper");
        AnimationState& lower = *animation->GetState("Lower");
        // Both states begin in layer 0, where they would be averaged by weight. The upper layer
        // has to be set apart before sampling.
        upper.SetLayer(1);
        animation->Stop();
        if (c.lowerPlays)
            animation->Play("Lower", Animation::kStopSameLayer);
        // Blend enables the state and gives it a target weight. Sample does not advance weights,
        // so SetWeight below puts the state at that target at once.
        animation->Blend("Upper", c.upperWeight, 0.0f);
        upper.SetWeight(c.upperWeight);
        animation->Sample();
        EXPECT_NEAR(c.expectedX, RootX(), 1e-4f);
        (void)lower;
    }
}

// q and -q describe the same rotation, yet adding them with equal weights gives 0.5q - 0.5q = 0,
// which is no rotation at all. The blend has to bring both to the same sign before it adds them.
TEST_F(AnimationComponentTest, OppositeButEqualRotationsDoNotCancel)
{
    const Quaternionf q(0.0f, 0.38268343f, 0.0f, 0.9238795f);
    AnimationClip& a = MakeClip("A");
    AnimationClip& b = MakeClip("B");
    for (auto [clip, sign] : {std::make_pair(&a, 1.0f), std::make_pair(&b, -1.0f)})
    {
        AnimationClip::QuaternionCurve record;
        record.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, sign * q));
        record.curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, sign * q));
        clip->GetRotationCurves().push_back(record);
        clip->ClipWasModified();
        Attach(*clip);
    }
    animation->Blend("A", 0.5f, 0.0f);
    animation->Blend("B", 0.5f, 0.0f);
    animation->GetState("A")->SetWeight(0.5f);
    animation->GetState("B")->SetWeight(0.5f);
    animation->Sample();
    const Quaternionf r = RootTransform().GetLocalRotation();
    // The absolute value of the dot product is 1 for q and for -q alike, so either sign is
    // accepted. x and z are left out because both are 0 in q.
    EXPECT_NEAR(1.0f, std::fabs(r.y * q.y + r.w * q.w), 1e-5f);
}

TEST_F(AnimationComponentTest, AnAdditiveStateAddsItsWeightedOffsetFromItsFirstKey)
{
    Attach(MakePositionClip("Base", {{0, 1}, {1, 1}}));
    Attach(MakePositionClip("Lean", {{0, 2}, {1, 6}}));
    animation->Play("Base", Animation::kStopSameLayer);
    AnimationState& lean = *animation->GetState("Lean");
    // An additive state contributes its difference from its own first key, so Lean's starting
    // value of 2 must not appear in the result.
    lean.SetBlendMode(AnimationState::kAdditive);
    lean.SetLayer(1);
    animation->Blend("Lean", 0.5f, 0.0f);
    lean.SetWeight(0.5f);
    lean.SetTime(1.0f);
    animation->Sample();
    // At 1 s Lean is 6 - 2 = 4 away from its first key. Half of that on top of the base value 1
    // gives 3.
    EXPECT_FLOAT_EQ(1.0f + 0.5f * (6.0f - 2.0f), RootX());
    lean.SetTime(0.0f);
    animation->Sample();
    // At its first key the offset is 0, so the base shows through unchanged even though Lean still
    // has weight 0.5.
    EXPECT_FLOAT_EQ(1.0f, RootX());
}

// Curves of fields and of the game object: a boolean is on beyond 0.001 either way; "m_IsActive"
// switches the game object; a float curve naming a transform attribute is never taken for a
// vector curve.
TEST_F(AnimationComponentTest, FieldAndActivationCurvesWriteTheirTargets)
{
    Transform& lamp = AddChild("Lamp", RootTransform());
    // The lamp gets an Animation component merely as something with an m_Enabled field to animate.
    // It plays nothing itself.
    AddComponents(lamp.GetGameObject(), "Animation", nullptr);
    Animation& lampSwitch = *lamp.GetGameObject().QueryComponent<Animation>();
    AnimationClip& clip = MakeClip("Blink");
    // The keys test both sides of the threshold: 0.0005 is too small and reads as off, while 0.5
    // and -0.5 both read as on.
    AddFloatCurve(clip, "Lamp", CLASS_Animation, "m_Enabled", {{0, 0.0005f}, {1, 0.5f}, {2, -0.5f}});
    AddFloatCurve(clip, "Lamp", CLASS_GameObject, "m_IsActive", {{0, 1}, {1, 1}, {2, 0}});
    // This curve names a transform attribute but holds single floats. If it were taken for a
    // position curve, the root would move to 7, so the loop below checks that RootX stays 0.
    AddFloatCurve(clip, "", CLASS_Transform, "m_LocalPosition", {{0, 7}, {2, 7}});
    AddFloatCurve(clip, "Nowhere", CLASS_GameObject, "m_IsActive", {{0, 0}, {2, 0}});
    Attach(clip);
    animation->Play("Blink", Animation::kStopSameLayer);
    AnimationState& state = *animation->GetState("Blink");
    struct Case
    {
        float time;
        bool enabled;
        bool active;
    };
    // At 2 s the lamp is switched off by its activation curve, but the component's own flag must
    // still read on, because -0.5 is beyond the threshold.
    const Case cases[] = {{0.0f, false, true}, {1.0f, true, true}, {2.0f, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.time);
        state.SetTime(c.time);
        animation->Sample();
        EXPECT_EQ(c.enabled, lampSwitch.GetEnabled());
        EXPECT_EQ(c.active, lamp.GetGameObject().IsSelfActive());
        EXPECT_EQ(0.0f, RootX());
    }
    int bound = 0;
    for (const BoundCurveDeprecated& curve : animation->GetBoundCurves())
        bound += BoundCurveKindOf(curve) != kUnbound ? 1 : 0;
    // Three of the clip's four curves count as bound. The path "Nowhere" names no object below the
    // root, and such a curve is left out without disturbing the others.
    EXPECT_EQ(3, bound);
}

TEST_F(AnimationComponentTest, ADestroyedTargetIsDroppedAtTheNextSample)
{
    Transform& arm = AddChild("Arm", RootTransform());
    AnimationClip& clip = MakePositionClip("Wave", {{0, 3}, {1, 3}}, "Arm");
    Attach(clip);
    animation->Play("Wave", Animation::kStopSameLayer);
    // The first sample binds the curve to Arm, so that the later one has a stale target to deal
    // with.
    animation->Sample();
    EXPECT_FLOAT_EQ(3.0f, arm.GetLocalPosition().x);
    DestroyObjectHighLevel(&arm.GetGameObject());
    // The binding made before must be dropped before anything is written, as the transform it
    // refers to has been destroyed. The state itself plays on with its curve unbound.
    animation->Sample();
    for (const BoundCurveDeprecated& curve : animation->GetBoundCurves())
        EXPECT_EQ(kUnbound, BoundCurveKindOf(curve));
}

TEST_F(AnimationComponentTest, MixingTransformsLimitWhatAStateAnimates)
{
    Transform& arm = AddChild("Arm", RootTransform());
    Transform& hand = AddChild("Hand", arm);
    AnimationClip& clip = MakeClip("Wave");
    // Root, arm and hand each get a curve to the same value 9, so a transform that still reads 0
    // was left out by the mixing and not by a missing curve.
    for (const char* path : {"", "Arm", "Arm/Hand"})
    {
        AnimationClip::Vector3Curve record;
        record.path = path;
        record.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(9, 0, 0)));
        clip.GetPositionCurves().push_back(record);
    }
    clip.ClipWasModified();
    Attach(clip);
    animation->Play("Wave", Animation::kStopSameLayer);
    // With false the children are not included: Arm is animated and Hand below it is not. Once a
    // state has a mixing transform, whatever is not listed is excluded, and so the root stays at 0
    // too.
    animation->GetState("Wave")->AddMixingTransform(arm, false);
    animation->Sample();
    EXPECT_EQ(0.0f, RootX());
    EXPECT_EQ(9.0f, arm.GetLocalPosition().x);
    EXPECT_EQ(0.0f, hand.GetLocalPosition().x);
}

// Culling based on renderers: an invisible component is not advanced; becoming visible links it
// and poses it at once.
TEST_F(AnimationComponentTest, BecomingVisiblePosesTheComponentAtOnce)
{
    Attach(MakePositionClip("Walk", {{0, 0}, {1, 1}}));
    animation->Play("Walk", Animation::kStopSameLayer);
    // The setter accepts the older number 2 and stores today's value. No renderer is visible, so
    // the component leaves the manager at once, although its state is still playing.
    animation->SetCullingType(2);
    EXPECT_EQ(Animation::kCulling_BasedOnRenderers, animation->GetCullingType());
    EXPECT_FALSE(animation->IsInAnimationManager());
    animation->GetState("Walk")->SetTime(0.5f);
    // Stands in for a renderer's event. No update follows, so the root can reach 0.5 only if
    // becoming visible samples the pose itself. Otherwise the first visible frame would show the
    // old pose.
    animation->SetVisibleInternal(true);
    EXPECT_TRUE(animation->IsInAnimationManager());
    EXPECT_FLOAT_EQ(0.5f, RootX());
    animation->SetVisibleInternal(false);
    // The component is invisible again at this point, and always animating must link it all the
    // same.
    animation->SetCullingType(Animation::kCulling_AlwaysAnimate);
    EXPECT_TRUE(animation->IsInAnimationManager());
}

TEST_F(AnimationComponentTest, DeactivatingStopsAndReactivatingPlaysTheDefaultClipAgain)
{
    AnimationClip& walk = MakePositionClip("Walk", {{0, 0}, {1, 1}});
    walk.SetWrapMode(kWrapLoop);
    Attach(walk);
    // Reactivation plays the default clip, so Walk has to be set as such as well as attached.
    // Being in the list would not be enough.
    animation->SetClip(PPtr<AnimationClip>(&walk));
    animation->Play(Animation::kStopSameLayer);
    animation->UpdateAnimation(0.5);
    root->Deactivate(Derud::kNormalDeactivate);
    EXPECT_FALSE(animation->IsPlaying());
    root->Activate();
    EXPECT_TRUE(animation->IsPlaying("Walk"));
    // The state starts over from 0 and does not go on from the 0.5 s it had reached before the
    // deactivation.
    EXPECT_DOUBLE_EQ(0.0, animation->GetState("Walk")->GetTime());
}

// Walk lasts 1 s and Run 2 s, so at their own speeds Walk would be through its clip while Run is
// halfway. In a synced layer both must have covered the same share of their clips, which is why
// each time is divided by its clip's length.
TEST_F(AnimationComponentTest, SyncedLayersRunAtOneNormalizedSpeed)
{
    AnimationClip& walk = MakePositionClip("Walk", {{0, 0}, {1, 1}});
    AnimationClip& run = MakePositionClip("Run", {{0, 0}, {2, 1}});
    walk.SetWrapMode(kWrapLoop);
    run.SetWrapMode(kWrapLoop);
    Attach(walk);
    Attach(run);
    animation->Blend("Walk", 1.0f, 0.0f);
    animation->Blend("Run", 1.0f, 0.0f);
    animation->GetState("Walk")->SetWeight(1.0f);
    animation->GetState("Run")->SetWeight(1.0f);
    // The sync applies during updates, so it has to be switched on before the first of them.
    animation->SyncLayer(0);
    animation->UpdateAnimation(0.5);
    animation->UpdateAnimation(1.0);
    const AnimationState& w = *animation->GetState("Walk");
    const AnimationState& r = *animation->GetState("Run");
    EXPECT_NEAR(w.GetTime() / 1.0, r.GetTime() / 2.0, 1e-5);
}

// A clip of one key at 0 stops at 0: it has no normalized time and keeps its own, while the
// others stay in step and finite.
TEST_F(AnimationComponentTest, AZeroLengthStateTakesNoPartInTheSync)
{
    AnimationClip& walk = MakePositionClip("Walk", {{0, 0}, {1, 1}});
    // With its single key at 0 this clip has a length of 0, and dividing its time by that length
    // would give NaN or infinity. Taken into the layer's average, such a value would spread to
    // Walk's time and on to the root's position.
    AnimationClip& pose = MakePositionClip("Pose", {{0, 3}});
    walk.SetWrapMode(kWrapLoop);
    pose.SetWrapMode(kWrapLoop);
    Attach(walk);
    Attach(pose);
    animation->Blend("Walk", 1.0f, 0.0f);
    animation->Blend("Pose", 1.0f, 0.0f);
    animation->GetState("Walk")->SetWeight(1.0f);
    animation->GetState("Pose")->SetWeight(1.0f);
    animation->SyncLayer(0);
    animation->UpdateAnimation(0.5);
    animation->UpdateAnimation(0.75);
    EXPECT_TRUE(std::isfinite(animation->GetState("Walk")->GetTime()));
    EXPECT_TRUE(std::isfinite(animation->GetState("Pose")->GetTime()));
    // Walk is the only state left to set the pace, so it runs at its own speed and stands at 0.75
    // s after the update at 0.75.
    EXPECT_NEAR(0.75, animation->GetState("Walk")->GetTime(), 1e-5);
    EXPECT_TRUE(std::isfinite(RootX()));
}
}

namespace
{
// Up to 32 blending states go through the optimized blend, more through the generic one: both
// mix every state in, here equal weights of one layer giving the mean.
TEST_F(AnimationComponentTest, ManyBlendingStatesMixToTheMeanEitherWay)
{
    // The counts lie on both sides of the limit of 32, along with a single state, the smallest
    // blend, and 40, which is well beyond it.
    for (int count : {1, 2, 31, 32, 33, 40})
    {
        SCOPED_TRACE(count);
        NewPuppet();
        float sum = 0.0f;
        // Clip i holds x at the constant value i, so a state that is left out or counted twice
        // shifts the mean. For 33 states the values 0 to 32 average 16.
        for (int i = 0; i < count; ++i)
        {
            const std::string name = "Clip" + std::to_string(i);
            Attach(MakePositionClip(name.c_str(), {{0, (float)i}, {1, (float)i}}));
            sum += (float)i;
        }
        for (int i = 0; i < count; ++i)
        {
            const std::string name = "Clip" + std::to_string(i);
            animation->Blend(name, 1.0f, 0.0f);
            animation->GetState(name)->SetWeight(1.0f);
        }
        animation->Sample();
        EXPECT_NEAR(sum / count, RootX(), 1e-4f);
        // A second sample with the same states reuses the state bits.
        animation->GetState("Clip0")->SetWeight(0.0f);
        // Clip0 adds 0 to the sum, so taking its weight away leaves the sum unchanged and lowers
        // the divisor by one: for two states the mean goes from 0.5 to 1.
        animation->Sample();
        // With a single state no weight is left after this change, so there is no mean to compare.
        if (count > 1)
        {
            EXPECT_NEAR(sum / (count - 1), RootX(), 1e-4f);
        }
    }
}
}

#include "Runtime/Graphics/Renderer/Renderer.h"

namespace
{
// The renderers below tell the component when they come into view or go away.
TEST_F(AnimationComponentTest, RenderersBelowDecideWhetherACulledComponentAnimates)
{
    Transform& body = AddChild("Body", RootTransform());
    AddComponents(body.GetGameObject(), "MeshRenderer", nullptr);
    Renderer& renderer = *body.GetGameObject().QueryComponent<Renderer>();
    Attach(MakePositionClip("Walk", {{0, 0}, {1, 1}}));
    animation->Play("Walk", Animation::kStopSameLayer);
    // Switching to this mode makes the component collect the renderers below it. The renderer must
    // already be in the hierarchy to be found here.
    animation->SetCullingType(Animation::kCulling_BasedOnRenderers);
    ASSERT_EQ(1u, animation->GetContainedRenderers().size());
    EXPECT_FALSE(animation->IsInAnimationManager()) << "no renderer is visible";
    animation->GetState("Walk")->SetTime(0.5f);
    // The renderer's own event reaches the component through the list above, with no call on the
    // component itself. It links the component and poses it at the 0.5 s set before.
    renderer.RendererBecameVisible();
    EXPECT_TRUE(animation->IsInAnimationManager());
    EXPECT_FLOAT_EQ(0.5f, RootX()) << "posed at once on coming into view";
    renderer.RendererBecameInvisible();
    EXPECT_FALSE(animation->IsInAnimationManager());
    // A destroyed renderer must leave the component's list, or the component would keep a pointer
    // to a freed object.
    DestroyObjectHighLevel(&renderer);
    EXPECT_TRUE(animation->GetContainedRenderers().empty());
    // With no renderer left, nothing could ever make the component visible, but in this mode it
    // animates regardless.
    animation->SetCullingType(Animation::kCulling_AlwaysAnimate);
    EXPECT_TRUE(animation->IsInAnimationManager());
}
}

#include "Runtime/Animation/SampleAnimation.h"

namespace
{
// The states of a destroyed clip keep their time and write nothing; the other clips play on.
TEST_F(AnimationComponentTest, AClipDestroyedWhilePlayedIsDroppedFromTheBlend)
{
    Transform& arm = AddChild("Arm", RootTransform());
    AnimationClip& walk = MakePositionClip("Walk", {{0, 0}, {1, 1}});
    // Wave writes to Arm and Walk to the root, so the effect of losing one clip can be told apart
    // from the other's playback.
    AnimationClip& wave = MakePositionClip("Wave", {{0, 5}, {2, 5}}, "Arm");
    walk.SetWrapMode(kWrapLoop);
    wave.SetWrapMode(kWrapLoop);
    Attach(walk);
    Attach(wave);
    animation->Blend("Walk", 1.0f, 0.0f);
    animation->Blend("Wave", 1.0f, 0.0f);
    animation->UpdateAnimation(0.25);
    EXPECT_EQ(5.0f, arm.GetLocalPosition().x);
    AnimationState* state = animation->GetState("Wave");
    // The state outlives its clip: the pointer fetched above stays valid, and its clip now reads
    // as null.
    DestroyObjectHighLevel(&wave);
    EXPECT_EQ(nullptr, state->GetClip());
    // Moves Arm away from the 5 it was posed at, so any further write from the lost clip would
    // show.
    arm.SetLocalPosition(Vector3f(0, 0, 0));
    animation->UpdateAnimation(0.5);
    // The state's time still follows the clock, from 0.25 to 0.5, even though it has no clip to
    // sample.
    EXPECT_DOUBLE_EQ(0.5, state->GetTime());
    EXPECT_EQ(0.0f, arm.GetLocalPosition().x) << "nothing is read from the destroyed clip";
    EXPECT_FLOAT_EQ(0.5f, RootX());
}

// An empty path with "m_IsActive" on the game object class switches the animated root itself.
TEST_F(AnimationComponentTest, AnActivationCurveOnTheRootSwitchesTheRoot)
{
    AnimationClip& clip = MakeClip("Vanish");
    AddFloatCurve(clip, "", CLASS_GameObject, "m_IsActive", {{0, 0}, {1, 0}});
    Attach(clip);
    animation->Play("Vanish", Animation::kStopSameLayer);
    // The sample switches off the very object whose component is doing the sampling, so the write
    // happens in the middle of the component's own work.
    animation->Sample();
    EXPECT_FALSE(root->IsSelfActive());
}

// One-shot sampling poses the hierarchy at the wrapped time without any Animation.
TEST_F(AnimationComponentTest, SampleAnimationPosesAHierarchyOnce)
{
    // Made without an Animation component, as SampleAnimation takes the game object and the clip
    // directly.
    Derud::GameObject& puppet = CreateGameObject("Loose", "Transform", nullptr);
    Transform& arm = AddChild("Arm", *puppet.QueryComponent<Transform>());
    AnimationClip& clip = MakePositionClip("Reach", {{0, 0}, {2, 4}}, "Arm");
    AnimationClip::QuaternionCurve zero;
    zero.path = "Arm";
    // A quaternion of length 0 cannot be normalised and would leave the arm with an unusable
    // rotation. The identity, with w = 1, is expected in its place.
    zero.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 0)));
    clip.GetRotationCurves().push_back(zero);
    clip.ClipWasModified();
    struct Case
    {
        float time;
        int wrapMode;
        float x;
    };
    // The clip lasts 2 s and goes from 0 to 4. At 1 s it is halfway, at 2. At 3 s, playing once
    // holds the end value 4, while looping wraps the time to 1 s and gives 2 again.
    const Case cases[] = {{1.0f, 0, 2.0f}, {3.0f, kWrapOnce, 4.0f}, {3.0f, kWrapLoop, 2.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.time);
        SampleAnimation(puppet, clip, c.time, c.wrapMode);
        EXPECT_NEAR(c.x, arm.GetLocalPosition().x, 1e-4f);
        const Quaternionf r = arm.GetLocalRotation();
        EXPECT_EQ(1.0f, r.w) << "a zero-length rotation writes the identity";
    }
}

// An euler curve is sampled in the rotation order it was made with: (90, 90, 0) degrees turns the
// arm X first then Y for order XYZ, but Y first for order YXZ, two different rotations. Its degrees
// turn as the transform's own euler angles do (by the float 0.0174532942 a degree): the sampled
// rotation is what those angles give, bit for bit.
TEST_F(AnimationComponentTest, SampleAnimationTurnsAnEulerCurveInItsOwnOrder)
{
    constexpr float kTransformDegree = 0.0174532942f;
    struct Case
    {
        Vector3f degrees;
        math::RotationOrder order;
    } cases[] = {{{90.0f, 90.0f, 0.0f}, math::kRotationOrderXYZ},      {{90.0f, 90.0f, 0.0f}, math::kRotationOrderYXZ},
                 {{90.0f, 90.0f, 0.0f}, math::kRotationOrderZXY},      {{30.0f, 45.0f, 60.0f}, math::kRotationOrderZXY},
                 {{123.4f, -56.7f, 89.1f}, math::kRotationOrderZXY}, {{359.0f, 181.0f, 7.0f}, math::kRotationOrderZXY}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.order << ": " << c.degrees.x << " " << c.degrees.y << " " << c.degrees.z);
        // A new puppet for each case keeps the rotation of the case before from passing for a
        // result.
        Derud::GameObject& puppet = CreateGameObject("Loose", "Transform", nullptr);
        Transform& arm = AddChild("Arm", *puppet.QueryComponent<Transform>());
        AnimationClip& clip = MakeClip("Turn");
        AnimationClip::Vector3Curve turn;
        turn.path = "Arm";
        turn.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, c.degrees));
        // The order is kept on the curve and not passed to SampleAnimation, so it has to be set
        // before the curve is copied into the clip.
        turn.curve.SetRotationOrder(c.order);
        clip.GetEulerCurves().push_back(turn);
        clip.ClipWasModified();
        SampleAnimation(puppet, clip, 0.0f, 0);
        // Scales to radians with the same float factor and then converts in the same order. The
        // components below are compared exactly, so a factor that differs in its last bit, or a
        // quaternion of opposite sign, would fail.
        const Quaternionf expected = EulerToQuaternion(kTransformDegree * c.degrees, c.order);
        const Quaternionf r = arm.GetLocalRotation();
        EXPECT_EQ(expected.x, r.x);
        EXPECT_EQ(expected.y, r.y);
        EXPECT_EQ(expected.z, r.z);
        EXPECT_EQ(expected.w, r.w);
    }
}
}

namespace
{
// Two clones queued in one layer start one after the other: the remaining times are taken
// afresh after each start.
TEST_F(AnimationComponentTest, TwoQueuedClonesOfALayerStartOneAfterTheOther)
{
    AnimationClip& intro = MakePositionClip("Intro", {{0, 0}, {1, 1}});
    AnimationClip& middle = MakePositionClip("Middle", {{0, 2}, {1, 2}});
    AnimationClip& idle = MakePositionClip("Idle", {{0, 3}, {1, 3}});
    // Idle loops so that it could not have started and already ended again before the checks.
    idle.SetWrapMode(kWrapLoop);
    Attach(intro);
    Attach(middle);
    Attach(idle);
    animation->Play("Intro", Animation::kStopSameLayer);
    AnimationState* first = animation->QueueCrossFade("Middle", 0.0f, Animation::kCompleteOthers, Animation::kStopSameLayer);
    AnimationState* second = animation->QueueCrossFade("Idle", 0.0f, Animation::kCompleteOthers, Animation::kStopSameLayer);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    // The intro ends at 1 s, so at 1.05 nothing plays in the layer and Middle starts. Middle now
    // has its clip still to play, so Idle has to wait. If the remaining time were worked out once
    // for the whole queue, both would start in this update.
    animation->UpdateAnimation(1.05);
    EXPECT_TRUE(first->GetEnabled()) << "the first starts once the intro ended";
    EXPECT_FALSE(second->GetEnabled()) << "the second waits for the first";
    EXPECT_FALSE(animation->IsPlaying("Idle"));
}

// A clip added under the name of a queued clone replaces that clone: the queue lets go of it, so
// the next update neither reads the destroyed clone nor starts anything.
TEST_F(AnimationComponentTest, AClipAddedUnderAQueuedClonesNameTakesTheCloneOutOfTheQueue)
{
    AnimationClip& walk = MakePositionClip("Walk", {{0, 0}, {1, 1}});
    AnimationClip& hop = MakePositionClip("Hop", {{0, 4}, {1, 4}});
    walk.SetWrapMode(kWrapLoop);
    Attach(walk);
    animation->Play("Walk", Animation::kStopSameLayer);
    // Behind a looping state the clone waits in the queue.
    AnimationState* clone = animation->QueueCrossFade("Walk", 0.0f, Animation::kCompleteOthers, Animation::kStopSameLayer);
    ASSERT_NE(nullptr, clone);
    ASSERT_EQ("Walk - Queued Clone", clone->GetName());
    // Adding the clip destroys the clone's state, so the pointer above must not be used from here
    // on. The state is looked up again by name below.
    animation->AddClip(hop, "Walk - Queued Clone", Animation::kNoFirstFrame, Animation::kNoLastFrame, false);
    animation->UpdateAnimation(0.5);
    AnimationState* added = animation->GetState("Walk - Queued Clone");
    ASSERT_NE(nullptr, added);
    // The new state takes over the clone's name but not its place in the queue, so it stays
    // disabled until somebody plays it.
    EXPECT_FALSE(added->GetEnabled());
    EXPECT_TRUE(animation->IsPlaying("Walk"));
    // Once the walk stops, nothing of the queue is left to start.
    animation->Stop("Walk");
    // With Walk stopped, a leftover queue entry would find nothing to wait for and would start in
    // this update.
    animation->UpdateAnimation(1.0);
    EXPECT_FALSE(animation->IsPlaying());
}

// A boolean field mixed from 0 and 1 at equal weights receives 0.5: on.
TEST_F(AnimationComponentTest, ABooleanMixedHalfAndHalfIsOn)
{
    Transform& lamp = AddChild("Lamp", RootTransform());
    AddComponents(lamp.GetGameObject(), "Animation", nullptr);
    Animation& lampSwitch = *lamp.GetGameObject().QueryComponent<Animation>();
    // The switch starts off, so finding it on afterwards shows that the mixed value was really
    // written.
    lampSwitch.SetEnabled(false);
    AnimationClip& off = MakeClip("Off");
    AnimationClip& on = MakeClip("On");
    AddFloatCurve(off, "Lamp", CLASS_Animation, "m_Enabled", {{0, 0}, {1, 0}});
    AddFloatCurve(on, "Lamp", CLASS_Animation, "m_Enabled", {{0, 1}, {1, 1}});
    Attach(off);
    Attach(on);
    for (const char* name : {"Off", "On"})
    {
        animation->Blend(name, 0.5f, 0.0f);
        animation->GetState(name)->SetWeight(0.5f);
    }
    animation->Sample();
    // The mix gives 0.5 * 0 + 0.5 * 1 = 0.5. The threshold of 0.001 applies to this mixed value,
    // so even a small share of an "on" clip switches the field on.
    EXPECT_TRUE(lampSwitch.GetEnabled());
}
}
