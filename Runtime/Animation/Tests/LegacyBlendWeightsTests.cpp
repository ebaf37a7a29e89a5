/*
 * Checks how blend weight is shared among animation states, how weighted rotations, additive
 * offsets and Euler values combine, and in which order states are sampled. The layered weights are
 * tested twice: on plain records of layer, weight and participation, then through real
 * AnimationState objects, where a curve slot or a bit mask decides who takes part. The fixture
 * builds three states, already in sampling order, that its tests pass to the blend.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/AnimationStateOrder.h"
#include "Runtime/Animation/LegacyBlendMath.h"
#include "Runtime/Animation/LegacyBlendWeights.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"

namespace
{
// Starts each share at -1, a value no case expects, so an entry that CalculateLayeredWeights
// leaves unwritten fails the comparison instead of passing as 0.
std::vector<float> WeightsOf(const std::vector<LayeredWeight>& states)
{
    std::vector<float> weights(states.size(), -1.0f);
    CalculateLayeredWeights(states.data(), states.size(), weights.data());
    return weights;
}

// States in sampling order (higher layers first): {layer, weight, participates} and the share
// each gets of one bound target.
TEST(LegacyBlendWeightsTest, LayersTakeWeightFromTheTopAndTheSharesSumToOne)
{
    struct Case
    {
        const char* name;
        std::vector<LayeredWeight> states;
        std::vector<float> shares;
    };
    // A layer draws on what the layers above left over. In the three-layer case the top takes 0.5
    // of 1, the next 0.5 of the remaining 0.5, and the last the 0.25 still left. Weights of one
    // layer that total more than 1 are divided by the total: 0.6 and 0.6 make 1.2, so each gets
    // 0.5 and nothing passes down. The final shares are scaled to sum to 1, which lifts a lone 0.3
    // to 1.
    const Case cases[] = {
        {"one state of 0.3 is applied fully", {{0, 0.3f, true}}, {1.0f}},
        {"a layer below 1 passes the rest down", {{1, 0.3f, true}, {0, 1.0f, true}}, {0.3f, 0.7f}},
        {"0.6 and 0.6 over C leave C nothing", {{1, 0.6f, true}, {1, 0.6f, true}, {0, 1.0f, true}}, {0.5f, 0.5f, 0.0f}},
        {"0.25 and 0.75 take all in the ratio 1:3", {{1, 0.25f, true}, {1, 0.75f, true}, {0, 1.0f, true}}, {0.25f, 0.75f, 0.0f}},
        {"0.25 and 0.25 over 1 give it 0.5", {{1, 0.25f, true}, {1, 0.25f, true}, {0, 1.0f, true}}, {0.25f, 0.25f, 0.5f}},
        // The layer change happens at B, which does not drive the target: A and C form one group.
        {"grouping at B", {{2, 0.3f, true}, {1, 1.0f, false}, {1, 1.0f, true}}, {0.3f / 1.3f, 0.0f, 1.0f / 1.3f}},
        {"a non-participating state gets 0", {{1, 0.5f, false}, {0, 0.5f, true}}, {0.0f, 1.0f}},
        {"nothing participates", {{1, 0.5f, false}, {0, 0.5f, false}}, {0.0f, 0.0f}},
        {"a total of 0.0001 or less shares nothing", {{0, 0.00005f, true}, {0, 0.00005f, true}}, {0.0f, 0.0f}},
        {"three layers", {{2, 0.5f, true}, {1, 0.5f, true}, {0, 1.0f, true}}, {0.5f, 0.25f, 0.25f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<float> shares = WeightsOf(c.states);
        // Ends the test on a length mismatch, because the loop below indexes both vectors with the
        // same i.
        ASSERT_EQ(c.shares.size(), shares.size());
        for (size_t i = 0; i < shares.size(); ++i)
            EXPECT_NEAR(c.shares[i], shares[i], 1e-6) << "state " << i;
    }
    EXPECT_TRUE(WeightsOf({}).empty());
}

// q and -q are the same rotation, yet a plain sum of half of each is zero in all four components,
// which FinishRotation turns into the identity. To get q back, the accumulation has to bring the
// second term to the sign of the first.
TEST(LegacyBlendMathTest, OppositeSignedEquivalentRotationsDoNotCancel)
{
    const Quaternionf q = Normalize(Quaternionf(0.0f, 0.5f, 0.0f, 0.8f));
    Quaternionf sum(0.0f, 0.0f, 0.0f, 0.0f);
    AccumulateRotation(sum, q, 0.5f);
    AccumulateRotation(sum, -q, 0.5f);
    EXPECT_TRUE(CompareApproximately(q, FinishRotation(sum))) << sum.x << " " << sum.y << " " << sum.z << " " << sum.w;
}

// A sum of almost no length gives no direction to normalize. The threshold lies above zero: a
// single component of 0.000001 still counts as no length.
TEST(LegacyBlendMathTest, AnAccumulatedRotationOfNoLengthIsTheIdentity)
{
    EXPECT_EQ(Quaternionf::identity, FinishRotation(Quaternionf(0.0f, 0.0f, 0.0f, 0.0f)));
    EXPECT_EQ(Quaternionf::identity, FinishRotation(Quaternionf(0.000001f, 0.0f, 0.0f, 0.0f)));
}

// An additive state offsets the pose by its weight (clamped to [0, 1]) times its distance from
// the first key: none when the sample is the first key.
TEST(LegacyBlendMathTest, AdditiveOffsetsScaleWithTheClampedWeight)
{
    struct Case
    {
        float weight;
        float sample;
        float expected;
    };
    // Pose and first key are both 1 in x, so the expected x is 1 + w * (sample - 1). Weight 0.5
    // with sample 3 gives 1 + 0.5 * 2 = 2; weight 2 acts as 1 and gives 3; weight -1 acts as 0 and
    // leaves 1.
    const Case cases[] = {{0.5f, 3.0f, 2.0f}, {1.0f, 3.0f, 3.0f}, {0.5f, 1.0f, 1.0f}, {2.0f, 3.0f, 3.0f}, {-1.0f, 3.0f, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "weight " << c.weight << " sample " << c.sample);
        const Vector3f value = AddAdditiveOffset(Vector3f(1.0f, 1.0f, 1.0f), c.weight, Vector3f(c.sample, 1.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
        EXPECT_FLOAT_EQ(c.expected, value.x);
        EXPECT_FLOAT_EQ(1.0f, value.y);
    }
}

// The first key is 0.2 radians about y, so a sample at 1.2 is an offset of 1.0, of which weight
// 0.5 keeps 0.5. The pose turns about x, a different axis, so the cases also fix the order: the
// offset multiplies the pose from the right.
TEST(LegacyBlendMathTest, AdditiveRotationsTurnByTheWeightedDifferenceTheShortWay)
{
    const Vector3f up(0.0f, 1.0f, 0.0f);
    const Quaternionf reference = AxisAngleToQuaternion(up, 0.2f);
    const Quaternionf pose = AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), 0.3f);
    struct Case
    {
        const char* name;
        float weight;
        Quaternionf sample;
        Quaternionf expected;
    };
    // Without a sign correction the negated sample would read as a turn the long way round, 1.0 -
    // 2 pi or about -5.28, and half of that is far from 0.5.
    const Case cases[] = {
        {"the first key leaves the pose", 1.0f, reference, pose},
        {"half the offset", 0.5f, AxisAngleToQuaternion(up, 1.2f), pose * AxisAngleToQuaternion(up, 0.5f)},
        {"the whole offset", 1.0f, AxisAngleToQuaternion(up, 1.2f), pose * AxisAngleToQuaternion(up, 1.0f)},
        {"a negated sample is the same turn", 0.5f, -AxisAngleToQuaternion(up, 1.2f), pose * AxisAngleToQuaternion(up, 0.5f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Quaternionf result = FinishRotation(AddAdditiveRotation(pose, c.weight, c.sample, reference));
        // Either sign is accepted, since both describe one rotation.
        EXPECT_TRUE(CompareApproximately(c.expected, result, 1e-4f) || CompareApproximately(-c.expected, result, 1e-4f))
            << result.x << " " << result.y << " " << result.z << " " << result.w;
    }
}

// Euler curves hold degrees, applied Z first, then X, then Y.
TEST(LegacyBlendMathTest, EulerCurveValuesAreDegreesAppliedZThenXThenY)
{
    const float kQuarter = 1.5707963f;
    struct Case
    {
        const char* name;
        Vector3f degrees;
        Quaternionf expected;
    };
    // In a quaternion product the right factor acts first, so X * Z means z, then x. Each two-axis
    // case fixes one neighbouring pair, and the two pairs together leave Z, X, Y as the one order
    // that fits.
    const Case cases[] = {
        {"none", Vector3f(0.0f, 0.0f, 0.0f), Quaternionf::identity},
        {"a quarter about y", Vector3f(0.0f, 90.0f, 0.0f), AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), kQuarter)},
        {"z before x", Vector3f(90.0f, 0.0f, 90.0f),
         AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), kQuarter) * AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), kQuarter)},
        {"x before y", Vector3f(90.0f, 90.0f, 0.0f),
         AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), kQuarter) * AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), kQuarter)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Quaternionf q = EulerCurveValueToQuaternion(c.degrees);
        EXPECT_TRUE(CompareApproximately(c.expected, q, 1e-5f) || CompareApproximately(-c.expected, q, 1e-5f)) << q.x << " " << q.y << " " << q.z << " " << q.w;
    }
}

ScopedObjectModel::Options ModelOptions()
{
    ScopedObjectModel::Options options;
    options.registerTestClasses = &RegisterTestObjectClasses;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

// The two ways the blend names the participants, over real states: A (layer 2, drives slot 0),
// B (layer 1, does not), C (layer 1, drives it).
class LegacyBlendWeightsStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Model = std::make_unique<ScopedObjectModel>(ModelOptions());
        clip = CreateObjectFromCode<AnimationClip>();
        const int layers[] = {2, 1, 1};
        const float weights[] = {0.3f, 1.0f, 1.0f};
        for (int i = 0; i < 3; ++i)
        {
            states[i] = std::make_unique<AnimationState>();
            states[i]->Init(std::string(1, (char)('A' + i)), clip, 0.0, 2, false);
            states[i]->SetLayer(layers[i]);
            states[i]->SetWeight(weights[i]);
            states[i]->SetEnabled(true);
            // One slot per state. Slot 0 of A and C points at the fixture's curve, which is given
            // no keys because these tests depend on the pointer alone; B's slot is left as
            // allocated.
            states[i]->AllocateCurves(1);
            if (i != 1)
                states[i]->GetCurves()[0] = &m_Curve;
            order[i] = states[i].get();
        }
    }
    void TearDown() override
    {
        // The states hold the address of m_Curve and were made under the model, so they go before
        // it.
        for (auto& state : states)
            state.reset();
        m_Model.reset();
    }

    // The size_t argument picks the overload that takes a curve slot index, while a uint32_t picks
    // the one that takes a mask of participants. The cast on the literal therefore decides which
    // blend is tested.
    std::vector<float> Generic()
    {
        std::vector<float> weights(3);
        CalculateWeights(order, 3, size_t(0), weights.data());
        return weights;
    }

    std::unique_ptr<ScopedObjectModel> m_Model;
    AnimationClip* clip = nullptr;
    AnimationCurve m_Curve;
    std::unique_ptr<AnimationState> states[3];
    AnimationState* order[3] = {};
};

// The layer changes from 2 to 1 at B, which takes no part, so A and C are weighed as one group:
// 0.3 + 1.0 = 1.3, giving about 0.231 and 0.769. Split by layer they would get 0.3 and 0.7.
TEST_F(LegacyBlendWeightsStateTest, TheGenericBlendTakesStatesThatDriveTheSlotAndGroupsThemAtTheLayerChange)
{
    const std::vector<float> weights = Generic();
    EXPECT_NEAR(0.3f / 1.3f, weights[0], 1e-6);
    EXPECT_EQ(0.0f, weights[1]);
    EXPECT_NEAR(1.0f / 1.3f, weights[2], 1e-6);
}

TEST_F(LegacyBlendWeightsStateTest, TheGenericBlendSkipsStatesThatDoNotBlend)
{
    struct Case
    {
        const char* name;
        void (*change)(AnimationState&);
    };
    // A weight of exactly 0.0001 is the boundary case: a state has to weigh more than that to
    // blend.
    const Case cases[] = {
        {"disabled", [](AnimationState& s) { s.SetEnabled(false); }},
        {"weight 0.0001", [](AnimationState& s) { s.SetWeight(0.0001f); }},
        {"additive", [](AnimationState& s) { s.SetBlendMode(AnimationState::kAdditive); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases alter the same state A, so its three properties are put back first. Otherwise
        // an A disabled by one case would let the following ones pass for the wrong reason.
        AnimationState& a = *states[0];
        a.SetEnabled(true);
        a.SetWeight(0.3f);
        a.SetBlendMode(AnimationState::kBlend);
        c.change(a);
        const std::vector<float> weights = Generic();
        EXPECT_EQ(0.0f, weights[0]);
        EXPECT_FLOAT_EQ(1.0f, weights[2]);
    }
}

TEST_F(LegacyBlendWeightsStateTest, TheOptimizedBlendTakesTheStatesWhoseBitIsSet)
{
    std::vector<float> weights(3);
    // Bit i stands for order[i], so 0b101 selects A and C. The mask alone decides: 0b010 gives B
    // the whole weight although B has no curve in slot 0. The vector is reused, so the second call
    // must also write 0 over the old shares of A and C.
    CalculateWeights(order, 3, uint32_t(0b101), weights.data());
    EXPECT_NEAR(0.3f / 1.3f, weights[0], 1e-6);
    EXPECT_NEAR(1.0f / 1.3f, weights[2], 1e-6);
    CalculateWeights(order, 3, uint32_t(0b010), weights.data());
    EXPECT_EQ((std::vector<float>{0.0f, 1.0f, 0.0f}), weights);
}

// The sampling order: layers descending, then names descending byte by byte within a layer.
TEST_F(LegacyBlendWeightsStateTest, StatesSortByLayerThenByNameDescending)
{
    struct Named
    {
        const char* name;
        int layer;
    };
    // Within layer 0 the first bytes are 0xC3, 0x77 for w, 0x72 for r and 0x57 for W. They have to
    // compare as unsigned: as a signed char 0xC3 would be negative and sort last.
    const Named given[] = {{"walk", 0}, {"run", 0}, {"Walk", 0}, {"wave", 1}, {"walk2", 0}, {"aim", 2}, {"\xc3\xa9", 0}};
    std::vector<std::unique_ptr<AnimationState>> owned;
    std::vector<AnimationState*> sorted;
    for (const Named& n : given)
    {
        owned.push_back(std::make_unique<AnimationState>());
        owned.back()->Init(n.name, clip, 0.0, 2, false);
        owned.back()->SetLayer(n.layer);
        sorted.push_back(owned.back().get());
    }
    std::sort(sorted.begin(), sorted.end(), GreaterLayer());
    std::vector<std::string> names;
    for (AnimationState* state : sorted)
        names.push_back(state->GetName());
    // Bytes above 0x7f sort after ASCII; a prefix comes after the longer name.
    EXPECT_EQ((std::vector<std::string>{"aim", "wave", "\xc3\xa9", "walk2", "walk", "run", "Walk"}), names);
}
}
