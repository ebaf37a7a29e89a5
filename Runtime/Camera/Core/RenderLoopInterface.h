#pragma once

// The camera's door to its render loop. The render loops (Runtime/Camera/RenderLoops) stand
// above the camera and define these; the camera owns the loop they create. Main thread.

class Camera;
class RenderLoop;
class ImageFilters;
class RenderTexture;
struct CullResults;

RenderLoop* CreateRenderLoop(Camera& camera);
void DeleteRenderLoop(RenderLoop* loop);
ImageFilters& GetRenderLoopImageFilters(RenderLoop& loop);
// The loop of the culled results' rendering path: opaque objects, skybox, after-opaque filters,
// transparent objects.
void DoRenderLoop(RenderLoop& loop, int renderPath, CullResults& results, bool skipRenderables);
// The camera's image filter chain (afterOpaque false: the final filters) into target.
void RenderImageFilters(RenderLoop& loop, RenderTexture* target, bool afterOpaque);
// Releases the loop's temporary buffers after the camera rendered.
void CleanupAfterRenderLoop(RenderLoop& loop);
