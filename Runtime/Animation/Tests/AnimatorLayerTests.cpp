#include <cmath>

#include "Runtime/Animation/Tests/AnimatorTestSupport.h"
#include "Runtime/dizozud/Float4Math.h"

using namespace animatortest;

namespace
{
// A puppet with a body and an arm under an animator whose base layer walks the body.
class AnimatorLayerTest : public AnimatorTest
{
protected:
    void SetUp() override
    {
        AnimatorTest::SetUp();
        root = &NewObject("Puppet");
        body = &TransformOf(NewObject("Body", &TransformOf(*root), false));
        arm = &TransformOf(NewObject("Arm", &TransformOf(*root), false));
        arm->SetLocalRotation(AxisAngle(Vector3f(1, 0, 0), 10.0f));
    }

    static Quaternionf AxisAngle(const Vector3f& axis, float degrees)
    {
        const float half = degrees * 0.5f * 3.14159265f / 180.0f;
        return Quaternionf(axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half), std::cos(half));
    }

    AnimationClip& TwoPathClip(const char* name, std::pair<float, float> bodyX, std::pair<float, float> armX)
    {
        AnimationClip& clip = PositionClip(name, "Body", {{0.0f, bodyX.first}, {1.0f, bodyX.second}});
        AnimationClip::Vector3Curve record;
        record.path = "Arm";
        record.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(armX.first, 0.0f, 0.0f)));
        record.curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(armX.second, 0.0f, 0.0f)));
        LinearTangents(record.curve);
        clip.GetPositionCurves().push_back(record);
        clip.ClipWasModified();
        return clip;
    }

    // A clip that holds the body still and the arm turned by `degrees` about z throughout.
    AnimationClip& TurningClip(const char* name, float degrees)
    {
        AnimationClip& clip = PositionClip(name, "Body", {{0.0f, 0.0f}, {1.0f, 0.0f}});
        AnimationClip::QuaternionCurve turn;
        turn.path = "Arm";
        turn.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, AxisAngle(Vector3f(0, 0, 1), degrees)));
        turn.curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, AxisAngle(Vector3f(0, 0, 1), degrees)));
        clip.GetRotationCurves().push_back(turn);
        clip.ClipWasModified();
        return clip;
    }

    void PlayHalfASecond(const std::vector<TestLayer>& layers, const std::vector<AnimationClip*>& clips)
    {
        Animator& animator = AnimatorOf(*root);
        animator.SetRuntimeAnimatorController(MakeController("Layers", {}, layers, clips));
        ASSERT_TRUE(animator.Prepare());
        animator.UpdateWithDelta(0.0f);
        animator.UpdateWithDelta(0.5f);
    }

    Derud::GameObject* root = nullptr;
    Transform* body = nullptr;
    Transform* arm = nullptr;
};

// The base walks the body from 0 to 2; the additive layer (weight 0.5) moves it from 5 to 9 and
// turns the arm from 30 to 90 degrees about z. At 0.5 s the body is 1 + 0.5 * (7 - 5) = 2, and
// the arm, which the base leaves at its default, takes half the turn its clip made since its
// start: default * scaled(conj(start) * now), as the kernel adds a layer.
TEST_F(AnimatorLayerTest, AnAdditiveLayerAddsItsClipsChangeOverTheBase)
{
    AnimationClip& walk = PositionClip("Walk", "Body", {{0.0f, 0.0f}, {1.0f, 2.0f}});
    AnimationClip& lean = PositionClip("Lean", "Body", {{0.0f, 5.0f}, {1.0f, 9.0f}});
    AnimationClip::QuaternionCurve turn;
    turn.path = "Arm";
    turn.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, AxisAngle(Vector3f(0, 0, 1), 30.0f)));
    turn.curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, AxisAngle(Vector3f(0, 0, 1), 90.0f)));
    lean.GetRotationCurves().push_back(turn);
    lean.ClipWasModified();

    TestLayer base{"Base Layer", {{"Walk", 0}}, {}};
    TestLayer additive{"Lean", {{"Lean", 1}}, {}, 0.5f, true};
    PlayHalfASecond({base, additive}, {&walk, &lean});
    EXPECT_NEAR(2.0f, body->GetLocalPosition().x, 1e-5f);

    Quaternionf now;
    lean.GetRotationCurves()[0].curve.EvaluateWithoutCache(0.5f, now);
    using math::float4;
    const Quaternionf start = AxisAngle(Vector3f(0, 0, 1), 30.0f);
    const Quaternionf fallback = AxisAngle(Vector3f(1, 0, 0), 10.0f);
    const float4 d = math::quatNormalize(math::quatMul(
        math::quatConj(float4(start.x, start.y, start.z, start.w)),
        math::quatNormalize(float4(now.x, now.y, now.z, now.w))));
    const float4 expected = math::quatNormalize(math::quatMul(
        float4(fallback.x, fallback.y, fallback.z, fallback.w), math::quatNormalize(float4(0.5f * d.x, 0.5f * d.y, 0.5f * d.z, d.w))));
    Quaternionf got = arm->GetLocalRotation();
    if (got.w * expected.w < 0.0f)
        got = Quaternionf(-got.x, -got.y, -got.z, -got.w);
    EXPECT_NEAR(expected.x, got.x, 1e-5f);
    EXPECT_NEAR(expected.y, got.y, 1e-5f);
    EXPECT_NEAR(expected.z, got.z, 1e-5f);
    EXPECT_NEAR(expected.w, got.w, 1e-5f);
    EXPECT_GT(std::fabs(got.z), 0.1f) << "the arm turned about z";
}

