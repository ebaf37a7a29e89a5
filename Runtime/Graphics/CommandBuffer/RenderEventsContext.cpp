/*
 * Holds one list of command buffers per event and runs, removes or copies them. Every entry stands
 * for one reference: adding takes it and removing gives it back, so a buffer added twice to an
 * event is held twice. Event numbers are checked against the event count before a list is touched,
 * and an invalid one has no effect or reads as an empty list.
 */
#include "Runtime/Graphics/CommandBuffer/RenderEventsContext.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
const dynamic_array<RenderingCommandBuffer*>& EmptyList()
{
    // Shared by every invalid lookup, so GetCommandBuffers can return a reference in that case
    // too.
    static const dynamic_array<RenderingCommandBuffer*> empty(kMemRenderer);
    return empty;
}
}

// A negative count becomes 0, which makes every event number invalid.
RenderEventsContext::RenderEventsContext(int eventCount) : m_EventCount(eventCount > 0 ? eventCount : 0)
{
    m_Lists = new dynamic_array<RenderingCommandBuffer*>[(size_t)m_EventCount];
}

RenderEventsContext::RenderEventsContext(const RenderEventsContext& other) : RenderEventsContext(other.m_EventCount)
{
    for (int event = 0; event < m_EventCount; ++event)
    {
        // The new buffer is pushed without AddRef, because the reference it is created with
        // becomes the list's.
        for (RenderingCommandBuffer* buffer : other.m_Lists[event])
            m_Lists[event].push_back(DERUD_NEW(RenderingCommandBuffer, kMemRenderer)(*buffer));
    }
}

RenderEventsContext::~RenderEventsContext()
{
    delete[] m_Lists;
}

void RenderEventsContext::AddCommandBuffer(int event, RenderingCommandBuffer* buffer)
{
    if (buffer == nullptr)
    {
        ErrorString("A null command buffer was passed to Camera.AddCommandBuffer");
        return;
    }
    if (!IsValidEvent(event))
        return;
    buffer->AddRef();
    m_Lists[event].push_back(buffer);
}

void RenderEventsContext::RemoveCommandBuffer(int event, RenderingCommandBuffer* buffer)
{
    if (!IsValidEvent(event))
        return;
    dynamic_array<RenderingCommandBuffer*>& list = m_Lists[event];
    // Kept entries are moved down in place, so their order survives. Removing A from A, B, A
    // releases it twice, moves B to slot 0 and leaves kept at 1.
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] == buffer)
            buffer->Release();
        else
            list[kept++] = list[i];
    }
    list.resize_uninitialized(kept);
}

void RenderEventsContext::RemoveCommandBuffers(int event)
{
    if (!IsValidEvent(event))
        return;
    for (RenderingCommandBuffer* buffer : m_Lists[event])
        buffer->Release();
    m_Lists[event].clear();
}

void RenderEventsContext::RemoveAllCommandBuffers()
{
    for (int event = 0; event < m_EventCount; ++event)
        RemoveCommandBuffers(event);
}

const dynamic_array<RenderingCommandBuffer*>& RenderEventsContext::GetCommandBuffers(int event) const
{
    return IsValidEvent(event) ? m_Lists[event] : EmptyList();
}

int RenderEventsContext::GetCommandBufferCount() const
{
    int count = 0;
    for (int event = 0; event < m_EventCount; ++event)
        count += (int)m_Lists[event].size();
    return count;
}

void RenderEventsContext::ExecuteCommandBuffers(int event, ShaderPassContext& context, int /*instanceID*/)
{
    if (!IsValidEvent(event))
        return;
    // A buffer may detach itself through a plug-in call; the list is walked by index.
    dynamic_array<RenderingCommandBuffer*>& list = m_Lists[event];
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->ExecuteCommandBuffer(context);
}

void RenderEventsContext::ReleaseTempRTs()
{
    for (int event = 0; event < m_EventCount; ++event)
    {
        for (RenderingCommandBuffer* buffer : m_Lists[event])
            buffer->ReleaseTempRTs();
    }
}
