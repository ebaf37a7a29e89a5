#pragma once

// The camera's door to the skybox, which the skybox module (Runtime/Camera/Skybox) stands above
// the camera to define. Main thread.

class Camera;
namespace Derud
{
class Material;
}

// The material the camera's sky is drawn with: its game object's enabled Skybox component's when
// that resolves, else the active scene's; null when neither is there.
Derud::Material* GetCameraSkyboxMaterial(const Camera& camera);
// Draws the material around the camera, whose view and projection are set on the device.
void RenderSkyboxMaterial(Derud::Material* material, const Camera& camera);
