#pragma once

// The camera's door to the light culling, which the lighting module (Runtime/Camera/Lighting)
// stands above the camera to define. Main thread, inside the camera's cull.

struct CullResults;
struct SceneCullingParameters;

// Fills results.activeLights from the registered lights, reading results.shadowCullData (set up
// before) and the culling planes of the parameters. Local lights are tested on job workers.
void CullLights(const SceneCullingParameters& cullingParameters, CullResults& results);
// The caster culling of every shadow-casting light of results.activeLights that is on screen and
// inside the shadow range, when the parameters ask for caster culling and (for local lights) the
// camera can draw shadows: one record each in results.shadowedLights (the light points at it),
// its jobs scheduled. The jobs read the renderers' transforms: called once the scene is culled
// and the visible renderers' callbacks and transform refresh are done, which rewrite them.
void ScheduleShadowCasterCulling(const SceneCullingParameters& cullingParameters, CullResults& results);
// Schedules the per-object light lists of the visible nodes into results.perObjectLightsFence
// (read perObjectLights and perObjectLightOffsets after completing it).
void CullPerObjectLights(CullResults& results);
