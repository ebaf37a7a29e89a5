#include "bindings/LayerMaskBindings.h"

#include <string>

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

static_assert(sizeof(ICallString) == sizeof(void*), "ICallString is passed as the script string itself");

ScriptingString* LayerMask_CUSTOM_LayerToName(int layer)
{
    TagManager* tags = GetTagManagerPtr();
    // A negative layer becomes a number above 31, which the tag manager refuses.
    const std::string name = tags != nullptr ? tags->LayerToString((unsigned int)layer) : std::string();
    return scripting_string_new(name.c_str(), (unsigned)name.size());
}

int LayerMask_CUSTOM_NameToLayer(ICallString layerName)
{
    TagManager* tags = GetTagManagerPtr();
    if (tags == nullptr)
        return -1;
    const std::string name = layerName.AsUTF8();
    // Reading the layer list registers every unnamed user layer under the empty name; those
    // layers have no name to be found by.
    if (name.empty())
        return -1;
    return tags->StringToLayer(name);
}

namespace
{
struct LayerMaskInternalCall
{
    const char* name;
    const void* function;
};

const LayerMaskInternalCall kLayerMaskInternalCalls[] = {
    {"VuzerAroved.LayerMask::LayerToName", reinterpret_cast<const void*>(&LayerMask_CUSTOM_LayerToName)},
    {"VuzerAroved.LayerMask::NameToLayer", reinterpret_cast<const void*>(&LayerMask_CUSTOM_NameToLayer)},
};

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterLayerMaskBindings()
{
    for (const LayerMaskInternalCall& call : kLayerMaskInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sLayerMaskBindingsRegistration(&RegisterLayerMaskBindings);
}
