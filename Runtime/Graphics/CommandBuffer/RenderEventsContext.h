#pragma once

#include "Runtime/Containers/dynamic_array.h"

class RenderingCommandBuffer;
struct ShaderPassContext;

// The command buffers attached to the events of one camera (23 events) or one light: per event
// an ordered list in which every entry holds one reference. The owner removes every buffer
// before it destroys the context (the destructor frees the lists only). Main thread.
class RenderEventsContext
{
public:
    explicit RenderEventsContext(int eventCount);
    // A deep copy: every buffer is copied, none shared.
    RenderEventsContext(const RenderEventsContext& other);
    ~RenderEventsContext();
    RenderEventsContext& operator=(const RenderEventsContext&) = delete;

    int GetEventCount() const { return m_EventCount; }

    // Appends with one reference more; a null buffer is reported and changes nothing. An event
    // outside the context is ignored.
    void AddCommandBuffer(int event, RenderingCommandBuffer* buffer);
    // Every occurrence of the buffer in the event's list goes, one reference each.
    void RemoveCommandBuffer(int event, RenderingCommandBuffer* buffer);
    void RemoveCommandBuffers(int event);
    void RemoveAllCommandBuffers();

    const dynamic_array<RenderingCommandBuffer*>& GetCommandBuffers(int event) const;
    int GetCommandBufferCount() const;

    void ExecuteCommandBuffers(int event, ShaderPassContext& context, int instanceID);
    void ReleaseTempRTs();

private:
    bool IsValidEvent(int event) const { return event >= 0 && event < m_EventCount; }

    int m_EventCount;
    dynamic_array<RenderingCommandBuffer*>* m_Lists;
};