// The override layer animates both paths, but its mask gives the body weight 0: at 0.5 s the arm
// takes the layer's 10 and the body keeps the base's 1. A mask naming nothing above 0 reaches
// no transform at all.
TEST_F(AnimatorLayerTest, AMaskedLayerReachesOnlyTheTransformsOfItsMask)
{
    struct Case
    {
        std::vector<std::pair<const char*, float>> mask;
        float bodyX, armX;
    } cases[] = {
        {{{"Arm", 1.0f}, {"Body", 0.0f}}, 1.0f, 10.0f},
        {{{"Arm", 0.0f}}, 1.0f, 2.0f},
        {{}, 7.0f, 10.0f},
    };
    for (const Case& c : cases)
    {
        AnimationClip& walk = TwoPathClip("Walk", {0.0f, 2.0f}, {0.0f, 4.0f});
        AnimationClip& wave = TwoPathClip("Wave", {7.0f, 7.0f}, {10.0f, 10.0f});
        TestLayer base{"Base Layer", {{"Walk", 0}}, {}};
        TestLayer upper{"Upper", {{"Wave", 1}}, {}, 1.0f, false, c.mask};
        PlayHalfASecond({base, upper}, {&walk, &wave});
        EXPECT_NEAR(c.bodyX, body->GetLocalPosition().x, 1e-5f) << c.mask.size();
        EXPECT_NEAR(c.armX, arm->GetLocalPosition().x, 1e-5f) << c.mask.size();
    }
}

