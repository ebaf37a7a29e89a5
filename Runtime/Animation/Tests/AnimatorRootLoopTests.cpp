#include <cmath>
#include <functional>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/Tests/AnimatorClockTestSupport.h"
#include "Runtime/Animation/Tests/StoredClipSupport.h"

using namespace animatortest;

namespace
{
constexpr float kRadiansPerDegree = 0.017453292f;

// A turn about x, the axis the clips walk along: the walk is the same in every frame the turn
// leaves the root in, so that each step's move reads the same however far the root has turned.
Quaternionf TurnAboutX(float degrees)
{
    const float half = 0.5f * degrees * kRadiansPerDegree;
    return Quaternionf(std::sin(half), 0.0f, 0.0f, std::cos(half));
}

// Root motion of generic clips that loop: a clip stored to walk its root (its root curves its
// motion) walks it on across every wrap, by what its curves move from the previous time to the
// end and from the start to the present time, blended by the weights of the graph; a clip kept
// in the pose poses the root and snaps back with it.
class AnimatorRootLoopTest : public AnimatorClockTest
{
protected:
    // Frames longer than a loop are frames as given, not cut to the default longest step.
    AnimatorRootLoopTest() { m_LongestStep = 10.0f; }

    // A clip of `length` seconds whose root moves `distance` along x and turns `degrees` about x,
    // both linearly, stored to walk the root.
    AnimationClip& Walk(const char* name, float length, float distance, float degrees, bool loop = true)
    {
        return StoreClip(RootClip(name, length, distance, degrees), loop, false);
    }

