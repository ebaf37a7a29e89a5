/*
 * Builds, frees and evaluates blend trees, which turn animator parameters into a list of weighted
 * clips and one blended duration. A tree is a flat node array whose links are indices, so
 * EvaluateBlendTree needs a single forward pass: each blend node asks ChildWeights for its split,
 * multiplies it by its own weight and stores the result for nodes further on. Leaves reached with
 * a positive weight become output entries. The caller supplies the output and a workspace that
 * holds the intermediate weights; size them with GetLeafCount and GetWorkspaceCount before
 * evaluating. The create functions return records that must go back to the matching destroy
 * function with the same allocator.
 */
#include "Runtime/dizozud/animation/BlendTree.h"

#include <algorithm>
#include <cmath>

namespace dizozud
{
namespace animation
{
namespace
{
void Destroy1dData(Blend1dDataConstant* data, memory::Allocator& alloc)
{
    if (data == nullptr)
        return;
    // The array pointer lives inside the record, so the array has to be released before the
    // record.
    alloc.Deallocate(data->m_ChildThresholdArray.Get());
    alloc.Deallocate(data);
}

void DestroyDirectData(BlendDirectDataConstant* data, memory::Allocator& alloc)
{
    if (data == nullptr)
        return;
    alloc.Deallocate(data->m_ChildBlendEventIDArray.Get());
    alloc.Deallocate(data);
}

void Destroy2dData(Blend2dDataConstant* data, memory::Allocator& alloc)
{
    if (data == nullptr)
        return;
    alloc.Deallocate(data->m_ChildPositionArray.Get());
    alloc.Deallocate(data->m_ChildMagnitudeArray.Get());
    alloc.Deallocate(data->m_ChildPairVectorArray.Get());
    alloc.Deallocate(data->m_ChildPairAvgMagInvArray.Get());
    // Each neighbour list owns an array of its own, which must go before the array of lists that
    // holds the pointers. The null test sits in the loop condition because the stored count alone
    // does not prove that the array exists.
    for (uint32_t i = 0; !data->m_ChildNeighborListArray.IsNull() && i < data->m_ChildNeighborListCount; ++i)
        alloc.Deallocate(data->m_ChildNeighborListArray[i].m_NeighborArray.Get());
    alloc.Deallocate(data->m_ChildNeighborListArray.Get());
    alloc.Deallocate(data);
}

// Yields null for a missing node array or an empty slot, so callers test the result. The index is
// not checked here; callers keep it below m_NodeCount.
const BlendTreeNodeConstant* NodeAt(const BlendTreeConstant& tree, uint32_t i)
{
    return tree.m_NodeArray.IsNull() ? nullptr : tree.m_NodeArray[i].Get();
}

// The clip id alone decides: a node with a clip is a leaf even if it also lists children, and its
// children are then not visited.
bool IsLeaf(const BlendTreeNodeConstant& node)
{
    return node.m_ClipID != kNoClip;
}

// The float parameter with this id, when the controller has it.
bool FindFloat(const BlendTreeInput& input, uint32_t id, float& value)
{
    const int32_t index = FindValueIndex(input.m_ValuesConstant, id);
    if (index < 0 || input.m_Values == nullptr)
        return false;
    // The lookup has two steps: the id finds a descriptor, and the descriptor's m_Index is the
    // position in the float array. On failure value stays untouched, so callers preset it.
    const uint32_t at = input.m_ValuesConstant->m_ValueArray[index].m_Index;
    if (at >= input.m_Values->m_FloatCount)
        return false;
    value = input.m_Values->m_FloatValues[at];
    return true;
}

// Direct weights: each child's parameter clamped at 0; the unclamped values, summed, normalise.
void DirectWeights(const BlendTreeNodeConstant& node, const BlendTreeInput& input, float* weights)
{
    const BlendDirectDataConstant* data = node.m_BlendDirectData.Get();
    float sum = 0.0f;
    for (uint32_t j = 0; j < node.m_ChildCount; ++j)
    {
        float value = 0.0f;
        if (data != nullptr && j < data->m_ChildCount && !data->m_ChildBlendEventIDArray.IsNull() &&
            data->m_ChildBlendEventIDArray[j] != kNoBlendEvent)
            FindFloat(input, data->m_ChildBlendEventIDArray[j], value);
        weights[j] = std::max(value, 0.0f);
        sum += value;
    }
    // Normalising can only shrink weights. Values 1 and 3 sum to 4 and become 0.25 and 0.75, while
    // 0.2 and 0.3 sum to 0.5 and stay as they are.
    if (data != nullptr && data->m_NormalizedBlendValues && sum > 1.0f)
        for (uint32_t j = 0; j < node.m_ChildCount; ++j)
            weights[j] /= sum;
}

// The child weights of a blend node; false when a parameter it needs is missing.
bool ChildWeights(const BlendTreeNodeConstant& node, const BlendTreeInput& input, BlendTreeWorkspace& workspace)
{
    float* weights = workspace.m_ChildWeights;
    // Cleared up front because GetWeights may write nothing, for instance when the node lacks the
    // data for its type; the buffer would then still hold the previous node's split.
    for (uint32_t j = 0; j < node.m_ChildCount; ++j)
        weights[j] = 0.0f;
    // Direct nodes have one parameter per child, so they leave before the shared x and y lookup. A
    // missing parameter there counts as 0 and does not fail the node.
    if (node.m_BlendType == kDirect)
    {
        DirectWeights(node, input, weights);
        return true;
    }
    float x = 0.0f, y = 0.0f;
    if (!FindFloat(input, node.m_BlendEventID, x))
        return false;
    if (node.m_BlendType != kSimple1D && !FindFloat(input, node.m_BlendEventYID, y))
        return false;
    GetWeights(node, workspace, weights, x, y);
    return true;
}

// Clip length in the clip's own time, or 0 when the set, the index or the clip is missing. Such a
// leaf still plays with its weight but adds nothing to the duration.
float ClipLength(const AnimationSet* set, uint32_t clipID)
{
    if (set == nullptr || clipID >= set->m_ClipCount || set->m_ClipConstArray[clipID].m_ClipConstant == nullptr)
        return 0.0f;
    const ClipMuscleConstant& constant = *set->m_ClipConstArray[clipID].m_ClipConstant;
    return constant.m_StopTime - constant.m_StartTime;
}
}

BlendTreeConstant* CreateBlendTreeConstant(uint32_t clipIndex, memory::Allocator& alloc)
{
    BlendTreeConstant* tree = alloc.Construct<BlendTreeConstant>();
    if (tree == nullptr)
        return nullptr;
    OffsetPtrElement<BlendTreeNodeConstant>* nodes = alloc.ConstructArray<OffsetPtrElement<BlendTreeNodeConstant>>(1);
    BlendTreeNodeConstant* leaf = alloc.Construct<BlendTreeNodeConstant>();
    // Nothing is linked together yet, so every block is released by itself.
    if (nodes == nullptr || leaf == nullptr)
    {
        alloc.Deallocate(nodes);
        alloc.Deallocate(leaf);
        alloc.Deallocate(tree);
        return nullptr;
    }
    leaf->m_ClipID = clipIndex;
    // The field defaults to 0, which would make the leaf contribute no duration; 1 keeps the
    // clip's own length and a speed factor of 1.
    leaf->m_Duration = 1.0f;
    nodes[0].Set(leaf);
    tree->m_NodeArray.Set(nodes);
    tree->m_NodeCount = 1;
    return tree;
}

BlendTreeConstant* CreateBlendTree1DConstant(uint32_t blendEventID, const uint32_t* clipIndices, const float* thresholds,
                                             uint32_t count, memory::Allocator& alloc)
{
    // The negated comparison rejects equal neighbours and also NaN, for which every comparison is
    // false. This runs before any allocation, so there is nothing to release.
    for (uint32_t i = 1; i < count; ++i)
        if (!(thresholds[i - 1] < thresholds[i]))
            return nullptr;
    BlendTreeConstant* tree = alloc.Construct<BlendTreeConstant>();
    auto* nodes = alloc.ConstructArray<OffsetPtrElement<BlendTreeNodeConstant>>(count + 1);
    BlendTreeNodeConstant* root = alloc.Construct<BlendTreeNodeConstant>();
    uint32_t* children = alloc.ConstructArray<uint32_t>(count);
    Blend1dDataConstant* data = alloc.Construct<Blend1dDataConstant>();
    float* stored = alloc.ConstructArray<float>(count);
    // With a count of 0 the child and threshold arrays may be null. The result is then a root
    // without children, which evaluates to no leaves.
    if (tree == nullptr || nodes == nullptr || root == nullptr || data == nullptr || (count > 0 && (children == nullptr || stored == nullptr)))
    {
        alloc.Deallocate(stored);
        alloc.Deallocate(data);
        alloc.Deallocate(children);
        alloc.Deallocate(root);
        alloc.Deallocate(nodes);
        alloc.Deallocate(tree);
        return nullptr;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        // Node 0 is the root, so child i sits at node i + 1. This also keeps children behind their
        // parent, as the evaluation pass requires.
        children[i] = i + 1;
        stored[i] = thresholds[i];
    }
    data->m_ChildThresholdArray.Set(stored);
    data->m_ChildCount = count;
    root->m_BlendType = kSimple1D;
    root->m_BlendEventID = blendEventID;
    root->m_ChildIndices.Set(children);
    root->m_ChildCount = count;
    root->m_Blend1dData.Set(data);
    nodes[0].Set(root);
    tree->m_NodeArray.Set(nodes);
    // The root and the full node count are in place before the leaves are built, so a failure
    // below can hand the whole tree to DestroyBlendTreeConstant. Slots not filled yet are null and
    // are skipped there.
    tree->m_NodeCount = count + 1;
    for (uint32_t i = 0; i < count; ++i)
    {
        BlendTreeNodeConstant* leaf = alloc.Construct<BlendTreeNodeConstant>();
        if (leaf == nullptr)
        {
            DestroyBlendTreeConstant(tree, alloc);
            return nullptr;
        }
        leaf->m_ClipID = clipIndices[i];
        leaf->m_Duration = 1.0f;
        nodes[i + 1].Set(leaf);
    }
    return tree;
}

// Frees the node and the data it owns, but not its children: those are mere indices here, and the
// tree's node array owns the nodes.
void DestroyBlendTreeNodeConstant(BlendTreeNodeConstant* node, memory::Allocator& alloc)
{
    if (node == nullptr)
        return;
    alloc.Deallocate(node->m_ChildIndices.Get());
    Destroy1dData(node->m_Blend1dData.Get(), alloc);
    DestroyDirectData(node->m_BlendDirectData.Get(), alloc);
    Destroy2dData(node->m_Blend2dData.Get(), alloc);
    alloc.Deallocate(node);
}

void DestroyBlendTreeConstant(BlendTreeConstant* tree, memory::Allocator& alloc)
{
    if (tree == nullptr)
        return;
    for (uint32_t i = 0; i < tree->m_NodeCount; ++i)
        DestroyBlendTreeNodeConstant(tree->m_NodeArray[i].Get(), alloc);
    alloc.Deallocate(tree->m_NodeArray.Get());
    alloc.Deallocate(tree);
}

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& alloc)
{
    // Both pointers start null and are borrowed: the caller sets them, and destroying the input
    // releases the record alone.
    return alloc.Construct<BlendTreeInput>();
}

void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& alloc)
{
    alloc.Deallocate(input);
}

