#pragma once

#include "Runtime/Camera/Core/ActiveLights.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Jobs/BlockRange.h"
#include "Runtime/Jobs/JobTypes.h"

struct VisibleNode;

// Which active lights touch each visible node, most important first, found on job workers.

// Attenuation at a squared distance normalised to the range (distance^2 / range^2): the
// engine's light falloff, reaching 0 at the range.
float LightAttenuateNormalized(float distSqr);
float LightAttenuateApprox(float distSqr, float range);
// 0 automatic, +1000 force pixel, -1000 force vertex.
float GetRenderModeSortBias(LightRenderMode mode);

constexpr int kMaxPerObjectLightJobs = 16;

// The nodes one job takes so that it handles about 500 node-light pairs (at least 1).
int CalculatePerObjectLightNodesPerJob(int nodeCount, int lightCount);

struct CullAllPerObjectLightsJobData
{
    dynamic_array<uint8_t> needsLights = dynamic_array<uint8_t>(kMemTempJobAlloc);  // one flag per node
    const dynamic_array<VisibleNode>* nodes = nullptr;
    const ActiveLights* lights = nullptr;
    int renderPath = 0;
    bool hasProbeTetrahedra = false;
    bool probesBaked = false;
    dynamic_array<CulledLight>* outLights = nullptr;
    dynamic_array<unsigned int>* outOffsets = nullptr;
    dynamic_array<CulledLight>* jobLights[kMaxPerObjectLightJobs] = {};
    unsigned int* jobOffsets[kMaxPerObjectLightJobs] = {};
    BlockRange ranges[kMaxPerObjectLightJobs];
    int jobCount = 0;
    dynamic_array<unsigned int> scratchOffsets = dynamic_array<unsigned int>(kMemTempJobAlloc);

    ~CullAllPerObjectLightsJobData();
};

// Schedules the jobs into `fence`; nothing with no nodes or no lights (the outputs are then
// left as they are). Main thread; read the outputs after completing the fence.
void CullAllPerObjectLights(JobFence& fence, int renderPath, const dynamic_array<VisibleNode>& nodes, const ActiveLights& lights,
                            dynamic_array<CulledLight>& outLights, dynamic_array<unsigned int>& outOffsets);
// The same work on the calling thread (the jobs' bodies in order, then their combine step).
void CullAllPerObjectLightsNow(int renderPath, const dynamic_array<VisibleNode>& nodes, const ActiveLights& lights,
                               dynamic_array<CulledLight>& outLights, dynamic_array<unsigned int>& outOffsets);
void CullAllPerObjectLightsJob(CullAllPerObjectLightsJobData* data, unsigned int job);
void CullAllPerObjectLightsCombineJob(CullAllPerObjectLightsJobData* data);
