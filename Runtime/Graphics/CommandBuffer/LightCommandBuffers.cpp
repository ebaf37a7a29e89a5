/*
 * Stores a light's command buffers in a context owned by the light's shared record and gives the
 * record's code five hooks to work on it. The hooks cover the whole life of the context: copying
 * it with the record, running and emptying it, and destroying it.
 */
#include "Runtime/Graphics/CommandBuffer/LightCommandBuffers.h"

#include "Runtime/Camera/Core/SharedLightData.h"
#include "Runtime/Graphics/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"

RenderEventsContext& GetLightRenderEvents(SharedLightData& light)
{
    if (light.m_RenderEvents == nullptr)
        light.m_RenderEvents = new RenderEventsContext(kLightEventCount);
    return *light.m_RenderEvents;
}

namespace
{
// Not the context's deep copy: the buffers are shared, not duplicated.
RenderEventsContext* Copy(const RenderEventsContext& context)
{
    RenderEventsContext* copy = new RenderEventsContext(context.GetEventCount());
    // AddCommandBuffer takes the copy's own reference on each buffer and keeps the order within
    // every event, so either context can later drop its entries without affecting the other.
    for (int event = 0; event < context.GetEventCount(); ++event)
    {
        for (RenderingCommandBuffer* buffer : context.GetCommandBuffers(event))
            copy->AddCommandBuffer(event, buffer);
    }
    return copy;
}

void Destroy(RenderEventsContext* context)
{
    // Deleting the context alone would leave the references its lists hold unreleased.
    context->RemoveAllCommandBuffers();
    delete context;
}

void RemoveAll(RenderEventsContext& context)
{
    context.RemoveAllCommandBuffers();
}

void Execute(RenderEventsContext& context, int event, ShaderPassContext& passContext, int instanceID)
{
    context.ExecuteCommandBuffers(event, passContext, instanceID);
}

void ReleaseTempRTs(RenderEventsContext& context)
{
    context.ReleaseTempRTs();
}

// Installed at static initialisation: the module is an object library, always linked whole.
struct InstallHooks
{
    InstallHooks()
    {
        LightRenderEventsHooks hooks;
        hooks.copy = &Copy;
        hooks.destroy = &Destroy;
        hooks.removeAll = &RemoveAll;
        hooks.execute = &Execute;
        hooks.releaseTempRTs = &ReleaseTempRTs;
        SetLightRenderEventsHooks(&hooks);
    }
} gInstallHooks;
}