BlendTreeOutput* CreateBlendTreeOutput(uint32_t leafCount, memory::Allocator& alloc)
{
    BlendTreeOutput* output = alloc.Construct<BlendTreeOutput>();
    if (output == nullptr)
        return nullptr;
    output->m_OutputBlendArray = alloc.ConstructArray<BlendTreeLeaf>(leafCount);
    // If the array cannot be allocated, the capacity becomes 0 and evaluation writes no leaves, so
    // callers still get a usable record.
    output->m_MaxBlendCount = output->m_OutputBlendArray != nullptr ? leafCount : 0;
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& alloc)
{
    if (output == nullptr)
        return;
    alloc.Deallocate(output->m_OutputBlendArray);
    alloc.Deallocate(output);
}

BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t count, memory::Allocator& alloc)
{
    BlendTreeWorkspace* workspace = alloc.Construct<BlendTreeWorkspace>();
    if (workspace == nullptr)
        return nullptr;
    workspace->m_NodeWeights = alloc.ConstructArray<float>(count);
    workspace->m_ChildWeights = alloc.ConstructArray<float>(count);
    workspace->m_Scratch = alloc.ConstructArray<math::float2>(count);
    // One count guards all three buffers. If one allocation fails it is 0, and EvaluateBlendTree
    // then visits no nodes instead of touching a null buffer.
    workspace->m_Count = workspace->m_NodeWeights != nullptr && workspace->m_ChildWeights != nullptr && workspace->m_Scratch != nullptr ? count : 0;
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& alloc)
{
    if (workspace == nullptr)
        return;
    alloc.Deallocate(workspace->m_NodeWeights);
    alloc.Deallocate(workspace->m_ChildWeights);
    alloc.Deallocate(workspace->m_Scratch);
    alloc.Deallocate(workspace);
}