    // The same clip not stored yet: a controller keeps it in the pose. The turn is a rotation
    // curve keyed densely enough that its interpolation stays on the even turn.
    AnimationClip& RootClip(const char* name, float length, float distance, float degrees)
    {
        AnimationClip& clip = PositionClip(name, "", {{0.0f, 0.0f}, {length, distance}});
        if (degrees != 0.0f)
        {
            constexpr int kKeys = 64;
            AnimationClip::QuaternionCurve turn;
            turn.path = "";
            for (int k = 0; k <= kKeys; ++k)
            {
                const float t = (float)k / (float)kKeys;
                turn.curve.AddKey(KeyframeTpl<Quaternionf>(t * length, TurnAboutX(t * degrees)));
            }
            LinearTangents(turn.curve);
            clip.GetRotationCurves().push_back(turn);
            clip.ClipWasModified();
        }
        return clip;
    }
};

// The same rotation: q and -q alike.
float TurnDistance(const Quaternionf& a, const Quaternionf& b)
{
    return 1.0f - std::fabs(Dot(a, b));
}

struct Case
{
    const char* name;
    // Clips as (length, distance, degrees) and the controller playing them.
    std::vector<std::vector<float>> clips;
    std::vector<TestLayer> layers;
    std::vector<TestParameter> parameters;
    // Where the root stands, from where it started, after `seconds` of the base layer's state
    // (signed: negative when it plays backward), and how far it has turned.
    std::function<float(float seconds)> distance;
    std::function<float(float seconds)> degrees;
    bool loop = true;   // the clips are stored looping
};

float Clamp01(float x)
{
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

TEST_F(AnimatorRootLoopTest, TheRootMovesOnAcrossEveryLoopOfItsClips)
{
    const Case cases[] = {
        // 2 units and 90 degrees a 1-second loop.
        {"looping clip", {{1.0f, 2.0f, 90.0f}}, {{"Base Layer", {{"Walk", 0, true}}, {}}}, {},
         [](float s) { return 2.0f * s; }, [](float s) { return 90.0f * s; }},
        // A state of speed -1 plays its clip from its end: the root walks back, wrap after wrap.
        {"state played backward", {{1.0f, 2.0f, 90.0f}}, {{"Base Layer", {{"Walk", 0, true, -1.0f}}, {}}}, {},
         [](float s) { return -2.0f * s; }, [](float s) { return -90.0f * s; }},
        // At half speed backward a loop lasts 2 seconds; a quarter loop on, it wraps elsewhere.
        {"state at half speed backward, a quarter loop on", {{1.0f, 2.0f, 90.0f}},
         {{"Base Layer", {{"Walk", 0, true, -0.5f, nullptr, {}, false, 0.25f}}, {}}}, {},
         [](float s) { return -1.0f * s; }, [](float s) { return -45.0f * s; }},
        // Clamped at its ends: it walks its 2 units once and stands.
        {"clip that does not loop", {{1.0f, 2.0f, 90.0f}}, {{"Base Layer", {{"Walk", 0, false}}, {}}}, {},
         [](float s) { return 2.0f * Clamp01(s); }, [](float s) { return 90.0f * Clamp01(s); }, false},
        // Half of each: a 1-second clip of 2 units and a 2-second one of 1 unit. The state lasts
        // 1.5 s, the clips wrap together at its loop, and it moves 1.5 units a loop.
        {"blend tree of two lengths",
         {{1.0f, 2.0f, 0.0f}, {2.0f, 1.0f, 0.0f}},
         {{"Base Layer", {{"Blend", 0, true, 1.0f, "Mix", {{0, 0.0f}, {1, 1.0f}}}}, {}}},
         {{"Mix", kFloatType, 0.5f}},
         [](float s) { return s; }, [](float) { return 0.0f; }},
        // A 1-second loop of 2 units under a layer of weight one half looping every 2 seconds over
        // 1 unit and 120 degrees: they wrap at their own times, and each wrap moves the root by its
        // layer's weight of a loop.
        {"layers that wrap apart",
         {{1.0f, 2.0f, 0.0f}, {2.0f, 1.0f, 120.0f}},
         {{"Base Layer", {{"Walk", 0, true}}, {}}, {"Upper", {{"Slow", 1, true}}, {}, 0.5f}},
         {},
         [](float s) { return 0.5f * 2.0f * s + 0.5f * 0.5f * s; }, [](float s) { return 0.5f * 60.0f * s; }},
        // An additive layer adds a pose, never a motion: a half-second loop of 1 unit and 45
        // degrees over the base's 2 units and 90 degrees a second leaves the base's walk.
        {"additive layer",
         {{1.0f, 2.0f, 90.0f}, {0.5f, 1.0f, 45.0f}},
         {{"Base Layer", {{"Walk", 0, true}}, {}}, {"Sway", {{"Step", 1, true}}, {}, 1.0f, true}},
         {},
         [](float s) { return 2.0f * s; }, [](float s) { return 90.0f * s; }},
        // A layer whose mask reaches nothing leaves the root to the base, wraps and all.
        {"layer masked off the root",
         {{1.0f, 2.0f, 90.0f}, {0.5f, 5.0f, 45.0f}},
         {{"Base Layer", {{"Walk", 0, true}}, {}}, {"Arms", {{"Wave", 1, true}}, {}, 1.0f, false, {{"Arm", 0.0f}}}},
         {},
         [](float s) { return 2.0f * s; }, [](float s) { return 90.0f * s; }},
    };
    // Unaligned steps across the loops, one landing on a boundary, and a frame that spans two.
    const double steps[] = {0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.5, 2.5, 0.25, 0.25, 0.25, 0.35, 0.35, 0.35};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<AnimationClip*> clips;
        for (const std::vector<float>& walk : c.clips)
            clips.push_back(&Walk("Clip", walk[0], walk[1], walk[2], c.loop));
        Derud::GameObject& root = NewObject("Walker");
        TransformOf(root).SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
        Animator& animator = AnimatorOf(root);
        animator.SetRuntimeAnimatorController(MakeController("Walker", c.parameters, c.layers, clips));
        animator.SetApplyRootMotion(true);
        // The first evaluation moves nothing: it is where the root motion starts from.
        Frame(0.1);
        AnimatorStateInfo info{};
        ASSERT_TRUE(animator.GetAnimatorStateInfo(0, kCurrentState, info));
        const float firstSeconds = info.normalizedTime * info.length;
        const float firstX = TransformOf(root).GetLocalPosition().x;
        const Quaternionf firstTurn = TransformOf(root).GetLocalRotation();
        float before = firstSeconds;
        for (double step : steps)
        {
            Frame(step);
            ASSERT_TRUE(animator.GetAnimatorStateInfo(0, kCurrentState, info));
            const float now = info.normalizedTime * info.length;
            SCOPED_TRACE(testing::Message() << "from " << before << " s to " << now << " s");
            ASSERT_NEAR(step, std::fabs(now - before), 1e-4f) << "the state plays the whole frame";
            EXPECT_NEAR(c.distance(now) - c.distance(before), animator.GetDeltaPosition().x, 2e-4f);
            EXPECT_NEAR(0.0f, animator.GetDeltaPosition().y, 1e-5f);
            EXPECT_LT(TurnDistance(TurnAboutX(c.degrees(now) - c.degrees(before)), animator.GetDeltaRotation()), 1e-5f);
            before = now;
        }
        EXPECT_NEAR(c.distance(before) - c.distance(firstSeconds), TransformOf(root).GetLocalPosition().x - firstX, 1e-3f);
        const Quaternionf turned = TurnAboutX(c.degrees(before) - c.degrees(firstSeconds)) * firstTurn;
        EXPECT_LT(TurnDistance(turned, TransformOf(root).GetLocalRotation()), 1e-4f);
        DestroyObjectHighLevel(&root);
    }
}

// Whole loops in whole steps: after N loops the root stands N times the clip's motion further,
// however the steps fall on its boundaries.
TEST_F(AnimatorRootLoopTest, NLoopsMoveTheRootNTimesTheClip)
{
    struct Loops
    {
        double step;
        int frames;   // after the first
        float loops;
    };
    const Loops runs[] = {{0.25, 12, 3.0f}, {0.125, 40, 5.0f}, {1.0, 4, 4.0f}, {2.0, 3, 6.0f}};
    for (const Loops& run : runs)
    {
        SCOPED_TRACE(testing::Message() << "steps of " << run.step << " s");
        AnimationClip& walk = Walk("Walk", 1.0f, 2.0f, 0.0f);
        Derud::GameObject& root = NewObject("Walker");
        Animator& animator = AnimatorOf(root);
        animator.SetRuntimeAnimatorController(MakeController("Walker", {}, {{"Base Layer", {{"Walk", 0, true}}, {}}}, {&walk}));
        animator.SetApplyRootMotion(true);
        Frame(0.125);
        const float start = TransformOf(root).GetLocalPosition().x;
        for (int i = 0; i < run.frames; ++i)
        {
            Frame(run.step);
            EXPECT_NEAR(2.0f * (float)run.step, animator.GetDeltaPosition().x, 1e-4f) << "frame " << i;
        }
        EXPECT_NEAR(2.0f * run.loops, TransformOf(root).GetLocalPosition().x - start, 1e-3f);
        DestroyObjectHighLevel(&root);
    }
}

// Clip playables of a script graph advance by their own speed: played backward (a negative
// speed) the root walks back across each wrap, and a mixer of clips that wrap at their own times
// moves it by each one's weight of its loops.
TEST_F(AnimatorRootLoopTest, ScriptGraphsMoveTheRootAcrossTheirLoops)
{
    struct Input
    {
        float length;
        float distance;
        float speed;
        bool loop;
        float weight;
    };
    struct Graph
    {
        const char* name;
        std::vector<Input> inputs;   // one input plays alone, more through a mixer
        std::function<float(float seconds)> distance;
    };
    const Graph graphs[] = {
        {"backward", {{1.0f, 2.0f, -1.0f, true, 1.0f}}, [](float t) { return -2.0f * t; }},
        {"not looping", {{1.0f, 2.0f, 1.0f, false, 1.0f}}, [](float t) { return 2.0f * Clamp01(t); }},
        {"mixer of two lengths", {{1.0f, 2.0f, 1.0f, true, 0.5f}, {1.5f, 1.0f, 1.0f, true, 0.5f}},
         [](float t) { return 0.5f * 2.0f * t + 0.5f * t / 1.5f; }},
        {"mixer, one backward", {{1.0f, 2.0f, 1.0f, true, 0.25f}, {1.5f, 1.0f, -2.0f, true, 0.75f}},
         [](float t) { return 0.25f * 2.0f * t - 0.75f * 2.0f * t / 1.5f; }},
    };
    const float steps[] = {0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.5f, 2.5f, 0.25f, 0.25f, 0.25f, 0.35f, 0.35f, 0.35f};
    for (const Graph& g : graphs)
    {
        SCOPED_TRACE(g.name);
        std::vector<AnimationClipPlayable*> clips;
        for (const Input& input : g.inputs)
        {
            AnimationClipPlayable* clip = StoredClipPlayable(&Walk("Clip", input.length, input.distance, 0.0f, input.loop));
            clip->SetSpeed(input.speed);
            clip->GetState().loop = input.loop;
            clips.push_back(clip);
        }
        AnimationPlayable* graph = clips[0];
        if (clips.size() > 1)
        {
            graph = DERUD_NEW(AnimationMixerPlayable, kMemDirector)();
            for (size_t i = 0; i < clips.size(); ++i)
            {
                Playable::Connect(clips[i], graph, -1, -1);
                graph->SetInputWeight((int)i, g.inputs[i].weight);
            }
        }
        Derud::GameObject& root = NewObject("Walker");
        Animator& animator = AnimatorOf(root);
        animator.SetPlayable(graph);
        animator.SetApplyRootMotion(true);
        float played = 0.1f;
        animator.UpdateWithDelta(played);
        const float firstX = TransformOf(root).GetLocalPosition().x;
        for (float step : steps)
        {
            const float before = played;
            animator.UpdateWithDelta(step);
            played += step;
            SCOPED_TRACE(testing::Message() << "from " << before << " s to " << played << " s");
            EXPECT_NEAR(g.distance(played) - g.distance(before), animator.GetDeltaPosition().x, 2e-4f);
        }
        EXPECT_NEAR(g.distance(played) - g.distance(0.1f), TransformOf(root).GetLocalPosition().x - firstX, 1e-3f);
        animator.SetPlayable(nullptr);
        DestroyAnimationPlayableRecursive(graph);
        DestroyObjectHighLevel(&root);
    }
}

// A generic clip kept in the pose (no motion channels, no root motion node) poses the root at
// each sampled time: at each loop it snaps back to the clip's start, and the animator reports no
// motion. Applied, root motion leaves the root where it stands: the clip's root values pose it
// no more and no motion moves it. Beside a clip that walks the root, it holds the root's motion
// to the walking clip's by the weights.
TEST_F(AnimatorRootLoopTest, AClipKeptInThePosePosesTheRootAndSnapsBackAtEachLoop)
{
    struct Run
    {
        const char* name;
        bool apply;
        bool beside;   // in a blend tree, half and half with a 1-second clip that walks 2 units
    };
    const Run runs[] = {{"posed", false, false}, {"root motion applied", true, false}, {"beside a walking clip", true, true}};
    // Wraps between steps, two wraps in one step.
    const double steps[] = {0.3, 0.3, 0.45, 0.3, 0.7, 2.5, 0.5};
    for (const Run& run : runs)
    {
        SCOPED_TRACE(run.name);
        AnimationClip& posed = RootClip("Posed", 1.0f, 2.0f, run.beside ? 0.0f : 90.0f);
        std::vector<AnimationClip*> clips{&posed};
        std::vector<TestLayer> layers{{"Base Layer", {{"Posed", 0, true}}, {}}};
        if (run.beside)
        {
            clips.push_back(&Walk("Walk", 1.0f, 2.0f, 0.0f));
            layers = {{"Base Layer", {{"Blend", 0, true, 1.0f, "Mix", {{0, 0.0f}, {1, 1.0f}}}}, {}}};
        }
        Derud::GameObject& root = NewObject("Walker");
        TransformOf(root).SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
        Animator& animator = AnimatorOf(root);
        animator.SetRuntimeAnimatorController(MakeController("Walker", {{"Mix", kFloatType, 0.5f}}, layers, clips));
        animator.SetApplyRootMotion(run.apply);
        Frame(0.1);
        const float startX = TransformOf(root).GetLocalPosition().x;
        AnimatorStateInfo info{};
        ASSERT_TRUE(animator.GetAnimatorStateInfo(0, kCurrentState, info));
        const float first = info.normalizedTime * info.length;
        float before = first;
        for (double step : steps)
        {
            Frame(step);
            ASSERT_TRUE(animator.GetAnimatorStateInfo(0, kCurrentState, info));
            const float seconds = info.normalizedTime * info.length;
            const float loop = seconds - std::floor(seconds);
            SCOPED_TRACE(testing::Message() << "from " << before << " s to " << seconds << " s");
            ASSERT_NEAR(step, seconds - before, 1e-4f) << "the state plays the whole frame";
            before = seconds;
            const Vector3f delta = animator.GetDeltaPosition();
            const Vector3f at = TransformOf(root).GetLocalPosition();
            const Quaternionf turned = TransformOf(root).GetLocalRotation();
            if (!run.apply)
            {
                EXPECT_NEAR(2.0f * loop, at.x, 1e-4f) << "posed at the clip's value";
                EXPECT_LT(TurnDistance(TurnAboutX(90.0f * loop), turned), 1e-5f);
            }
            else if (!run.beside)
            {
                EXPECT_NEAR(startX, at.x, 1e-5f) << "stands where it stood";
                EXPECT_LT(TurnDistance(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), turned), 1e-6f);
            }
            else
            {
                EXPECT_NEAR(startX + 0.5f * 2.0f * (seconds - first), at.x, 1e-3f) << "walks by the walking clip's half";
            }
            EXPECT_NEAR(run.beside ? 0.5f * 2.0f * (float)step : 0.0f, delta.x, 2e-4f);
            EXPECT_NEAR(0.0f, delta.y, 1e-6f);
            EXPECT_NEAR(0.0f, delta.z, 1e-6f);
            EXPECT_LT(TurnDistance(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), animator.GetDeltaRotation()), 1e-6f);
        }
        DestroyObjectHighLevel(&root);
    }
}
}
