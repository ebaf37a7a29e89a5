/*
 * Holds at most one GC handle, with 0 meaning none.
 */
#include "Runtime/Animation/ScriptObjectPin.h"

#include "Runtime/Scripting/ScriptingGCHandle.h"

void ScriptObjectPin::Pin(ScriptingObject* object)
{
    Release();
    if (object != nullptr)
        m_Handle = scripting_gchandle_new(object);
}

void ScriptObjectPin::Release()
{
    if (m_Handle != 0)
        scripting_gchandle_free(m_Handle);
    // Zeroed so that a second release, or the destructor after one, frees nothing.
    m_Handle = 0;
}

ScriptingObject* ScriptObjectPin::Target() const
{
    return m_Handle != 0 ? scripting_gchandle_get_target(m_Handle) : nullptr;
}
