/*
 * Runs particle systems through a frame in three phases and controls their playback.
 * BeginUpdateAll calls Update0 on the main thread to gather what a job may need, then schedules
 * Update1 to simulate; SyncJobs waits and calls Update2 to hand results back, and EndUpdateAll
 * delivers collision messages and drops finished systems. Sub-emitter output made in a job is
 * recorded as commands and played back in Update2. The active systems and job fences live in one
 * manager, and code that touches particles on the main thread has to sync first. Simulate and
 * Update run the same three phases at once, without jobs.
 */
#include "Runtime/ParticleSystem/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/TempArray.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometryJob.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// The one list of active systems and the fences of their jobs.
struct ParticleSystemManager
{
    // A listed system stores its position here in m_ManagerIndex, so entries may be moved only
    // together with that index.
    dynamic_array<ParticleSystem*> activeSystems{kMemParticles};
    // Covers the systems that collide; BeginUpdateAll waits for it before it returns.
    JobFence collisionJobsFence;
    // Covers the other systems, which may run on until SyncJobs.
    JobFence jobsFence;
    // The device's fence for the geometry jobs; 0 means there is nothing to wait for.
    uint32_t geometryJobsFence = 0;
    // True from BeginUpdateAll until SyncJobs has run Update2, so that the second phase runs once
    // per update however often a sync is asked for.
    bool needsSync = false;

    ParticleSystemManager()
    {
        activeSystems.reserve(32);
        GlobalCallbacks::Get().rendererCullingOutputReady[kRendererParticleSystem].Register(&ParticleSystem::RendererCullingOutputReady);
    }
    ~ParticleSystemManager()
    {
        GlobalCallbacks::Get().rendererCullingOutputReady[kRendererParticleSystem].Unregister(&ParticleSystem::RendererCullingOutputReady);
    }
};

// Null before InitializeClass and after CleanupClass, hence the null tests in the functions below.
ParticleSystemManager* gManager = nullptr;

// The start speed's per-particle random: the particle's seed plus this.
const uint32_t kStartSpeedSeedOffset = 0x96AA4DE3u;

// Deeper chains of sub-emitters than this add nothing to the prewarm time.
const int kMaxSubEmitterDepth = 32;

// Without a time manager the frame has length 0, which BeginUpdateAll treats as no update.
float FrameDeltaTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

// The fallback is not 0 because callers use the value as the step of their loops.
float FixedDeltaTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}

double CurrentTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

void UpdateAfterLoad()
{
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
}

void OnTransformChanged(void* receiver, int, MessageData& data)
{
    // The receiver was stored as a Component pointer, so it is cast back to that type before the
    // cast down to the system.
    static_cast<ParticleSystem*>(static_cast<Derud::Component*>(receiver))->TransformChanged(data.GetInt());
}

// The shape's source mesh changed or went: its triangle table follows.
void OnDidModifyMesh(void* receiver, int, MessageData&)
{
    static_cast<ParticleSystem*>(static_cast<Derud::Component*>(receiver))->GetShapeModule().DidModifyMeshData();
}

void OnDidDeleteMesh(void* receiver, int, MessageData&)
{
    ParticleSystem* system = static_cast<ParticleSystem*>(static_cast<Derud::Component*>(receiver));
    system->GetShapeModule().DidDeleteMesh(system);
}

// Descending particle count; ties keep no particular order.
bool CompareJobs(const JobDesc& a, const JobDesc& b)
{
    // The counts are read while sorting, so the lists must be sorted before their jobs are
    // scheduled and begin to change them.
    return static_cast<ParticleSystem*>(a.userData)->GetParticleCount() >
           static_cast<ParticleSystem*>(b.userData)->GetParticleCount();
}
}

// The largest systems start first, in each list on its own; a list of more than 64 jobs is left
// in list order.
void SortUpdateJobLists(JobDesc* jobs, size_t colliding, size_t count)
{
    if (colliding <= 64)
        std::sort(jobs, jobs + colliding, &CompareJobs);
    if (count - colliding <= 64)
        std::sort(jobs + colliding, jobs + count, &CompareJobs);
}

namespace
{
// Stack memory below this many bytes, the temporary allocator above.
constexpr size_t kStackLimit = 2000;

// Moves a generator on as if the values had been used, which keeps later draws the same whether or
// not the particles were really built.
void SkipDraws(Rand& random, uint64_t draws)
{
    for (uint64_t k = 0; k < draws; ++k)
        random.Get();
}

// The delay depends on the seed and the curve alone, so restarting with the same seed waits
// equally long.
float StartDelayAtZero(const ParticleSystemReadOnlyState& readOnly)
{
    return readOnly.startDelay.Evaluate(0.0f, FirstRandomFloat(readOnly.randomSeed));
}
}

// ---- temp data ------------------------------------------------------------------------------

ParticleSystemParticlesTempData::ParticleSystemParticlesTempData(size_t particles, bool withSheet) : count(particles)
{
    // Four bytes each for colour and size, and four more for the sheet frame when it is wanted.
    const size_t perParticle = withSheet ? 12 : 8;
    if (particles == 0)
        return;
    // One block holds the arrays one after another: for 100 particles with a sheet it has 1200
    // bytes, colours at 0, sizes at 400 and frames at 800.
    uint8_t* block = static_cast<uint8_t*>(malloc_internal(particles * perParticle, 16, kMemTempJobAlloc, 0, __FILE__, __LINE__));
    color = reinterpret_cast<ColorRGBA32*>(block);
    size = reinterpret_cast<float*>(block + particles * 4);
    sheetFrame = withSheet ? reinterpret_cast<float*>(block + particles * 8) : nullptr;
}

ParticleSystemParticlesTempData::~ParticleSystemParticlesTempData()
{
    // The colours stand at the start of the block, so freeing them frees the sizes and frames too.
    if (color != nullptr)
        free_alloc_internal(color, kMemTempJobAlloc);
}

// Drops one reference to the store and, if it was the last, deletes it with the modules that
// drawing reads. The caller must not use either afterwards.
void ReleaseRenderShared(ParticleSystemParticles* particles, const ParticleSystemNonIncrementalModules& modules)
{
    // fetch_sub returns the value before the subtraction, so 1 marks the last holder. The acquire
    // and release order makes other holders' accesses complete before the deletion.
    if (particles->referenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    DERUD_DELETE(modules.color, kMemParticles);
    DERUD_DELETE(modules.colorBySpeed, kMemParticles);
    DERUD_DELETE(modules.initial, kMemParticles);
    DERUD_DELETE(modules.rotation, kMemParticles);
    DERUD_DELETE(modules.rotationBySpeed, kMemParticles);
    DERUD_DELETE(modules.size, kMemParticles);
    DERUD_DELETE(modules.sizeBySpeed, kMemParticles);
    DERUD_DELETE(modules.uv, kMemParticles);
    delete particles;
}

// Computes how particles look at this moment from the stored values, into temporary arrays. The
// store is not changed, so the result can be worked out anew for a later draw without the effects
// adding up.
void ParticleSystem::UpdateModulesNonIncremental(const ParticleSystemNonIncrementalModules& modules,
                                                 const ParticleSystemParticles& particles,
                                                 ParticleSystemParticlesTempData& temp, size_t first, size_t end)
{
    // Also keeps end - first from wrapping, as both are unsigned.
    if (first >= end)
        return;
    // The modules below modify these copies in place, so the copies must be made first. Arrays are
    // indexed by the particle's own index, which lets separate ranges be filled independently.
    std::memcpy(temp.color + first, particles.color.data() + first, (end - first) * sizeof(ColorRGBA32));
    std::memcpy(temp.size + first, particles.size.data() + first, (end - first) * sizeof(float));
    if (modules.color != nullptr && modules.color->GetEnabled())
        modules.color->Update(particles, temp.color, first, end);
    if (modules.colorBySpeed != nullptr && modules.colorBySpeed->GetEnabled())
        modules.colorBySpeed->Update(particles, temp.color, first, end);
    if (modules.size != nullptr && modules.size->GetEnabled())
        modules.size->Update(particles, temp.size, first, end);
    if (modules.sizeBySpeed != nullptr && modules.sizeBySpeed->GetEnabled())
        modules.sizeBySpeed->Update(particles, temp.size, first, end);
    // No sheet array was asked for when the temporary data was made.
    if (temp.sheetFrame == nullptr)
        return;
    // With the module off, the frames are zeroed explicitly, because the block comes uninitialised
    // from the allocator.
    if (modules.uv != nullptr && modules.uv->GetEnabled())
        modules.uv->Update(particles, temp.sheetFrame, first, end);
    else
        std::memset(temp.sheetFrame + first, 0, (end - first) * sizeof(float));
}

// ---- construction ---------------------------------------------------------------------------

ParticleSystem::ParticleSystem(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    m_State = DERUD_NEW(ParticleSystemState, kMemParticles)();
    m_ReadOnlyState = DERUD_NEW(ParticleSystemReadOnlyState, kMemParticles)();
    m_InitialModule = DERUD_NEW(InitialModule, kMemParticles)();
    m_RotationModule = DERUD_NEW(RotationModule, kMemParticles)();
    m_ColorModule = DERUD_NEW(ColorModule, kMemParticles)();
    m_InheritVelocityModule = DERUD_NEW(InheritVelocityModule, kMemParticles)();
    m_ForceModule = DERUD_NEW(ForceModule, kMemParticles)();
    m_ExternalForcesModule = DERUD_NEW(ExternalForcesModule, kMemParticles)();
    m_ClampVelocityModule = DERUD_NEW(ClampVelocityModule, kMemParticles)();
    m_RotationBySpeedModule = DERUD_NEW(RotationBySpeedModule, kMemParticles)();
    m_ColorBySpeedModule = DERUD_NEW(ColorBySpeedModule, kMemParticles)();
    m_SizeModule = DERUD_NEW(SizeModule, kMemParticles)();
    m_SizeBySpeedModule = DERUD_NEW(SizeBySpeedModule, kMemParticles)();
    m_UVModule = DERUD_NEW(UVModule, kMemParticles)();
    // Made with plain new to match the plain delete in ReleaseRenderShared.
    m_Particles = new ParticleSystemParticles();
    // The generators stay in their seed-0 state until the system is loaded or restarted: drawing
    // seeds here would take values of the process counter from every system ever made.
}

ParticleSystem::~ParticleSystem()
{
    // The system leaves the list first, so that the manager is not left with a pointer to a
    // deleted object.
    RemoveFromManager();
    FreeModules();
}

// The modules only the update reads go at once; the ones drawing reads go with the store's
// last reference, which a pending geometry job may hold.
void ParticleSystem::FreeModules()
{
    DERUD_DELETE(m_State, kMemParticles);
    DERUD_DELETE(m_ReadOnlyState, kMemParticles);
    DERUD_DELETE(m_InheritVelocityModule, kMemParticles);
    DERUD_DELETE(m_ForceModule, kMemParticles);
    DERUD_DELETE(m_ExternalForcesModule, kMemParticles);
    DERUD_DELETE(m_ClampVelocityModule, kMemParticles);
    // The store and the drawing modules are released together through the store's reference count,
    // which is why the module pointers are gathered into one struct here.
    ReleaseRenderShared(m_Particles, GetNonIncrementalModules());
    m_State = nullptr;
    m_ReadOnlyState = nullptr;
    m_Particles = nullptr;
}

// Collects bare pointers and takes no reference; whoever keeps the struct must hold one on the
// particle store.
ParticleSystemNonIncrementalModules ParticleSystem::GetNonIncrementalModules() const
{
    ParticleSystemNonIncrementalModules modules;
    modules.color = m_ColorModule;
    modules.colorBySpeed = m_ColorBySpeedModule;
    modules.initial = m_InitialModule;
    modules.rotation = m_RotationModule;
    modules.rotationBySpeed = m_RotationBySpeedModule;
    modules.size = m_SizeModule;
    modules.sizeBySpeed = m_SizeBySpeedModule;
    modules.uv = m_UVModule;
    return modules;
}

// Puts the generators back to the start of their sequences. The order is the one AwakeFromLoad
// follows as well.
void ParticleSystem::ResetSeeds()
{
    m_InitialModule->ResetSeed(*m_ReadOnlyState);
    m_EmissionModule.ResetSeed(m_ReadOnlyState->randomSeed);
    m_ShapeModule.ResetSeed(*m_ReadOnlyState);
    m_CollisionModule.ResetSeed(*m_ReadOnlyState);
}

void ParticleSystem::InitializeClass()
{
    // The manager comes first, as the callbacks registered below work on it.
    gManager = DERUD_NEW(ParticleSystemManager, kMemParticles)();
    Derud::GameObject::RegisterMessageHandler(CLASS_ParticleSystem, kTransformChanged, &OnTransformChanged, kMessageParameterInt);
    Derud::GameObject::RegisterMessageHandler(CLASS_ParticleSystem, kDidModifyMesh, &OnDidModifyMesh, kMessageParameterNone);
    Derud::GameObject::RegisterMessageHandler(CLASS_ParticleSystem, kDidDeleteMesh, &OnDidDeleteMesh, CLASS_Mesh);
    // The player loop drives the frame through these two pointers, begin before end.
    gPlayerLoopCallbacks.ParticleSystemBeginUpdateAll = &ParticleSystem::BeginUpdateAll;
    gPlayerLoopCallbacks.ParticleSystemEndUpdateAll = &ParticleSystem::EndUpdateAll;
    GlobalCallbacks::Get().cleanupAfterLoad.Register(&UpdateAfterLoad);
}

void ParticleSystem::CleanupClass()
{
    // The ways into an update are cut before the manager goes, so no new jobs can start during the
    // teardown.
    GlobalCallbacks::Get().cleanupAfterLoad.Unregister(&UpdateAfterLoad);
    gPlayerLoopCallbacks.ParticleSystemBeginUpdateAll = nullptr;
    gPlayerLoopCallbacks.ParticleSystemEndUpdateAll = nullptr;
    if (gManager != nullptr)
    {
        // Running jobs still use their systems and these fences, so both are completed before the
        // manager is deleted.
        CompleteFenceInternal(gManager->collisionJobsFence);
        CompleteFenceInternal(gManager->jobsFence);
        DERUD_DELETE(gManager, kMemParticles);
        gManager = nullptr;
    }
}

void ParticleSystem::SmartReset()
{
    Super::SmartReset();
    AddParticleSystemRenderer();
    ResetToDefaults();
}

void ParticleSystem::AddParticleSystemRenderer()
{
    // Does nothing when a renderer is already there, so repeated resets do not add a second one.
    if (GetGameObjectPtr() == nullptr || QueryComponent<ParticleSystemRenderer>() != nullptr)
        return;
    std::string error;
    ParticleSystemRenderer* renderer =
        static_cast<ParticleSystemRenderer*>(AddComponent(GetGameObject(), CLASS_ParticleSystemRenderer, nullptr, &error));
    if (renderer == nullptr)
    {
        ErrorStringObject(error.c_str(), GetInstanceID());
        return;
    }
    // The new renderer gets one material slot, left empty.
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Derud::Material>(), 0);
}

