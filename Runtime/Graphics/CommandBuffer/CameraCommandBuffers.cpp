/*
 * Ties command buffers to a camera through a RenderEventsContext that the camera points to. Only
 * the add path creates the context, through GetCameraRenderEvents; removing, executing and
 * releasing temporaries look it up and do nothing when the camera has none. A static object passes
 * three of the functions to the camera code as hooks, which is how the camera reaches them.
 */
#include "Runtime/Graphics/CommandBuffer/CameraCommandBuffers.h"

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Graphics/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"

RenderEventsContext& GetCameraRenderEvents(Camera& camera)
{
    if (camera.GetRenderEventsContext() == nullptr)
        camera.SetRenderEventsContext(new RenderEventsContext(kCameraEventCount));
    return *camera.GetRenderEventsContext();
}

void AddCameraCommandBuffer(Camera& camera, int event, RenderingCommandBuffer* buffer)
{
    GetCameraRenderEvents(camera).AddCommandBuffer(event, buffer);
}

void RemoveCameraCommandBuffer(Camera& camera, int event, RenderingCommandBuffer* buffer)
{
    // The pointer is read directly, since GetCameraRenderEvents would allocate a context only to
    // find nothing in it.
    if (RenderEventsContext* context = camera.GetRenderEventsContext())
        context->RemoveCommandBuffer(event, buffer);
}

void RemoveCameraCommandBuffers(Camera& camera, int event)
{
    if (RenderEventsContext* context = camera.GetRenderEventsContext())
        context->RemoveCommandBuffers(event);
}

namespace
{
void Execute(Camera& camera, CameraEvent event, ShaderPassContext& context)
{
    if (RenderEventsContext* events = camera.GetRenderEventsContext())
        events->ExecuteCommandBuffers(event, context, camera.GetInstanceID());
}

void RemoveAll(Camera& camera)
{
    if (RenderEventsContext* events = camera.GetRenderEventsContext())
    {
        // The context's destructor does not release the buffers in its lists, so their references
        // go first. Clearing the pointer lets a later add start with a new context.
        events->RemoveAllCommandBuffers();
        delete events;
        camera.SetRenderEventsContext(nullptr);
    }
}

void ReleaseTempRTs(Camera& camera)
{
    if (RenderEventsContext* events = camera.GetRenderEventsContext())
        events->ReleaseTempRTs();
}

// Installed at static initialisation: the module is an object library, always linked whole.
struct InstallHooks
{
    InstallHooks()
    {
        CameraCommandBufferHooks hooks;
        hooks.execute = &Execute;
        hooks.removeAll = &RemoveAll;
        hooks.releaseTempRTs = &ReleaseTempRTs;
        SetCameraCommandBufferHooks(&hooks);
    }
} gInstallHooks;
}
