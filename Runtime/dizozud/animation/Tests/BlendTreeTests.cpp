/*
 * Builds small blend trees by hand, evaluates them at chosen parameter values and compares the
 * weight given to each clip, and in places the duration, with numbers that can be worked out on
 * paper. A test first makes the tree, then attaches the data its blend type needs, sets the float
 * parameters and evaluates. The output and workspace are made at the first evaluation and reused
 * after it, so the tree needs its final shape by then. A test that builds a second tree has to
 * destroy both and reset their pointers first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/dizozud/animation/BlendTree.h"
#include "Runtime/dizozud/animation/Tests/MuscleClipTestSupport.h"

using namespace muscletest;
using math::float2;

namespace
{
// The IDs must stay consecutive: SetUp numbers the four parameters from this one, so 11 and 12 are
// x and y, and 13 and 14 drive the direct weights.
constexpr uint32_t kParameterX = 11;
constexpr uint32_t kParameterY = 12;

// Builds trees of one blend node (node 0) over leaves 1 to n playing clips 0 to n − 1, and
// the float parameters x, y and two direct ones.
class BlendTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parameters = CreateValueArrayConstant(kFloatType, 4, heap);
        // Slot i gets ID 11 + i, so m_FloatValues[2] is the value that a node finds under ID 13.
        for (uint32_t i = 0; i < 4; ++i)
            parameters->m_ValueArray[i].m_ID = kParameterX + i;
        values = CreateValueArray(parameters, heap);
        // The input is wired once. Tests then write through values, and the next evaluation sees
        // the new numbers.
        input.m_ValuesConstant = parameters;
        input.m_Values = values;
    }
    void TearDown() override
    {
        // This runs after every test, including those that never made an animation set, so set is
        // often still null here.
        DestroyBlendTreeConstant(tree, heap);
        DestroyBlendTreeOutput(output, heap);
        DestroyBlendTreeWorkspace(workspace, heap);
        DestroyValueArray(values, heap);
        DestroyValueArrayConstant(parameters, heap);
        DestroyAnimationSet(set, heap);
    }

    // For three children this makes four nodes: the root at 0 and leaves at 1, 2 and 3 playing
    // clips 0, 1 and 2. The caller still has to attach the data for the blend type. An existing
    // tree must be destroyed before the call, because the pointer to it is overwritten.
    BlendTreeNodeConstant& MakeTree(BlendTreeType type, uint32_t children)
    {
        tree = heap.Construct<BlendTreeConstant>();
        auto* nodes = heap.ConstructArray<OffsetPtrElement<BlendTreeNodeConstant>>(children + 1);
        tree->m_NodeArray.Set(nodes);
        tree->m_NodeCount = children + 1;
        BlendTreeNodeConstant* root = heap.Construct<BlendTreeNodeConstant>();
        root->m_BlendType = type;
        root->m_BlendEventID = kParameterX;
        root->m_BlendEventYID = kParameterY;
        uint32_t* indices = heap.ConstructArray<uint32_t>(children);
        for (uint32_t j = 0; j < children; ++j)
        {
            // Child indices count nodes, not clips, hence the + 1: clip 0 is played by node 1.
            indices[j] = j + 1;
            BlendTreeNodeConstant* leaf = heap.Construct<BlendTreeNodeConstant>();
            leaf->m_ClipID = j;
            leaf->m_Duration = 1.0f;
            nodes[j + 1].Set(leaf);
        }
        root->m_ChildIndices.Set(indices);
        root->m_ChildCount = children;
        nodes[0].Set(root);
        return *root;
    }
    // Copies the elements to the heap and sets the count together with the pointer, so the two
    // cannot disagree. An array already attached is not freed.
    template<class T>
    OffsetPtr<T>& Fill(uint32_t& count, OffsetPtr<T>& pointer, std::vector<T> elements)
    {
        T* data = heap.ConstructArray<T>(elements.size());
        for (size_t i = 0; i < elements.size(); ++i)
            data[i] = elements[i];
        pointer.Set(data);
        count = (uint32_t)elements.size();
        return pointer;
    }
    // The position at index i belongs to child i, and so to clip i. The data is returned so that
    // the freeform test can add its precomputed pair arrays.
    Blend2dDataConstant& Add2dData(BlendTreeNodeConstant& node, std::vector<float2> positions)
    {
        Blend2dDataConstant* data = heap.Construct<Blend2dDataConstant>();
        Fill(data->m_ChildCount, data->m_ChildPositionArray, positions);
        node.m_Blend2dData.Set(data);
        return *data;
    }
    // The leaf weights by clip (0 for clips not listed).
    std::vector<float> Evaluate(uint32_t leafCount)
    {
        // Both objects are sized from the tree as it is at the first call. Changing parameters or
        // thresholds later is fine, while a tree with other leaves needs both pointers set back to
        // null.
        if (output == nullptr)
        {
            output = CreateBlendTreeOutput(GetLeafCount(*tree), heap);
            workspace = CreateBlendTreeWorkspace(GetWorkspaceCount(*tree), heap);
        }
        EvaluateBlendTree(*tree, input, *output, *workspace, set);
        // The output is a list that ends at the first ID of -1, or at m_MaxBlendCount when it is
        // full, so the bound is tested before the entry is read. Entries (1, 0.5) and (2, 0.5)
        // with leafCount 3 become {0, 0.5, 0.5}. The ID is used as an index, so leafCount must be
        // larger than every clip ID in the tree.
        std::vector<float> weights(leafCount, 0.0f);
        for (uint32_t i = 0; i < output->m_MaxBlendCount && output->m_OutputBlendArray[i].m_ID != -1; ++i)
            weights[output->m_OutputBlendArray[i].m_ID] = output->m_OutputBlendArray[i].m_Weight;
        return weights;
    }
    void SetParameters(float x, float y)
    {
        values->m_FloatValues[0] = x;
        values->m_FloatValues[1] = y;
    }
    static void ExpectWeights(const std::vector<float>& expected, const std::vector<float>& actual, const char* what)
    {
        // A size mismatch leaves only this helper, before the loop can read past the shorter
        // vector; the calling test carries on.
        ASSERT_EQ(expected.size(), actual.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(expected[i], actual[i], 1e-3f) << what << " child " << i;
    }

    memory::DizozudAllocator heap{kMemTempAlloc};
    ValueArrayConstant* parameters = nullptr;
    ValueArray* values = nullptr;
    BlendTreeInput input;
    BlendTreeConstant* tree = nullptr;
    BlendTreeOutput* output = nullptr;
    BlendTreeWorkspace* workspace = nullptr;
    // Only the duration test fills this in; the others evaluate with a null set.
    AnimationSet* set = nullptr;
};
}

TEST_F(BlendTreeTest, OneDimensionSharesTheWeightBetweenTheTwoThresholdsAroundX)
{
    BlendTreeNodeConstant& root = MakeTree(kSimple1D, 3);
    Blend1dDataConstant* data = heap.Construct<Blend1dDataConstant>();
    Fill(data->m_ChildCount, data->m_ChildThresholdArray, {0.0f, 1.0f, 2.0f});
    root.m_Blend1dData.Set(data);
    struct Case
    {
        float x;
        std::vector<float> expected;
    };
    // At 1.5 the point lies halfway between thresholds 1 and 2, so each gets (2 - 1.5) / (2 - 1) =
    // 0.5. Values outside the range go fully to the first or last child, and 1.0 hits a threshold
    // exactly, leaving nothing to its neighbours.
    const Case cases[] = {{1.5f, {0, 0.5f, 0.5f}}, {-3.0f, {1, 0, 0}}, {7.0f, {0, 0, 1}}, {1.0f, {0, 1, 0}}};
    for (const Case& c : cases)
    {
        SetParameters(c.x, 0.0f);
        ExpectWeights(c.expected, Evaluate(3), "1D");
    }
}

TEST_F(BlendTreeTest, SimpleDirectionalBlendsTheCentreWithTheTwoNearestDirections)
{
    BlendTreeNodeConstant& root = MakeTree(kSimpleDirectional2D, 5);
    // Child 0 at the origin is the centre; the other four lie one unit away along the axes.
    Add2dData(root, {float2(0, 0), float2(0, 1), float2(1, 0), float2(0, -1), float2(-1, 0)});
    struct Case
    {
        const char* what;
        float x, y;
        std::vector<float> expected;
    };
    // The weights rebuild the point from the children. (0, 0.5) is half of (0, 1), and the centre
    // takes the remaining 0.5. (0.5, 0.5) is half of (0, 1) plus half of (1, 0), which already
    // sums to 1 and leaves the centre nothing. (0, 2) would need a weight of 2 and is held to 1.
    const Case cases[] = {
        {"half way up", 0.0f, 0.5f, {0.5f, 0.5f, 0, 0, 0}},
        {"beyond the ring", 0.0f, 2.0f, {0, 1, 0, 0, 0}},
        {"at the centre", 0.0f, 0.0f, {1, 0, 0, 0, 0}},
        {"between two directions", 0.5f, 0.5f, {0, 0.5f, 0.5f, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SetParameters(c.x, c.y);
        ExpectWeights(c.expected, Evaluate(5), c.what);
    }
}

// The two nearest directions opposite each other on one line, the point off that line: no
// triangle to solve, so the point blends along the line by its projection (never a division by
// zero into weights that are not numbers).
TEST_F(BlendTreeTest, SimpleDirectionalBetweenOppositeDirectionsBlendsAlongTheirLine)
{
    BlendTreeNodeConstant& root = MakeTree(kSimpleDirectional2D, 3);
    Add2dData(root, {float2(0, 0), float2(1, 0), float2(-1, 0)});
    struct Case
    {
        const char* what;
        float x, y;
        std::vector<float> expected;
    };
    // Only x counts here, since the line is the x axis: (0.5, 0.1) projects to 0.5, shared between
    // child 1 and the centre, and (-0.25, -0.1) gives child 2 a quarter. A projection of 3 is held
    // to 1.
    const Case cases[] = {
        {"leaning right", 0.5f, 0.1f, {0.5f, 0.5f, 0}},
        {"leaning left", -0.25f, -0.1f, {0.75f, 0, 0.25f}},
        {"beyond the right", 3.0f, 0.2f, {0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        SetParameters(c.x, c.y);
        ExpectWeights(c.expected, Evaluate(3), c.what);
    }
}

TEST_F(BlendTreeTest, TwoCentresInASimpleDirectionalNodeGiveNoWeight)
{
    BlendTreeNodeConstant& root = MakeTree(kSimpleDirectional2D, 3);
    // Children 0 and 2 both sit at the origin, so no single child can act as the centre.
    Add2dData(root, {float2(0, 0), float2(0, 1), float2(0, 0)});
    SetParameters(0.0f, 0.5f);
    ExpectWeights({0, 0, 0}, Evaluate(3), "two centres");
    // Without any weight there is no length to average, and the duration falls back to 1.
    EXPECT_EQ(1.0f, output->m_Duration);
}

TEST_F(BlendTreeTest, DirectWeightsComeFromParametersAndNormaliseAboveOne)
{
    BlendTreeNodeConstant& root = MakeTree(kDirect, 2);
    BlendDirectDataConstant* data = heap.Construct<BlendDirectDataConstant>();
    Fill<uint32_t>(data->m_ChildCount, data->m_ChildBlendEventIDArray, {kParameterX + 2, kParameterX + 3});
    root.m_BlendDirectData.Set(data);
    struct Case
    {
        float a, b;
        bool normalized;
        std::vector<float> expected;
    };
    // 0.8 + 0.6 = 1.4 is above one, so with the flag set both are divided by 1.4, giving about
    // 0.571 and 0.429. Without the flag they pass unchanged.
    const Case cases[] = {
        {0.8f, 0.6f, true, {0.8f / 1.4f, 0.6f / 1.4f}},
        {0.8f, 0.6f, false, {0.8f, 0.6f}},
        // The negative value lowers the sum to 0.9: no normalising.
        {-0.5f, 1.4f, true, {0.0f, 1.4f}},
    };
    for (const Case& c : cases)
    {
        // The flag and values change between evaluations while the leaf count stays, so the output
        // from the first case still fits.
        data->m_NormalizedBlendValues = c.normalized;
        values->m_FloatValues[2] = c.a;
        values->m_FloatValues[3] = c.b;
        ExpectWeights(c.expected, Evaluate(2), "direct");
    }
}

TEST_F(BlendTreeTest, FreeformWeightsAlwaysSumToOne)
{
    for (BlendTreeType type : {kFreeformCartesian2D, kFreeformDirectional2D})
    {
        // The previous pass's tree has to go before MakeTree overwrites the pointer. The output
        // and workspace pointers are then cleared so that Evaluate makes new ones for the new
        // tree.
        DestroyBlendTreeConstant(tree, heap);
        DestroyBlendTreeOutput(output, heap);
        DestroyBlendTreeWorkspace(workspace, heap);
        output = nullptr;
        workspace = nullptr;
        BlendTreeNodeConstant& root = MakeTree(type, 3);
        const std::vector<float2> positions = {float2(0, 0), float2(1, 0), float2(0, 1)};
        Blend2dDataConstant& data = Add2dData(root, positions);
        // One entry for each ordered pair of the three children, a child paired with itself
        // included.
        std::vector<float2> pairs(9);
        std::vector<float> inverses(9);
        std::vector<float> magnitudes;
        for (uint32_t i = 0; i < 3; ++i)
        {
            magnitudes.push_back(std::sqrt(positions[i].x * positions[i].x + positions[i].y * positions[i].y));
            for (uint32_t j = 0; j < 3; ++j)
            {
                // The vector runs from child i to child j and is stored at 3 * j + i: from child 0
                // to child 1 it is (1, 0) in slot 3, and the way back, (-1, 0), is in slot 1.
                const float2 d(positions[j].x - positions[i].x, positions[j].y - positions[i].y);
                const float length2 = d.x * d.x + d.y * d.y;
                pairs[3 * j + i] = d;
                // A child paired with itself has length 0 and gets 0 instead of a division by
                // zero. Between children 1 and 2 the squared length is 2, so the entry is 0.5.
                inverses[3 * j + i] = length2 > 0.0f ? 1.0f / length2 : 0.0f;
            }
        }
        Fill(data.m_ChildPairVectorCount, data.m_ChildPairVectorArray, pairs);
        Fill(data.m_ChildPairAvgMagInvCount, data.m_ChildPairAvgMagInvArray, inverses);
        Fill(data.m_ChildMagnitudeCount, data.m_ChildMagnitudeArray, magnitudes);
        // Each child lists both others ({1, 2}, {0, 2}, {0, 1}), so no pair is left out of the
        // evaluation.
        MotionNeighborList* lists = heap.ConstructArray<MotionNeighborList>(3);
        for (uint32_t i = 0; i < 3; ++i)
        {
            std::vector<uint32_t> others;
            for (uint32_t j = 0; j < 3; ++j)
                if (j != i)
                    others.push_back(j);
            Fill(lists[i].m_Count, lists[i].m_NeighborArray, others);
        }
        data.m_ChildNeighborListArray.Set(lists);
        data.m_ChildNeighborListCount = 3;
        // The points lie on an edge, inside the triangle, far outside it and exactly on child 0.
        for (float2 b : {float2(0.25f, 0.0f), float2(0.3f, 0.3f), float2(5.0f, -4.0f), float2(0, 0)})
        {
            SetParameters(b.x, b.y);
            const std::vector<float> weights = Evaluate(3);
            EXPECT_NEAR(1.0f, weights[0] + weights[1] + weights[2], 1e-5f) << type << " " << b.x << "," << b.y;
        }
        // Exact weights are checked for this type alone; the directional one is held only to the
        // sum. A quarter of the way from child 0 to child 1 leaves 0.75 and 0.25, and child 2 gets
        // 0 because the point has no share of its direction.
        if (type == kFreeformCartesian2D)
        {
            SetParameters(0.25f, 0.0f);
            ExpectWeights({0.75f, 0.25f, 0.0f}, Evaluate(3), "cartesian on the first edge");
        }
    }
}

TEST_F(BlendTreeTest, TheDurationIsTheWeightedLengthAndOneWithoutWeight)
{
    BlendTreeNodeConstant& root = MakeTree(kSimple1D, 2);
    Blend1dDataConstant* data = heap.Construct<Blend1dDataConstant>();
    Fill(data->m_ChildCount, data->m_ChildThresholdArray, {0.0f, 1.0f});
    root.m_Blend1dData.Set(data);
    memory::ChainedAllocator chain(heap);
    set = CreateAnimationSet(2, 1, 0, heap);
    ClipMuscleConstant* two = chain.Construct<ClipMuscleConstant>();
    two->m_StopTime = 2.0f;
    ClipMuscleConstant* four = chain.Construct<ClipMuscleConstant>();
    four->m_StopTime = 4.0f;
    // The array is indexed by clip ID, so the first leaf plays the clip of 2 seconds and the
    // second leaf the clip of 4.
    set->m_ClipConstArray[0].m_ClipConstant = two;
    set->m_ClipConstArray[1].m_ClipConstant = four;
    tree->m_NodeArray[2].Get()->m_Duration = 0.0f;   // a leaf of duration 0: speed 1, no length

    SetParameters(0.5f, 0.0f);
    Evaluate(2);
    // Each leaf has weight 0.5. The first adds 0.5 * 2 = 1 and the second adds nothing because of
    // its duration of 0; had it counted, the result would be 3.
    EXPECT_NEAR(0.5f * 2.0f, output->m_Duration, 1e-6f);
    EXPECT_EQ(1.0f, output->m_OutputBlendArray[1].m_Speed);
    // Leaves are counted from 0 without the root, so node 2 is leaf 1.
    EXPECT_EQ(1, output->m_OutputBlendArray[1].m_LeafIndex);

    // A missing parameter leaves every leaf at weight 0: no entries and duration 1.
    root.m_BlendEventID = 999;
    // The parameters have IDs 11 to 14, so 999 matches none of them. The same output is reused,
    // which also shows that entries of the previous evaluation do not linger at the front of the
    // list.
    const std::vector<float> none = Evaluate(2);
    EXPECT_EQ(-1, output->m_OutputBlendArray[0].m_ID);
    EXPECT_EQ(1.0f, output->m_Duration);
}
