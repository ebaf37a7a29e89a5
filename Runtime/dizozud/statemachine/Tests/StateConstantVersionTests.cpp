// States and blend-tree nodes stored by older versions, read by the tolerant reader.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/dizozud/statemachine/StateMachineConstant.h"
#include "Runtime/dizozud/statemachine/Tests/StoredBlobOwner.h"

using namespace sertest;
using namespace dizozud;
using namespace dizozud::animation;
using namespace dizozud::statemachine;
using smtest::BlobOwner;

namespace
{
// A state as versions 1 and 2 stored it: the fields that matter here and, after them, the leaf
// infos that mapped old clip ids to clip indices.
struct OlderState
{
    // Static: the type-tree pass describes a default record of its own.
    static int version;
    uint32_t indexCount = 0;
    OffsetPtr<int32_t> indices;
    uint32_t treeCount = 0;
    OffsetPtr<OffsetPtrElement<BlendTreeConstant>> trees;
    float cycleOffset = 0.0f;
    uint32_t leafInfoCount = 0;
    OffsetPtr<LeafInfoConstant> leafInfos;

    static const char* GetTypeString() { return "StateConstant"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        TransferOffsetPtrArray(indexCount, indices, "m_BlendTreeConstantIndexArray", transfer);
        TransferOffsetPtrArray(treeCount, trees, "m_BlendTreeConstantArray", transfer);
        transfer.Transfer(cycleOffset, "m_CycleOffset");
        TransferOffsetPtrArray(leafInfoCount, leafInfos, "m_LeafInfoArray", transfer);
    }
};

int OlderState::version = 2;

// A node as version 1 stored it, its thresholds in the node itself.
struct OlderNode
{
    uint32_t blendType = 0;
    uint32_t childCount = 0;
    OffsetPtr<uint32_t> children;
    uint32_t clipID = 0;
    uint32_t thresholdCount = 0;
    OffsetPtr<float> thresholds;

    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(blendType, "m_BlendType");
        TransferOffsetPtrArray(childCount, children, "m_ChildIndices", transfer);
        transfer.Transfer(clipID, "m_ClipID");
        TransferOffsetPtrArray(thresholdCount, thresholds, "m_ChildThresholdArray", transfer);
    }
};

// A tree whose nodes are leaves playing the given clip ids (enough for the id conversion).
BlendTreeConstant* TreeOfLeaves(memory::Allocator& alloc, const std::vector<uint32_t>& clipIDs)
{
    BlendTreeConstant* tree = alloc.Construct<BlendTreeConstant>();
    tree->m_NodeArray.Set(alloc.ConstructArray<OffsetPtrElement<BlendTreeNodeConstant>>(clipIDs.size()));
    tree->m_NodeCount = (uint32_t)clipIDs.size();
    for (size_t i = 0; i < clipIDs.size(); ++i)
    {
        BlendTreeNodeConstant* node = alloc.Construct<BlendTreeNodeConstant>();
        node->m_ClipID = clipIDs[i];
        tree->m_NodeArray[i].Set(node);
    }
    return tree;
}

template<class T>
T* Array(memory::Allocator& alloc, const std::vector<T>& values)
{
    T* out = alloc.ConstructArray<T>(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        out[i] = values[i];
    return out;
}
}

