#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

class Object;

// The object parameters of internal-call bodies. Each holds exactly one pointer, so the runtime
// passes it in the place of the raw script reference (a one-pointer trivially copyable struct
// travels in a register like the pointer itself on x86_64).
//
// Raising is pending (the body must return at once): GetReference() returns null after it
// raised, so every body reads
//     Transform* transform = self.GetReference();
//     if (transform == nullptr)
//         return;
// Main thread, like every internal call on engine objects.
namespace Scripting
{
// Raises NullReferenceException with an empty message (a null or destroyed engine object).
void RaiseNullExceptionObject(ScriptingObject* object);
// Raises NullReferenceException with `message` ("GetRef" or "CHECK_PTR").
void RaiseNullException(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Address of the first instance field of the object's class hierarchy (the pointer-holding
// field of script objects that own a native object); null for null or a class without fields.
void** GetFirstFieldAddress(ScriptingObject* object);
}

template <class T>
class ReadOnlyScriptingObjectOfType
{
public:
    ReadOnlyScriptingObjectOfType() = default;
    explicit ReadOnlyScriptingObjectOfType(ScriptingObject* object) : m_Object(object) {}

    ScriptingObject* GetScriptingObject() const { return m_Object; }
    // The engine object, or null for a null wrapper or a destroyed object (nothing raised).
    T* GetPtr() const
    {
        void* cached = Scripting::GetCachedPtrFromScriptingWrapper(m_Object);
        return cached == nullptr ? nullptr : static_cast<T*>(static_cast<Object*>(cached));
    }
    // The engine object; for a null wrapper or a destroyed object raises NullReferenceException
    // with an empty message and returns null.
    T* GetReference() const
    {
        T* object = GetPtr();
        if (object == nullptr)
            Scripting::RaiseNullExceptionObject(m_Object);
        return object;
    }
    bool IsNull() const { return GetPtr() == nullptr; }
    operator T*() const { return GetPtr(); }

protected:
    ScriptingObject* m_Object = nullptr;
};

// The same for bodies that may also create the engine object of a fresh wrapper
// ("Internal_Create..."): tie it with ConnectScriptingWrapperToObject.
template <class T>
class ScriptingObjectOfType : public ReadOnlyScriptingObjectOfType<T>
{
public:
    using ReadOnlyScriptingObjectOfType<T>::ReadOnlyScriptingObjectOfType;
};

static_assert(sizeof(ReadOnlyScriptingObjectOfType<Object>) == sizeof(void*), "passed as one pointer");
static_assert(sizeof(ScriptingObjectOfType<Object>) == sizeof(void*), "passed as one pointer");

// A script object whose first field holds the address of a native T that is no engine object
// (curves, async operations, owned native records).
template <class T>
class ScriptingObjectWithIntPtrField
{
public:
    ScriptingObjectWithIntPtrField() = default;
    explicit ScriptingObjectWithIntPtrField(ScriptingObject* object) : m_Object(object) {}

    ScriptingObject* GetScriptingObject() const { return m_Object; }
    // The native pointer; null for a null script object or an empty field (nothing raised).
    T* GetPtr() const
    {
        void** field = Scripting::GetFirstFieldAddress(m_Object);
        return field == nullptr ? nullptr : static_cast<T*>(*field);
    }
    // The native pointer; raises NullReferenceException "GetRef" and returns null when empty.
    T* GetReference() const
    {
        T* pointer = GetPtr();
        if (pointer == nullptr)
            Scripting::RaiseNullException("GetRef");
        return pointer;
    }
    // Constructors and Init calls store the address; Release calls store null.
    void SetPtr(T* pointer) const
    {
        if (void** field = Scripting::GetFirstFieldAddress(m_Object))
            *field = pointer;
    }
    bool IsNull() const { return GetPtr() == nullptr; }

private:
    ScriptingObject* m_Object = nullptr;
};

static_assert(sizeof(ScriptingObjectWithIntPtrField<void>) == sizeof(void*), "passed as one pointer");
