/*
 * Allocates and frees what a state machine needs while it runs: the memory carried between
 * evaluations, the workspace with its blend tree buffers, and the output. Sizes come from the
 * constant, and the workspace is made large enough for the biggest tree, because one state
 * workspace serves every state. Each object must go back to the allocator it was created with, and
 * its inner arrays are freed before the object that points to them.
 */
#include "Runtime/dizozud/statemachine/StateMachine.h"

#include <algorithm>

#include "Runtime/dizozud/generic/ValueArraySection.h"

namespace dizozud
{
namespace statemachine
{
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, memory::Allocator& alloc)
{
    StateMachineMemory* memory = alloc.Construct<StateMachineMemory>();
    if (memory == nullptr)
        return nullptr;
    float* weights = alloc.ConstructArray<float>(constant.m_MotionSetCount);
    memory->m_MotionSetAutoWeightArray.Set(weights);
    // If the weights could not be allocated, the memory is still returned, with a count of 0, so
    // loops and range checks over the motion sets never reach the null array.
    memory->m_MotionSetCount = weights != nullptr ? constant.m_MotionSetCount : 0;
    memory->m_CurrentStateIndex = (int32_t)constant.m_DefaultState;
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& alloc)
{
    if (memory == nullptr)
        return;
    alloc.Deallocate(memory->m_MotionSetAutoWeightArray.Get());
    alloc.Deallocate(memory);
}

// Gives each motion set its own input, output and workspace. The node count sizes the tree
// workspaces and the leaf count the outputs, equally for all sets.
StateWorkspace* CreateStateWorkspace(uint32_t motionSetCount, uint32_t nodeCount, uint32_t leafCount, memory::Allocator& alloc)
{
    StateWorkspace* workspace = alloc.Construct<StateWorkspace>();
    if (workspace == nullptr)
        return nullptr;
    workspace->m_BlendTreeInputArray = alloc.ConstructArray<animation::BlendTreeInput*>(motionSetCount);
    workspace->m_BlendTreeOutputArray = alloc.ConstructArray<animation::BlendTreeOutput*>(motionSetCount);
    workspace->m_BlendTreeWorkspaceArray = alloc.ConstructArray<animation::BlendTreeWorkspace*>(motionSetCount);
    if (workspace->m_BlendTreeInputArray == nullptr || workspace->m_BlendTreeOutputArray == nullptr ||
        workspace->m_BlendTreeWorkspaceArray == nullptr)
    {
        DestroyStateWorkspace(workspace, alloc);
        return nullptr;
    }
    // Set only once all three arrays exist, because DestroyStateWorkspace indexes each of them up
    // to this count.
    workspace->m_MotionSetCount = motionSetCount;
    for (uint32_t i = 0; i < motionSetCount; ++i)
    {
        workspace->m_BlendTreeInputArray[i] = animation::CreateBlendTreeInput(alloc);
        workspace->m_BlendTreeOutputArray[i] = animation::CreateBlendTreeOutput(leafCount, alloc);
        workspace->m_BlendTreeWorkspaceArray[i] = animation::CreateBlendTreeWorkspace(nodeCount, alloc);
    }
    return workspace;
}

void DestroyStateWorkspace(StateWorkspace* workspace, memory::Allocator& alloc)
{
    if (workspace == nullptr)
        return;
    for (uint32_t i = 0; i < workspace->m_MotionSetCount; ++i)
    {
        animation::DestroyBlendTreeInput(workspace->m_BlendTreeInputArray[i], alloc);
        animation::DestroyBlendTreeOutput(workspace->m_BlendTreeOutputArray[i], alloc);
        animation::DestroyBlendTreeWorkspace(workspace->m_BlendTreeWorkspaceArray[i], alloc);
    }
    alloc.Deallocate(workspace->m_BlendTreeInputArray);
    alloc.Deallocate(workspace->m_BlendTreeOutputArray);
    alloc.Deallocate(workspace->m_BlendTreeWorkspaceArray);
    alloc.Deallocate(workspace);
}

// The maxLeafCount passed in is a minimum: with 4 given and trees of 3 and 9 leaves, the outputs
// hold 9.
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant, uint32_t maxLeafCount, memory::Allocator& alloc)
{
    StateMachineWorkspace* workspace = alloc.Construct<StateMachineWorkspace>();
    if (workspace == nullptr)
        return nullptr;
    uint32_t nodeCount = 0;
    for (uint32_t s = 0; s < constant.m_StateConstantCount; ++s)
    {
        const StateConstant* state = GetState(constant, s);
        // The null test sits in the loop condition, so a state that cannot be resolved adds
        // nothing to the sizes.
        for (uint32_t m = 0; state != nullptr && m < constant.m_MotionSetCount; ++m)
            if (const animation::BlendTreeConstant* tree = GetBlendTreeConstant(*state, m))
            {
                // The maximum is enough and no sum is needed, since the buffers are reused from
                // state to state: trees needing 5 and 8 nodes give 8.
                nodeCount = std::max(nodeCount, animation::GetWorkspaceCount(*tree));
                // The output always holds every leaf of any tree it evaluates.
                maxLeafCount = std::max(maxLeafCount, animation::GetLeafCount(*tree));
            }
    }
    workspace->m_StateWorkspace = CreateStateWorkspace(constant.m_MotionSetCount, nodeCount, maxLeafCount, alloc);
    return workspace;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& alloc)
{
    if (workspace == nullptr)
        return;
    // The inner workspace goes first, as its pointer is lost with the outer one; it may be null.
    DestroyStateWorkspace(workspace->m_StateWorkspace, alloc);
    alloc.Deallocate(workspace);
}

StateMachineOutput* CreateStateMachineOutput(memory::Allocator& alloc)
{
    return alloc.Construct<StateMachineOutput>();
}

void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& alloc)
{
    alloc.Deallocate(output);
}
}
}
