#pragma once

class Camera;
class RenderEventsContext;
class RenderingCommandBuffer;

// The camera's side of the command buffer API (Camera.AddCommandBuffer and friends): the camera's
// event context is made on the first buffer added and destroyed with the camera's buffers.
// Installs itself into the camera's seam at start-up. Main thread.
RenderEventsContext& GetCameraRenderEvents(Camera& camera);
void AddCameraCommandBuffer(Camera& camera, int event, RenderingCommandBuffer* buffer);
void RemoveCameraCommandBuffer(Camera& camera, int event, RenderingCommandBuffer* buffer);
void RemoveCameraCommandBuffers(Camera& camera, int event);
