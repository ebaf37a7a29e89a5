#pragma once

class Camera;

// The script camera events (Camera.onPreCull, onPreRender, onPostRender): each calls the static
// script method Camera.FireOn<Event> with the camera's wrapper, right after the camera's message
// of the same name has gone to its game object. Nothing while no script runtime is loaded. A
// handler's exception is logged with its trace against the camera, and rendering goes on.
// Main thread.
void FireCameraOnPreCull(Camera& camera);
void FireCameraOnPreRender(Camera& camera);
void FireCameraOnPostRender(Camera& camera);