// The additive layer sits over a masked override layer: the change is added to what the layers
// below made of each transform.
TEST_F(AnimatorLayerTest, AnAdditiveLayerOverAMaskedLayerAddsToWhatItLeft)
{
    AnimationClip& walk = TwoPathClip("Walk", {0.0f, 2.0f}, {0.0f, 4.0f});
    AnimationClip& wave = TwoPathClip("Wave", {7.0f, 7.0f}, {10.0f, 10.0f});
    AnimationClip& nudge = TwoPathClip("Nudge", {1.0f, 3.0f}, {0.0f, -4.0f});
    TestLayer base{"Base Layer", {{"Walk", 0}}, {}};
    TestLayer upper{"Upper", {{"Wave", 1}}, {}, 1.0f, false, {{"Arm", 1.0f}}};
    TestLayer additive{"Nudge", {{"Nudge", 2}}, {}, 1.0f, true};
    PlayHalfASecond({base, upper, additive}, {&walk, &wave, &nudge});
    EXPECT_NEAR(1.0f + 1.0f, body->GetLocalPosition().x, 1e-5f);
    EXPECT_NEAR(10.0f - 2.0f, arm->GetLocalPosition().x, 1e-5f);
}
// A layer reaches the arm (held at 3) and walks the body, then a trigger moves it to a state whose
// clip walks the body alone. A state that does not write defaults leaves the arm where the layer
// last put it; one that does gives it back its default, 0. So in the base layer and in an override
// layer above a base that only stands the body at 1: the override layer holds its own arm, not
// the base's.
TEST_F(AnimatorLayerTest, AStateThatDoesNotWriteDefaultsKeepsWhatItsClipLeavesOut)
{
    struct Case
    {
        bool upper;
        bool writeDefaultValues;
        float armX;
    } cases[] = {
        {false, false, 3.0f},
        {false, true, 0.0f},
        {true, false, 3.0f},
        {true, true, 0.0f},
    };
    for (const Case& c : cases)
    {
        arm->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
        body->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
        AnimationClip& reach = TwoPathClip("Reach", {0.0f, 2.0f}, {3.0f, 3.0f});
        AnimationClip& walk = PositionClip("Walk", "Body", {{0.0f, 10.0f}, {1.0f, 12.0f}});
        AnimationClip& stand = PositionClip("Stand", "Body", {{0.0f, 1.0f}, {1.0f, 1.0f}});
        TestState walking{"Walk", 1};
        walking.writeDefaultValues = c.writeDefaultValues;
        TestLayer reaching{c.upper ? "Upper" : "Base Layer", {{"Reach", 0}, walking}, {{0, 1, "Go"}}};
        std::vector<TestLayer> layers = {reaching};
        if (c.upper)
            layers.insert(layers.begin(), TestLayer{"Base Layer", {{"Stand", 2}}, {}});
        Animator& animator = AnimatorOf(*root);
        animator.SetRuntimeAnimatorController(MakeController("Reacher", {{"Go", kTriggerType}}, layers, {&reach, &walk, &stand}));
        ASSERT_TRUE(animator.Prepare());
        animator.UpdateWithDelta(0.0f);
        animator.UpdateWithDelta(0.5f);
        ASSERT_NEAR(3.0f, arm->GetLocalPosition().x, 1e-5f);
        ASSERT_EQ(kParameterMatchesType, animator.SetTrigger((int)Hash("Go")));
        for (int frame = 0; frame < 3; ++frame)
            animator.UpdateWithDelta(0.1f);
        EXPECT_GE(body->GetLocalPosition().x, 10.0f) << "the layer walks: " << c.upper << c.writeDefaultValues;
        EXPECT_NEAR(c.armX, arm->GetLocalPosition().x, 1e-5f) << c.upper << c.writeDefaultValues;
    }
}
// An additive layer keeps the changes it made as any layer keeps its values: its reaching state
// moves the arm by 4 a second from its start (2 at 0.5 s) and nudges the body by nothing, then a
// trigger moves it to a state whose clip nudges the body alone. Not writing defaults, that state
// leaves the arm changed by the 2 the layer last added; writing them, the arm is the base's (its
// default, 0). An additive layer's kept changes start as no change: an additive state that does
// not write defaults from the first frame leaves the arm at its default (5), never adds it twice.
TEST_F(AnimatorLayerTest, AnAdditiveStateThatDoesNotWriteDefaultsKeepsTheChangeItsClipLeavesOut)
{
    struct Case
    {
        bool reachFirst;
        bool writeDefaultValues;
        float armDefault;
        float armX;
    } cases[] = {
        {true, false, 0.0f, 2.0f},
        {true, true, 0.0f, 0.0f},
        {false, false, 5.0f, 5.0f},
        {false, true, 5.0f, 5.0f},
    };
    for (const Case& c : cases)
    {
        arm->SetLocalPosition(Vector3f(c.armDefault, 0.0f, 0.0f));
        body->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
        AnimationClip& stand = PositionClip("Stand", "Body", {{0.0f, 1.0f}, {1.0f, 1.0f}});
        AnimationClip& reach = TwoPathClip("Reach", {0.0f, 0.0f}, {0.0f, 4.0f});
        AnimationClip& nudge = PositionClip("Nudge", "Body", {{0.0f, 0.0f}, {1.0f, 2.0f}});
        TestState nudging{"Nudge", 2};
        nudging.writeDefaultValues = c.writeDefaultValues;
        TestLayer adding{"Adding", {nudging}, {}, 1.0f, true};
        if (c.reachFirst)
            adding = TestLayer{"Adding", {{"Reach", 1}, nudging}, {{0, 1, "Go"}}, 1.0f, true};
        Animator& animator = AnimatorOf(*root);
        animator.SetRuntimeAnimatorController(MakeController(
            "Adder", {{"Go", kTriggerType}}, {TestLayer{"Base Layer", {{"Stand", 0}}, {}}, adding}, {&stand, &reach, &nudge}));
        ASSERT_TRUE(animator.Prepare());
        animator.UpdateWithDelta(0.0f);
        animator.UpdateWithDelta(0.5f);
        if (c.reachFirst)
        {
            ASSERT_NEAR(c.armDefault + 2.0f, arm->GetLocalPosition().x, 1e-5f);
            ASSERT_EQ(kParameterMatchesType, animator.SetTrigger((int)Hash("Go")));
        }
        for (int frame = 0; frame < 3; ++frame)
            animator.UpdateWithDelta(0.1f);
        EXPECT_GT(body->GetLocalPosition().x, 1.05f) << "the layer nudges the body: " << c.reachFirst << c.writeDefaultValues;
        EXPECT_NEAR(c.armX, arm->GetLocalPosition().x, 1e-5f) << c.reachFirst << c.writeDefaultValues;
    }
}

