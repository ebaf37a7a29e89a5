// Object-reference curves an Animator plays: a sprite-swap curve on a sprite renderer.

#include "Runtime/Animation/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Tests/MuscleClipTestSupport.h"
#include "Runtime/Animation/Tests/StoredClipSupport.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer/SpriteRendererAnimationBinding.h"
#include "Runtime/Graphics/Sprites/Sprite.h"

using namespace animatortest;

namespace
{
class AnimatorObjectCurveTest : public AnimatorTest
{
protected:
    void SetUp() override
    {
        AnimatorTest::SetUp();
        // The renderer's class registers its binder at start-up when the animation module is
        // there; this model has the binding cache only.
        GetGenericAnimationBindingCache()->RegisterIAnimationBinding(CLASS_SpriteRenderer, SpriteRendererAnimationBinding::kBindingKind,
                                                                     &m_Binder);
        root = &NewObject("Puppet");
        Derud::GameObject& face = CreateGameObject("Face", "Transform", "SpriteRenderer", nullptr);
        TransformOf(face).SetParent(&TransformOf(*root));
        renderer = face.QueryComponent<SpriteRenderer>();
        for (Sprite*& sprite : sprites)
            sprite = CreateObjectFromCode<Sprite>(kDefaultAwakeFromLoad);
    }
    void TearDown() override
    {
        GetGenericAnimationBindingCache()->RegisterIAnimationBinding(CLASS_SpriteRenderer, SpriteRendererAnimationBinding::kBindingKind,
                                                                     nullptr);
        AnimatorTest::TearDown();
    }

    // Sprite k from its key's time on (none for -1): a stepped curve on "Face".
    AnimationClip& SwapClip(const char* name, const std::vector<std::pair<float, int>>& keys)
    {
        AnimationClip& clip = PositionClip(name, "", {{0.0f, 0.0f}, {1.0f, 0.0f}});
        AnimationClip::PPtrCurve swap;
        swap.path = "Face";
        swap.attribute = "m_Sprite";
        swap.classID = CLASS_SpriteRenderer;
        for (const auto& key : keys)
        {
            AnimationClip::PPtrKeyframe frame;
            frame.time = key.first;
            frame.value = PPtr<Object>(key.second >= 0 ? sprites[key.second]->GetInstanceID() : 0);
            swap.curve.push_back(frame);
        }
        clip.GetPPtrCurves().push_back(swap);
        clip.ClipWasModified();
        return clip;
    }

    int Shown() const
    {
        const Sprite* sprite = renderer->GetSprite();
        for (int i = 0; i < 3; ++i)
            if (sprite == sprites[i])
                return i;
        return -1;
    }

