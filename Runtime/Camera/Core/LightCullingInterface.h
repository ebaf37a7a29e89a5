#pragma once

// The camera's door to the light culling, which the lighting module (Runtime/Camera/Lighting)
// stands above the camera to define. Main thread, inside the camera's cull.

struct CullResults;
struct SceneCullingParameters;

// Fills results.activeLights from the registered lights, reading results.shadowCullData (set up
// before) and the culling planes of the parameters. Local lights are tested on job workers.
void CullLights(const SceneCullingParameters& cullingParameters, CullResults& results);
// Schedules the per-object light lists of the visible nodes into results.perObjectLightsFence
// (read perObjectLights and perObjectLightOffsets after completing it).
void CullPerObjectLights(CullResults& results);