// A kept change is taken as it is, frame after frame: the growing state scales the arm up by 2 a
// second from its start (1 at 0.5 s); after it, a state that nudges the body alone and does not
// write defaults leaves the arm at its default scale 1 plus that 1, and it stays so.
TEST_F(AnimatorLayerTest, AnAdditiveLayersKeptScaleChangeStaysAsItWas)
{
    AnimationClip& stand = PositionClip("Stand", "Body", {{0.0f, 1.0f}, {1.0f, 1.0f}});
    AnimationClip& grow = PositionClip("Grow", "Body", {{0.0f, 0.0f}, {1.0f, 0.0f}});
    AnimationClip::Vector3Curve scale;
    scale.path = "Arm";
    scale.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(1.0f, 1.0f, 1.0f)));
    scale.curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(3.0f, 3.0f, 3.0f)));
    LinearTangents(scale.curve);
    grow.GetScaleCurves().push_back(scale);
    grow.ClipWasModified();
    AnimationClip& nudge = PositionClip("Nudge", "Body", {{0.0f, 0.0f}, {1.0f, 2.0f}});
    TestState nudging{"Nudge", 2};
    nudging.writeDefaultValues = false;
    TestLayer adding{"Adding", {{"Grow", 1}, nudging}, {{0, 1, "Go"}}, 1.0f, true};
    Animator& animator = AnimatorOf(*root);
    animator.SetRuntimeAnimatorController(MakeController("Grower", {{"Go", kTriggerType}},
                                                         {TestLayer{"Base Layer", {{"Stand", 0}}, {}}, adding}, {&stand, &grow, &nudge}));
    ASSERT_TRUE(animator.Prepare());
    animator.UpdateWithDelta(0.0f);
    animator.UpdateWithDelta(0.5f);
    ASSERT_NEAR(2.0f, arm->GetLocalScale().x, 1e-5f);
    ASSERT_EQ(kParameterMatchesType, animator.SetTrigger((int)Hash("Go")));
    for (int frame = 0; frame < 4; ++frame)
    {
        animator.UpdateWithDelta(0.1f);
        EXPECT_NEAR(2.0f, arm->GetLocalScale().x, 1e-5f) << "frame " << frame;
        EXPECT_NEAR(2.0f, arm->GetLocalScale().y, 1e-5f) << "frame " << frame;
    }
}

// In an additive layer a state that plays nothing and does not write defaults holds the change
// the layer made, not the values its clip sampled: the nudge moves the body by 1 in its first
// half second (its keys go from 10 to 11 and stay) over a base standing it at 1, so the body
// rests at 2.
TEST_F(AnimatorLayerTest, AnAdditiveStateWithoutClipHoldsTheChangeTheLayerMade)
{
    AnimationClip& stand = PositionClip("Stand", "Body", {{0.0f, 1.0f}, {1.0f, 1.0f}});
    AnimationClip& nudge = PositionClip("Nudge", "Body", {{0.0f, 10.0f}, {0.5f, 11.0f}, {1.0f, 11.0f}});
    TestState nudging{"Nudge", 1};
    nudging.writeDefaultValues = false;
    TestState resting{"Rest", -1};
    resting.writeDefaultValues = false;
    TestLayer adding{"Adding", {nudging, resting}, {{0, 1, "Rest"}}, 1.0f, true};
    Animator& animator = AnimatorOf(*root);
    animator.SetRuntimeAnimatorController(
        MakeController("Rester", {{"Rest", kTriggerType}}, {TestLayer{"Base Layer", {{"Stand", 0}}, {}}, adding}, {&stand, &nudge}));
    ASSERT_TRUE(animator.Prepare());
    animator.UpdateWithDelta(0.0f);
    animator.UpdateWithDelta(0.6f);
    ASSERT_NEAR(2.0f, body->GetLocalPosition().x, 1e-5f);
    ASSERT_EQ(kParameterMatchesType, animator.SetTrigger((int)Hash("Rest")));
    for (int frame = 0; frame < 3; ++frame)
    {
        animator.UpdateWithDelta(0.1f);
        EXPECT_NEAR(2.0f, body->GetLocalPosition().x, 1e-5f) << "frame " << frame;
    }
}

