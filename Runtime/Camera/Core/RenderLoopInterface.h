#pragma once

// The camera's door to its render loop. The render loops (Runtime/Camera/RenderLoops) stand
// above the camera and define these; the camera owns the loop they create. Main thread.

class Camera;
class RenderLoop;
class ImageFilters;
class RenderTexture;

RenderLoop* CreateRenderLoop(Camera& camera);
void DeleteRenderLoop(RenderLoop* loop);
ImageFilters& GetRenderLoopImageFilters(RenderLoop& loop);
// Releases the loop's temporary buffers after the camera rendered.
void CleanupAfterRenderLoop(RenderLoop& loop);