void ParticleSystem::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The modules in the order a restart reseeds them; the shape module's own awakening reseeds
    // it, once.
    m_InitialModule->ResetSeed(*m_ReadOnlyState);
    m_EmissionModule.ResetSeed(m_ReadOnlyState->randomSeed);
    m_ShapeModule.AwakeFromLoad(this, *m_ReadOnlyState);
    m_CollisionModule.AwakeFromLoad(*m_ReadOnlyState);
    // The transform is only read for an active system on a game object, and not in the default
    // load mode.
    if (GetGameObjectPtr() != nullptr && mode != kDefaultAwakeFromLoad && IsActive())
    {
        UpdateLocalToWorldMatrixAndScales();
        m_State->maxSize = 0.0f;
        m_State->invalidateProcedural = false;
        // An animation wakes the system each time a clip writes one of its properties: playing
        // it again then would restart its loop and its start delay on every animated frame.
        if (IsWorldPlaying() && mode != kAnimationAwakeFromLoad && m_ReadOnlyState->playOnAwake)
            Play(true);
    }
    // A system that has particles or is playing must be in the list to be updated. AddToManager
    // ignores one that is already there.
    if (GetParticleCount() > 0 || m_State->playing)
        AddToManager();
}

void ParticleSystem::MainThreadCleanup()
{
    m_ShapeModule.MainThreadCleanup();
    Super::MainThreadCleanup();
}

void ParticleSystem::Deactivate(Derud::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Jobs may still be writing this system's arrays, so they are finished before anything is
    // cleared.
    SyncJobs();
    m_State->stopped = m_State->stopEmitting = true;
    m_State->cullTime = 0.0;
    // With stopEmitting set just above, this also ends playing and takes the system off the list.
    Clear(false, false);
    RemoveFromManager();
}

// ---- manager --------------------------------------------------------------------------------

void ParticleSystem::AddToManager()
{
    // Index -1 means not listed, so a second call cannot enter the system twice.
    if (gManager == nullptr || m_ManagerIndex != -1)
        return;
    m_ManagerIndex = (int32_t)gManager->activeSystems.size();
    gManager->activeSystems.push_back(this);
    // Reserves room for the expected number of live particles, at most 50000 and no more than the
    // system's own limit. This is only a reservation: a system that needs more still grows.
    const uint32_t capacity = std::min(CalculateMaxActiveParticles(m_EmissionModule.GetEmissionData(), m_InitialModule->startLifetime), 50000u);
    m_Particles->array_reserve(std::min((uint32_t)m_InitialModule->maxNumParticles, capacity));
}

// Removes in constant time by moving the last system into the gap: taking B from A, B, C, D leaves
// A, D, C, and D's index becomes 1. Loops that may remove a system must therefore look at the same
// slot again.
void ParticleSystem::RemoveFromManager()
{
    if (gManager == nullptr || m_ManagerIndex == -1)
        return;
    dynamic_array<ParticleSystem*>& list = gManager->activeSystems;
    const int index = m_ManagerIndex;
    m_ManagerIndex = -1;
    ParticleSystem* last = list.back();
    list[(size_t)index] = last;
    // When the system is itself the last one, its index has to stay -1.
    if (last != this)
        last->m_ManagerIndex = index;
    list.pop_back();
}

int ParticleSystem::GetManagerSystemCount()
{
    return gManager != nullptr ? (int)gManager->activeSystems.size() : 0;
}

// Expects an index below GetManagerSystemCount; it is passed on without a check here.
ParticleSystem* ParticleSystem::GetManagerSystem(int index)
{
    return gManager->activeSystems[(size_t)index];
}

// ---- the frame ------------------------------------------------------------------------------

void ParticleSystem::BeginUpdateAll()
{
    if (gManager == nullptr)
        return;
    const float dt = FrameDeltaTime();
    // With no time passed, nothing is scheduled and the systems stay as they are.
    if (dt == 0.0f)
        return;
    // Geometry jobs of the last frame read the particle stores, which this update is about to
    // change.
    SyncRenderJobs();
    dynamic_array<ParticleSystem*>& list = gManager->activeSystems;
    for (size_t i = 0; i < list.size();)
    {
        ParticleSystem& system = *list[i];
        if (system.GetGameObjectPtr() != nullptr && system.IsActive())
        {
            // Makes RecordEmit store commands instead of writing into another system whose own job
            // may be running.
            system.m_State->threaded = true;
            system.Update0(dt, false);
            ++i;
        }
        else
        {
            // The last system moves into this slot and is examined next.
            system.RemoveFromManager();
        }
    }
    // From here on the systems have had Update0 and are owed an Update2.
    gManager->needsSync = true;
    // Done after the loop, when the list is final, and before the jobs, which read the budget.
    AssignRayBudgets();
    const size_t count = list.size();
    if (count == 0)
        return;
    const size_t bytes = count * sizeof(JobDesc) + 15;
    // A small list of jobs stays on the stack; past about 2000 bytes the temporary allocator takes
    // over and the block is freed below.
    JobDesc stackJobs[kStackLimit / sizeof(JobDesc)];
    JobDesc* jobs = bytes < kStackLimit ? stackJobs
                                        : static_cast<JobDesc*>(malloc_internal(bytes, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
    // Systems that collide come first: their jobs are waited for here, the others overlap with
    // the rest of the frame until the next sync.
    size_t colliding = 0, filled = 0;
    // The first pass takes the systems with collision on, the second the rest, so one array holds
    // both groups with the border at colliding.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (size_t i = 0; i < count; ++i)
            if (list[i]->m_CollisionModule.GetEnabled() == (pass == 0))
            {
                // The job reads its time step from the system, as its argument carries nothing but
                // the system pointer.
                list[i]->m_DeltaTime = dt;
                jobs[filled++] = JobDesc{&ParticleSystem::UpdateFunction, list[i]};
            }
        if (pass == 0)
            colliding = filled;
    }
    SortUpdateJobLists(jobs, colliding, count);
    if (colliding > 0)
        ScheduleDifferentJobsConcurrent(gManager->collisionJobsFence, jobs, (int)colliding, kJobPriorityHigh);
    if (colliding < count)
        ScheduleDifferentJobsConcurrent(gManager->jobsFence, jobs + colliding, (int)(count - colliding), kJobPriorityNormal);
    if (jobs != stackJobs)
        free_alloc_internal(jobs, kMemTempAlloc);
    // Waits for the first group alone; jobsFence is left for SyncJobs.
    if (colliding > 0)
        CompleteFenceInternal(gManager->collisionJobsFence);
}

void ParticleSystem::EndUpdateAll()
{
    if (gManager == nullptr)
        return;
    // Collision events and particle counts are final only after the jobs and Update2.
    SyncJobs();
    dynamic_array<ParticleSystem*>& list = gManager->activeSystems;
    // Messages run script code, which may change the list: walk by index over what is there.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->m_Particles->GetUsesCollisionEvents() && list[i]->IsActive())
            list[i]->SwapAndSendCollisionEvents();
    for (size_t i = 0; i < list.size();)
    {
        ParticleSystem& system = *list[i];
        // A system that no longer emits and has lost its last particle is done. The index stays
        // put in that case, because removal brings another system into this slot.
        if (system.GetParticleCount() == 0 && system.m_State->playing && system.m_State->stopEmitting)
        {
            system.m_State->playing = false;
            system.RemoveFromManager();
        }
        else
        {
            ++i;
        }
    }
}

// Waits for the simulation jobs, runs the closing main-thread phase where one is owed, then waits
// for the geometry jobs. Anything on the main thread that changes particles has to come after
// this.
void ParticleSystem::SyncJobs()
{
    if (gManager == nullptr)
        return;
    if (gManager->needsSync)
    {
        CompleteFenceInternal(gManager->jobsFence);
        if (FrameDeltaTime() != 0.0f)
        {
            // Update2 may move systems out of the list (renderer updates do not), so walk by index.
            dynamic_array<ParticleSystem*>& list = gManager->activeSystems;
            // The size is read again each round: playing back commands may wake a sub-system,
            // which is then appended and reached by this same walk.
            for (size_t i = 0; i < list.size(); ++i)
                list[i]->Update2(false);
        }
        gManager->needsSync = false;
    }
    SyncRenderJobs();
}

bool ParticleSystem::HasUnsyncedJobs()
{
    return gManager != nullptr && gManager->needsSync;
}

void ParticleSystem::SyncRenderJobs()
{
    if (gManager == nullptr || gManager->geometryJobsFence == 0)
        return;
    // After the wait the fence is set to 0, so later calls return at once until new geometry jobs
    // are scheduled.
    GetGfxDevice().WaitOnCPUFence(gManager->geometryJobsFence);
    gManager->geometryJobsFence = 0;
}

void ParticleSystem::OnGeometryJobsScheduled(uint32_t cpuFence)
{
    if (gManager != nullptr)
        gManager->geometryJobsFence = cpuFence;
}

void ParticleSystem::RendererCullingOutputReady(BaseRenderer** renderers, int count, const Camera* camera)
{
    // Comes before the camera test, so the simulation is finished even when there is nothing to
    // draw for; the geometry jobs need the final particles.
    SyncJobs();
    if (camera != nullptr)
        ParticleSystemGeometryJob::ScheduleJobs(renderers, count, *camera);
}

// Shares out the frame's collision ray casts. Systems of quality 0 get one ray per particle; the
// others divide the budget of the quality settings among themselves.
void ParticleSystem::AssignRayBudgets()
{
    if (gManager == nullptr)
        return;
    dynamic_array<ParticleSystem*>& list = gManager->activeSystems;
    dynamic_array<ParticleSystem*> shared(kMemTempAlloc);
    for (ParticleSystem* system : list)
    {
        const CollisionModule& collision = system->m_CollisionModule;
        if (collision.quality != system->m_CachedCollisionQuality)
        {
            // A change of quality restarts the rhythm. At quality 2 the countdown runs 4, 3, 2, 1,
            // 0 and rays are cast at 0, one frame in five; at other qualities it stays 0 and rays
            // may be cast each frame.
            system->m_RayInterval = system->m_RayCountdown = collision.quality == 2 ? 4 : 0;
            system->m_CachedCollisionQuality = collision.quality;
        }
        system->m_RayBudget = 0;
        const bool wantsRays = collision.GetEnabled() && collision.type == kCollisionWorld && system->m_RayCountdown == 0 &&
                               system->GetGameObjectPtr() != nullptr && system->IsActive();
        if (wantsRays)
        {
            if (collision.quality >= 1)
                shared.push_back(system);
            else
                system->m_RayBudget = (uint32_t)system->GetParticleCount();
        }
        // The countdown moves on even when the system wanted no rays, after this frame's value has
        // been used above.
        system->m_RayCountdown = system->m_RayCountdown == 0 ? system->m_RayInterval : system->m_RayCountdown - 1;
    }
    if (shared.empty())
        return;
    const QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySettings::QualitySetting* level = quality != nullptr ? quality->GetCurrentPtr() : nullptr;
    // Without quality settings the shared budget is 0; a negative setting counts as 0 as well.
    int64_t total = level != nullptr ? std::max(level->particleRaycastBudget, 0) : 0;
    const int64_t share = total / (int64_t)shared.size();
    // First round: an equal share, but no more than a system has particles. With a budget of 100
    // and systems of 10 and 200 particles the share is 50, so they get 10 and 50, and 40 are left.
    for (ParticleSystem* system : shared)
    {
        system->m_RayBudget = (uint32_t)std::min<int64_t>(share, (int64_t)system->GetParticleCount());
        total = std::max<int64_t>(total - system->m_RayBudget, 0);
    }
    // Second round: what is left goes to systems still short, in list order. In that example the
    // second system gets the remaining 40 and ends with 90.
    for (ParticleSystem* system : shared)
    {
        const int64_t more = std::min<int64_t>((int64_t)system->GetParticleCount() - system->m_RayBudget, total);
        system->m_RayBudget += (uint32_t)more;
        total -= more;
    }
}

// The job's entry point. The time step and ray budget were stored in the system by the main thread
// before scheduling.
void ParticleSystem::UpdateFunction(void* data)
{
    ParticleSystem& system = *static_cast<ParticleSystem*>(data);
    system.Update1(*system.m_Particles, system.m_DeltaTime, false, false, system.m_RayBudget);
}

// Gives the length of one simulation step. Without the fixed step, a frame over 0.03 s is cut into
// equal parts: 0.05 / 0.03 rounds up to 2, so two steps of 0.025.
float ParticleSystem::GetTimeStep(float dt, bool fixedTimeStep)
{
    if (fixedTimeStep)
        return FixedDeltaTime();
    const float kMaxStep = 0.03f;
    if (dt <= kMaxStep)
        return dt;
    return dt / std::ceil(dt / kMaxStep);
}

// The three phases back to back on the calling thread. With threaded off, sub-emitter output goes
// directly into the sub-systems' staging stores, and a ray budget of 0 is passed.
void ParticleSystem::Update(float dt, bool fixedTimeStep, bool useProcedural)
{
    m_State->threaded = false;
    Update0(dt, fixedTimeStep);
    Update1(*m_Particles, dt, fixedTimeStep, useProcedural, 0);
    Update2(fixedTimeStep);
}

// The main-thread phase before the job: it reads the renderer, transform, meshes and scene here,
// so that Update1 can work from the copies kept in the system.
void ParticleSystem::Update0(float dt, bool fixedTimeStep)
{
    SnapshotRenderer();
    // Taken from last update's matrix, before the next line replaces it; Update1 works out the
    // emitter velocity from the difference.
    m_State->oldPosition = m_State->localToWorld.GetPosition();
    UpdateLocalToWorldMatrixAndScales();
    // Particles that sub-emitter parents left in staging join the main store before the job
    // starts.
    AddStagingBuffer();
    PrepareSubEmitters(dt, fixedTimeStep);
    // Uses the matrix computed above, so it cannot move ahead of it. The mesh data is held until
    // Update2 releases it.
    if (m_ShapeModule.GetEnabled())
        m_ShapeModule.AcquireMeshData(m_State->worldToLocal);
    if (m_CollisionModule.GetEnabled())
        m_CollisionModule.Allocate(*m_ReadOnlyState, *m_State);
    ApplyCollisionEventsSwitch();
    if (m_ExternalForcesModule->GetEnabled())
        ExternalForcesModule::AllocateFromScene(*m_State, (float)CurrentTime());
}

// Switching the events off frees both arrays, and scripts read the script-facing one outside the
// jobs: the switch is applied here on the main thread before the steps that record, never in them.
void ParticleSystem::ApplyCollisionEventsSwitch()
{
    if (m_CollisionModule.GetEnabled())
        m_Particles->SetUsesCollisionEvents(m_CollisionModule.collisionMessages);
}

// The simulation phase, run in a job or directly. It works on state prepared by Update0 and leaves
// the bounds for Update2 to pass to the renderer.
void ParticleSystem::Update1(ParticleSystemParticles& particles, float dt, bool fixedTimeStep, bool useProcedural,
                             uint32_t rayBudget)
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& readOnly = *m_ReadOnlyState;
    state.rayBudget = rayBudget;
    state.worldToLocal = state.localToWorld;
    state.worldToLocal.Invert_General3D();
    const Vector3f position = state.localToWorld.GetPosition();
    // After a restart the old position is the current one, so the distance moved while the system
    // was stopped does not turn into a burst of emitter velocity.
    if (state.needRestart)
    {
        state.oldPosition = position;
        // A non-zero cull time means the system is coming back from culling, where the delay
        // already worked out is kept.
        if (state.cullTime == 0.0)
            state.delayT = StartDelayAtZero(readOnly);
        state.needRestart = false;
    }
    // The lower limit on dt keeps the division sane. Moving 1 unit in 0.02 s gives a velocity of
    // 50; a system simulated in local space gets zero.
    if (dt > 0.0001f && state.playing)
        state.emitterVelocity = readOnly.moveWithTransform ? Vector3f::zero : (position - state.oldPosition) / dt;
    // Comes before anything writes particles, since the modules that are switched on decide which
    // optional arrays must exist.
    AllocateParticleArrays();
    if (m_CollisionModule.GetEnabled())
        m_CollisionModule.Cache(readOnly, state);
    // A negative speed counts as 0: time does not run backwards.
    const float scaledDt = std::max(0.0f, readOnly.speed) * dt;
    const float step = GetTimeStep(scaledDt, fixedTimeStep);
    // With no usable step the function ends here, as the loop further on would not advance.
    if (step < 0.00001f)
        return;
    if (state.playing)
    {
        // Time too short for a whole step stays in the accumulator for the next update.
        state.accumulatedDt += scaledDt;
        // Emission by distance runs once over the whole update instead of once per step, because
        // the emitter velocity is known only per update.
        if (m_EmissionModule.GetEmissionData().type == kEmissionTypeDistance && !state.stopEmitting)
        {
            const float t0 = state.t;
            float t1 = t0 + scaledDt;
            // A looping system may end up with t1 below t0: from 4.9 with 0.2 more and a duration
            // of 5, t1 is 0.1.
            t1 = readOnly.looping ? std::fmod(t1, readOnly.lengthInSec) : std::min(t1, readOnly.lengthInSec);
            uint32_t continuous = 0;
            const uint32_t n = EmitFromModules(state.emissionState, continuous, t0, t1, scaledDt);
            StartParticles(particles, t1, scaledDt, continuous, n, 0.0f);
        }
        Update1Incremental(particles, step, useProcedural);
        // In procedural mode the steps above only recorded emissions; the particles are built
        // here, once, after the last step.
        if (useProcedural)
            UpdateProcedural();
    }
    UpdateBounds();
}

