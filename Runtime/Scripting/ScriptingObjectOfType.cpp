#include "Runtime/Scripting/ScriptingObjectOfType.h"

#include <climits>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "Runtime/Scripting/ScriptingApi.h"

namespace
{
// The runtime's field attribute bit for static fields.
const uint32_t kFieldAttributeStatic = 0x0010;
const int kNoInstanceField = -1;

// The root-most class that declares an instance field holds the first one; its smallest offset
// is that field.
int FindFirstFieldOffset(ScriptingClass* objectClass)
{
    std::vector<ScriptingClass*> chain;
    for (ScriptingClass* klass = objectClass; klass != nullptr; klass = scripting_class_get_parent(klass))
        chain.push_back(klass);
    std::vector<ScriptingField*> fields;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        fields.clear();
        scripting_class_get_fields(*it, fields);
        int offset = INT_MAX;
        for (ScriptingField* field : fields)
        {
            if ((scripting_field_get_flags(field) & kFieldAttributeStatic) != 0)
                continue;
            const int fieldOffset = scripting_field_get_offset(field);
            if (fieldOffset < offset)
                offset = fieldOffset;
        }
        if (offset != INT_MAX)
            return offset;
    }
    return kNoInstanceField;
}

// Offsets by class. Classes live as long as the process (the engine never unloads an assembly
// image), so an entry never goes stale. Locked: finalisers (Cleanup calls) ask from the
// runtime's finaliser thread.
int FirstFieldOffset(ScriptingClass* objectClass)
{
    static std::mutex mutex;
    static std::unordered_map<ScriptingClass*, int> offsets;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = offsets.find(objectClass);
    if (found == offsets.end())
        found = offsets.emplace(objectClass, FindFirstFieldOffset(objectClass)).first;
    return found->second;
}
}

namespace Scripting
{
void** GetFirstFieldAddress(ScriptingObject* object)
{
    if (object == nullptr)
        return nullptr;
    const int offset = FirstFieldOffset(scripting_object_get_class(object));
    if (offset == kNoInstanceField)
        return nullptr;
    return reinterpret_cast<void**>(reinterpret_cast<char*>(object) + offset);
}
}