    SpriteRendererAnimationBinding m_Binder;
    Derud::GameObject* root = nullptr;
    SpriteRenderer* renderer = nullptr;
    Sprite* sprites[3] = {};
};

// Keys at 0, 0.3 and 0.6 of a looping one-second clip: steps of 0.25 s (exact in binary) show
// 0 at 0 and 0.25, 1 at 0.5, 2 at 0.75, 0 at 1.0 and 1.25 (the loop is back at its first key),
// 1 at 1.5.
TEST_F(AnimatorObjectCurveTest, ASpriteSwapCurveSwitchesTheSpriteAtItsKeys)
{
    AnimationClip& clip = SwapClip("Blink", {{0.0f, 0}, {0.3f, 1}, {0.6f, 2}});
    Animator& animator = AnimatorOf(*root);
    animator.SetRuntimeAnimatorController(MakeController("Blinker", {}, {{"Base Layer", {{"Blink", 0}}, {}}}, {&clip}));
    ASSERT_TRUE(animator.Prepare());
    animator.UpdateWithDelta(0.0f);
    std::vector<int> shown{Shown()};
    for (int step = 0; step < 6; ++step)
    {
        animator.UpdateWithDelta(0.25f);
        shown.push_back(Shown());
    }
    EXPECT_EQ((std::vector<int>{0, 0, 1, 2, 0, 0, 1}), shown);
}

// A key to no sprite clears the renderer's sprite until the next key sets one again.
TEST_F(AnimatorObjectCurveTest, AKeyToNoSpriteClearsTheSprite)
{
    AnimationClip& clip = SwapClip("Vanish", {{0.0f, 0}, {0.3f, -1}, {0.6f, 1}});
    Animator& animator = AnimatorOf(*root);
    animator.SetRuntimeAnimatorController(MakeController("Vanisher", {}, {{"Base Layer", {{"Vanish", 0}}, {}}}, {&clip}));
    ASSERT_TRUE(animator.Prepare());
    animator.UpdateWithDelta(0.0f);
    std::vector<int> shown{Shown()};
    for (int step = 0; step < 3; ++step)
    {
        animator.UpdateWithDelta(0.25f);
        shown.push_back(Shown());
    }
    EXPECT_EQ((std::vector<int>{0, 0, -1, 1}), shown);
}

// An override layer of weight above one half chooses its sprite; at one half or below the base
// keeps its own.
TEST_F(AnimatorObjectCurveTest, AnOverrideLayerChoosesItsSpriteAboveHalfWeight)
{
    for (const auto& [weight, expected] : std::vector<std::pair<float, int>>{{1.0f, 2}, {0.75f, 2}, {0.5f, 1}, {0.25f, 1}})
    {
        AnimationClip& base = SwapClip("Base", {{0.0f, 1}});
        AnimationClip& over = SwapClip("Over", {{0.0f, 2}});
        Animator& animator = AnimatorOf(*root);
        TestLayer first{"Base Layer", {{"Base", 0}}, {}};
        TestLayer second{"Over", {{"Over", 1}}, {}, weight};
        animator.SetRuntimeAnimatorController(MakeController("Layers", {}, {first, second}, {&base, &over}));
        ASSERT_TRUE(animator.Prepare());
        renderer->SetSprite(PPtr<Sprite>(sprites[0]));
        animator.UpdateWithDelta(0.0f);
        animator.UpdateWithDelta(0.1f);
        EXPECT_EQ(expected, Shown()) << weight;
    }
}

// An override layer over a base that shows sprite 1 keeps its own sprite choice as it keeps its
// values: after its first state showed sprite 2, a trigger moves it to a state whose clip swaps
// no sprite. Not writing defaults, that state leaves the layer's 2; writing them, the base's 1
// shows. A layer whose only state does not write defaults holds from the start the sprite the
// renderer showed when bound (0).
TEST_F(AnimatorObjectCurveTest, AnOverrideStateThatDoesNotWriteDefaultsKeepsTheLayersSprite)
{
    struct Case
    {
        bool swapFirst;
        bool writeDefaultValues;
        int expected;
    } cases[] = {
        {true, false, 2},
        {true, true, 1},
        {false, false, 0},
        {false, true, 1},
    };
    for (const Case& c : cases)
    {
        AnimationClip& base = SwapClip("Base", {{0.0f, 1}});
        AnimationClip& over = SwapClip("Over", {{0.0f, 2}});
        AnimationClip& still = PositionClip("Still", "", {{0.0f, 0.0f}, {1.0f, 0.0f}});
        TestState standing{"Still", 2};
        standing.writeDefaultValues = c.writeDefaultValues;
        TestLayer second{"Over", {standing}, {}};
        if (c.swapFirst)
            second = TestLayer{"Over", {{"Over", 1}, standing}, {{0, 1, "Go"}}};
        renderer->SetSprite(PPtr<Sprite>(sprites[0]));
        Animator& animator = AnimatorOf(*root);
        animator.SetRuntimeAnimatorController(
            MakeController("Layers", {{"Go", kTriggerType}}, {TestLayer{"Base Layer", {{"Base", 0}}, {}}, second}, {&base, &over, &still}));
        ASSERT_TRUE(animator.Prepare());
        animator.UpdateWithDelta(0.0f);
        animator.UpdateWithDelta(0.1f);
        if (c.swapFirst)
        {
            ASSERT_EQ(2, Shown());
            ASSERT_EQ(kParameterMatchesType, animator.SetTrigger((int)Hash("Go")));
        }
        for (int frame = 0; frame < 3; ++frame)
            animator.UpdateWithDelta(0.1f);
        EXPECT_EQ(c.expected, Shown()) << c.swapFirst << c.writeDefaultValues;
    }
}

// Sampling one clip by script poses its object references too: the key at or before the time.
TEST_F(AnimatorObjectCurveTest, SamplingAClipSetsItsSpriteOfThatTime)
{
    AnimationClip& clip = SwapClip("Blink", {{0.0f, 0}, {0.3f, 1}, {0.6f, 2}});
    ASSERT_NE(nullptr, StoredMuscleClip(clip));
    Animator& animator = AnimatorOf(*root);
    animator.SetRuntimeAnimatorController(MakeController("Blinker", {}, {{"Base Layer", {{"Blink", 0}}, {}}}, {&clip}));
    for (const auto& [time, expected] : std::vector<std::pair<float, int>>{{0.5f, 1}, {0.75f, 2}, {0.1f, 0}})
    {
        EXPECT_TRUE(animator.Sample(clip, time));
        EXPECT_EQ(expected, Shown()) << time;
    }
}

// A layer with a skeleton mask passes the values its mask holds and every value of no path: the
// sprite choice is such a value (its binding names no property of the renderer, only the binder),
// so the masked layer chooses its own sprite over the base's, whichever paths the mask names, as
// the same layer without a mask does.
TEST_F(AnimatorObjectCurveTest, AMaskedOverrideLayerLeavesTheSpriteToTheLayersBelow)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> mask;
        int expected;
    };
    const Case cases[] = {
        {"no mask", {}, 2},
        {"a mask of another path", {{"Arm", 1.0f}}, 2},
        {"a mask of the renderer's path", {{"Face", 1.0f}}, 2},
    };
    for (const Case& c : cases)
    {
        AnimationClip& base = SwapClip("Base", {{0.0f, 1}});
        AnimationClip& over = SwapClip("Over", {{0.0f, 2}});
        Animator& animator = AnimatorOf(*root);
        TestLayer first{"Base Layer", {{"Base", 0}}, {}};
        TestLayer second{"Over", {{"Over", 1}}, {}, 1.0f, false, c.mask};
        animator.SetRuntimeAnimatorController(MakeController("Layers", {}, {first, second}, {&base, &over}));
        ASSERT_TRUE(animator.Prepare());
        renderer->SetSprite(PPtr<Sprite>(sprites[0]));
        animator.UpdateWithDelta(0.0f);
        animator.UpdateWithDelta(0.1f);
        EXPECT_EQ(c.expected, Shown()) << c.what;
    }
}
}
