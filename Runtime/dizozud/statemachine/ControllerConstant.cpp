/*
 * Builds and frees a controller's constant data and the run-time objects sized from it: input,
 * memory and workspace. The constant comes first, because the other three take their array lengths
 * from its layers, state machines and parameters. An array's stored count becomes zero when its
 * allocation fails, so loops over that count do not touch a null array. The constant merely links
 * to the objects it is given, whereas memory and workspace create their per-machine objects and
 * destroy them again.
 */
#include "Runtime/dizozud/statemachine/ControllerConstant.h"

#include <algorithm>

#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/dizozud/generic/ValueArraySection.h"

namespace dizozud
{
namespace animation
{
namespace
{
// Wraps plain pointers in an array of offset pointer elements without copying what they point to.
// A null items argument gives count null entries, which lets a caller reserve slots. The count
// goes out through stored, so a failed allocation leaves the owner with a matching count of 0.
template<class T>
OffsetPtrElement<T>* PointerArray(T** items, uint32_t count, uint32_t& stored, memory::Allocator& alloc)
{
    OffsetPtrElement<T>* array = alloc.ConstructArray<OffsetPtrElement<T>>(count);
    for (uint32_t i = 0; array != nullptr && i < count; ++i)
        array[i].Set(items != nullptr ? items[i] : nullptr);
    stored = array != nullptr ? count : 0;
    return array;
}

// The largest node count of any tree of any state of the machine.
uint32_t LargestTreeNodeCount(const statemachine::StateMachineConstant& machine)
{
    // Null states and motion sets without a tree are passed over, so a machine with no trees gives
    // 0. Trees of 3, 7 and 5 nodes give 7.
    uint32_t largest = 0;
    for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
    {
        const statemachine::StateConstant* state = statemachine::GetState(machine, s);
        for (uint32_t m = 0; state != nullptr && m < machine.m_MotionSetCount; ++m)
            if (const BlendTreeConstant* tree = statemachine::GetBlendTreeConstant(*state, m))
                largest = std::max(largest, tree->m_NodeCount);
    }
    return largest;
}
}

// Lets data stored under the two older layer names load into the present fields. Count and array
// are registered together because one is meaningless without the other.
void ControllerConstant::InitializeClass()
{
    RegisterAllowNameConversion("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterAllowNameConversion("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    // Layers are nested in the controller, so their name conversion is registered along with it.
    LayerConstant::InitializeClass();
}

// Controllers saved before the blending mode took its stored name still read their mode.
void LayerConstant::InitializeClass()
{
    // The last string has to match the name used in LayerConstant::Transfer exactly, prefix
    // included, or the conversion points at a field that does not exist.
    RegisterAllowNameConversion("LayerConstant", "m_LayerBlendingMode", "(int&)m_LayerBlendingMode");
}

// Returns null only when the constant itself cannot be allocated. If a pointer array fails, the
// constant is still returned, with that count at 0, so callers that need the layers or machines
// should compare the counts.
ControllerConstant* CreateControllerConstant(uint32_t layerCount, LayerConstant** layers, uint32_t stateMachineCount,
                                             statemachine::StateMachineConstant** stateMachines, ValueArrayConstant* values,
                                             ValueArray* defaultValues, memory::Allocator& alloc)
{
    ControllerConstant* constant = alloc.Construct<ControllerConstant>();
    if (constant == nullptr)
        return nullptr;
    constant->m_LayerArray.Set(PointerArray(layers, layerCount, constant->m_LayerCount, alloc));
    constant->m_StateMachineArray.Set(PointerArray(stateMachines, stateMachineCount, constant->m_StateMachineCount, alloc));
    constant->m_Values.Set(values);
    constant->m_DefaultValues.Set(defaultValues);
    return constant;
}

// Layers, state machines, parameters and default values stay alive and have to be destroyed by
// whoever made them. The arrays go before the constant because their pointers are read from it.
void DestroyControllerConstant(ControllerConstant* constant, memory::Allocator& alloc)
{
    if (constant == nullptr)
        return;
    alloc.Deallocate(constant->m_LayerArray.Get());
    alloc.Deallocate(constant->m_StateMachineArray.Get());
    alloc.Deallocate(constant);
}

LayerConstant* CreateLayerConstant(uint32_t stateMachineIndex, uint32_t motionSetIndex, memory::Allocator& alloc)
{
    LayerConstant* layer = alloc.Construct<LayerConstant>();
    if (layer == nullptr)
        return nullptr;
    layer->m_StateMachineIndex = stateMachineIndex;
    layer->m_StateMachineMotionSetIndex = motionSetIndex;
    // The body mask starts empty (it reaches no part of the body): whoever makes the layer gives
    // it the mask it stands for, the whole body for a layer authored without one.
    layer->m_BodyMask = human::HumanPoseMask();
    return layer;
}

// Frees the layer alone; a skeleton mask it points to stays with its owner.
void DestroyLayerConstant(LayerConstant* layer, memory::Allocator& alloc)
{
    alloc.Deallocate(layer);
}

// Makes one jump request slot per layer. Each starts with state id 0, which means that no jump is
// pending.
ControllerInput* CreateControllerInput(const ControllerConstant& constant, memory::Allocator& alloc)
{
    ControllerInput* input = alloc.Construct<ControllerInput>();
    if (input == nullptr)
        return nullptr;
    input->m_GotoStateInfos = alloc.ConstructArray<statemachine::GotoStateInfo>(constant.m_LayerCount);
    input->m_LayerCount = input->m_GotoStateInfos != nullptr ? constant.m_LayerCount : 0;
    return input;
}

void DestroyControllerInput(ControllerInput* input, memory::Allocator& alloc)
{
    if (input == nullptr)
        return;
    alloc.Deallocate(input->m_GotoStateInfos);
    alloc.Deallocate(input);
}

// Builds the starting state of one controller instance: a memory for each non-null state machine,
// the layers' default weights and the parameters at their default values. A failed inner array
// leaves its count at 0 and the memory is still returned.
ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& alloc)
{
    ControllerMemory* memory = alloc.Construct<ControllerMemory>();
    if (memory == nullptr)
        return nullptr;
    auto* machines = alloc.ConstructArray<OffsetPtrElement<statemachine::StateMachineMemory>>(constant.m_StateMachineCount);
    // Slots keep the numbering of the constant's machine array, so a null machine leaves a gap
    // instead of shifting the later ones.
    for (uint32_t i = 0; machines != nullptr && i < constant.m_StateMachineCount; ++i)
        if (const statemachine::StateMachineConstant* machine = constant.m_StateMachineArray[i].Get())
            machines[i].Set(statemachine::CreateStateMachineMemory(*machine, alloc));
    memory->m_StateMachineMemory.Set(machines);
    memory->m_StateMachineCount = machines != nullptr ? constant.m_StateMachineCount : 0;
    float* weights = alloc.ConstructArray<float>(constant.m_LayerCount);
    for (uint32_t i = 0; weights != nullptr && i < constant.m_LayerCount; ++i)
        if (const LayerConstant* layer = constant.m_LayerArray[i].Get())
            weights[i] = layer->m_DefaultWeight;
    memory->m_LayerWeights.Set(weights);
    memory->m_LayerCount = weights != nullptr ? constant.m_LayerCount : 0;
    // The parameter description decides the shape of the array, and the defaults are then copied
    // in. Both are needed, since the description carries no values here.
    ValueArray* values = CreateValueArray(constant.m_Values.Get(), alloc);
    if (values != nullptr)
        ValueArrayCopy(constant.m_DefaultValues.Get(), values);
    memory->m_Values.Set(values);
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& alloc)
{
    if (memory == nullptr)
        return;
    // The machine memories are reached through the pointer array, so they have to go before it.
    for (uint32_t i = 0; i < memory->m_StateMachineCount; ++i)
        statemachine::DestroyStateMachineMemory(memory->m_StateMachineMemory[i].Get(), alloc);
    alloc.Deallocate(memory->m_StateMachineMemory.Get());
    alloc.Deallocate(memory->m_LayerWeights.Get());
    DestroyValueArray(memory->m_Values.Get(), alloc);
    alloc.Deallocate(memory);
}

// Allocates the scratch data for evaluating a controller. It makes an output and a workspace per
// state machine, then the trigger flags they share, and finally the timing weights.
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, memory::Allocator& alloc)
{
    ControllerWorkspace* workspace = alloc.Construct<ControllerWorkspace>();
    if (workspace == nullptr)
        return nullptr;
    const uint32_t count = constant.m_StateMachineCount;
    workspace->m_StateMachineWorkspace = alloc.ConstructArray<statemachine::StateMachineWorkspace*>(count);
    workspace->m_StateMachineOutput = alloc.ConstructArray<statemachine::StateMachineOutput*>(count);
    // A controller without state machines passes even if the empty arrays come back null. On
    // failure the machine count is still 0, so the destroy call frees what exists without indexing
    // a missing array.
    if (count > 0 && (workspace->m_StateMachineWorkspace == nullptr || workspace->m_StateMachineOutput == nullptr))
    {
        DestroyControllerWorkspace(workspace, alloc);
        return nullptr;
    }
    // Set only once both arrays exist, because DestroyControllerWorkspace loops over this count
    // and reads both of them.
    workspace->m_StateMachineCount = count;
    uint32_t motionSets = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const statemachine::StateMachineConstant* machine = constant.m_StateMachineArray[i].Get();
        if (machine == nullptr)
            continue;
        workspace->m_StateMachineOutput[i] = statemachine::CreateStateMachineOutput(alloc);
        // The tree's whole node count is passed where a leaf count is expected. Leaves are nodes
        // themselves, so this is an upper bound.
        workspace->m_StateMachineWorkspace[i] = statemachine::CreateStateMachineWorkspace(*machine, LargestTreeNodeCount(*machine), alloc);
        // Machines may differ in their number of motion sets, and the timing weights are sized for
        // the largest: machines with 1 and 3 sets give 3 weights.
        motionSets = std::max(motionSets, machine->m_MotionSetCount);
    }
    const SectionCounts counts = CountSections(constant.m_Values.Get());
    // One flag per bool-section parameter, counted from the parameter description.
    workspace->m_TriggerResetFlags = alloc.ConstructArray<bool>(counts.count[kBoolSection]);
    workspace->m_TriggerResetFlagCount = workspace->m_TriggerResetFlags != nullptr ? counts.count[kBoolSection] : 0;
    // A second pass is needed because the flags did not exist when the machine workspaces were
    // made. The machines receive the same array, so a trigger marked by one machine is visible to
    // the others.
    for (uint32_t i = 0; i < count; ++i)
        if (statemachine::StateMachineWorkspace* machineWorkspace = workspace->m_StateMachineWorkspace[i])
        {
            machineWorkspace->m_ValuesConstant = constant.m_Values.Get();
            machineWorkspace->m_TriggerResetFlags = workspace->m_TriggerResetFlags;
        }
    workspace->m_MotionSetTimingWeightArray = alloc.ConstructArray<float>(motionSets);
    workspace->m_MotionSetCount = workspace->m_MotionSetTimingWeightArray != nullptr ? motionSets : 0;
    return workspace;
}

// Also serves the failure path of CreateControllerWorkspace, where one of the two arrays may be
// missing and the count is 0.
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& alloc)
{
    if (workspace == nullptr)
        return;
    for (uint32_t i = 0; i < workspace->m_StateMachineCount; ++i)
    {
        statemachine::DestroyStateMachineOutput(workspace->m_StateMachineOutput[i], alloc);
        statemachine::DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspace[i], alloc);
    }
    alloc.Deallocate(workspace->m_StateMachineWorkspace);
    alloc.Deallocate(workspace->m_StateMachineOutput);
    // The machine workspaces borrowed this array, so it is released here, once, after they are
    // gone.
    alloc.Deallocate(workspace->m_TriggerResetFlags);
    alloc.Deallocate(workspace->m_MotionSetTimingWeightArray);
    alloc.Deallocate(workspace);
}
}
}
