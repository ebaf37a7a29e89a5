#pragma once

#include <vector>

#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

class Shader;
namespace Derud
{
class Material;
}

// The glowing sprites around lights that draw halos. One manager for the process, a camera
// renderable at queue 3000: every camera draws all halos in front of it on layers it sees, as
// one strip of 21 vertices a halo, built by geometry jobs into one dynamic chunk and drawn once.
// Main thread, except the geometry jobs.
class HaloManager : public Renderable
{
public:
    struct Halo
    {
        Vector3f position;
        Vector3f viewPosition;  // scratch of one draw
        ColorRGBA32 color = ColorRGBA32(0, 0, 0, 255);
        float size = 1.0f;
        int handle = 0;
        uint32_t layers = 1;
    };
    static constexpr int kHalosPerJob = 64;
    static constexpr int kVerticesPerHalo = 21;

    // Block of one geometry job: the header the device fills, then copies of its halos.
    struct GeometryJob
    {
        GeometryJobData header;
        Halo halos[kHalosPerJob];
        int count;
    };

    // 1 for the first halo, else one past the last halo's handle.
    int AddHalo();
    // Unknown handles change nothing.
    void UpdateHalo(int handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layers);
    void DeleteHalo(int handle);
    const std::vector<Halo>& GetHalos() const { return m_Halos; }

    void RenderRenderable(const CullResults& cullResults, ShaderPassContext& context) override;

    static void RenderGeometryJob(void* job);
    // The 21 vertices of one halo at its camera-space centre.
    static void WriteHaloVertices(const Halo& halo, void* out);

private:
    std::vector<Halo> m_Halos;
};

// Made with the render manager and registered at queue 3000; gone with it.
void InitializeHaloManager();
void CleanupHaloManager();
HaloManager* GetHaloManager();
// The material of "Hidden/Internal-Halo", made on first need; null without the shader.
Derud::Material* LoadHaloMaterial();
// Tests draw with a shader of their own (null: the built-in lookup again).
void SetHaloShaderForTests(Shader* shader);
