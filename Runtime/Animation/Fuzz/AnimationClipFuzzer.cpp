#include "Runtime/Animation/Fuzz/AnimationClipFuzzEntries.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

namespace
{
// One object model for the whole run; every input makes and destroys its own clips.
const char* FuzzWithObjectModel(const uint8_t* data, size_t size)
{
    static ScopedObjectModel* model = []
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return new ScopedObjectModel(options);
    }();
    (void)model;
    return clipfuzz::FuzzAnimationClip(data, size);
}
}

DERUD_FUZZ_HARNESS(FuzzWithObjectModel)