// After the arm-keeping walk, a second trigger moves the layer to a state that plays nothing and
// does not write defaults: it holds the layer's pose, the arm the walk kept among it.
TEST_F(AnimatorLayerTest, AStateWithoutClipHoldsWhatTheStateBeforeKept)
{
    AnimationClip& reach = TwoPathClip("Reach", {0.0f, 2.0f}, {3.0f, 3.0f});
    AnimationClip& walk = PositionClip("Walk", "Body", {{0.0f, 10.0f}, {1.0f, 12.0f}});
    TestState walking{"Walk", 1};
    walking.writeDefaultValues = false;
    TestState resting{"Rest", -1};
    resting.writeDefaultValues = false;
    TestLayer base{"Base Layer", {{"Reach", 0}, walking, resting}, {{0, 1, "Go"}, {1, 2, "Rest"}}};
    Animator& animator = AnimatorOf(*root);
    animator.SetRuntimeAnimatorController(
        MakeController("Rester", {{"Go", kTriggerType}, {"Rest", kTriggerType}}, {base}, {&reach, &walk}));
    ASSERT_TRUE(animator.Prepare());
    animator.UpdateWithDelta(0.0f);
    animator.UpdateWithDelta(0.5f);
    ASSERT_EQ(kParameterMatchesType, animator.SetTrigger((int)Hash("Go")));
    for (int frame = 0; frame < 3; ++frame)
        animator.UpdateWithDelta(0.1f);
    ASSERT_NEAR(3.0f, arm->GetLocalPosition().x, 1e-5f);
    ASSERT_EQ(kParameterMatchesType, animator.SetTrigger((int)Hash("Rest")));
    animator.UpdateWithDelta(0.1f);
    const float bodyX = body->GetLocalPosition().x;
    EXPECT_GE(bodyX, 10.0f) << "the walk's place";
    for (int frame = 0; frame < 3; ++frame)
    {
        animator.UpdateWithDelta(0.1f);
        EXPECT_NEAR(bodyX, body->GetLocalPosition().x, 1e-5f) << "frame " << frame;
        EXPECT_NEAR(3.0f, arm->GetLocalPosition().x, 1e-5f) << "frame " << frame;
    }
}
}

namespace
{
// Two override layers of weight one half over a base that holds the arm unturned: the first turns
// it half way to 90 degrees about z, and the second blends the finished 45 degree turn half way
// back, as the kernel layers a value (each layer's result normalised before the next): 22.5
// degrees, where blending the unnormalised sums would give less.
TEST_F(AnimatorLayerTest, StackedOverrideLayersEachBlendWithTheFinishedRotationBelow)
{
    AnimationClip& still = TurningClip("Still", 0.0f);
    AnimationClip& quarter = TurningClip("Quarter", 90.0f);
    AnimationClip& back = TurningClip("Back", 0.0f);
    TestLayer base{"Base Layer", {{"Still", 0}}, {}};
    TestLayer first{"First", {{"Quarter", 1}}, {}, 0.5f};
    TestLayer second{"Second", {{"Back", 2}}, {}, 0.5f};
    PlayHalfASecond({base, first, second}, {&still, &quarter, &back});
    const Quaternionf expected = AxisAngle(Vector3f(0, 0, 1), 22.5f);
    const Quaternionf got = arm->GetLocalRotation();
    EXPECT_NEAR(1.0f, std::fabs(Dot(expected, got)), 1e-6f) << got.z << " " << got.w << " against " << expected.z << " " << expected.w;
}
}

