#include "Runtime/Scripting/Backend/ScriptingArguments.h"

#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingApi.h"

ScriptingArguments::ScriptingArguments()
    : m_Count(0)
    , m_Overflowed(false)
{
    std::memset(m_Values, 0, sizeof(m_Values));
    std::memset(m_Arguments, 0, sizeof(m_Arguments));
    std::memset(m_ArgTypes, 0, sizeof(m_ArgTypes));
}

ScriptingArguments::ScriptingArguments(const ScriptingArguments& other)
{
    *this = other;
}

ScriptingArguments& ScriptingArguments::operator=(const ScriptingArguments& other)
{
    std::memcpy(m_Values, other.m_Values, sizeof(m_Values));
    std::memcpy(m_Arguments, other.m_Arguments, sizeof(m_Arguments));
    std::memcpy(m_ArgTypes, other.m_ArgTypes, sizeof(m_ArgTypes));
    m_Count = other.m_Count;
    m_Overflowed = other.m_Overflowed;
    for (int i = 0; i < m_Count; ++i)
    {
        if (IsPassedBySlot(m_ArgTypes[i]))
            m_Arguments[i] = &m_Values[i];
    }
    return *this;
}

bool ScriptingArguments::IsPassedBySlot(int type)
{
    return type == ARGTYPE_BOOLEAN || type == ARGTYPE_INT || type == ARGTYPE_FLOAT || type == ARGTYPE_ENUM ||
           type == ARGTYPE_INT64 || type == ARGTYPE_INTPTR;
}

int ScriptingArguments::NextIndex(ArgType type)
{
    if (m_Count >= kMaxArgs)
    {
        if (!m_Overflowed)
            ErrorString("ScriptingArguments: a script method call takes at most 10 arguments; the call will not be made");
        m_Overflowed = true;
        return -1;
    }
    const int index = m_Count++;
    m_ArgTypes[index] = type;
    return index;
}

void ScriptingArguments::AddBoolean(bool value)
{
    const int i = NextIndex(ARGTYPE_BOOLEAN);
    if (i < 0)
        return;
    std::memcpy(&m_Values[i], &value, sizeof(value)); // the first byte of the slot
    m_Arguments[i] = &m_Values[i];
}

void ScriptingArguments::AddInt(int value)
{
    const int i = NextIndex(ARGTYPE_INT);
    if (i < 0)
        return;
    std::memcpy(&m_Values[i], &value, sizeof(value));
    m_Arguments[i] = &m_Values[i];
}

void ScriptingArguments::AddFloat(float value)
{
    const int i = NextIndex(ARGTYPE_FLOAT);
    if (i < 0)
        return;
    std::memcpy(&m_Values[i], &value, sizeof(value));
    m_Arguments[i] = &m_Values[i];
}

void ScriptingArguments::AddString(const char* utf8)
{
    const int i = NextIndex(ARGTYPE_STRING);
    if (i < 0)
        return;
    m_Arguments[i] = scripting_string_new(utf8);
}

void ScriptingArguments::AddString(const std::string& utf8)
{
    AddString(utf8.c_str());
}

void ScriptingArguments::AddObject(ScriptingObject* object)
{
    const int i = NextIndex(ARGTYPE_OBJECT);
    if (i < 0)
        return;
    m_Arguments[i] = object;
}

void ScriptingArguments::AddStruct(void* pointerToValue)
{
    const int i = NextIndex(ARGTYPE_STRUCT);
    if (i < 0)
        return;
    m_Arguments[i] = pointerToValue;
}

void ScriptingArguments::AddArray(ScriptingArray* array)
{
    const int i = NextIndex(ARGTYPE_ARRAY);
    if (i < 0)
        return;
    m_Arguments[i] = array;
}

void ScriptingArguments::AddEnum(int value)
{
    const int i = NextIndex(ARGTYPE_ENUM);
    if (i < 0)
        return;
    std::memcpy(&m_Values[i], &value, sizeof(value));
    m_Arguments[i] = &m_Values[i];
}

void ScriptingArguments::AddInt64(long long value)
{
    const int i = NextIndex(ARGTYPE_INT64);
    if (i < 0)
        return;
    // Little-endian: the low word comes first, as the runtime reads an Int64 parameter.
    std::memcpy(&m_Values[i], &value, sizeof(value));
    m_Arguments[i] = &m_Values[i];
}

void ScriptingArguments::AddIntPtr(void* value)
{
    const int i = NextIndex(ARGTYPE_INTPTR);
    if (i < 0)
        return;
    std::memcpy(&m_Values[i], &value, sizeof(value));
    m_Arguments[i] = &m_Values[i];
}

void ScriptingArguments::AdjustArgumentsToMatchMethod(ScriptingMethod method)
{
    const int parameterCount = scripting_method_get_argument_count(method);
    if (parameterCount < m_Count)
        m_Count = parameterCount;
}

bool ScriptingArguments::CheckArgumentsAgainstMethod(ScriptingMethod method) const
{
    return !m_Overflowed && scripting_method_get_argument_count(method) == m_Count;
}