void ParticleSystem::Update1Incremental(ParticleSystemParticles& particles, float step, bool useProcedural)
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& readOnly = *m_ReadOnlyState;
    // The start delay uses up time first and what is left is simulated. A delay of 0.01 with 0.03
    // accumulated goes to -0.02, so 0.02 remains to simulate and the delay becomes 0.
    if (state.delayT > 0.0f)
    {
        state.delayT -= state.accumulatedDt;
        state.accumulatedDt = state.delayT >= 0.0f ? 0.0f : -state.delayT;
        state.delayT = std::max(state.delayT, 0.0f);
    }
    while (state.accumulatedDt >= step)
    {
        float thisStep = step;
        // A long catch-up takes coarse steps, at most 10 s above 1000 s and at most 1 s above 100
        // s, so that it does not need tens of thousands of small ones. The step stays within the
        // system's duration.
        if (state.accumulatedDt > 1000.0f)
            thisStep = std::min(10.0f, readOnly.lengthInSec);
        else if (state.accumulatedDt > 100.0f)
            thisStep = std::min(1.0f, readOnly.lengthInSec);
        const float t0 = state.t;
        state.Tick(readOnly, thisStep);
        const float t1 = state.t;
        // The number of steps still to come after this one: 0.06 accumulated with steps of 0.02
        // gives 2. StartModules uses it to place new particles where the emitter was that many
        // steps before its final position.
        const float remaining = std::max(state.accumulatedDt / thisStep - 1.0f, 0.0f);
        // A system that does not loop ends here; stopEmitting is set before the emission below, so
        // this step emits nothing more.
        if (t1 >= readOnly.lengthInSec && !readOnly.looping)
        {
            state.stopped = true;
            state.stopEmitting = true;
            state.cullTime = 0.0;
        }
        // Existing particles are moved before new ones are added; the new ones get their own part
        // of the step in StartModules. Procedural mode only ages its records.
        if (useProcedural)
            for (ParticleSystemEmitReplay& replay : state.emitReplays)
                replay.age += thisStep;
        else
            UpdateModulesIncremental(particles, 0, thisStep);
        if (m_EmissionModule.GetEmissionData().type != kEmissionTypeDistance && !state.stopEmitting)
        {
            uint32_t continuous = 0;
            const uint32_t n = EmitFromModules(state.emissionState, continuous, t0, t1, thisStep);
            if (useProcedural)
                StartParticlesProcedural(t1, thisStep, continuous, n);
            else
                StartParticles(particles, t1, thisStep, continuous, n, remaining);
        }
        state.accumulatedDt -= thisStep;
        // Particles staged during this step join the store now, so that the next step moves them
        // too.
        AddStagingBuffer();
        if (state.accumulatedDt >= step && !useProcedural && m_ExternalForcesModule->GetEnabled())
            UpdateBounds();
    }
}

// Advances the particles from first on by one step: the modules set velocities, then particles age
// and move, then sub-emitters and collision see the new positions. A caller may pass a later first
// to move only newly added particles.
void ParticleSystem::UpdateModulesIncremental(ParticleSystemParticles& particles, size_t first, float dt)
{
    const ParticleSystemReadOnlyState& readOnly = *m_ReadOnlyState;
    const ParticleSystemState& state = *m_State;
    const size_t count = particles.array_size();
    if (first < count)
    {
        const bool rotationalSpeed = m_RotationModule->GetEnabled() || m_RotationBySpeedModule->GetEnabled();
        // The same value is handed to both rotation modules, so that they agree on the direction.
        const float direction = m_InitialModule->randomizeRotationDirection;
        m_InitialModule->Update(readOnly, state, particles, first, count, dt, rotationalSpeed);
        if (m_RotationModule->GetEnabled())
            m_RotationModule->Update(particles, direction, first, count);
        if (m_VelocityModule.GetEnabled())
            m_VelocityModule.Update(readOnly, state, particles, first, count);
        if (m_InheritVelocityModule->GetEnabled())
            m_InheritVelocityModule->Update(readOnly, state, particles, first, count);
        if (m_ForceModule->GetEnabled())
            m_ForceModule->Update(readOnly, state, particles, first, count, dt);
        if (m_ExternalForcesModule->GetEnabled())
            m_ExternalForcesModule->Update(readOnly, state, particles, first, count, dt);
        if (m_ClampVelocityModule->GetEnabled())
            m_ClampVelocityModule->Update(readOnly, state, particles, first, count, dt);
        if (m_RotationBySpeedModule->GetEnabled())
            m_RotationBySpeedModule->Update(particles, direction, first, count);
    }
    SimulateParticles(particles, first, dt);
    // The count is read again because the simulation above may have removed particles.
    if (m_SubModule.GetEnabled())
        m_SubModule.Update(*this, readOnly, *m_State, particles, first, particles.array_size(), dt);
    if (m_CollisionModule.GetEnabled())
        m_CollisionModule.Update(*this, readOnly, *m_State, particles, first, dt);
}

// Ages particles, removes the dead ones and moves the rest. The local count is the live count
// throughout; the store is cut to it at the end.
void ParticleSystem::SimulateParticles(ParticleSystemParticles& particles, size_t first, float dt)
{
    size_t count = particles.array_size();
    for (size_t q = first; q < count;)
    {
        // Age is kept as a percentage of the lifetime: a lifetime of 2 s has an inverse of 0.5, so
        // a step of 0.02 s adds 1.
        particles.ageInPercent[q] += dt * 100.0f * particles.invStartLifetime[q];
        // After a kill the last live particle stands at q, so q is not advanced and that particle
        // is aged in turn. Advancing would skip it for this step.
        if (particles.ageInPercent[q] > 100.0f)
            KillParticle(particles, q, count);
        else
            ++q;
    }
    // The animated part of the velocity moves the particle but is kept apart from its own
    // velocity.
    for (size_t q = first; q < count; ++q)
        particles.position[q] += dt * (particles.velocity[q] + particles.animatedVelocity[q]);
    if (particles.usesRotationalSpeed)
    {
        for (size_t q = first; q < count; ++q)
            particles.rotation[q] += dt * particles.angularVelocity[q];
        if (particles.uses3DRotation)
            for (size_t q = first; q < count; ++q)
            {
                particles.rotationX[q] += dt * particles.angularVelocityX[q];
                particles.rotationY[q] += dt * particles.angularVelocityY[q];
            }
    }
    particles.array_resize(count);
}

