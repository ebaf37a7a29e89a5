#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsBodies.h"
#include "Runtime/Dynamics/PhysicsReports.h"
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Runtime/Dynamics/PhysicsSettings.h"
#include "Runtime/Dynamics/PhysicsSetupError.h"
#include "Runtime/Dynamics/SimulationFilterShader.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

#include <vector>

class Collider;

// The global game manager of 3D physics (class 55, context slot 9). Its class owns the SDK and
// the one scene (created at class initialisation; the engine runs on without them when the SDK
// cannot start); the manager holds the settings, answers the filter shader's questions (through
// the source the class installs, which asks the manager in slot 9) and steps the scene once per
// fixed step.
//
// Threads: main thread. The scene's step runs on the job queue while the main thread helps.
class PhysicsManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(PhysicsManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializeVersion = 2;

    PhysicsManager(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    PhysicsSettings& GetSettings() { return m_Settings; }
    const PhysicsSettings& GetSettings() const { return m_Settings; }
    PPtr<PhysicMaterial> GetDefaultMaterial() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(PPtr<PhysicMaterial> material);
    // The default physic material's values into the SDK's first material, or friction 0.6 and
    // restitution 0 without one.
    void SetupDefaultMaterial();

    // A gravity that differs in any component reaches the scene and wakes every body, since a
    // sleeping body would not feel it; the same gravity again changes nothing.
    void SetGravity(const Vector3f& gravity);

    // Layers outside 0..31: "layer numbers must be between 0 and 31", nothing changes. A change
    // re-filters the moving actors on either layer.
    void IgnoreCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreCollision(int layer1, int layer2) const;
    // Only when the pair's state changes: the actors of both shapes are re-filtered, then each
    // collider's list gains (or loses) the other. A collider never ignores itself.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    // Both records name a collider (words 1 and 3) and the first one's list holds the second.
    // Asked by the filter shader on the step's thread while the main thread waits.
    bool GetIgnoreCollision(const PhysicsSDK::FilterData& a, const PhysicsSDK::FilterData& b) const;

    // One step of the fixed-step length (nothing without the SDK): setup errors, previous poses, simulate and
    // fetch, write-back, then the reports' messages and their deferred erases.
    void FixedUpdate();
    // Once per frame after the fixed steps: interpolation of the bodies that ask for it.
    void Update();
    // Before a frame's first fixed step: interpolated transforms back at their simulated poses.
    void ResetInterpolatedTransformPosition();
    // After a world's end ("didDestroyWorld"): the trigger bookkeeping goes; a scene that still
    // holds a body or a static actor is kept, an empty one (and the clothing scene with it) is
    // made anew with the adaptive-force setting and the manager's settings. Bodies, colliders,
    // wheels and cloths that live on come back into the new scenes on their own: parked bodies
    // and their colliders and wheels when their game objects activate, cloths in their next
    // late update.
    void RecreateScene();

    PhysicsBodies& GetBodies() { return m_Bodies; }
    const PhysicsBodies& GetBodies() const { return m_Bodies; }
    PhysicsReports& GetReports() { return m_Reports; }
    double GetSimulatedTime() const { return m_SimulatedTime; }

    // The scene queries (raycasts, sweeps, overlaps) under the manager's settings.
    PhysicsQuery& GetQuery() { return m_Query; }

    // Appended (or moved to the end when already queued); logged and emptied at the next fixed
    // step, each with its collider's location and instance id.
    void QueueSetupError(PhysicsSetupError& error);
    void ReportSetupErrors();
    bool HasSetupErrors() { return !m_SetupErrors.empty(); }

protected:
    ~PhysicsManager() override;

private:
    friend void PhysicsFixedUpdateWithTime(float dt);

    void AttachToScene();

    PhysicsSettings m_Settings;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    PhysicsBodies m_Bodies;
    PhysicsReports m_Reports;
    double m_SimulatedTime = 0;
    PhysicsQuery m_Query;
    PhysicsSetupErrorList m_SetupErrors;
};

DECLARE_MANAGER_ACCESSORS(PhysicsManager)

// The manager's fixed step with the time manager's fixed delta time (the player-loop slot).
void PhysicsFixedUpdateWithTime(float dt);

template<class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);
    Vector3f gravity = m_Settings.GetGravity();
    float bounceThreshold = m_Settings.GetBounceThreshold();
    float sleepThreshold = m_Settings.GetSleepThreshold();
    float contactOffset = m_Settings.GetDefaultContactOffset();
    int solverIterations = m_Settings.GetSolverIterationCount();
    bool queriesHitTriggers = m_Settings.GetQueriesHitTriggers();
    bool adaptiveForce = m_Settings.GetEnableAdaptiveForce();
    std::vector<unsigned int> matrix = m_Settings.GetLayerCollisionMatrix().Words();

    transfer.Transfer(gravity, "m_Gravity");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(bounceThreshold, "m_BounceThreshold");
    transfer.Transfer(sleepThreshold, "m_SleepThreshold");
    const bool sleepRead = transfer.DidReadLastProperty();
    transfer.Transfer(contactOffset, "m_DefaultContactOffset");
    const bool offsetRead = transfer.DidReadLastProperty();
    transfer.Transfer(solverIterations, "m_SolverIterationCount");
    const bool iterationsRead = transfer.DidReadLastProperty();
    if (transfer.IsReading() && transfer.IsOldVersion(1))
        transfer.Transfer(queriesHitTriggers, "m_RaycastsHitTriggers");
    else
        transfer.Transfer(queriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(adaptiveForce, "m_EnableAdaptiveForce");
    transfer.Align();
    transfer.Transfer(matrix, "m_LayerCollisionMatrix");

    if constexpr (TransferFunction::IsReading())
    {
        m_Settings.SetGravity(gravity);
        m_Settings.LoadBounceThreshold(bounceThreshold);
        // The tolerant reader applies these three only when the data has them.
        if (sleepRead)
            m_Settings.SetSleepThreshold(sleepThreshold);
        if (offsetRead)
            m_Settings.SetDefaultContactOffset(contactOffset);
        if (iterationsRead)
            m_Settings.SetSolverIterationCount(solverIterations);
        m_Settings.SetQueriesHitTriggers(queriesHitTriggers);
        m_Settings.SetEnableAdaptiveForce(adaptiveForce);
        // A short matrix from older or damaged data is completed: the layer tests index 0..31.
        m_Settings.GetLayerCollisionMatrix().Assign(matrix);
    }
}
