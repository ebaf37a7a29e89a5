/*
 * Ties the physics scene to the engine: class set-up creates the SDK and scene and hooks the
 * player loop, and each manager attaches its report recorder and applies its settings. A fixed
 * step goes through PhysicsFixedUpdateWithTime, which stores poses, simulates, writes transforms
 * back and then delivers the recorded contacts; Update and ResetInterpolatedTransformPosition work
 * on transforms between steps. The SDK and scene are global and may be absent, so most entry
 * points check for them first. When a world is destroyed, an empty scene is replaced by a new one.
 */
#include "Runtime/Dynamics/PhysicsManager.h"

#include "External/PhysicsSDK/Material.h"
#include "External/PhysicsSDK/RigidActor.h"
#include "External/PhysicsSDK/Scene.h"
#include "Runtime/Dynamics/ClothingScene.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/CollisionMeshCooking.h"
#include "Runtime/Dynamics/LayerRefiltering.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysXRaycast.h"
#include "Runtime/Dynamics/PhysicsFilterWords.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Dynamics/PhysicsSceneStep.h"
#include "Runtime/Dynamics/WheelVehicleRegistry.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
void PhysicsFixedUpdateSlot()
{
    if (TimeManager* time = GetTimeManagerPtr())
        PhysicsFixedUpdateWithTime(time->GetFixedDeltaTime());
}

// Nothing is refreshed while paused.
void PhysicsUpdateSlot()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->Update();
}
void PhysicsRefreshWhenPausedSlot() {}
void PhysicsResetInterpolatedTransformPositionSlot()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ResetInterpolatedTransformPosition();
}

// The filter shader asks whichever manager slot 9 holds; nothing is ignored without one.
class ManagerFilterSource : public PhysicsFilterSource
{
public:
    bool GetIgnoreCollision(int layer1, int layer2) const override
    {
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        return manager && manager->GetIgnoreCollision(layer1, layer2);
    }
    bool GetIgnoreCollision(const PhysicsSDK::FilterData& a, const PhysicsSDK::FilterData& b) const override
    {
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        return manager && manager->GetIgnoreCollision(a, b);
    }
};

// Stateless: it looks the manager up on each call, so it can stay installed while managers come
// and go.
ManagerFilterSource gManagerFilterSource;

void RecreateSceneAfterWorldEnd()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RecreateScene();
}

// One list for both directions, so that a slot which is installed is also cleared on clean-up.
void InstallPlayerLoopSlots(bool installed)
{
    gPlayerLoopCallbacks.PhysicsFixedUpdate = installed ? &PhysicsFixedUpdateSlot : nullptr;
    gPlayerLoopCallbacks.PhysicsUpdate = installed ? &PhysicsUpdateSlot : nullptr;
    gPlayerLoopCallbacks.PhysicsRefreshWhenPaused = installed ? &PhysicsRefreshWhenPausedSlot : nullptr;
    gPlayerLoopCallbacks.PhysicsResetInterpolatedTransformPosition =
        installed ? &PhysicsResetInterpolatedTransformPositionSlot : nullptr;
    gPlayerLoopCallbacks.PhysicsSkinnedClothUpdate = installed ? &PhysicsSkinnedClothUpdateSlot : nullptr;
}
}

PhysicsManager::PhysicsManager(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    // The scene makes its first material with its own values; bodies created before the
    // settings load must already slide and bounce as the project's default says.
    if (GetDynamicsSDK())
        SetupDefaultMaterial();
    AttachToScene();
}

PhysicsManager::~PhysicsManager()
{
    // The scene keeps a raw pointer to m_Reports, so it must be detached before this object goes.
    // Another manager may have attached its own recorder since; that one is left in place.
    PhysicsSDK::Scene* scene = GetDynamicsScene();
    if (scene && scene->getSimulationEventCallback() == &m_Reports)
        scene->setSimulationEventCallback(nullptr);
}

void PhysicsManager::AttachToScene()
{
    if (PhysicsSDK::Scene* scene = GetDynamicsScene())
        scene->setSimulationEventCallback(&m_Reports);
}