void ParticleSystem::KillParticle(ParticleSystemParticles& particles, size_t index, size_t& count)
{
    // Death sub-emitters fire over a window of 0.0001 s at the particle's last place: bursts at
    // time 0 and the rate's share of that window.
    dynamic_array<ParticleSystemSubEmitterData>& deaths = m_State->subEmitters[kParticleSystemSubTypeDeath];
    // Done before the removal, because RecordEmit reads the position and velocity of the dying
    // particle at this index.
    for (size_t k = 0; k < deaths.size(); ++k)
    {
        // A death starts with a new emission state, so no fraction carries over from one dead
        // particle to the next.
        ParticleSystemEmissionState fresh;
        RecordEmit(fresh, deaths[k], particles, kParticleSystemSubTypeDeath, (int)k, index, 0.0001f, 0.0001f, 1.0f);
    }
    particles.RemoveBySwapWithLast(index, count);
}

// ---- procedural mode -------------------------------------------------------------------------

void ParticleSystem::StartParticlesProcedural(float t, float dt, uint32_t continuous, uint32_t n)
{
    ParticleSystemState& state = *m_State;
    uint64_t total = 0;
    for (const ParticleSystemEmitReplay& replay : state.emitReplays)
        total += replay.particleCount;
    // The limit counts the particles of all records together: with a limit of 100 and 90 recorded,
    // a request for 20 is stored as 10.
    const uint64_t cap = (uint64_t)std::max(m_InitialModule->maxNumParticles, 0);
    const uint64_t newTotal = std::min(total + n, cap);
    if (newTotal <= total)
        return;
    ParticleSystemEmitReplay replay;
    replay.emissionTime = t;
    replay.age = 0.0f;
    replay.emitRemainder = state.emissionState.emitRemainder;
    replay.spacingTime = state.emissionState.emitSpacing * dt;
    replay.particleCount = (uint32_t)(newTotal - total);
    replay.continuousCount = continuous;
    // The state before the draws goes into the record, and then the live generators are moved past
    // them. The next emission therefore starts where it would have if these particles had been
    // created.
    replay.random = m_InitialModule->GetRandom();
    m_InitialModule->SkipStartDraws(replay.particleCount);
    replay.shapeRandom = m_ShapeModule.GetRandom();
    if (m_ShapeModule.GetEnabled())
        SkipDraws(m_ShapeModule.GetRandom(), (uint64_t)replay.particleCount * (uint64_t)m_ShapeModule.DrawsPerParticle());
    state.emitReplays.push_back(replay);
}

// Builds the particles anew from the records, each placed directly at its current age by a formula
// instead of by steps. Nothing carries over from the previous contents of the store.
void ParticleSystem::UpdateProcedural()
{
    const ParticleSystemReadOnlyState& readOnly = *m_ReadOnlyState;
    ParticleSystemState& state = *m_State;
    ParticleSystemParticles& particles = *m_Particles;
    uint64_t total = 0;
    for (const ParticleSystemEmitReplay& replay : state.emitReplays)
        total += replay.particleCount;
    particles.array_resize(0);
    particles.array_reserve((size_t)std::min<uint64_t>(total, (uint64_t)std::max(m_InitialModule->maxNumParticles, 0)));
    const Vector3f gravity = m_InitialModule->GetGravity(readOnly, state);
    const Matrix4x4f shapeMatrix = readOnly.moveWithTransform ? Matrix4x4f::identity : state.localToWorld;
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    for (size_t i = 0; i < state.emitReplays.size();)
    {
        const ParticleSystemEmitReplay& replay = state.emitReplays[i];
        const size_t first = particles.array_size();
        indices.clear();
        m_InitialModule->GenerateProcedural(readOnly, state, particles, replay, &indices);
        const size_t end = particles.array_size();
        if (end == first)
        {
            // Nothing of this step lives any more: the last replay takes its place.
            state.emitReplays[i] = state.emitReplays.back();
            state.emitReplays.pop_back();
            // The index stays, as the record moved into this slot has not been looked at. The
            // reference taken above must not be used after the swap.
            continue;
        }
        if (m_ShapeModule.GetEnabled())
        {
            // Each particle takes the shape draws it took when the step ran, dead ones between
            // skipped.
            Rand random = replay.shapeRandom;
            const uint64_t draws = (uint64_t)m_ShapeModule.DrawsPerParticle();
            uint32_t at = 0;
            for (size_t q = first; q < end; ++q)
            {
                // With live particles 1 and 4 and three draws each, it skips 3 values, uses 3,
                // then skips (4 - 2) * 3 = 6.
                SkipDraws(random, (uint64_t)(indices[q - first] - at) * draws);
                m_ShapeModule.Start(state, particles, shapeMatrix, q, q + 1, true, random);
                at = indices[q - first] + 1;
            }
        }
        const float u = replay.emissionTime / readOnly.lengthInSec;
        for (size_t q = first; q < end; ++q)
        {
            // The same seed offset as in StartVelocity, so a particle has the same start speed in
            // both modes.
            particles.velocity[q] *= m_InitialModule->startSpeed.Evaluate(u, FirstRandomFloat(particles.randomSeed[q] + kStartSpeedSeedOffset));
            // The particle's time since its own emission: its age share of its lifetime.
            const float e = particles.ageInPercent[q] * 0.01f / particles.invStartLifetime[q];
            // The position uses the start velocity plus half of gravity times the time squared, so
            // the velocity may take on gravity only on the next line. At 50 % of a lifetime of 4
            // s, e is 50 * 0.01 / 0.25 = 2.
            particles.position[q] += particles.velocity[q] * e + 0.5f * gravity * e * e;
            particles.velocity[q] += gravity * e;
        }
        ++i;
    }
    // These run once over the finished store and add what each module contributes up to the
    // particle's age.
    if (m_RotationModule->GetEnabled())
        m_RotationModule->UpdateProcedural(particles, m_InitialModule->randomizeRotationDirection);
    if (m_VelocityModule.GetEnabled())
        m_VelocityModule.UpdateProcedural(readOnly, state, particles);
    if (m_ForceModule->GetEnabled())
        m_ForceModule->UpdateProcedural(readOnly, state, particles);
}

// ---- sub-emitters ---------------------------------------------------------------------------

int ParticleSystem::SetupSubEmitters()
{
    ParticleSystemState& state = *m_State;
    int entries = 0;
    for (int type = 0; type < kParticleSystemSubTypeCount; ++type)
    {
        ParticleSystem* systems[SubModule::kSlotsPerType] = {nullptr, nullptr};
        const int count = m_SubModule.GetSubEmitterPtrsOfType(type, systems);
        dynamic_array<ParticleSystemSubEmitterData>& table = state.subEmitters[type];
        table.clear();
        table.reserve(count);
        for (int i = 0; i < count; ++i)
        {
            ParticleSystem& sub = *systems[i];
            ParticleSystemSubEmitterData data;
            data.emissionData = sub.m_EmissionModule.GetEmissionData();
            data.startLifetime = sub.m_InitialModule->startLifetime.GetScalar();
            data.system = &sub;
            // A copy of the generator, from which this parent's emissions draw; FinishSubEmitters
            // puts it back into the sub-system.
            data.random = sub.m_EmissionModule.GetRandom();
            if (type == kParticleSystemSubTypeBirth)
            {
                data.startDelay = StartDelayAtZero(*sub.m_ReadOnlyState);
                // A looping sub-system has no end for a birth emission, which the largest float
                // stands for.
                data.duration = sub.m_ReadOnlyState->looping ? std::numeric_limits<float>::max() : sub.m_ReadOnlyState->lengthInSec;
            }
            // A sub-system stops emitting by itself and cannot be rebuilt from its own records, as
            // its particles come from its parents.
            sub.m_State->stopEmitting = true;
            sub.m_State->invalidateProcedural = true;
            sub.m_State->isSubEmitter = true;
            table.push_back(data);
            ++entries;
        }
    }
    return entries;
}

void ParticleSystem::PrepareSubEmitters(float dt, bool fixedTimeStep)
{
    // The commands of the last update are dropped even when the module is off.
    m_State->ClearSubEmitterCommandBuffer();
    if (!m_SubModule.GetEnabled())
        return;
    const int entries = SetupSubEmitters();
    if (m_State->threaded && entries > 0)
    {
        // Estimates how many commands the job may record, capped at 1024. The memory is reserved
        // here, and RecordEmit stops at this capacity.
        const uint64_t bound = (uint64_t)entries * CalculateMaximumSubEmitterEmitCount(dt, fixedTimeStep);
        m_State->subEmitterCommandCapacity = (size_t)std::min<uint64_t>(1024, bound);
        m_State->subEmitterCommands.reserve(m_State->subEmitterCommandCapacity);
    }
}

// Estimates the emissions one sub-emitter entry can cause in this frame, given that each live
// particle may cause one per step.
uint32_t ParticleSystem::CalculateMaximumSubEmitterEmitCount(float dt, bool fixedTimeStep)
{
    const ParticleSystemReadOnlyState& readOnly = *m_ReadOnlyState;
    const float step = GetTimeStep(dt, fixedTimeStep) * readOnly.speed;
    if (step < 0.0001f)
        return 0;
    uint64_t n = m_Particles->array_size();
    // A step longer than the frame can complete at most once, so the present count is enough, plus
    // a small reserve.
    if (step > dt)
        return (uint32_t)std::min<uint64_t>(n + 5, UINT32_MAX);
    // The emission replayed over the frame with a scratch state: the count grows by each step's
    // emission and every step's count adds up. The generator is put back afterwards.
    const Rand savedRandom = m_EmissionModule.GetRandom();
    ParticleSystemEmissionState scratch;
    uint64_t sum = 0;
    float t = m_State->t;
    // With 10 particles, one new per step and two steps, n goes 11, 12 and sum 11, 23; the result
    // is 12 + 23 + 5 = 40.
    for (float remaining = dt; remaining >= step; remaining -= step)
    {
        float next = t + step;
        float thisDt = step;
        if (readOnly.looping)
            next = std::fmod(next, readOnly.lengthInSec);
        else if (next > readOnly.lengthInSec)
        {
            next = readOnly.lengthInSec;
            thisDt = next - t;
        }
        uint32_t continuous = 0;
        n += EmitFromModules(scratch, continuous, t, next, thisDt);
        sum += n;
        t = next;
    }
    m_EmissionModule.GetRandom() = savedRandom;
    return (uint32_t)std::min<uint64_t>(n + sum + 5, UINT32_MAX);
}

// Works out what a sub-emitter emits for one parent particle between t - dt and t, and passes it
// on as a command. The parent's emission state and the copied generator are advanced whether or
// not anything comes out.
void ParticleSystem::RecordEmit(ParticleSystemEmissionState& emission, ParticleSystemSubEmitterData& subEmitter,
                                const ParticleSystemParticles& particles, int subType, int subIndex, size_t particleIndex,
                                float t, float dt, float length)
{
    Vector3f position, velocity;
    CalculatePositionAndVelocity(position, velocity, *m_ReadOnlyState, *m_State, particles, particleIndex);
    const float fromT = std::max(t - dt, 0.0f);
    uint32_t total = 0, continuous = 0;
    // Tells FinishSubEmitters that this copy of the generator has been used and has to be written
    // back.
    subEmitter.drawn = true;
    EmissionModule::Emit(emission, total, continuous, subEmitter.random, subEmitter.emissionData, velocity, fromT, t, dt,
                         length);
    if (total == 0)
        return;
    SubEmitterEmitCommand command;
    // Copied after the emission, so that the new particles are spaced by the updated remainder.
    command.emissionState = emission;
    command.position = position;
    command.velocity = velocity;
    command.subEmitterType = subType;
    command.subEmitterIndex = subIndex;
    command.particleCount = (int32_t)total;
    command.continuousCount = (int32_t)continuous;
    command.dt = dt;
    command.time = t;
    command.age = 0.0f;
    ParticleSystemState& state = *m_State;
    // In a job the command waits for Update2. One that no longer fits the capacity is dropped,
    // which keeps the array from growing in the job.
    if (state.threaded)
    {
        if (state.subEmitterCommands.size() < state.subEmitterCommandCapacity)
            state.subEmitterCommands.push_back(command);
        return;
    }
    // Outside a job the sub-system can be written directly; its staging store receives the
    // particles and merges them later.
    subEmitter.system->EmitFromCommand(command, true);
}

