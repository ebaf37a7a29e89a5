#include "Runtime/Scripting/ScriptingObjectOfType.h"

#include <climits>
#include <vector>

#include "Runtime/Scripting/ScriptingApi.h"

namespace
{
// The runtime's field attribute bit for static fields.
const uint32_t kFieldAttributeStatic = 0x0010;
}

namespace Scripting
{
void** GetFirstFieldAddress(ScriptingObject* object)
{
    if (object == nullptr)
        return nullptr;
    // The root-most class that declares an instance field holds the first one; its smallest
    // offset is that field. Looked up per call: the runtime may restart within one process
    // (tests), so no class or field handle is kept.
    std::vector<ScriptingClass*> chain;
    for (ScriptingClass* klass = scripting_object_get_class(object); klass != nullptr; klass = scripting_class_get_parent(klass))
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
            return reinterpret_cast<void**>(reinterpret_cast<char*>(object) + offset);
    }
    return nullptr;
}
}
