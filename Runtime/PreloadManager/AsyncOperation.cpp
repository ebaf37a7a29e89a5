/*
 * Counts references to a background operation, deleting it with the last one, and keeps one
 * waiting coroutine, which is either resumed or dropped.
 */
#include "Runtime/PreloadManager/AsyncOperation.h"

#include "Runtime/BaseClasses/BaseObject.h"

void AsyncOperation::Retain()
{
    m_RefCount.fetch_add(1, std::memory_order_seq_cst);
}

void AsyncOperation::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this call gave up the last
    // reference.
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}

void AsyncOperation::SetCoroutineCallback(CoroutineCallback* callback, Object* behaviour, void* data,
                                          CoroutineCleanup* cleanup)
{
    m_CoroutineCallback = callback;
    m_CoroutineCleanup = cleanup;
    m_CoroutineData = data;
    m_CoroutineBehaviour = behaviour != nullptr ? behaviour->GetInstanceID() : 0;
}

void AsyncOperation::InvokeCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    // The behaviour may have been destroyed while it waited: only a live one is resumed.
    if (Object* behaviour = Object::IDToPointer(m_CoroutineBehaviour))
        m_CoroutineCallback(behaviour, m_CoroutineData);
    if (m_CoroutineCleanup != nullptr)
        m_CoroutineCleanup(m_CoroutineData);
    m_CoroutineCallback = nullptr;
}

void AsyncOperation::CleanupCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    if (m_CoroutineCleanup != nullptr)
        m_CoroutineCleanup(m_CoroutineData);
    // The callback alone marks a waiter as attached: with it null, a second call returns early and
    // the cleanup does not run twice.
    m_CoroutineCallback = nullptr;
}