namespace
{
// A transition from a blend tree holding the arm half way between 0 and 90 degrees about z to a
// state holding it at 0: the blend tree's mix is a finished rotation (45 degrees) before the
// transition blends it, as every mixer finishes its blend, so halfway through the transition the
// arm is turned by 22.5 degrees. Summing the clips' rotations straight through both mixers would
// weigh the blend tree's shorter sum less.
TEST_F(AnimatorLayerTest, ATransitionBlendsTheFinishedRotationOfABlendTree)
{
    AnimationClip& still = TurningClip("Still", 0.0f);
    AnimationClip& quarter = TurningClip("Quarter", 90.0f);
    TestState blend{"Blend", 0};
    blend.blendParameter = "Mix";
    blend.blendLeaves = {{0, 0.0f}, {1, 1.0f}};
    TestLayer layer{"Base Layer", {blend, {"Rest", 0}}, {{0, 1, "Go", kConditionModeIf, 0.4f}}};
    Animator& animator = AnimatorOf(*root);
    animator.SetRuntimeAnimatorController(
        MakeController("Transit", {{"Mix", kFloatType, 0.5f}, {"Go", kTriggerType}}, {layer}, {&still, &quarter}));
    ASSERT_TRUE(animator.Prepare());
    animator.UpdateWithDelta(0.0f);
    animator.UpdateWithDelta(0.1f);
    ASSERT_EQ(kParameterMatchesType, animator.SetTrigger((int)Hash("Go")));
    animator.UpdateWithDelta(0.1f);
    animator.UpdateWithDelta(0.1f);
    AnimatorTransitionInfo transition{};
    ASSERT_TRUE(animator.GetAnimatorTransitionInfo(0, transition));
    const float w = transition.normalizedTime;
    ASSERT_GT(w, 0.2f);
    ASSERT_LT(w, 0.8f);
    const Quaternionf half = AxisAngle(Vector3f(0, 0, 1), 45.0f);
    const Quaternionf expected = NormalizeSafe(Quaternionf((1.0f - w) * half.x, (1.0f - w) * half.y, (1.0f - w) * half.z,
                                                           (1.0f - w) * half.w + w));
    const Quaternionf got = arm->GetLocalRotation();
    EXPECT_NEAR(1.0f, std::fabs(Dot(expected, got)), 1e-6f) << got.z << " " << got.w << " against " << expected.z << " " << expected.w;
}
}

namespace
{
// A transition interrupted half-way holds what each layer showed then and blends on from it: the
// base layer its half of A and half of B for the body, the layer synchronized with it its own
// half and half for the arm (A 2 and 10, B 4 and 20, C 8 and 40 throughout).
TEST_F(AnimatorLayerTest, AnInterruptedTransitionHoldsEachLayersOwnBlendSoFar)
{
    struct Held
    {
        const char* name;
        const char* path;
        float x;
    } held[] = {{"Body A", "Body", 2.0f}, {"Body B", "Body", 4.0f}, {"Body C", "Body", 8.0f},
                {"Arm A", "Arm", 10.0f},  {"Arm B", "Arm", 20.0f},  {"Arm C", "Arm", 40.0f}};
    std::vector<AnimationClip*> clips;
    for (const Held& h : held)
        clips.push_back(&PositionClip(h.name, h.path, {{0.0f, h.x}, {1.0f, h.x}}));
    TestLayer base{"Base Layer", {{"A", 0}, {"B", 1}, {"C", 2}},
                   {{0, 1, "Go", kConditionModeIf, 1.0f, false, 1.0f, 1}, {0, 2, "Back", kConditionModeIf, 1.0f}}};
    TestLayer synced{"Synced", {{"A", 3}, {"B", 4}, {"C", 5}}, {}};
    synced.syncedWith = 0;
    Animator& animator = AnimatorOf(*root);
    animator.SetRuntimeAnimatorController(MakeController("Interrupted", {{"Go", kTriggerType}, {"Back", kTriggerType}}, {base, synced}, clips));
    ASSERT_TRUE(animator.Prepare());
    animator.UpdateWithDelta(0.0f);
    ASSERT_EQ(kParameterMatchesType, animator.SetTrigger((int)Hash("Go")));
    animator.UpdateWithDelta(0.1f);
    animator.UpdateWithDelta(0.5f);
    ASSERT_NEAR(3.0f, body->GetLocalPosition().x, 1e-5f) << "half-way from A to B";
    ASSERT_NEAR(15.0f, arm->GetLocalPosition().x, 1e-5f);
    ASSERT_EQ(kParameterMatchesType, animator.SetTrigger((int)Hash("Back")));
    struct Frame
    {
        const char* what;
        float step;
        float bodyX, armX;
    } frames[] = {{"interrupted towards C: each layer's blend held", 0.1f, 3.0f, 15.0f},
                  {"half-way from what was held to C", 0.5f, 5.5f, 27.5f}};
    for (const Frame& f : frames)
    {
        animator.UpdateWithDelta(f.step);
        EXPECT_NEAR(f.bodyX, body->GetLocalPosition().x, 1e-4f) << f.what;
        EXPECT_NEAR(f.armX, arm->GetLocalPosition().x, 1e-4f) << f.what;
    }
}
}
