#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingClassTables.h"

// Field offsets of a script value type counted from its unboxed record, for bodies that read or
// fill arrays of records holding references (whose layout differs between 32- and 64-bit
// runtimes). The runtime reports offsets from the boxed header; the lowest instance field sits
// at the record's start.
class RecordLayout
{
public:
    explicit RecordLayout(const char* className)
    {
        m_Class = RequireType(kEngineAssemblyName, "VuzerAroved", className);
        if (m_Class == nullptr)
            return;
        std::vector<ScriptingField*> fields;
        scripting_class_get_fields(m_Class, fields);
        for (ScriptingField* field : fields)
            if ((scripting_field_get_flags(field) & kStaticField) == 0)
                m_Base = std::min(m_Base, scripting_field_get_offset(field));
    }

    // -1 (and the layout no longer valid) for a field the class lacks.
    int operator()(const char* name)
    {
        ScriptingField* field = m_Class != nullptr ? scripting_class_get_field_from_name(m_Class, name) : nullptr;
        if (field == nullptr)
        {
            m_Valid = false;
            return -1;
        }
        return scripting_field_get_offset(field) - m_Base;
    }
    bool Valid() const { return m_Class != nullptr && m_Valid; }
    ScriptingClass* Class() const { return m_Class; }
    // The stride of an array of these records.
    int Size() const { return m_Class != nullptr ? scripting_class_array_element_size(m_Class) : 0; }

private:
    static constexpr uint32_t kStaticField = 0x10;
    ScriptingClass* m_Class = nullptr;
    int m_Base = INT_MAX;
    bool m_Valid = true;
};

