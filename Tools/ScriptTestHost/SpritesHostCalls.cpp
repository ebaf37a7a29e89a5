// Native bodies of Runner/EngineSprites.cs: the project's sorting layers, set by a test through
// the tag manager's file side (the default layer, id 0, is added where the list lacks it).
// Main thread.

#include <algorithm>
#include <cstdint>
#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
TagManager& TagsMadeOnDemand()
{
    TagManager* tags = GetTagManagerPtr();
    if (tags == nullptr)
    {
        tags = CreateObjectFromCode<TagManager>();
        tags->RegisterDefaultTagsAndLayerMasks();
        SetManagerPtrInContext(ManagerContext::kTagManager, tags);
    }
    return *tags;
}

// names[i] gets uniqueIds[i]; the shorter array sets the count.
void SetSortingLayers(ScriptingArray* names, ScriptingArray* uniqueIds)
{
    TagManager& tags = TagsMadeOnDemand();
    TagManagerFileData data;
    tags.WriteFileData(data);
    data.sortingLayers.clear();
    const uintptr_t count = std::min(scripting_array_length_safe(names), scripting_array_length_safe(uniqueIds));
    for (uintptr_t i = 0; i < count; ++i)
    {
        const std::string name = scripting_cpp_string_for(static_cast<ScriptingString*>(scripting_array_get_ref(names, i)));
        SortingLayerEntry entry;
        entry.name = DerudStr(name.c_str(), name.size());
        entry.uniqueID = *static_cast<uint32_t*>(scripting_array_element_ptr(uniqueIds, i, sizeof(uint32_t)));
        data.sortingLayers.push_back(entry);
    }
    tags.ReadFileData(data);
}

void RegisterSpritesHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::SetSortingLayers", (const void*)&SetSortingLayers);
}

InternalCallRegistration sSpritesHostCalls(&RegisterSpritesHostCalls);
}
