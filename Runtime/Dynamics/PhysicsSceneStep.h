#pragma once
// One step of a physics scene from the main thread: the step goes to the job queue as one task,
// the main thread runs queued jobs until the step's completion task is done, then fetches the
// results (the scene's reports are delivered then, on the main thread).

namespace PhysicsSDK
{
class Scene;
}

void SimulateAndFetchResults(PhysicsSDK::Scene& scene, float dt);
