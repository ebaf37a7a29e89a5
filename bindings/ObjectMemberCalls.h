#pragma once
// Internal-call bodies that forward to one member of an engine object: the target is converted
// (a null or destroyed one raises NullReferenceException, pending, and nothing else happens) and
// the value passes unchecked, the member clamping or refusing it itself. Main thread only.

#include "Runtime/Scripting/ScriptingObjectOfType.h"

namespace member_calls
{
template<class C>
using Target = ReadOnlyScriptingObjectOfType<C>;

template<class C, class T, T (C::*Get)() const>
T GetValue(Target<C> self)
{
    C* object = self.GetReference();
    return object ? (object->*Get)() : T();
}

template<class C, class T, void (C::*Set)(T)>
void SetValue(Target<C> self, T value)
{
    if (C* object = self.GetReference())
        (object->*Set)(value);
}

// Records and vectors by reference (the script's INTERNAL_get_ / INTERNAL_set_ forms).
template<class C, class T, T (C::*Get)() const>
void GetRecord(Target<C> self, T& value)
{
    if (C* object = self.GetReference())
        value = (object->*Get)();
}

template<class C, class T, void (C::*Set)(const T&)>
void SetRecord(Target<C> self, const T& value)
{
    if (C* object = self.GetReference())
        (object->*Set)(value);
}

struct InternalCall
{
    const char* name;
    const void* function;
};
}