uint32_t GetLeafCount(const BlendTreeConstant& tree)
{
    uint32_t leaves = 0;
    for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
        if (const BlendTreeNodeConstant* node = NodeAt(tree, i); node != nullptr && IsLeaf(*node))
            ++leaves;
    return leaves;
}

uint32_t GetWorkspaceCount(const BlendTreeConstant& tree)
{
    uint32_t count = tree.m_NodeCount;
    for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
    {
        const BlendTreeNodeConstant* node = NodeAt(tree, i);
        if (node == nullptr)
            continue;
        // The 1D and 2D weight functions loop over the child count in their own data, not the
        // node's, so the buffers must fit whichever is larger.
        count = std::max(count, node->m_ChildCount);
        if (!node->m_Blend1dData.IsNull())
            count = std::max(count, node->m_Blend1dData->m_ChildCount);
        if (!node->m_Blend2dData.IsNull())
            count = std::max(count, node->m_Blend2dData->m_ChildCount);
    }
    return count;
}

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const AnimationSet* animationSet)
{
    // An id of -1 marks an unused entry. The other fields keep their values from an earlier
    // evaluation, so readers must check the id first.
    for (uint32_t i = 0; i < output.m_MaxBlendCount; ++i)
        output.m_OutputBlendArray[i].m_ID = -1;
    output.m_Duration = 0.0f;
    const uint32_t nodeCount = std::min(tree.m_NodeCount, workspace.m_Count);
    for (uint32_t i = 0; i < nodeCount; ++i)
        workspace.m_NodeWeights[i] = 0.0f;
    // The root carries the full weight; all others start at 0, so a subtree whose parameters are
    // missing stays silent.
    if (nodeCount > 0)
        workspace.m_NodeWeights[0] = 1.0f;
    uint32_t entry = 0;
    int32_t leafNumber = 0;
    float weightSum = 0.0f;
    for (uint32_t u = 0; u < nodeCount; ++u)
    {
        const BlendTreeNodeConstant* node = NodeAt(tree, u);
        if (node == nullptr)
            continue;
        const float weight = workspace.m_NodeWeights[u];
        if (!IsLeaf(*node))
        {
            if (node->m_ChildCount > 0 && node->m_ChildCount <= workspace.m_Count && ChildWeights(*node, input, workspace))
                for (uint32_t j = 0; j < node->m_ChildCount; ++j)
                {
                    // Children come later; an index that does not is ignored rather than revisited.
                    const uint32_t child = node->m_ChildIndices[j];
                    if (child > u && child < nodeCount)
                        workspace.m_NodeWeights[child] = workspace.m_ChildWeights[j] * weight;
                }
            continue;
        }
        // Leaves without weight take no entry, so entries are packed and their position differs
        // from the leaf number.
        if (weight > 0.0f && entry < output.m_MaxBlendCount)
        {
            BlendTreeLeaf& leaf = output.m_OutputBlendArray[entry++];
            leaf.m_Weight = weight;
            leaf.m_ID = (int32_t)node->m_ClipID;
            // A duration of 2 stretches the clip, so it plays at speed 0.5; 0 falls back to 1 to
            // avoid the division.
            leaf.m_Speed = node->m_Duration != 0.0f ? 1.0f / node->m_Duration : 1.0f;
            leaf.m_CycleOffset = node->m_CycleOffset;
            leaf.m_Mirror = node->m_Mirror;
            leaf.m_LeafIndex = leafNumber;
            // The absolute value lets a negative duration, which plays backwards, still count as
            // positive time.
            output.m_Duration += std::fabs(ClipLength(animationSet, node->m_ClipID) * node->m_Duration) * weight;
            weightSum += weight;
        }
        // Counted for silent leaves too, so a leaf keeps its number whatever the parameters are.
        ++leafNumber;
    }
    // With no active leaf the duration is 1, not 0. A sum below 1 is scaled up to a true average:
    // lengths 2 and 4 at weight 0.25 each add up to 1.5, and 1.5 / 0.5 gives 3.
    if (weightSum == 0.0f)
        output.m_Duration = 1.0f;
    else if (weightSum < 1.0f)
        output.m_Duration /= weightSum;
}
}
}
