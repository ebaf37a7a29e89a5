// The one-clip controller an animator samples a single clip with.
#include <cstring>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/dizozud/animation/BlendTree.h"
#include "Runtime/dizozud/generic/ValueArray.h"
#include "Runtime/dizozud/human/HumanPoseMask.h"
#include "Runtime/dizozud/statemachine/ControllerConstant.h"
#include "Runtime/dizozud/statemachine/StateMachineConstant.h"

using namespace dizozud;
using namespace dizozud::animation;
using namespace dizozud::statemachine;

// Builds from the inside out: a blend tree, the one state that plays it, its state machine, a
// layer, then the parameter values. Each step runs only if the one before it succeeded, so a
// failed allocation turns the later pointers null and a single test at the end finds it. Returns
// null on failure; otherwise the result goes back through DestroyCustomController with the same
// allocator.
ControllerConstant* RuntimeAnimatorController::BuildCustomController(AnimationClip& clip, const ControllerConstant& layout,
                                                                      memory::Allocator& allocator)
{
    const char* name = clip.GetName();
    // The same id is passed for all three of the state's ids. A clip with a null or empty name
    // gets 0.
    const uint32_t id = name != nullptr && name[0] != '\0' ? CRC32(name, std::strlen(name)) : 0u;
    BlendTreeConstant* tree = CreateBlendTreeConstant(0, allocator);
    StateConstant* state = tree != nullptr ? CreateStateConstant(nullptr, 0, 1.0f, 0, true, true, false, 0, 0.0f, 0, &tree, 1, id, id, id,
                                                                 0, true, allocator)
                                           : nullptr;
    StateMachineConstant* machine = state != nullptr ? CreateStateMachineConstant(&state, 1, 0, nullptr, 0, nullptr, 0, 1, allocator) : nullptr;
    LayerConstant* layer = machine != nullptr ? CreateLayerConstant(0, 0, allocator) : nullptr;
    const ValueArrayConstant* layoutValues = layout.m_Values.IsNull() ? nullptr : layout.m_Values.Get();
    // The controller gets a copy because DestroyCustomController frees its values, which must not
    // be the layout's own.
    ValueArrayConstant* values =
        layer != nullptr ? CreateValueArrayConstantCopy(layoutValues, layoutValues != nullptr ? layoutValues->m_Count : 0u, allocator) : nullptr;
    ValueArray* defaults = values != nullptr ? CreateValueArray(values, allocator) : nullptr;
    ControllerConstant* controller =
        defaults != nullptr ? CreateControllerConstant(1, &layer, 1, &machine, values, defaults, allocator) : nullptr;
    // Of machine, state and tree only the outermost is destroyed. If the layer could not be made,
    // destroying the machine frees all three, and destroying the state as well would free it
    // twice.
    if (controller == nullptr)
    {
        // Out of memory part way: what was made goes back.
        if (defaults != nullptr)
            DestroyValueArray(defaults, allocator);
        if (values != nullptr)
            DestroyValueArrayConstant(values, allocator);
        if (layer != nullptr)
            DestroyLayerConstant(layer, allocator);
        // A state machine frees its state, a state its blend tree.
        if (machine != nullptr)
            DestroyStateMachineConstant(machine, allocator);
        else if (state != nullptr)
            DestroyStateConstant(state, allocator);
        else if (tree != nullptr)
            DestroyBlendTreeConstant(tree, allocator);
        return nullptr;
    }
    layer->m_IKPass = true;
    layer->m_SyncedLayerAffectsTiming = false;
    layer->m_LayerBlendingMode = 0;
    layer->m_BodyMask = human::FullBodyMask();
    // `defaults` was made from the copy of the layout's values, so both arrays describe the same
    // parameters. A layout without defaults leaves them as CreateValueArray made them.
    if (!layout.m_DefaultValues.IsNull())
        ValueArrayCopy(layout.m_DefaultValues.Get(), defaults);
    return controller;
}

// The kernel's destroy operations free what they own: a state machine its states, a state its
// blend trees. The rest goes one by one.
void RuntimeAnimatorController::DestroyCustomController(ControllerConstant* controller, memory::Allocator& allocator)
{
    // Null is accepted, so the result of a failed build can be passed here.
    if (controller == nullptr)
        return;
    // Freeing slot 0 alone is enough because BuildCustomController makes exactly one machine and
    // one layer; a second of either would need a loop here.
    if (controller->m_StateMachineCount > 0)
        DestroyStateMachineConstant(controller->m_StateMachineArray[0].Get(), allocator);
    if (controller->m_LayerCount > 0)
        DestroyLayerConstant(controller->m_LayerArray[0].Get(), allocator);
    if (!controller->m_DefaultValues.IsNull())
        DestroyValueArray(controller->m_DefaultValues.Get(), allocator);
    if (!controller->m_Values.IsNull())
        DestroyValueArrayConstant(controller->m_Values.Get(), allocator);
    // Goes last, since the pointers to the other parts are read from the controller.
    DestroyControllerConstant(controller, allocator);
}
