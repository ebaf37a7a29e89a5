#pragma once
// One step of a physics scene from the main thread: the step goes to the job queue as one task,
// the main thread runs queued jobs until the step's completion task is done, then fetches the
// results (the scene's reports are delivered then, on the main thread).

namespace PhysicsSDK
{
class ClothScene;
class Scene;
}

void SimulateAndFetchResults(PhysicsSDK::Scene& scene, float dt);
// The same for the clothing scene, with a completion task of its own.
void SimulateAndFetchResults(PhysicsSDK::ClothScene& scene, float dt);
