#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/ForceModules.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/RotationModules.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModules.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/Modules/VelocityModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Serialize/SerializeTraitsColor.h"
#include "Runtime/Serialize/SerializeTraitsCurve.h"
#include "Runtime/Serialize/SerializeTraitsGradient.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

class BaseRenderer;
class Camera;
struct JobDesc;
struct SubEmitterLifetimeWalk;

// The exact error text of a prewarm whose times exhausted the float precision.
extern const char* const kParticlePrewarmPrecisionError;
class Transform;

// The modules a geometry job evaluates for drawing. They live as long as the main store: a
// job that outlives its system frees them with the store (see ReleaseRenderShared).
struct ParticleSystemNonIncrementalModules
{
    ColorModule* color = nullptr;
    ColorBySpeedModule* colorBySpeed = nullptr;
    InitialModule* initial = nullptr;
    RotationModule* rotation = nullptr;
    RotationBySpeedModule* rotationBySpeed = nullptr;
    SizeModule* size = nullptr;
    SizeBySpeedModule* sizeBySpeed = nullptr;
    UVModule* uv = nullptr;
};

// Per-particle values evaluated for one draw: the colours after the colour modules and the
// sizes (no size modules yet, so the stored sizes).
struct ParticleSystemParticlesTempData
{
    ColorRGBA32* color = nullptr;
    float* size = nullptr;
    float* sheetFrame = nullptr;    // only with a texture sheet; absent otherwise
    size_t count = 0;

    ParticleSystemParticlesTempData(size_t particles, bool withSheet);
    ~ParticleSystemParticlesTempData();
    ParticleSystemParticlesTempData(const ParticleSystemParticlesTempData&) = delete;
    ParticleSystemParticlesTempData& operator=(const ParticleSystemParticlesTempData&) = delete;
};

// Gives up one reference to the main store; the last one frees the store and the drawing
// modules. Any thread.
void ReleaseRenderShared(ParticleSystemParticles* particles, const ParticleSystemNonIncrementalModules& modules);