// Creates the particles of one command in this sub-system, with the parent particle's place and
// direction of travel as the emitter. Playback writes to the main store; a parent updating without
// jobs uses staging.
void ParticleSystem::EmitFromCommand(const SubEmitterEmitCommand& command, bool intoStaging)
{
    if (command.particleCount < 1)
        return;
    const ParticleSystemReadOnlyState& readOnly = *m_ReadOnlyState;
    ParticleSystemState& state = *m_State;
    Vector3f velocity = command.velocity;
    const float speed = Magnitude(velocity);
    const Vector3f direction = speed > 0.00001f ? velocity / speed : Vector3f::zero;
    // Blends the up vector away from the direction of travel: along z the alignment is 1 and up is
    // y, along x it is 0 and up is z. The two therefore do not become parallel.
    const float alignment = std::fabs(Dot(direction, Vector3f(0.0f, 0.0f, 1.0f)));
    const Vector3f up = (1.0f - alignment) * Vector3f(0.0f, 0.0f, 1.0f) + alignment * Vector3f(0.0f, 1.0f, 0.0f);
    Matrix3x3f rotation;
    // A parent at rest has a zero direction, from which no rotation can be made; the emitter then
    // stays unrotated.
    if (!LookRotationToMatrix(direction, up, &rotation))
        rotation = Matrix3x3f::identity;
    Matrix4x4f emitterMatrix(rotation);
    emitterMatrix.SetPosition(command.position);
    // The command is in world space, so a system simulated in local space needs both matrix and
    // velocity converted.
    if (readOnly.moveWithTransform)
    {
        emitterMatrix = Matrix4x4f(state.worldToLocal) * emitterMatrix;
        velocity = state.worldToLocal.MultiplyVector3(velocity);
    }
    float time = command.time;
    // A command's time may lie beyond one duration, while the curves are read within a single
    // loop.
    if (readOnly.looping)
        time = std::fmod(time, readOnly.lengthInSec);
    ParticleSystemParticles& particles = intoStaging ? m_StagingParticles : *m_Particles;
    const bool wasEmpty = particles.array_size() == 0;
    // An empty store may lack the optional arrays the modules need. Staging is prepared by
    // AllocateParticleArrays together with the main store.
    if (particles.array_size() == 0 && !intoStaging)
        AllocateParticleArrays();
    if (!intoStaging)
        ApplyCollisionEventsSwitch();
    const size_t first = AddNewParticles(particles, (size_t)command.particleCount);
    // Played back on the main thread after the jobs, where a mesh shape's mesh may not be held.
    const bool meshHeld = m_ShapeModule.HoldsMeshData();
    if (m_ShapeModule.GetEnabled())
        m_ShapeModule.AcquireMeshData(state.worldToLocal);
    StartModules(particles, command.emissionState, velocity, emitterMatrix, first, command.dt, time,
                 (uint32_t)command.continuousCount, 0.0f);
    // Gives the mesh data up only if it was taken here; otherwise the running update still needs
    // it.
    if (!meshHeld)
        m_ShapeModule.ReleaseMeshData();
    // A sub-system without particles may have left the list, so the first ones have to bring it
    // back.
    if (wasEmpty)
        KeepUpdating();
    // Catch up with the time since recording in whole fixed steps; the rest is dropped.
    const float fixedDt = FixedDeltaTime();
    // A fixed step of about 0 would keep the loop below from ending.
    if (fixedDt > 0.0001f)
        for (float age = command.age; age >= fixedDt; age -= fixedDt)
            UpdateModulesIncremental(particles, first, fixedDt);
}

ParticleSystem* ParticleSystem::LiveSubEmitter(int type, size_t index) const
{
    const dynamic_array<ParticleSystemSubEmitterData>& table = m_State->subEmitters[type];
    // The index comes from a recorded command or a table walk, so it is checked before the table
    // is read.
    if (index >= table.size())
        return nullptr;
    // The slots are resolved again and compared by identity: once a sub-system is deleted since
    // Update0 the live ones close up, and an index of the table would name the next one.
    ParticleSystem* systems[SubModule::kSlotsPerType] = {nullptr, nullptr};
    const int count = m_SubModule.GetSubEmitterPtrsOfType(type, systems);
    for (int i = 0; i < count; ++i)
        if (systems[i] == table[index].system)
            return systems[i];
    return nullptr;
}

void ParticleSystem::PlaybackSubEmitterCommandBuffer()
{
    ParticleSystemState& state = *m_State;
    for (const SubEmitterEmitCommand& command : state.subEmitterCommands)
    {
        // Type and lower bound are checked here, the upper bound in LiveSubEmitter, before either
        // is used as an index.
        if (command.subEmitterType < 0 || command.subEmitterType >= kParticleSystemSubTypeCount || command.subEmitterIndex < 0)
            continue;
        if (ParticleSystem* system = LiveSubEmitter(command.subEmitterType, (size_t)command.subEmitterIndex))
            system->EmitFromCommand(command, false);
    }
    // Emptied after playback, so that a second call does not emit the same particles again.
    state.subEmitterCommands.clear();
}

// The sub-systems' generators take the draws this update made from their copies, parent by
// parent in the order Update2 runs: the result does not hang on which job ran first.
void ParticleSystem::FinishSubEmitters()
{
    ParticleSystemState& state = *m_State;
    if (!state.subEmitterCommands.empty())
        PlaybackSubEmitterCommandBuffer();
    // A sub-system deleted since Update0 is no longer in the slots.
    for (int type = 0; type < kParticleSystemSubTypeCount; ++type)
    {
        const dynamic_array<ParticleSystemSubEmitterData>& table = state.subEmitters[type];
        // Only copies that were drawn from are written back. An unused copy is older, and would
        // undo the draws another parent of the same sub-system has already put back.
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].drawn)
                if (ParticleSystem* system = LiveSubEmitter(type, i))
                    system->m_EmissionModule.GetRandom() = table[i].random;
    }
    state.ClearSubEmitterCommandBuffer();
}

// The main-thread phase after the job: it plays back sub-emitter commands, gives up what Update0
// acquired and passes the bounds to the renderer.
void ParticleSystem::Update2(bool)
{
    FinishSubEmitters();
    m_ShapeModule.ReleaseMeshData();
    CollisionModule::FreeCache(*m_State);
    if (m_ExternalForcesModule->GetEnabled())
        ExternalForcesModule::FreeCache(*m_State);
    // Comes after the playback, so that staged particles are in the store when the update ends.
    AddStagingBuffer();
    UpdateRendererBounds();
    // The job can only ask for the transform message, which is sent here on the main thread. The
    // flag is cleared first, so that a handler leading back here does not send it twice.
    if (m_State->transformChangeRequested)
    {
        m_State->transformChangeRequested = false;
        if (GetGameObjectPtr() != nullptr)
            if (Transform* transform = QueryComponent<Transform>())
                transform->SendTransformChanged(8);
    }
}

void ParticleSystem::UpdateRendererBounds()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    if (ParticleSystemRenderer* renderer = QueryComponent<ParticleSystemRenderer>())
        renderer->Update(ParticleSystemRenderer::CalculateLocalBounds(*this));
}

// Moves staged particles to the end of the main store. The store is enlarged first, as the merge
// writes into room that must exist; staging is emptied so that nothing is added twice.
void ParticleSystem::AddStagingBuffer()
{
    const size_t n = m_StagingParticles.array_size();
    if (n == 0)
        return;
    const size_t start = m_Particles->array_size();
    m_Particles->array_resize(start + n);
    m_Particles->array_merge_preallocated(m_StagingParticles, start, m_Particles->usesAxisOfRotation,
                                          m_Particles->numEmitAccumulators > 0);
    m_StagingParticles.array_resize(0);
}

// Switches on the optional arrays that the enabled modules need, in both stores alike, because
// staged particles are later merged into the main one.
void ParticleSystem::AllocateParticleArrays()
{
    ParticleSystemParticles* stores[2] = {m_Particles, &m_StagingParticles};
    for (ParticleSystemParticles* store : stores)
    {
        if (m_Renderer.present && m_Renderer.renderMode == kParticleRenderModeMesh)
            store->SetUsesAxisOfRotation();
        if (m_InitialModule->GetEnabled() && m_InitialModule->rotation3D)
            store->SetUses3DRotation();
        if (m_RotationModule->GetEnabled() || m_RotationBySpeedModule->GetEnabled())
        {
            if ((m_RotationModule->GetEnabled() && m_RotationModule->separateAxes) ||
                (m_RotationBySpeedModule->GetEnabled() && m_RotationBySpeedModule->separateAxes))
                store->SetUses3DRotation();
            store->SetUsesRotationalSpeed();
        }
        // A curve over the lifetime needs the emitter's velocity at birth again and again, so it
        // is stored per particle. Constant values are applied once in StartVelocity and need no
        // array.
        const short curveState = m_InheritVelocityModule->curve.GetMode();
        if (m_InheritVelocityModule->GetEnabled() && m_InheritVelocityModule->mode == kInheritVelocityInitial &&
            (curveState == kMMCCurve || curveState == kMMCTwoCurves))
            store->SetUsesInitialVelocity();
        // One emit remainder per birth sub-emitter.
        const int births = (int)m_State->subEmitters[kParticleSystemSubTypeBirth].size();
        // The array grows when there are more birth sub-emitters than before and is limited to the
        // number of accumulators a store can have.
        if (m_SubModule.GetEnabled() && births > store->numEmitAccumulators)
            store->SetUsesEmitAccumulator(std::min(births, (int)ParticleSystemParticles::kMaxEmitAccumulators));
    }
}

Transform* ParticleSystem::GetReferenceTransform()
{
    // A shape on a renderer emits from that renderer's surface where the renderer stands: its
    // transform (a skinned one's root bone) is the frame the particles are simulated in.
    if (m_ShapeModule.GetEnabled())
    {
        if (m_ShapeModule.type == kShapeMeshRenderer)
        {
            if (MeshRenderer* renderer = m_ShapeModule.meshRenderer.Resolve())
                if (renderer->GetGameObjectPtr() != nullptr)
                    if (Transform* transform = renderer->QueryComponent<Transform>())
                        return transform;
        }
        else if (m_ShapeModule.type == kShapeSkinnedMeshRenderer)
        {
            if (SkinnedMeshRenderer* renderer = m_ShapeModule.skinnedMeshRenderer.Resolve())
                if (renderer->GetGameObjectPtr() != nullptr)
                    return &renderer->GetActualRootBone();
        }
    }
    // Also the fallback when the shape's renderer is missing or has no game object.
    return QueryComponent<Transform>();
}

void ParticleSystem::UpdateLocalToWorldMatrixAndScales()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    Transform* transform = GetReferenceTransform();
    if (transform == nullptr)
        return;
    ParticleSystemState& state = *m_State;
    // The modes differ in where scale goes. Mode 0 has the whole hierarchy's scale in the matrix,
    // mode 1 only the transform's own, and the others keep it out of the matrix and hand it to the
    // emitter shape.
    switch (m_ReadOnlyState->scalingMode)
    {
    case 0:
        state.particleScale = transform->GetWorldScaleLossy();
        state.emitterScale = Vector3f(1, 1, 1);
        state.localToWorld = transform->GetLocalToWorldMatrix();
        break;
    case 1:
    {
        const Vector3f scale = transform->GetLocalScale();
        state.particleScale = scale;
        state.emitterScale = Vector3f(1, 1, 1);
        state.localToWorld = transform->GetLocalToWorldMatrixNoScale();
        // Takes the matrix without scale and puts the local scale back on its axes, so the scale
        // of parents has no effect.
        state.localToWorld.SetAxisX(state.localToWorld.GetAxisX() * scale.x);
        state.localToWorld.SetAxisY(state.localToWorld.GetAxisY() * scale.y);
        state.localToWorld.SetAxisZ(state.localToWorld.GetAxisZ() * scale.z);
        break;
    }
    default:
        state.particleScale = Vector3f(1, 1, 1);
        state.emitterScale = transform->GetWorldScaleLossy();
        state.localToWorld = transform->GetLocalToWorldMatrixNoScale();
        break;
    }
    // Both matrices must change together, as the modules convert in both directions.
    state.worldToLocal = state.localToWorld;
    state.worldToLocal.Invert_General3D();
}

// A system moved under another chain of systems takes the chain's "playOnAwake" (only the moved
// transform reports the parent change as its own; those below it inherit it). A culled system
// keeps bounds that follow its transform for visibility, without its simulation frame changing.
void ParticleSystem::TransformChanged(int mask)
{
    if ((mask & Transform::kParentChanged) != 0 && (mask & Transform::kInheritedChange) == 0)
    {
        ParticleSystem* root = GetRootSystem();
        root->SetPlayOnAwakeDirectChildren(root->GetReadOnlyState().playOnAwake);
    }
    ParticleSystemState& state = *m_State;
    // A system that is not culled gets its matrices from Update0, so there is nothing more to do.
    if (!state.culled)
        return;
    const Matrix4x4f localToWorld = state.localToWorld, worldToLocal = state.worldToLocal;
    const Vector3f emitterScale = state.emitterScale, particleScale = state.particleScale;
    UpdateLocalToWorldMatrixAndScales();
    SnapshotRenderer();
    UpdateBounds();
    UpdateRendererBounds();
    state.localToWorld = localToWorld;
    state.worldToLocal = worldToLocal;
    state.emitterScale = emitterScale;
    state.particleScale = particleScale;
}

