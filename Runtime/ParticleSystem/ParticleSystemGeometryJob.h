#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

class BaseRenderer;
class Camera;
struct ParticleSystemVertex;

// The per-camera values of one system's draw: matrices, size limits, the sheet layout, the
// quad axes and the normal bending.
struct ParticleSystemTempData
{
    Matrix4x4f worldToCamera;
    Matrix4x4f cameraToWorld;
    Matrix4x4f particleToWorld;
    Matrix4x4f particleToCamera;
    Matrix4x4f emitterRotation;
    Vector3f cameraVelocity = Vector3f::zero;
    uint16_t tilesX = 1;
    uint16_t tilesY : 15;
    uint16_t usesSheet : 1;
    float minSizeFactor = 0.0f, maxSizeFactor = 0.0f;
    float minSizeConstant = 0.0f, maxSizeConstant = 0.0f;
    float frameCount = 1.0f;
    float invTilesX = 1.0f, invTilesY = 1.0f;
    Vector3f frameRight = Vector3f::zero, frameUp = Vector3f::zero;
    float normalBend = 0.0f;
    Vector3f baseNormal = Vector3f::zero;
    Vector3f particleScale = Vector3f(1, 1, 1);
    bool uniformRotation = false;

    ParticleSystemTempData() : tilesY(1), usesSheet(0) {}
};

// One renderer's geometry for one camera, run on a worker: the device fills the header when it
// schedules the group. The index job of a frame's billboards is a block with no store.
struct ParticleSystemGeometryJob
{
    GeometryJobData header;
    ParticleSystemTempData temp;
    ParticleSystemTempMeshData mesh;                  // mesh count 0 for the billboard modes
    ParticleSystemParticlesTempData* particleTemp = nullptr;
    ParticleSystemRendererData rendererData;
    ParticleSystemParticles* particles = nullptr;     // one reference held
    ParticleSystemNonIncrementalModules modules;
    // Where the job leaves the batches it cut after sorting: the renderer's geometry, read by
    // its draws only once the job's fence has passed.
    ParticleMeshBatches* batchesOut = nullptr;

    // Main thread, after the update jobs were waited for: one block per renderer that needs
    // geometry for this camera, two device groups (billboards with the shared index job, and
    // meshes), a CPU fence handed to the particle system.
    static void ScheduleJobs(BaseRenderer** renderers, int count, const Camera& camera);
    static void RenderJob(void* block);
};

// The main-thread half of the preparation: matrices, size limits, scales, tiles.
void PrepareForRender(const ParticleSystem& system, const ParticleSystemRendererData& data, const Camera& camera,
                      ParticleSystemTempData& temp);
// The worker half: camera matrices, the sort, the per-particle colours and sizes, the quad axes,
// normal bending and whether all particles share one rotation.
void PrepareForRenderThreaded(const ParticleSystemNonIncrementalModules& modules, ParticleSystemParticlesTempData& particleTemp,
                              ParticleSystemParticles& particles, ParticleSystemTempData& temp,
                              const ParticleSystemRendererData& data);
// Four vertices per particle for render modes 0 to 3; other modes write nothing.
void DrawParticles(const ParticleSystemTempData& temp, const ParticleSystemRendererData& data,
                   const ParticleSystemParticles& particles, const ParticleSystemParticlesTempData& particleTemp,
                   ParticleSystemVertex* out);
// The six 16-bit indices of each quad while they fit indexCount.
void WriteQuadIndices(uint16_t* out, size_t indexCount);