// One particle effect on a game object (class 198). The active systems are listed in one
// manager; once per frame BeginUpdateAll prepares every listed system on the main thread and
// runs one update job each, EndUpdateAll (or the first camera's culling, or a render that needs
// the particles) waits for them and finishes each on the main thread.
//
// Threads: everything here is main-thread except Update1 and the modules it runs, which touch
// only the system's own stores and state.
class ParticleSystem : public Derud::Component
{
    REGISTER_DERIVED_CLASS(ParticleSystem, Derud::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    ParticleSystem(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // A system added to a game object brings the renderer that draws it, with default settings.
    void SmartReset() override;
    void Deactivate(Derud::DeactivateOperation operation) override;
    void MainThreadCleanup() override;

    // ---- the frame ----
    static void BeginUpdateAll();
    static void EndUpdateAll();
    static void SyncJobs();
    // Update jobs scheduled this frame that SyncJobs has not completed yet.
    static bool HasUnsyncedJobs();
    static void SyncRenderJobs();
    static void OnGeometryJobsScheduled(uint32_t cpuFence);
    static void RendererCullingOutputReady(BaseRenderer** renderers, int count, const Camera* camera);
    // The step length of one frame: the fixed delta time, or dt cut into equal steps of at
    // most 0.03 s.
    static float GetTimeStep(float dt, bool fixedTimeStep);

    // The unthreaded update (simulation and tests): the three phases in a row.
    void Update(float dt, bool fixedTimeStep = false, bool useProcedural = false);

    // ---- playback ----
    void Play(bool autoPrewarm = true);
    void Stop();
    void Pause();
    void Clear(bool updateBounds = true, bool keepPlaying = false);
    // Runs the system for t seconds at once and leaves it paused.
    void Simulate(float t, bool restart);
    // Emits count particles now, at the current loop time; nothing for 0 or less.
    void Emit(int count);
    bool IsPlaying() const { return m_State->playing; }
    // The stopped flag stays set from Stop until the system has played out; a system told to
    // play again before that is playing, not stopped.
    bool IsStopped() const { return !m_State->playing && m_State->stopped; }
    bool IsPaused() const { return !m_State->playing && !m_State->stopped; }
    bool IsAlive() const;
    // Script particles. A record's remaining lifetime is capped at its start lifetime; one with
    // nothing left adds nothing. Records whose rotations or speeds are not zero switch on the
    // channels that keep them.
    void EmitParticleExternal(ParticleSystemParticle record);
    // count particles from the parameters, the values they do not give from the initial module.
    void EmitParticlesExternal(const ParticleSystemEmitParams& params, int count);
    // The live particles as records (at most count); the number written.
    size_t GetParticlesExternal(ParticleSystemParticle* records, size_t count);
    // Replaces the live particles with the records; ones already past their life are dropped.
    void SetParticlesExternal(const ParticleSystemParticle* records, size_t count);
    // "playOnAwake" of this system and of every particle system under it.
    void SetPlayOnAwakeDirectChildren(bool value);
    // The topmost system of the unbroken chain of particle systems above this one (this one
    // when its parent has none): "playOnAwake" belongs to the whole chain below it.
    ParticleSystem* GetRootSystem();
    // Particles added from outside keep the system updating: a system that is not playing plays
    // without emitting until they are gone.
    void KeepUpdating();
    // Sets the loop clock and the emission remainder to show the system as if it had played for
    // t seconds, and how long to simulate for that; false (with an error) when the float
    // precision of the times is exhausted, or when nothing would be alive.
    bool ComputePrewarmStartParameters(float& simulateTime, float t);

    // ---- culling (from the renderer on the same game object) ----
    void RendererBecameVisible();
    void RendererBecameInvisible();
    // Drops the particles and leaves the manager while nobody sees the system; the clocks stay.
    void Cull();
    bool DetermineSupportsProcedural() const;
    bool CheckSupportsProcedural() const;

    // ---- world collision rays ----
    // Shares the frame's rays out (main thread, after the systems are prepared): a system at
    // quality 0 may cast one per particle; systems at lower qualities share the quality level's
    // particle raycast budget, those of quality 2 only every fifth frame.
    static void AssignRayBudgets();
    uint32_t GetRayBudget() const { return m_RayBudget; }

    // ---- manager ----
    void AddToManager();
    void RemoveFromManager();
    int GetManagerIndex() const { return m_ManagerIndex; }
    static int GetManagerSystemCount();
    static ParticleSystem* GetManagerSystem(int index);

    // ---- collision events ----
    // The events of the last update become the script-facing ones and are delivered as
    // "OnParticleCollision" (main thread, after the jobs).
    void SwapAndSendCollisionEvents();
    // After Simulate: the swap and delivery, when the collision module sends messages.
    void SendSimulatedCollisionEvents();
    int32_t GetSafeCollisionEventSize() const { return m_Particles->collisionEvents.GetCollisionEventCount(); }
    int32_t GetCollisionEventsExternal(int32_t gameObjectInstanceID, MonoParticleCollisionEvent* records, int32_t capacity) const
    {
        return m_Particles->collisionEvents.GetCollisionEvents(gameObjectInstanceID, records, capacity);
    }

    // ---- data ----
    size_t GetParticleCount() const { return m_Particles->array_size(); }
    ParticleSystemParticles& GetParticles() { return *m_Particles; }
    const ParticleSystemParticles& GetParticles() const { return *m_Particles; }
    ParticleSystemParticles& GetStagingParticles() { return m_StagingParticles; }
    ParticleSystemReadOnlyState& GetReadOnlyState() { return *m_ReadOnlyState; }
    const ParticleSystemReadOnlyState& GetReadOnlyState() const { return *m_ReadOnlyState; }
    ParticleSystemState& GetState() { return *m_State; }
    const ParticleSystemState& GetState() const { return *m_State; }
    InitialModule& GetInitialModule() { return *m_InitialModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }
    RotationModule& GetRotationModule() { return *m_RotationModule; }
    ColorModule& GetColorModule() { return *m_ColorModule; }
    InheritVelocityModule& GetInheritVelocityModule() { return *m_InheritVelocityModule; }
    ForceModule& GetForceModule() { return *m_ForceModule; }
    ExternalForcesModule& GetExternalForcesModule() { return *m_ExternalForcesModule; }
    ClampVelocityModule& GetClampVelocityModule() { return *m_ClampVelocityModule; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return *m_RotationBySpeedModule; }
    ColorBySpeedModule& GetColorBySpeedModule() { return *m_ColorBySpeedModule; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    SizeModule& GetSizeModule() { return *m_SizeModule; }
    UVModule& GetUVModule() { return *m_UVModule; }
    VelocityModule& GetVelocityModule() { return m_VelocityModule; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return *m_SizeBySpeedModule; }
    CollisionModule& GetCollisionModule() { return m_CollisionModule; }
    SubModule& GetSubModule() { return m_SubModule; }
    const SubModule& GetSubModule() const { return m_SubModule; }
    ParticleSystemNonIncrementalModules GetNonIncrementalModules() const;

    // The geometry step's module evaluation for particles [first, end): colours and sizes from
    // the store, then the enabled colour modules.
    static void UpdateModulesNonIncremental(const ParticleSystemNonIncrementalModules& modules,
                                            const ParticleSystemParticles& particles,
                                            ParticleSystemParticlesTempData& temp, size_t first, size_t end);

    // The emitter matrix and scales by the scaling mode, from the transform.
    void UpdateLocalToWorldMatrixAndScales();
    // The state's bounds over the live particles (simulation space), grown by the largest size,
    // with the renderer settings the last main-thread step saw.
    void UpdateBounds();
    // The transform-changed message (mask of change bits).
    void TransformChanged(int mask);
    // Appends n particles within the cap; the first new index.
    size_t AddNewParticles(ParticleSystemParticles& particles, size_t n) const;
    // Start values for the particles from `first` on, emitted over a step of dt ending at loop
    // time t: the continuous ones aged by their share of the step, moved back along the
    // emitter's travel.
    void StartModules(ParticleSystemParticles& particles, const ParticleSystemEmissionState& emission,
                      const Vector3f& emitterVelocity, const Matrix4x4f& emitterMatrix, size_t first, float dt,
                      float t, uint32_t continuous, float frameOffset);
    // Texture-sheet tiles: the sheet module's while it is enabled, else one.
    void GetNumTiles(int& x, int& y) const
    {
        const bool sheet = m_UVModule->GetEnabled();
        x = sheet ? m_UVModule->tilesX : 1;
        y = sheet ? m_UVModule->tilesY : 1;
    }

    // After a read that ran out of data: an error, and every stored setting back at its default.
    void ResetStoredForm();
    // A system is drawn by the particle renderer of its game object: one is added (its first
    // material slot empty) when there is none; a failure to add it is logged.
    void AddParticleSystemRenderer();

private:
    // The main settings and all seventeen modules back at their defaults, the seeds and the
    // procedural support refreshed.
    void ResetToDefaults();

public:

    // The longest time the system needs to play out; chains of sub-emitters are followed once.
    float GetMaximumLifetime() const;
    // The longest a particle of this system and of the chains of its sub-emitters lives, given
    // `lifetime` before it; 0 without sub-emitters. A chain that leads back to a system already
    // on it ends there.
    float CalculateSubEmitterMaximumLifeTime(float lifetime) const;

    // ---- procedural mode ----
    // Records one emitting step's particles (within the cap) as a replay instead of creating them.
    void StartParticlesProcedural(float t, float dt, uint32_t continuous, uint32_t n);
    // Regenerates the main store from the replays in closed form; replays with nothing alive go.
    void UpdateProcedural();

    // ---- sub-emitters ----
    // The tables of this update's sub-emitters from the sub module (main thread): each entry
    // copies what the job needs of its sub-system, and marks that system a sub-emitter. The
    // number of entries.
    int SetupSubEmitters();
    // Update0's sub-emitter step: the tables, and in a job a command buffer of at most 1024
    // commands sized by the bound below.
    void PrepareSubEmitters(float dt, bool fixedTimeStep);
    // An upper bound of the sub-emissions one sub-emitter may record in this update.
    uint32_t CalculateMaximumSubEmitterEmitCount(float dt, bool fixedTimeStep);
    // The particles one sub-emitter owes for one parent particle in the window (t - dt, t]: a
    // command in a job (dropped when the buffer is full), emitted into the sub-system's staging
    // store at once otherwise.
    void RecordEmit(ParticleSystemEmissionState& emission, ParticleSystemSubEmitterData& subEmitter,
                    const ParticleSystemParticles& particles, int subType, int subIndex, size_t particleIndex, float t,
                    float dt, float length);
    // Fires the particle's death sub-emitters, then moves the last particle into its slot; the
    // caller re-examines index and sets the final length.
    void KillParticle(ParticleSystemParticles& particles, size_t index, size_t& count);
    // The receiving side: the command's particles at its place and heading, into the main store
    // or the staging store.
    void EmitFromCommand(const SubEmitterEmitCommand& command, bool intoStaging);
    // The recorded commands, in order, into their sub-systems' main stores (main thread).
    void PlaybackSubEmitterCommandBuffer();

protected:
    ~ParticleSystem() override;

private:
    static void UpdateFunction(void* system);
    void Update0(float dt, bool fixedTimeStep);
    void Update1(ParticleSystemParticles& particles, float dt, bool fixedTimeStep, bool useProcedural, uint32_t rayBudget);
    void Update2(bool fixedTimeStep);
    void Update1Incremental(ParticleSystemParticles& particles, float step, bool useProcedural);
    void UpdateModulesIncremental(ParticleSystemParticles& particles, size_t first, float dt);
    void SimulateParticles(ParticleSystemParticles& particles, size_t first, float dt);
    void AllocateParticleArrays();
    // Every channel a record carries: the axis of rotation and two emit accumulators.
    void AllocateAllStructuresOfArrays();
    void AddStagingBuffer();
    uint32_t EmitFromModules(ParticleSystemEmissionState& emission, uint32_t& continuous, float t0, float t1, float dt);
    void StartParticles(ParticleSystemParticles& particles, float t, float dt, uint32_t continuous, uint32_t n,
                        float frameOffset);
    void StartVelocity(ParticleSystemParticles& particles, size_t first, const Vector3f& emitterVelocity, float t,
                       bool applyStartSpeed);
    float LongestSubEmitterChain(SubEmitterLifetimeWalk& walk, int depth) const;
    void FinishSubEmitters();
    // The frame the system simulates in: its own transform, or with a shape on a mesh renderer
    // that renderer's, on a skinned one its root bone.
    Transform* GetReferenceTransform();
    // The sub-system of entry `index` of this update's table of `type` while it is still in one
    // of the type's slots; null once it has gone.
    ParticleSystem* LiveSubEmitter(int type, size_t index) const;
    void UpdateRendererBounds();
    void ResetSeeds();
    void ApplyCollisionEventsSwitch();
    void FreeModules();

    // What the update reads of the renderer on the same game object, taken on the main thread
    // (the job never looks at other components).
    struct RendererSnapshot
    {
        bool present = false;
        int renderMode = 0;
        float velocityScale = 0.0f;
        float lengthScale = 0.0f;
        float meshExtent = 0.0f;
        Vector3f pivot = Vector3f::zero;
    };
    void SnapshotRenderer();

    RendererSnapshot m_Renderer;
    ParticleSystemParticles* m_Particles = nullptr;
    ParticleSystemParticles m_StagingParticles;
    ParticleSystemReadOnlyState* m_ReadOnlyState = nullptr;
    ParticleSystemState* m_State = nullptr;
    InitialModule* m_InitialModule = nullptr;
    EmissionModule m_EmissionModule;
    RotationModule* m_RotationModule = nullptr;
    ColorModule* m_ColorModule = nullptr;
    InheritVelocityModule* m_InheritVelocityModule = nullptr;
    ForceModule* m_ForceModule = nullptr;
    ExternalForcesModule* m_ExternalForcesModule = nullptr;
    ClampVelocityModule* m_ClampVelocityModule = nullptr;
    RotationBySpeedModule* m_RotationBySpeedModule = nullptr;
    ColorBySpeedModule* m_ColorBySpeedModule = nullptr;
    ShapeModule m_ShapeModule;
    SizeModule* m_SizeModule = nullptr;
    UVModule* m_UVModule = nullptr;
    VelocityModule m_VelocityModule;
    SizeBySpeedModule* m_SizeBySpeedModule = nullptr;
    CollisionModule m_CollisionModule;
    SubModule m_SubModule;
    float m_DeltaTime = 1.0f;
    int32_t m_CachedCollisionQuality = 0;
    int32_t m_RayInterval = 0;
    int32_t m_RayCountdown = 0;
    uint32_t m_RayBudget = 0;
    int32_t m_ManagerIndex = -1;
};

template<class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    const int32_t scalingModeBefore = m_ReadOnlyState->scalingMode;
    m_ReadOnlyState->Transfer(transfer);
    m_ReadOnlyState->CheckConsistency();
    transfer.Transfer(*m_InitialModule, "InitialModule");
    m_InitialModule->CheckConsistency();
    transfer.Transfer(m_ShapeModule, "ShapeModule");
    m_ShapeModule.CheckConsistency();
    transfer.Transfer(m_EmissionModule, "EmissionModule");
    m_EmissionModule.CheckConsistency();
    transfer.Transfer(*m_SizeModule, "SizeModule");
    transfer.Transfer(*m_RotationModule, "RotationModule");
    transfer.Transfer(*m_ColorModule, "ColorModule");
    transfer.Transfer(*m_UVModule, "UVModule");
    m_UVModule->CheckConsistency();
    transfer.Transfer(m_VelocityModule, "VelocityModule");
    transfer.Transfer(*m_InheritVelocityModule, "InheritVelocityModule");
    transfer.Transfer(*m_ForceModule, "ForceModule");
    transfer.Transfer(*m_ExternalForcesModule, "ExternalForcesModule");
    transfer.Transfer(*m_ClampVelocityModule, "ClampVelocityModule");
    m_ClampVelocityModule->CheckConsistency();
    transfer.Transfer(*m_SizeBySpeedModule, "SizeBySpeedModule");
    m_SizeBySpeedModule->CheckConsistency();
    transfer.Transfer(*m_RotationBySpeedModule, "RotationBySpeedModule");
    m_RotationBySpeedModule->CheckConsistency();
    transfer.Transfer(*m_ColorBySpeedModule, "ColorBySpeedModule");
    m_ColorBySpeedModule->CheckConsistency();
    transfer.Transfer(m_CollisionModule, "CollisionModule");
    m_CollisionModule.CheckConsistency();
    transfer.Transfer(m_SubModule, "SubModule");
    if constexpr (TransferFunction::IsReading())
    {
        // Old data kept the inherit factor in the initial module.
        if (transfer.IsVersionSmallerOrEqual(1) && m_InitialModule->inheritVelocity > 0.0f)
        {
            m_InheritVelocityModule->SetEnabled(true);
            m_InheritVelocityModule->mode = kInheritVelocityInitial;
            m_InheritVelocityModule->curve.SetMode(kMMCScalar);
            m_InheritVelocityModule->curve.SetScalar(m_InitialModule->inheritVelocity);
        }
        m_State->supportsProcedural = DetermineSupportsProcedural();
        m_State->invalidateProcedural = true;
        if (m_ReadOnlyState->scalingMode != scalingModeBefore)
            m_State->transformChangeRequested = true;
    }
}

// The frame's two job lists (the first `colliding` jobs, then the rest up to `count`): each list of
// at most 64 jobs is put largest system first, a longer one is left in list order.
void SortUpdateJobLists(JobDesc* jobs, size_t colliding, size_t count);