// Leaf info 0 holds ids [100, 200] from index 5, leaf info 1 id [200] from index 9: a later match
// overrides an earlier one, an id no info holds stays. The index array keeps its own count (the
// leaf-info count once took its place, so a state with two leaf infos and three motion sets lost
// a motion set); version 1 loses its cycle offset as well.
TEST(StateConstantVersionTest, OlderStatesMapTheirLeavesThroughTheLeafInfos)
{
    InitializeGlobalNameConversion();
    StateConstant::InitializeClass();
    struct Case
    {
        const char* what;
        int version;
        std::vector<uint32_t> leafIDs;      // one node per id
        std::vector<uint32_t> expected;
        float cycleOffset;
    } cases[] = {
        {"version 2", 2, {200, 100, 300}, {9, 5, 300}, 0.25f},
        {"version 1", 1, {100}, {5}, 0.0f},
    };
    for (const Case& c : cases)
    {
        BlobOwner<OlderState> source;
        memory::Allocator& alloc = source.allocator;
        source.root = alloc.Construct<OlderState>();
        OlderState& state = *source.root;
        OlderState::version = c.version;
        state.cycleOffset = 0.25f;
        state.indices.Set(Array<int32_t>(alloc, {0, -1, 0}));
        state.indexCount = 3;
        BlendTreeConstant* tree = TreeOfLeaves(alloc, c.leafIDs);
        state.trees.Set(alloc.ConstructArray<OffsetPtrElement<BlendTreeConstant>>(1));
        state.trees[0].Set(tree);
        state.treeCount = 1;
        LeafInfoConstant* infos = alloc.ConstructArray<LeafInfoConstant>(2);
        infos[0].m_IDArray.Set(Array<uint32_t>(alloc, {100, 200}));
        infos[0].m_IDCount = 2;
        infos[0].m_IndexOffset = 5;
        infos[1].m_IDArray.Set(Array<uint32_t>(alloc, {200}));
        infos[1].m_IDCount = 1;
        infos[1].m_IndexOffset = 9;
        state.leafInfos.Set(infos);
        state.leafInfoCount = 2;

        Stored stored = Store(source, "AnimatorController");
        BlobOwner<StateConstant> read;
        ReadSafe(stored.tree, stored.bytes, read, "AnimatorController");
        ASSERT_NE(nullptr, read.root) << c.what;
        const StateConstant& s = *read.root;
        EXPECT_EQ(3u, s.m_BlendTreeConstantIndexCount) << c.what << ": the index array keeps its count";
        EXPECT_EQ(-1, s.m_BlendTreeConstantIndexArray[1]) << c.what;
        ASSERT_EQ(1u, s.m_BlendTreeConstantCount) << c.what;
        const BlendTreeConstant& readTree = *s.m_BlendTreeConstantArray[0].Get();
        ASSERT_EQ(c.expected.size(), readTree.m_NodeCount) << c.what;
        for (size_t n = 0; n < c.expected.size(); ++n)
            EXPECT_EQ(c.expected[n], readTree.m_NodeArray[n].Get()->m_ClipID) << c.what << ", node " << n;
        EXPECT_EQ(c.cycleOffset, s.m_CycleOffset) << c.what;
        EXPECT_TRUE(s.m_IKOnFeet && s.m_WriteDefaultValues) << c.what << ": fields the data lacks keep their defaults";
    }
}

// The current version keeps its cycle offset and its clip ids as stored.
TEST(StateConstantVersionTest, TheCurrentVersionIsReadAsStored)
{
    BlobOwner<StateConstant> source;
    memory::Allocator& alloc = source.allocator;
    BlendTreeConstant* trees[1] = {CreateBlendTreeConstant(200, alloc)};
    source.root = CreateStateConstant(nullptr, 0, 1.0f, 0, false, false, false, 0, 0.5f, 0, trees, 1, 1, 2, 3, 0, true, alloc);
    Stored stored = Store(source, "AnimatorController");
    BlobOwner<StateConstant> read;
    ReadSafe(stored.tree, stored.bytes, read, "AnimatorController");
    ASSERT_NE(nullptr, read.root);
    EXPECT_EQ(source.root->m_CycleOffset, read.root->m_CycleOffset);
    EXPECT_EQ(200u, read.root->m_BlendTreeConstantArray[0].Get()->m_NodeArray[0].Get()->m_ClipID);
}

TEST(StateConstantVersionTest, AVersionOneNodeKeepsItsThresholdsInItsOneDimensionalData)
{
    BlobOwner<OlderNode> source;
    memory::Allocator& alloc = source.allocator;
    source.root = alloc.Construct<OlderNode>();
    source.root->childCount = 2;
    source.root->children.Set(Array<uint32_t>(alloc, {1, 2}));
    source.root->thresholds.Set(Array<float>(alloc, {-1.0f, 0.5f}));
    source.root->thresholdCount = 2;
    source.root->clipID = kNoClip;
    Stored stored = Store(source, "AnimatorController");
    BlobOwner<BlendTreeNodeConstant> read;
    ReadSafe(stored.tree, stored.bytes, read, "AnimatorController");
    ASSERT_NE(nullptr, read.root);
    ASSERT_FALSE(read.root->m_Blend1dData.IsNull());
    const Blend1dDataConstant& blend = *read.root->m_Blend1dData;
    ASSERT_EQ(2u, blend.m_ChildCount);
    EXPECT_EQ(-1.0f, blend.m_ChildThresholdArray[0]);
    EXPECT_EQ(0.5f, blend.m_ChildThresholdArray[1]);
    EXPECT_EQ(2u, read.root->m_ChildCount);
}
