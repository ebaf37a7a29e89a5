#pragma once

#include "External/GISolver/EnlightenSolver.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Threads/Semaphore.h"

class Thread;

// The solver's worker threads: a fixed pool of engine threads "EnlightenWorker" at below-normal
// priority. Run is a fork-join: each thread gets one task of the array and the caller goes on
// once every thread signalled done. The semaphores order the task hand-over, no lock is used.
// Init, Run and Shutdown come from the solver's command thread; Create and Release from the
// runtime manager.
class HLRTThreadGroup : public Enlighten::IThreadGroup
{
public:
    struct TaskProcessorWrapper
    {
        Thread* thread = nullptr;
        Enlighten::TaskProcessor* task = nullptr;
        Semaphore start;
        Semaphore done;
    };

    static HLRTThreadGroup* Create(int threadCount);
    void Release() override;
    ~HLRTThreadGroup() override;

    void Init() override;
    void Shutdown() override;
    int GetNumThreads() const override { return m_NumThreads; }
    void Run(Enlighten::TaskProcessor* tasks, const wchar_t* name) override;

    // The running worker threads (0 before Init and after Shutdown).
    int GetRunningThreadCount() const;
    Thread* GetThread(int index) const { return index >= 0 && static_cast<size_t>(index) < m_Threads.size() ? m_Threads[index] : nullptr; }

private:
    HLRTThreadGroup() = default;
    void ClearData();
    void AllocData();
    void StartupThreads();
    void ExitThreads();
    static void* TUpdateFunction(void* wrapper);

    int m_NumThreads = 1;
    dynamic_array<Thread*> m_Threads{kMemDynamicArray};
    dynamic_array<TaskProcessorWrapper*> m_Wrappers{kMemDynamicArray};
};

// The engine's update manager: the solver's own, building its systems as AtlasedSystems, so that
// their outputs land in the runtime's atlas textures. Made with the solver's aligned allocator.
class HLRTManager : public Enlighten::MultithreadCpuUpdateManager
{
public:
    static HLRTManager* Create(const Enlighten::UpdateManagerProperties& properties);
    void Release() override;
    void Update() override;

protected:
    Enlighten::CpuSystem* AllocateSystemInternal() override;

private:
    explicit HLRTManager(const Enlighten::UpdateManagerProperties& properties) : Enlighten::MultithreadCpuUpdateManager(properties) {}
    ~HLRTManager() override = default;
};

// The worker count for a CPU share: processors times percent / 100, at least 1.
int ComputeThreadCount(int processorCount, int runtimeCPUUsagePercent);

// The update-manager properties the runtime creates its solver with.
Enlighten::UpdateManagerProperties MakeUpdateManagerProperties(Enlighten::IGpuTextureAllocator* allocator, Enlighten::IThreadGroup* group);
