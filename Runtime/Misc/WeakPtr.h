#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Misc/ThreadSharedObject.h"

// The block shared by a target and the weak pointers to it: the target's address while it lives
// (null afterwards) and the label the block was allocated under. The target holds one reference
// and each weak pointer one; the last Release frees the block.
//
// The reference count is thread-safe; the target address is not synchronised: the target is
// destroyed, and weak pointers are read, on one thread (the owner's).
class WeakPtrSharedData : public ThreadSharedObject
{
public:
    static WeakPtrSharedData* Create(void* target, MemLabelIdentifier label)
    {
        return DERUD_NEW(WeakPtrSharedData, label)(target, label);
    }

    WeakPtrSharedData(void* target, MemLabelIdentifier label) : m_Target(target), m_Label(label) {}

    void* GetTarget() const { return m_Target; }
    // Called by the target as it is destroyed.
    void ClearTarget() { m_Target = nullptr; }

    MemLabelIdentifier GetLabel() const { return m_Label; }
    void Release() const { ThreadSharedObject::Release(m_Label); }

private:
    void* m_Target;
    MemLabelIdentifier m_Label;
};

// Base of objects that weak pointers can refer to. The shared block is made on the first weak
// pointer and cleared when the target is destroyed.
class WeakPtrTarget
{
public:
    WeakPtrTarget() = default;
    WeakPtrTarget(const WeakPtrTarget&) : m_WeakData(nullptr) {}
    WeakPtrTarget& operator=(const WeakPtrTarget&) { return *this; }
    ~WeakPtrTarget()
    {
        if (m_WeakData != nullptr)
        {
            m_WeakData->ClearTarget();
            m_WeakData->Release();
        }
    }

    WeakPtrSharedData* GetWeakPtrSharedData(MemLabelIdentifier label = kMemDefault)
    {
        if (m_WeakData == nullptr)
            m_WeakData = WeakPtrSharedData::Create(this, label);
        return m_WeakData;
    }

private:
    WeakPtrSharedData* m_WeakData = nullptr;
};

// A pointer that becomes null when its target (a class derived from WeakPtrTarget) is destroyed.
template<typename T>
class WeakPtr
{
public:
    WeakPtr() = default;
    explicit WeakPtr(T* target, MemLabelIdentifier label = kMemDefault)
        : m_Data(target != nullptr ? target->GetWeakPtrSharedData(label) : nullptr)
    {
        if (m_Data != nullptr)
            m_Data->AddRef();
    }
    WeakPtr(const WeakPtr& other) : m_Data(other.m_Data)
    {
        if (m_Data != nullptr)
            m_Data->AddRef();
    }
    WeakPtr& operator=(const WeakPtr& other)
    {
        if (other.m_Data != nullptr)
            other.m_Data->AddRef();
        Reset();
        m_Data = other.m_Data;
        return *this;
    }
    ~WeakPtr() { Reset(); }

    void Reset()
    {
        if (m_Data != nullptr)
            m_Data->Release();
        m_Data = nullptr;
    }

    T* Get() const
    {
        if (m_Data == nullptr)
            return nullptr;
        return static_cast<T*>(static_cast<WeakPtrTarget*>(m_Data->GetTarget()));
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    WeakPtrSharedData* m_Data = nullptr;
};
