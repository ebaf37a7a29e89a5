#pragma once
// The clothing scene: a scene of its own for every cloth, made when the first cloth asks for it,
// stepped once per rendered frame with the frame's delta time (player-loop slot 5, late in the
// frame) rather than in the fixed step, and released in the first frame it holds no cloth.
//
// Threads: main thread; the step runs on the job queue while the main thread helps.

#include "Runtime/Math/Vector3.h"

namespace PhysicsSDK
{
class ClothScene;
}

// Creates the scene (with the physics manager's gravity) when there is none; null without the
// SDK.
PhysicsSDK::ClothScene* GetClothingScene();
// The scene, or null; never creates it.
PhysicsSDK::ClothScene* GetClothingSceneIfAny();
// The cloth renderers skin (handing their vertices to their cloths), then the scene steps when
// it holds a cloth, or goes.
void UpdateCloths();
// Steps with the frame's delta time while the world plays and it is above 0; always reads every
// cloth's particles back.
void SimulateClothingScene(PhysicsSDK::ClothScene& scene);
// Uploads the renderers the step wrote to and forgets them.
void FinishUpdatingCloths();
// UpdateCloths then FinishUpdatingCloths: player-loop slot 5.
void PhysicsSkinnedClothUpdateSlot();
void SetClothingSceneGravity(const Vector3f& gravity);
// With the rigid-body scene: the last step fetched and the scene released.
void CleanupClothingScene();