// Copies what the simulation needs from the renderer, so that the job does not touch another
// component.
void ParticleSystem::SnapshotRenderer()
{
    const ParticleSystemRenderer* renderer = GetGameObjectPtr() != nullptr ? QueryComponent<ParticleSystemRenderer>() : nullptr;
    // Reset first: without a renderer, present must not keep an earlier value.
    m_Renderer = RendererSnapshot();
    if (renderer == nullptr)
        return;
    m_Renderer.present = true;
    m_Renderer.renderMode = renderer->GetRenderMode();
    m_Renderer.velocityScale = renderer->GetData().velocityScale;
    m_Renderer.lengthScale = renderer->GetData().lengthScale;
    m_Renderer.meshExtent = renderer->GetCachedMeshMaxExtent();
    m_Renderer.pivot = renderer->GetData().pivot;
}

// Computes the box the renderer is culled by. Procedural systems get a fixed box covering the
// longest lifetime, which stays valid while no particles are simulated; others get the box around
// their current particles.
void ParticleSystem::UpdateBounds()
{
    const ParticleSystemParticles& particles = *m_Particles;
    const size_t count = particles.array_size();
    MinMaxAABB box(Vector3f::zero, Vector3f::zero);
    // CheckSupportsProcedural from the renderer settings the main thread saw (this runs in the job).
    const bool stretched = m_Renderer.present && m_Renderer.renderMode == kParticleRenderModeStretch;
    if (!stretched && m_State->supportsProcedural && !m_State->invalidateProcedural)
    {
        // Where any particle can be within the longest lifetime: along +z at the start speeds,
        // fallen by gravity, pushed by the force.
        const float lifetime = m_InitialModule->startLifetime.FindMinMax().y;
        // Speed times lifetime gives the farthest travel along the emission direction, for the
        // lowest and the highest speed.
        const Vector2f speeds = m_InitialModule->startSpeed.FindMinMax() * lifetime;
        box.Encapsulate(Vector3f(0.0f, 0.0f, speeds.x));
        box.Encapsulate(Vector3f(0.0f, 0.0f, speeds.y));
        if (m_ShapeModule.GetEnabled())
            m_ShapeModule.CalculateProceduralBounds(box, m_State->emitterScale, speeds);
        const Vector3f fall = 0.5f * m_InitialModule->GetGravity(*m_ReadOnlyState, *m_State) * lifetime * lifetime;
        Vector3f low = box.GetMin(), high = box.GetMax();
        // Fall extends the box on one side only: gravity of -9.81 over 2 s gives -19.62, which
        // lowers the bottom and leaves the top alone.
        for (int axis = 0; axis < 3; ++axis)
            (fall[axis] > 0.0f ? high[axis] : low[axis]) += fall[axis];
        if (m_ForceModule->GetEnabled())
        {
            MinMaxAABB force;
            m_ForceModule->CalculateProceduralBounds(force, m_State->worldToLocal, lifetime);
            low += force.GetMin();
            high += force.GetMax();
        }
        if (m_VelocityModule.GetEnabled())
        {
            MinMaxAABB velocity;
            m_VelocityModule.CalculateProceduralBounds(velocity, m_State->worldToLocal, lifetime);
            low += velocity.GetMin();
            high += velocity.GetMax();
        }
        box = MinMaxAABB(low, high);
    }
    else if (count > 0)
    {
        // Starts from the first particle instead of the origin, so that a cloud far from zero does
        // not get a box reaching back to it.
        box = MinMaxAABB(particles.position[0], particles.position[0]);
        for (size_t q = 1; q < count; ++q)
            box.Encapsulate(particles.position[q]);
        if (m_Renderer.present && m_Renderer.renderMode == kParticleRenderModeStretch)
        {
            for (size_t q = 0; q < count; ++q)
            {
                const Vector3f v = particles.velocity[q] + particles.animatedVelocity[q];
                const float speedSq = SqrMagnitude(v);
                // Adds the far end of the stretched particle. At speed 4, velocity scale 0.5,
                // length scale 2 and size 1, the tail is 4 * (0.5 + 2 / 4) = 4 long. Particles
                // nearly at rest are left out, as the speed is a divisor.
                if (speedSq > 0.00001f)
                    box.Encapsulate(particles.position[q] -
                                    v * (m_Renderer.velocityScale + m_Renderer.lengthScale * particles.size[q] / std::sqrt(speedSq)));
            }
        }
    }
    float largest = m_InitialModule->startSize.FindMinMax().y * 0.71f;
    if (m_SizeModule->GetEnabled())
        largest *= m_SizeModule->curve.FindMinMax().y;
    if (m_SizeBySpeedModule->GetEnabled())
        largest *= m_SizeBySpeedModule->curve.FindMinMax().y;
    // maxSize remembers the largest size scripts have set, which the start size curve knows
    // nothing about.
    float margin = std::max(largest, m_State->maxSize);
    if (m_Renderer.present)
    {
        if (m_Renderer.renderMode == kParticleRenderModeMesh && m_Renderer.meshExtent != 0.0f)
            margin *= m_Renderer.meshExtent;
        const Vector3f pivot = m_Renderer.pivot;
        // A pivot shifts the drawn particle away from its position, so the largest component
        // widens the box on all sides.
        margin += std::max(std::fabs(pivot.x), std::max(std::fabs(pivot.y), std::fabs(pivot.z)));
    }
    const Vector3f grow(margin, margin, margin);
    m_State->bounds = MinMaxAABB(box.GetMin() - grow, box.GetMax() + grow);
}

// ---- emission -------------------------------------------------------------------------------

uint32_t ParticleSystem::EmitFromModules(ParticleSystemEmissionState& emission, uint32_t& continuous, float t0,
                                         float t1, float dt)
{
    continuous = 0;
    if (!m_EmissionModule.GetEnabled())
        return 0;
    uint32_t total = 0;
    EmissionModule::Emit(emission, total, continuous, m_EmissionModule.GetRandom(), m_EmissionModule.GetEmissionData(),
                         m_State->emitterVelocity, t0, t1, dt, m_ReadOnlyState->lengthInSec);
    return total;
}

// Makes room for up to n particles within the limit and returns the index of the first new one.
// With a limit of 100 and 90 present, a request for 20 yields 100 particles and index 90.
size_t ParticleSystem::AddNewParticles(ParticleSystemParticles& particles, size_t n) const
{
    const size_t oldCount = particles.array_size();
    const size_t cap = (size_t)std::max(m_InitialModule->maxNumParticles, 0);
    const size_t newCount = std::min(cap, oldCount + n);
    // Reserves in blocks of 64, so 65 particles reserve 128 and steady emission does not
    // reallocate for each particle.
    particles.array_reserve((newCount + 63) / 64 * 64);
    particles.array_resize(newCount);
    // If the limit was lowered below the present count, the store has just been cut. The new count
    // is then returned, so the callers' loops from that index on find nothing to start.
    return std::min(newCount, oldCount);
}

void ParticleSystem::StartParticles(ParticleSystemParticles& particles, float t, float dt, uint32_t continuous,
                                    uint32_t n, float frameOffset)
{
    if (n == 0)
        return;
    const size_t first = AddNewParticles(particles, n);
    // Particles in local space start from the origin of the system; in world space the matrix
    // places them.
    const Matrix4x4f emitterMatrix = m_ReadOnlyState->moveWithTransform ? Matrix4x4f::identity : m_State->localToWorld;
    StartModules(particles, m_State->emissionState, m_State->emitterVelocity, emitterMatrix, first, dt, t, continuous,
                 frameOffset);
}

// Initialises the particles from first on and gives each the part of the step it has already
// lived, so that a steady stream does not come out in clumps.
void ParticleSystem::StartModules(ParticleSystemParticles& particles, const ParticleSystemEmissionState& emission,
                                  const Vector3f& emitterVelocity, const Matrix4x4f& emitterMatrix, size_t first,
                                  float dt, float t, uint32_t continuous, float frameOffset)
{
    m_InitialModule->Start(*m_ReadOnlyState, *m_State, particles, emitterMatrix, first, t);
    if (m_ShapeModule.GetEnabled())
        m_ShapeModule.Start(*m_ReadOnlyState, *m_State, particles, emitterMatrix, first, dt, true);
    // The shape has set the direction by now, and this scales it by the start speed; the order
    // cannot be swapped.
    StartVelocity(particles, first, emitterVelocity, t, true);
    size_t count = particles.array_size();
    for (size_t q = first; q < count;)
    {
        const size_t k = q - first;
        // The first particles are the continuous ones, spread over the step: with a remainder of
        // 0.5 and a spacing of 0.25 they get 0.125, 0.375 and so on. Burst particles follow with
        // 0.
        const float f = k < continuous ? std::clamp(((float)k + emission.emitRemainder) * emission.emitSpacing, 0.0f, 1.0f) : 0.0f;
        const float ageDt = f * dt;
        // The pre-simulation modules for this particle alone: SimulateParticles is not run here,
        // so its range is [q, q + 1) of the current count.
        {
            const bool rotationalSpeed = m_RotationModule->GetEnabled() || m_RotationBySpeedModule->GetEnabled();
            const float direction = m_InitialModule->randomizeRotationDirection;
            m_InitialModule->Update(*m_ReadOnlyState, *m_State, particles, q, q + 1, ageDt, rotationalSpeed);
            if (m_RotationModule->GetEnabled())
                m_RotationModule->Update(particles, direction, q, q + 1);
            if (m_VelocityModule.GetEnabled())
                m_VelocityModule.Update(*m_ReadOnlyState, *m_State, particles, q, q + 1);
            if (m_InheritVelocityModule->GetEnabled())
                m_InheritVelocityModule->Update(*m_ReadOnlyState, *m_State, particles, q, q + 1);
            if (m_ForceModule->GetEnabled())
                m_ForceModule->Update(*m_ReadOnlyState, *m_State, particles, q, q + 1, ageDt);
            if (m_ExternalForcesModule->GetEnabled())
                m_ExternalForcesModule->Update(*m_ReadOnlyState, *m_State, particles, q, q + 1, ageDt);
            if (m_ClampVelocityModule->GetEnabled())
                m_ClampVelocityModule->Update(*m_ReadOnlyState, *m_State, particles, q, q + 1, ageDt);
            if (m_RotationBySpeedModule->GetEnabled())
                m_RotationBySpeedModule->Update(particles, direction, q, q + 1);
        }
        // Moves the particle back along the emitter's path to where the emitter was when it was
        // born, counting the steps still to come.
        particles.position[q] -= (f + frameOffset) * dt * emitterVelocity;
        particles.ageInPercent[q] += ageDt * 100.0f * particles.invStartLifetime[q];
        // A lifetime shorter than the share already lived ends the particle at once. The last
        // particle takes its place, so q stays.
        if (particles.ageInPercent[q] > 100.0f && count > 0)
        {
            KillParticle(particles, q, count);
            continue;
        }
        particles.position[q] += ageDt * (particles.velocity[q] + particles.animatedVelocity[q]);
        if (particles.usesRotationalSpeed)
        {
            particles.rotation[q] += ageDt * particles.angularVelocity[q];
            if (particles.uses3DRotation)
            {
                particles.rotationX[q] += ageDt * particles.angularVelocityX[q];
                particles.rotationY[q] += ageDt * particles.angularVelocityY[q];
            }
        }
        // Birth sub-emitters over the share of the step the new particle has lived; a burst
        // particle has lived none of it, and still takes its draws.
        if (m_SubModule.GetEnabled())
            m_SubModule.Update(*this, *m_ReadOnlyState, *m_State, particles, q, q + 1, ageDt);
        ++q;
    }
    particles.array_resize(count);
}

void ParticleSystem::StartVelocity(ParticleSystemParticles& particles, size_t first, const Vector3f& emitterVelocity,
                                   float t, bool applyStartSpeed)
{
    // Start curves are read at the system's time as a share of its duration.
    const float u = t / m_ReadOnlyState->lengthInSec;
    const size_t count = particles.array_size();
    if (applyStartSpeed)
        for (size_t q = first; q < count; ++q)
            particles.velocity[q] *= m_InitialModule->startSpeed.Evaluate(u, FirstRandomFloat(particles.randomSeed[q] + kStartSpeedSeedOffset));
    const short curveState = m_InheritVelocityModule->curve.GetMode();
    // The constant form of inheriting the emitter's velocity is added once, at birth. In local
    // space the particles follow the transform anyway.
    if (!m_ReadOnlyState->moveWithTransform && m_InheritVelocityModule->GetEnabled() &&
        m_InheritVelocityModule->mode == kInheritVelocityInitial && (curveState == kMMCScalar || curveState == kMMCTwoConstants))
        for (size_t q = first; q < count; ++q)
            particles.velocity[q] +=
                m_InheritVelocityModule->curve.Evaluate(u, FirstRandomFloat(particles.randomSeed[q] + kInheritVelocitySeedOffset)) *
                emitterVelocity;
}

