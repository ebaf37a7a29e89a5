#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/dizozud/animation/BlendTree.h"
#include "Runtime/dizozud/generic/ValueArray.h"
#include "Runtime/dizozud/statemachine/ControllerConstant.h"
#include "Runtime/dizozud/statemachine/StateMachineConstant.h"

namespace controllertest
{
// The object model with the test classes, whose message handlers a test may add (it then calls
// InitializeMessageHandlers itself).
inline ScopedObjectModel::Options ModelOptions()
{
    ScopedObjectModel::Options options;
    options.registerTestClasses = &RegisterTestObjectClasses;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

// One layer over one state machine of two states (state s plays clip s), with a transition from
// state 0 to `destination` and, when asked, a selector leading to state 0; one float parameter.
// Made through the kernel's create functions in `alloc`.
inline dizozud::animation::ControllerConstant* MakeTwoStateControllerBlob(dizozud::memory::Allocator& alloc,
                                                                          uint32_t destination, bool withSelector)
{
    using namespace dizozud;
    using namespace dizozud::animation;
    using namespace dizozud::statemachine;
    StateConstant* states[2];
    for (uint32_t s = 0; s < 2; ++s)
    {
        TransitionConstant* toNext =
            CreateTransitionConstant(nullptr, 0, destination, 0.25f, 0.0f, 0.9f, true, false, 0, false, false, alloc);
        BlendTreeConstant* tree = CreateBlendTreeConstant(s, alloc);
        states[s] = CreateStateConstant(&toNext, s == 0 ? 1 : 0, 1.0f, 0, false, true, false, 0, 0.0f, 0, &tree, 1,
                                        100 + s, 200 + s, 300 + s, 0, true, alloc);
    }
    SelectorStateConstant* selector = nullptr;
    if (withSelector)
    {
        SelectorTransitionConstant* entry = CreateSelectorTransitionConstant(0, nullptr, 0, alloc);
        selector = CreateSelectorStateConstant(&entry, 1, 400, true, alloc);
    }
    StateMachineConstant* machine =
        CreateStateMachineConstant(states, 2, 0, nullptr, 0, withSelector ? &selector : nullptr, withSelector ? 1 : 0, 1, alloc);
    LayerConstant* layer = CreateLayerConstant(0, 0, alloc);
    layer->m_BodyMask = human::FullBodyMask();
    ValueArrayConstant* values = CreateValueArrayConstant(kFloatType, 1, alloc);
    ValueArray* defaults = CreateValueArray(values, alloc);
    return CreateControllerConstant(1, &layer, 1, &machine, values, defaults, alloc);
}
}