void PhysicsManager::InitializeClass()
{
    PhysXRaycast::InitializeClass();
    RegisterAllowNameConversion("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    // No settings are loaded yet, so the scene starts without adaptive force. The hooks below are
    // installed even if the SDK fails to start, which is why they check for a manager or scene
    // when called.
    if (CreatePhysicsSDK())
        CreateDynamicsScene(false);
    SetPhysicsFilterSource(&gManagerFilterSource);
    InstallPhysicsModuleInterface(true);
    InstallPlayerLoopSlots(true);
    GlobalCallbacks::Get().didDestroyWorld.Register(&RecreateSceneAfterWorldEnd);
}

void PhysicsManager::CleanupClass()
{
    PhysXRaycast::CleanupClass();
    GlobalCallbacks::Get().didDestroyWorld.Unregister(&RecreateSceneAfterWorldEnd);
    InstallPlayerLoopSlots(false);
    InstallPhysicsModuleInterface(false);
    // A source that someone else has installed in the meantime is left alone.
    if (GetPhysicsFilterSource() == &gManagerFilterSource)
        SetPhysicsFilterSource(nullptr);
    // Last, once the player loop and the world callback can no longer call into physics.
    DestroyPhysicsSDK();
}

void PhysicsManager::Reset()
{
    Super::Reset();
    m_Settings.Reset();
    m_Reports.Clear();
}

void PhysicsManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Without the SDK the loaded values just stay in m_Settings.
    if (!GetDynamicsSDK())
        return;
    m_Settings.ApplyToScene();
    if (GetManagerPtrFromContext(ManagerContext::kPhysicsManager))
        SetupDefaultMaterial();
}

void PhysicsManager::SetDefaultMaterial(PPtr<PhysicMaterial> material)
{
    m_DefaultMaterial = material;
    SetupDefaultMaterial();
}

void PhysicsManager::SetupDefaultMaterial()
{
    // Resolves the reference to a plain pointer, which becomes the global default. The material
    // clears that global itself when it is cleaned up.
    PhysicMaterial* material = m_DefaultMaterial;
    SetDefaultPhysicMaterial(material);
    if (material)
        material->CopyMaterialToDefault();
    else if (PhysicsSDK::Material* first = GetDefaultPxMaterial())
    {
        // The same friction and bounciness that PhysicMaterial::Reset gives. They are written out
        // because the first material may still hold the values of an earlier default.
        first->setDynamicFriction(0.6f);
        first->setStaticFriction(0.6f);
        first->setRestitution(0);
    }
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    // Sleeping bodies would hang where they are under the new gravity, so they are woken when the
    // setter reports true.
    if (m_Settings.SetGravity(gravity))
        m_Bodies.WakeUpAll();
}

void PhysicsManager::IgnoreCollision(int layer1, int layer2, bool ignore)
{
    IgnoreLayerCollision(m_Settings.GetLayerCollisionMatrix(), GetDynamicsScene(), layer1, layer2, ignore);
}

bool PhysicsManager::GetIgnoreCollision(int layer1, int layer2) const
{
    return m_Settings.GetLayerCollisionMatrix().GetIgnoreCollision(layer1, layer2);
}

void PhysicsManager::IgnoreCollision(Collider& a, Collider& b, bool ignore)
{
    // Both colliders' sets are written together below, so asking one side is enough. A collider
    // paired with itself, or a state that already holds, costs no refiltering.
    if (&a == &b || a.ShouldIgnoreCollision(&b) == ignore)
        return;
    for (Collider* collider : {&a, &b})
    {
        PhysicsSDK::Shape* shape = collider->GetShape();
        PhysicsSDK::RigidActor* actor = shape ? shape->getActor() : nullptr;
        // Pairs the scene already tracks keep their earlier filter result until their actor is
        // refiltered. A collider without a shape, or whose actor is in no scene, has no such
        // pairs.
        if (actor && actor->getScene())
            actor->getScene()->resetFiltering(*actor);
    }
    a.IgnoreCollision(&b, ignore);
    b.IgnoreCollision(&a, ignore);
}

bool PhysicsManager::GetIgnoreCollision(const PhysicsSDK::FilterData& a, const PhysicsSDK::FilterData& b) const
{
    // Rebuilds the colliders from the pointer halves in word1 and word3. A side that names no
    // collider gives null, and the pair is then not ignored.
    const Collider* first = WordsToPointer(a.word1, a.word3);
    const Collider* second = WordsToPointer(b.word1, b.word3);
    return first && second && first->ShouldIgnoreCollision(second);
}

void PhysicsManager::FixedUpdate()
{
    if (TimeManager* time = GetTimeManagerPtr())
        PhysicsFixedUpdateWithTime(time->GetFixedDeltaTime());
}

