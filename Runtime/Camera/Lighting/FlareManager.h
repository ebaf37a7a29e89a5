#pragma once

#include <map>
#include <vector>

#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Camera/Lighting/Flare.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class Shader;
namespace Derud
{
class Material;
}

// Every registered lens flare in a slot table (the index is the handle; slots are only marked
// free, never removed) and, per camera with a flare layer, one visibility per slot that fades
// towards 1 while the source is on screen and unoccluded and towards 0 otherwise. Drawing turns
// each element of each visible flare into a view-space quad written by geometry jobs into one
// dynamic chunk, one draw per run of flares sharing a texture. Main thread, except the jobs.
class FlareManager
{
public:
    struct FlareEntry
    {
        ColorRGBAf color;
        Vector3f position;  // world position, or for an infinite source the direction its light travels
        int flare = 0;
        uint32_t ignoreLayers = 0xFFFFFFFFu;
        float brightness = 0.0f;
        float fadeSpeed = 3.0f;
        bool infinite = false;
        bool used = true;
    };

    // One visibility job: at most kSlotsPerJob slots of one camera.
    static constexpr int kSlotsPerJob = 10;
    struct UpdateData
    {
        struct Slot
        {
            const FlareEntry* entry;
            float* visibility;
            Vector3f viewport;
        };
        Slot slots[kSlotsPerJob];
        int count;
        float farClip;
        Vector3f cameraPosition;
        float step;  // fade-in change of this frame
    };

    // One geometry job: at most kElementsPerJob elements; a flare is never split between jobs.
    static constexpr int kElementsPerJob = 64;
    struct GeometryJob
    {
        struct Place
        {
            Flare::FlareElement element;
            float brightness;
            ColorRGBAf color;
            int layout;
            Vector3f position;  // view space
            float halfTexelX, halfTexelY;
        };
        GeometryJobData header;
        Place places[kElementsPerJob];
        int count;
        int quads;
    };

    FlareManager();
    ~FlareManager();

    int AddFlare();
    void UpdateFlare(int handle, Flare* flare, const Vector3f& position, bool infinite, float brightness, const ColorRGBAf& color,
                     float fadeSpeed, uint32_t ignoreLayers);
    void DeleteFlare(int handle);
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);

    // Advances the current camera's visibilities on the job workers and waits for them.
    void Update();
    // Update, then draws the current camera's visible flares.
    void RenderFlares();

    const std::vector<FlareEntry>& GetFlares() const { return m_Flares; }
    // Null when the camera has no list.
    const std::vector<float>* GetVisibility(const Camera& camera) const;
    Derud::Material* GetMaterial() const;

    static void UpdateFunction(void* data);
    static void RenderGeometryJob(void* data);
    // The four vertices of one place.
    static void WriteElementQuad(const GeometryJob::Place& place, void* out);
    // The image's rectangle in the texture: uMin, uMax, vMin, vMax.
    static void ImageRect(int layout, unsigned image, float hx, float hy, float rect[4]);

private:
    std::map<const Camera*, std::vector<float>> m_Visibility;
    std::vector<FlareEntry> m_Flares;
    PPtr<Derud::Material> m_Material;
};

FlareManager& GetFlareManager();
FlareManager* GetFlareManagerPtr();
// Frees the slot table and the visibility map (the material stays with the object registry).
void CleanupFlareManager();
// Tests draw with a shader of their own; the next manager made uses it.
void SetFlareShaderForTests(Shader* shader);
// The camera hook: draws the flares of a camera whose game object has an enabled flare layer.
void RenderCameraFlares(Camera& camera);
