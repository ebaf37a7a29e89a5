#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Physics2D/Fuzz/Joint2DFuzzEntries.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

namespace
{
// One object model for the whole run, with the 2D module.
const char* ReadJoint2D(const uint8_t* data, size_t size)
{
    static ScopedObjectModel* const model = [] {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        ScopedObjectModel* made = new ScopedObjectModel(options);
        Derud::GameObject::InitializeMessageHandlers();
        InitializeModule_Physics2D();
        return made;
    }();
    (void)model;
    return physics2dfuzz::FuzzJoint2DAndEffector2D(data, size);
}
}

DERUD_FUZZ_HARNESS(ReadJoint2D)
