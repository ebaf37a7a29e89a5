#pragma once
// The process-wide physics objects: the SDK's foundation, the physics object and the one
// simulation scene. Created at the physics manager's class initialisation and destroyed at its
// clean-up, on the main thread. When the SDK cannot start, "Couldn't load physics" is logged and
// GetDynamicsSDK answers null: every physics operation checks it, and the engine runs without.

namespace PhysicsSDK
{
class Cooking;
class CpuDispatcher;
class Foundation;
class Material;
class Physics;
class Scene;
}

// Foundation (error level: all but debug and performance warnings) and physics object.
// Answers whether the physics object exists.
bool CreatePhysicsSDK();
// Releases the scene if any, the SDK and the foundation.
void DestroyPhysicsSDK();

// The scene with gravity (0, -9.81, 0), the engine's filter shader, continuous detection on (and
// adaptive force when asked) and the job queue as its dispatcher. The first scene also makes the
// SDK's first material (friction 1 and 1, restitution 0.01), the default of shapes without one;
// later scenes set it back to those values. Nothing without the SDK.
void CreateDynamicsScene(bool adaptiveForce);
void CleanupDynamicsScene();

PhysicsSDK::Foundation* GetPhysicsFoundation();
PhysicsSDK::Physics* GetDynamicsSDK();
// The one cooker, made with the physics object; null without the SDK.
PhysicsSDK::Cooking* GetPhysicsCooking();
PhysicsSDK::Scene* GetDynamicsScene();
// The job-queue dispatcher the scenes step on (the clothing scene's too).
PhysicsSDK::CpuDispatcher* GetPhysicsCpuDispatcher();
// The SDK's first material, or null without the SDK.
PhysicsSDK::Material* GetDefaultPxMaterial();