// Emits on request outside the frame's update, like a burst: with a step of 0 the new particles
// have age 0 and no offset.
void ParticleSystem::Emit(int count)
{
    if (count < 1)
        return;
    KeepUpdating();
    SnapshotRenderer();
    if (m_Particles->array_size() == 0)
        AllocateParticleArrays();
    ParticleSystemState& state = *m_State;
    // The matrices are brought up to date for this emission only and put back afterwards. Update0
    // takes the old position from them, and would otherwise miss the movement up to this call.
    const Matrix4x4f savedLocalToWorld = state.localToWorld, savedWorldToLocal = state.worldToLocal;
    const Vector3f savedEmitterScale = state.emitterScale, savedParticleScale = state.particleScale;
    UpdateLocalToWorldMatrixAndScales();
    // Outside the frame's update the mesh of a mesh shape is not held: held for this emission.
    const bool meshHeld = m_ShapeModule.HoldsMeshData();
    if (m_ShapeModule.GetEnabled())
        m_ShapeModule.AcquireMeshData(state.worldToLocal);
    StartParticles(*m_Particles, state.t, 0.0f, 0, (uint32_t)count, 0.0f);
    if (!meshHeld)
        m_ShapeModule.ReleaseMeshData();
    state.localToWorld = savedLocalToWorld;
    state.worldToLocal = savedWorldToLocal;
    state.emitterScale = savedEmitterScale;
    state.particleScale = savedParticleScale;
}

namespace
{
// The record as the store will keep it: no more left than its start lifetime.
void CapRecordLifetime(ParticleSystemParticle& record, float& maxSize)
{
    record.lifetime = std::min(record.lifetime, record.startLifetime);
    // UpdateBounds widens the box by this size.
    maxSize = std::max(maxSize, record.size);
}

void SwitchChannelsFor(ParticleSystemParticles& particles, const ParticleSystemParticle& record)
{
    // The optional arrays must exist before the record is added, or its rotation would have
    // nowhere to go. Nothing is switched off here, as other particles may use the arrays.
    if (record.angularVelocity != Vector3f::zero)
        particles.SetUsesRotationalSpeed();
    if (record.rotation.x != 0.0f || record.rotation.y != 0.0f || record.angularVelocity.x != 0.0f ||
        record.angularVelocity.y != 0.0f)
        particles.SetUses3DRotation();
}
}

void ParticleSystem::EmitParticleExternal(ParticleSystemParticle record)
{
    // A particle from outside is in no emission record, so the system can no longer be rebuilt
    // procedurally.
    m_State->invalidateProcedural = true;
    CapRecordLifetime(record, m_State->maxSize);
    // Written as a negation so that a lifetime that is not a number is refused too.
    if (!(record.lifetime > 0.0f))
        return;
    KeepUpdating();
    SwitchChannelsFor(*m_Particles, record);
    m_Particles->AddParticles(&record, 1, m_State->emitterVelocity);
    // No simulation step will refresh the bounds of a system that is not playing.
    if (!m_State->playing)
        UpdateBounds();
}

void ParticleSystem::EmitParticlesExternal(const ParticleSystemEmitParams& params, int count)
{
    // A negative count is no request at all; a count of 0 still wakes the system and switches
    // its channels like any other call.
    if (count < 0)
        return;
    ParticleSystemState& state = *m_State;
    state.invalidateProcedural = true;
    KeepUpdating();
    SwitchChannelsFor(*m_Particles, params.particle);
    TempArray<ParticleSystemParticle> records((size_t)count);
    for (int i = 0; i < count; ++i)
        records.data[i] = params.particle;
    const Matrix4x4f matrix = m_ReadOnlyState->moveWithTransform ? Matrix4x4f::identity : state.localToWorld;
    m_InitialModule->StartExternal(*m_Particles, params, matrix, records.data, (size_t)count);
    for (int i = 0; i < count; ++i)
        CapRecordLifetime(records.data[i], state.maxSize);
    // Noted before the records are added: the shape and the start velocity below work on the new
    // particles alone.
    const size_t first = m_Particles->array_size();
    m_Particles->AddParticles(records.data, (size_t)count, state.emitterVelocity);
    // Without a position the particles leave from the shape, which turns them its way.
    if (!params.positionSet && m_ShapeModule.GetEnabled())
    {
        const bool meshHeld = m_ShapeModule.HoldsMeshData();
        m_ShapeModule.AcquireMeshData(state.worldToLocal);
        m_ShapeModule.Start(*m_ReadOnlyState, state, *m_Particles, matrix, first, 0.0f, !params.axisOfRotationSet);
        if (!meshHeld)
            m_ShapeModule.ReleaseMeshData();
    }
    // A velocity given by the caller is final; otherwise the start speed is applied to the
    // direction.
    StartVelocity(*m_Particles, first, state.emitterVelocity, state.t, !params.velocitySet);
    if (!state.playing)
        UpdateBounds();
}

// Copies at most count particles and returns how many were written; the rest of the caller's array
// is left untouched.
size_t ParticleSystem::GetParticlesExternal(ParticleSystemParticle* records, size_t count)
{
    AllocateAllStructuresOfArrays();
    const size_t n = std::min(count, m_Particles->array_size());
    m_Particles->CopyToArrayAOS(records, n);
    return n;
}

void ParticleSystem::SetParticlesExternal(const ParticleSystemParticle* records, size_t count)
{
    ParticleSystemState& state = *m_State;
    state.invalidateProcedural = true;
    const bool wasEmpty = m_Particles->array_size() == 0;
    // The optional arrays are switched on before the resize and the copy, so that the fields of
    // the records have a place.
    AllocateAllStructuresOfArrays();
    m_Particles->array_resize(count);
    m_Particles->CopyFromArrayAOS(records, count);
    ParticleSystemParticles& particles = *m_Particles;
    for (size_t q = 0; q < count; ++q)
    {
        // The store keeps the age, so a remaining lifetime beyond the start lifetime reads as 0 %.
        state.maxSize = std::max(state.maxSize, particles.size[q]);
        particles.ageInPercent[q] = std::max(particles.ageInPercent[q], 0.0f);
    }
    size_t n = count;
    // Dead records are removed through KillParticle, so death sub-emitters fire for them as in a
    // normal step.
    for (size_t q = 0; q < n;)
    {
        if (particles.ageInPercent[q] > 100.0f)
            KillParticle(particles, q, n);
        else
            ++q;
    }
    particles.array_resize(n);
    if (wasEmpty || !state.playing)
        UpdateBounds();
}

void ParticleSystem::SetPlayOnAwakeDirectChildren(bool value)
{
    m_ReadOnlyState->playOnAwake = value;
    if (GetGameObjectPtr() == nullptr)
        return;
    Transform* transform = QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    // The value travels down through children that have a system. A child without one ends that
    // branch, even if there are systems further below.
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform& child = transform->GetChild(i);
        if (ParticleSystem* system = child.GetGameObject().QueryComponent<ParticleSystem>())
            system->SetPlayOnAwakeDirectChildren(value);
    }
}

ParticleSystem* ParticleSystem::GetRootSystem()
{
    ParticleSystem* root = this;
    if (GetGameObjectPtr() == nullptr)
        return root;
    const Transform* transform = QueryComponent<Transform>();
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
    {
        ParticleSystem* above = parent->GetGameObject().QueryComponent<ParticleSystem>();
        // The climb ends at the first parent without a system: with A above B above C and no
        // system on B, the root of C is C itself.
        if (above == nullptr)
            break;
        root = above;
    }
    return root;
}

void ParticleSystem::AllocateAllStructuresOfArrays()
{
    for (ParticleSystemParticles* store : {m_Particles, &m_StagingParticles})
    {
        store->SetUsesAxisOfRotation();
        store->SetUsesEmitAccumulator(2);
    }
}

void ParticleSystem::SwapAndSendCollisionEvents()
{
    // The swap comes first, because delivery reads the script-facing array. Both need the jobs to
    // be finished.
    m_Particles->collisionEvents.SwapCollisionEventArrays();
    m_Particles->collisionEvents.SendCollisionEvents(*this);
}

// ---- playback -------------------------------------------------------------------------------

bool ParticleSystem::IsAlive() const
{
    // Playing counts even before the first particle: Play leaves the stopped flag for the first
    // update to see.
    return m_State->playing || !m_State->stopped || GetParticleCount() > 0;
}

// A playing system keeps emitting: only one that is not playing is set to age its particles out.
void ParticleSystem::KeepUpdating()
{
    if (GetGameObjectPtr() == nullptr || !IsActive())
        return;
    if (!m_State->playing)
    {
        // A system that was not playing is revived without emission, so EndUpdateAll can drop it
        // again once the last particle is gone.
        m_State->playing = true;
        m_State->stopEmitting = true;
    }
    AddToManager();
}

// Tells whether the particles at a given time can be computed directly. That needs local
// simulation, no emission by distance, and no module whose effect depends on the path taken, such
// as collision or velocity limits.
bool ParticleSystem::DetermineSupportsProcedural() const
{
    if (!m_ReadOnlyState->moveWithTransform || m_EmissionModule.GetEmissionData().type == kEmissionTypeDistance)
        return false;
    if (m_ExternalForcesModule->GetEnabled() || m_ClampVelocityModule->GetEnabled() || m_RotationBySpeedModule->GetEnabled() ||
        m_CollisionModule.GetEnabled() || m_SubModule.GetEnabled())
        return false;
    if (m_VelocityModule.GetEnabled())
        for (const MinMaxCurve* curve : {&m_VelocityModule.x, &m_VelocityModule.y, &m_VelocityModule.z})
            if (!CurvesSupportProcedural(curve->GetCurves(), curve->GetMode()))
                return false;
    if (m_RotationModule->GetEnabled())
    {
        if (!CurvesSupportProcedural(m_RotationModule->curve.GetCurves(), m_RotationModule->curve.GetMode()))
            return false;
        if (m_RotationModule->separateAxes &&
            (!CurvesSupportProcedural(m_RotationModule->x.GetCurves(), m_RotationModule->x.GetMode()) ||
             !CurvesSupportProcedural(m_RotationModule->y.GetCurves(), m_RotationModule->y.GetMode())))
            return false;
    }
    if (m_ForceModule->GetEnabled())
    {
        const ForceModule& force = *m_ForceModule;
        // A force drawn anew each frame cannot be computed in advance, whatever its curves look
        // like.
        if (force.randomizePerFrame || !CurvesSupportProcedural(force.x.GetCurves(), force.x.GetMode()) ||
            !CurvesSupportProcedural(force.y.GetCurves(), force.y.GetMode()) ||
            !CurvesSupportProcedural(force.z.GetCurves(), force.z.GetMode()))
            return false;
    }
    return true;
}

// The result kept from the start of playing, unless something has since interfered from outside.
// Stretched rendering is excluded as well.
bool ParticleSystem::CheckSupportsProcedural() const
{
    if (GetGameObjectPtr() != nullptr)
        if (const ParticleSystemRenderer* renderer = QueryComponent<ParticleSystemRenderer>())
            if (renderer->GetRenderMode() == kParticleRenderModeStretch)
                return false;
    return m_State->supportsProcedural && !m_State->invalidateProcedural;
}

void ParticleSystem::RendererBecameInvisible()
{
    // Only a system that can be rebuilt from the time alone may be stopped while out of sight;
    // others keep simulating.
    if (GetGameObjectPtr() == nullptr || m_State->culled || !CheckSupportsProcedural())
        return;
    const ParticleSystemRenderer* renderer = QueryComponent<ParticleSystemRenderer>();
    if (renderer != nullptr && renderer->GetSceneHandle() != -1)
        Cull();
}

void ParticleSystem::Cull()
{
    if (!IsWorldPlaying())
        return;
    m_State->culled = true;
    // Drops the particles but leaves the playing flag, by which RendererBecameVisible knows that
    // it has to resume.
    Clear(false, true);
    m_State->cullTime = CurrentTime();
    RemoveFromManager();
}

