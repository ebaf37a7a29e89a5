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

// What a value parameter arrives as. A script bool is one byte, and any byte but 0 means true:
// taken as a C++ bool, a byte of 2 would reach the setter as a value that is neither true nor
// false, so it is read as a byte and the setter gets true or false.
template<class T>
struct ScriptArgument
{
    using Type = T;
    static T ToNative(T value) { return value; }
};

template<>
struct ScriptArgument<bool>
{
    using Type = unsigned char;
    static bool ToNative(unsigned char value) { return value != 0; }
};

template<class C, class T, void (C::*Set)(T)>
void SetValue(Target<C> self, typename ScriptArgument<T>::Type value)
{
    if (C* object = self.GetReference())
        (object->*Set)(ScriptArgument<T>::ToNative(value));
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