void PhysicsManager::Update()
{
    // Interpolation reads poses from actors, so without a scene there is nothing to do.
    if (!GetDynamicsScene())
        return;
    if (TimeManager* time = GetTimeManagerPtr())
        m_Bodies.Interpolate(time->GetCurTime(), time->GetFixedTime(), time->GetFixedDeltaTime());
}

void PhysicsManager::ResetInterpolatedTransformPosition()
{
    if (GetDynamicsScene())
        m_Bodies.ResetInterpolatedPoses();
}

void PhysicsManager::RecreateScene()
{
    PhysicsSDK::Scene* scene = GetDynamicsScene();
    if (!GetDynamicsSDK() || !scene)
        return;
    // Recorded contacts may name objects of the destroyed world, so they are dropped first, even
    // if the scene turns out to be kept. The blocking fetch then ends any step still running
    // before actors are counted.
    m_Reports.Clear();
    scene->fetchResults(true);
    using namespace PhysicsSDK::ActorTypeSelectionFlag;
    // Actors that outlived the world still belong to this scene, so it cannot be replaced under
    // them.
    if (scene->getNbActors(eRIGID_DYNAMIC) > 0 || scene->getNbActors(eRIGID_STATIC) > 0)
        return;
    // Materials belong to the physics object, not to the scene: they outlive it unchanged.
    scene->setSimulationEventCallback(nullptr);
    CleanupDynamicsScene();
    // Adaptive force is given when a scene is created; the other settings reach the new scene
    // through AwakeFromLoad below.
    CreateDynamicsScene(m_Settings.GetEnableAdaptiveForce());
    AttachToScene();
    AwakeFromLoad(kDefaultAwakeFromLoad);
}

void PhysicsManager::QueueSetupError(PhysicsSetupError& error)
{
    // The node is part of the error, so nothing is copied and the error must stay alive while
    // queued. Unlinking first means that queueing it twice leaves one entry, now at the end.
    error.node.RemoveFromList();
    m_SetupErrors.push_back(error.node);
}

namespace
{
// Names the object by its hierarchy path, and for a mesh collider with a mesh also the mesh's
// asset path and name. No collider gives an empty string.
std::string SetupErrorLocation(Collider* collider)
{
    if (!collider)
        return std::string();
    std::string description = GetSceneHierarchyPathDescriptive(collider);
    if (collider->IsDerivedFrom<MeshCollider>())
    {
        if (Mesh* mesh = static_cast<MeshCollider*>(collider)->GetSharedMesh())
        {
            description = ConcatWithSeparator(description, ", ", GetMeshAssetPathDescriptive(mesh));
            description = ConcatWithSeparator(description, " ", std::string("Mesh name \"") + mesh->GetName() + "\"");
        }
    }
    return description;
}
}

void PhysicsManager::ReportSetupErrors()
{
    while (!m_SetupErrors.empty())
    {
        PhysicsSetupError& error = **m_SetupErrors.begin();
        // Unlinked before it is reported, so the loop moves on to the next entry and the error can
        // be queued again later.
        error.node.RemoveFromList();
        const std::string message = ConcatWithSeparator(error.text, " ", SetupErrorLocation(error.collider));
        ErrorStringObject(message, error.collider ? error.collider->GetInstanceID() : 0);
    }
}

void PhysicsFixedUpdateWithTime(float dt)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (!manager)
        return;
    // A collider's set-up problem is the user's to see even when physics could not start.
    manager->ReportSetupErrors();
    PhysicsSDK::Scene* scene = GetDynamicsScene();
    if (!scene)
        return;
    // Must come before the simulation: these poses are the start points that Interpolate blends
    // from once the step has moved the actors.
    manager->m_Bodies.StorePreviousPoses();
    // Vehicles go first so that what they apply for dt is part of this step.
    UpdateVehicles(dt);
    SimulateAndFetchResults(*scene, dt);
    manager->m_SimulatedTime += dt;
    // Before the reports, so that collision and trigger handlers see transforms at their new
    // simulated poses.
    manager->m_Bodies.WriteBack();
    manager->m_Reports.ProcessRecordedReports();
    // Trigger erasures put off during the step or the handlers are carried out only now, when the
    // reports are no longer being processed.
    manager->m_Reports.ExecuteDeferredTriggerErase();
}

IMPLEMENT_CLASS_HAS_INIT(PhysicsManager)
IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)
DEFINE_MANAGER_ACCESSORS(PhysicsManager, ManagerContext::kPhysicsManager)