// The time missed while culled is made up by simulating the system from its first loop.
void ParticleSystem::RendererBecameVisible()
{
    ParticleSystemState& state = *m_State;
    if (!state.culled)
        return;
    state.culled = false;
    // A system paused or stopped in the meantime has nothing to catch up on.
    if (!state.playing || !IsWorldPlaying())
        return;
    const double elapsed = CurrentTime() - state.cullTime;
    const ParticleSystemReadOnlyState& readOnly = *m_ReadOnlyState;
    // A single run whose last particles must have died meanwhile is ended without simulating it.
    if (!readOnly.looping && elapsed + state.t > readOnly.lengthInSec + m_InitialModule->startLifetime.GetScalar())
    {
        state.stopped = state.stopEmitting = true;
        state.cullTime = 0.0;
        Clear(true, true);
        return;
    }
    // The total time since the first loop began: 3 s out of sight, at 1 s into the loop, after two
    // loops of 5 s, gives 14.
    Simulate((float)(elapsed + state.t + state.numLoops * readOnly.lengthInSec), true);
    // Simulate leaves the system paused and off the list, so it has to be started again.
    Play(true);
}

void ParticleSystem::Play(bool autoPrewarm)
{
    if (GetGameObjectPtr() == nullptr || !IsActive())
        return;
    ParticleSystemState& state = *m_State;
    // A sub-emitter is only kept updating; its particles come from its parents, so none of the
    // start state below applies.
    if (state.isSubEmitter)
    {
        if (!state.playing)
        {
            state.playing = true;
            state.stopped = true;
        }
        AddToManager();
        return;
    }
    state.stopEmitting = false;
    state.playing = true;
    // Makes the next Update1 take the current position as its starting point.
    state.needRestart = true;
    const bool culled = state.culled;
    // Only a stopped system starts from the beginning. Pause clears the stopped flag, so playing
    // on keeps the time and the particles.
    if (state.stopped)
    {
        if (!m_ReadOnlyState->prewarm)
            state.delayT = StartDelayAtZero(*m_ReadOnlyState);
        else if (autoPrewarm && m_ReadOnlyState->looping)
            Simulate(0.0f, true);
        // Simulate ends with playing off, so the flag is set again. Simulate itself calls Play
        // with false, which keeps the two from calling each other without end.
        state.playing = true;
        state.t = 0.0f;
        state.numLoops = 0;
        state.invalidateProcedural = false;
        // Worked out once per start from the modules as they are now.
        state.supportsProcedural = DetermineSupportsProcedural();
        state.accumulatedDt = 0.0f;
        state.emissionState = ParticleSystemEmissionState();
    }
    if (culled && CheckSupportsProcedural())
        Cull();
    else
        AddToManager();
}

void ParticleSystem::Stop()
{
    // Live particles are kept and age on; EndUpdateAll takes the system off the list when the last
    // has died.
    m_State->stopped = true;
    m_State->stopEmitting = true;
    m_State->cullTime = 0.0;
}

void ParticleSystem::Pause()
{
    m_State->playing = false;
    // Not stopped, only held: this is what lets Play go on from the same time.
    m_State->stopped = false;
    RemoveFromManager();
}

void ParticleSystem::Clear(bool updateBounds, bool keepPlaying)
{
    m_Particles->array_resize(0);
    m_StagingParticles.array_resize(0);
    m_State->emitReplays.clear();
    // A system that no longer emits has nothing left to update once it is empty; one that still
    // emits stays listed.
    if (m_State->stopEmitting)
    {
        if (!keepPlaying)
            m_State->playing = false;
        RemoveFromManager();
    }
    if (updateBounds)
    {
        SnapshotRenderer();
        UpdateBounds();
        // Finishes sub-emitter commands, releases held data and sends the new bounds to the
        // renderer, as there may be no later update to do it.
        Update2(false);
    }
}

// Moves the system to a time at once and leaves it paused there. Without restart t is added to the
// present state; with it, t counts from the beginning.
void ParticleSystem::Simulate(float t, bool restart)
{
    ParticleSystemState& state = *m_State;
    if (!restart)
    {
        state.playing = true;
        Update(t, true, false);
    }
    else
    {
        // Reseeding makes the outcome repeatable where the seed is fixed.
        ResetSeeds();
        state.stopped = state.stopEmitting = true;
        state.cullTime = 0.0;
        // The flags above make this clear take the system off the list, and Play then sees a
        // stopped system and resets it.
        Clear(true, true);
        Play(false);
        // The start delay is taken out of the requested time: with a delay of 1 and t = 3, 2 s are
        // left to simulate; with t = 0.4, none are and 0.6 of delay remains.
        if (state.delayT > 0.0f)
        {
            state.delayT -= t;
            t = state.delayT >= 0.0f ? 0.0f : -state.delayT;
            state.delayT = std::max(state.delayT, 0.0f);
        }
        float simulateTime = 0.0f;
        // Nothing would be alive at that time, or the numbers are too large to step: the system is
        // left empty and paused.
        if (!ComputePrewarmStartParameters(simulateTime, t))
        {
            state.stopped = state.stopEmitting = true;
            state.cullTime = 0.0;
            Clear(true, true);
            state.playing = false;
            RemoveFromManager();
            SendSimulatedCollisionEvents();
            return;
        }
        // simulateTime can be much shorter than t, because only the span that can still have live
        // particles is simulated.
        Update(simulateTime, true, CheckSupportsProcedural());
    }
    state.playing = false;
    state.stopped = false;
    RemoveFromManager();
    SendSimulatedCollisionEvents();
}

// A paused system is out of the manager, whose end-of-update pass would deliver its events: the
// script-driven step delivers what it recorded at once.
void ParticleSystem::SendSimulatedCollisionEvents()
{
    if (m_Particles->GetUsesCollisionEvents())
        SwapAndSendCollisionEvents();
}

const char* const kParticlePrewarmPrecisionError =
    "Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value.";

// Finds where a simulation up to t has to begin. Particles older than the longest lifetime are
// dead by t, so it goes back by that much and sets the system's time and emission remainder as
// they would be there.
bool ParticleSystem::ComputePrewarmStartParameters(float& simulateTime, float t)
{
    const ParticleSystemReadOnlyState& readOnly = *m_ReadOnlyState;
    ParticleSystemState& state = *m_State;
    const float fixedDt = FixedDeltaTime();
    const float maxLifetime = m_InitialModule->startLifetime.FindMinMax().y;
    const float length = readOnly.lengthInSec;
    // Past the end of a single run plus the longest lifetime no particle is left.
    if (!readOnly.looping && t > length + maxLifetime)
        return false;
    // Particles of sub-emitters can outlive their parents, so the longest chain counts where it is
    // longer.
    const float maxTotal = m_SubModule.GetEnabled() ? std::max(maxLifetime, CalculateSubEmitterMaximumLifeTime(maxLifetime)) : maxLifetime;
    // The odd part goes into simulateTime, so that start falls on a whole number of fixed steps.
    // With t = 10.25, a step of 0.5 and a lifetime of 3: start = 7 and simulateTime = 3.25.
    const float rem = std::fmod(t, fixedDt);
    float start = t - maxTotal - rem;
    simulateTime = rem + maxTotal;
    if (!readOnly.prewarm)
    {
        // Without prewarming there is nothing before time 0: for t = 1 and a lifetime of 3, start
        // goes from -2 to 0 and simulateTime becomes 1.
        start = std::max(start, 0.0f);
        simulateTime = std::min(simulateTime, t);
    }
    const float sign = start < 0.0f ? -1.0f : 1.0f;
    const float a = std::fabs(start);
    // Wrapped at once: a duration below the float step at `start` would never move it.
    if (start < 0.0f)
    {
        // Maps a negative start into the loop: -2 with a duration of 5 becomes 3. An exact
        // multiple such as -5 gives 5, which the test below turns into 0.
        start = std::fmod(start, length) + length;
        if (start >= length)
            start = 0.0f;
    }
    state.t = std::fmod(start, length);
    const float end = a + start;
    // The replay below takes a step per fixed delta time: where a step no longer moves the time
    // it would never end.
    if (!(end + fixedDt > end) || !(start + fixedDt > start))
    {
        ErrorStringObject(kParticlePrewarmPrecisionError, GetInstanceID());
        return false;
    }
    // The emission is replayed without particles only for its carried fraction.
    ParticleSystemEmissionState replay;
    const Vector3f savedVelocity = state.emitterVelocity;
    // With no emitter velocity the replay is free of emission by distance moved; the real value is
    // put back after the loop.
    state.emitterVelocity = Vector3f::zero;
    bool stepped = false;
    for (float s = start; s + 0.0001f < end; s += fixedDt)
    {
        uint32_t continuous = 0;
        EmitFromModules(replay, continuous, std::fmod(s, length), std::fmod(s + fixedDt, length), fixedDt);
        stepped = true;
    }
    state.emitterVelocity = savedVelocity;
    const float f = stepped ? replay.emitRemainder : 0.0f;
    // For a start before time 0 the carried fraction counts from the other side: 0.25 becomes
    // 0.75. The small addition keeps rounding from holding back a particle that is just due.
    state.emissionState.emitRemainder = (sign <= 0.0f ? 1.0f - f : f) + 0.0001f;
    return true;
}

void ParticleSystem::ResetStoredForm()
{
    ErrorStringObject("The particle system's stored data is truncated or corrupt: it keeps its default settings", GetInstanceID());
    ResetToDefaults();
    // Set after the reset, which does not touch this flag.
    m_State->invalidateProcedural = true;
}

void ParticleSystem::ResetToDefaults()
{
    *m_ReadOnlyState = ParticleSystemReadOnlyState();
    *m_InitialModule = InitialModule();
    m_EmissionModule = EmissionModule();
    *m_RotationModule = RotationModule();
    *m_ColorModule = ColorModule();
    *m_InheritVelocityModule = InheritVelocityModule();
    *m_ForceModule = ForceModule();
    *m_ExternalForcesModule = ExternalForcesModule();
    *m_ClampVelocityModule = ClampVelocityModule();
    *m_RotationBySpeedModule = RotationBySpeedModule();
    *m_ColorBySpeedModule = ColorBySpeedModule();
    m_ShapeModule = ShapeModule();
    *m_SizeModule = SizeModule();
    *m_UVModule = UVModule();
    m_VelocityModule = VelocityModule();
    *m_SizeBySpeedModule = SizeBySpeedModule();
    m_CollisionModule = CollisionModule();
    m_SubModule = SubModule();
    // The fresh modules have fresh generators, so they are seeded again, after the new read-only
    // state supplies the seed.
    ResetSeeds();
    m_State->supportsProcedural = DetermineSupportsProcedural();
}

float ParticleSystem::GetMaximumLifetime() const
{
    return m_InitialModule->startLifetime.FindMinMax().y;
}

// The systems on the chain being followed, and what each system's chains add at a depth, so that
// a system named from several slots or by several parents is followed once.
struct SubEmitterLifetimeWalk
{
    // The systems from the start of the chain to the current depth, used to recognise a loop.
    const ParticleSystem* path[kMaxSubEmitterDepth];
    // The depth belongs to the key, because the limit on depth leaves fewer levels to a system
    // that is met further down.
    std::map<std::pair<const ParticleSystem*, int>, float> longest;
};

float ParticleSystem::CalculateSubEmitterMaximumLifeTime(float lifetime) const
{
    SubEmitterLifetimeWalk walk;
    const float chain = LongestSubEmitterChain(walk, 0);
    // The sum of lifetimes along the longest chain: a lifetime of 2 s above a sub-system of 3 s
    // gives 5. Without sub-systems the result is 0, and the caller's maximum keeps its own
    // lifetime.
    return chain == -std::numeric_limits<float>::infinity() ? 0.0f : std::max(0.0f, lifetime + chain);
}

// What the longest chain below this system adds to the lifetime before it; minus infinity when
// no chain goes on from here. A chain may stop at any system, so below one it adds at least 0.
float ParticleSystem::LongestSubEmitterChain(SubEmitterLifetimeWalk& walk, int depth) const
{
    const float none = -std::numeric_limits<float>::infinity();
    if (depth >= kMaxSubEmitterDepth)
        return none;
    const auto known = walk.longest.find({this, depth});
    if (known != walk.longest.end())
        return known->second;
    // Recorded before the search below, so that a system naming itself is recognised as well.
    walk.path[depth] = this;
    ParticleSystem* systems[SubModule::kSlotCount];
    const int count = m_SubModule.GetSubEmitterPtrs(systems);
    float longest = none;
    for (int i = 0; i < count; ++i)
    {
        const ParticleSystem* sub = systems[i];
        // A system already on the chain (itself included) would lead round for ever.
        if (std::find(walk.path, walk.path + depth + 1, sub) != walk.path + depth + 1)
            continue;
        // A sub-system counts with its own lifetime plus the best continuation: above one of 3 s
        // that leads to one of 1 s, the chain adds 4. The inner maximum turns minus infinity into
        // 0 where the chain ends.
        longest = std::max(longest, sub->GetMaximumLifetime() + std::max(0.0f, sub->LongestSubEmitterChain(walk, depth + 1)));
    }
    // Stored after the loop, when the value is final, so that another parent at the same depth can
    // reuse it.
    walk.longest[{this, depth}] = longest;
    return longest;
}

IMPLEMENT_CLASS_HAS_INIT(ParticleSystem)
IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)
