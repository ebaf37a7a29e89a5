#pragma once

#include <atomic>
#include <map>
#include <set>
#include <vector>

#include "External/ProceduralMaterials/SubstanceEngine.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/Substance/ProceduralMaterialData.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

class Image;
class ProceduralMaterial;
struct LoadProgress;
struct SubstanceInput;
struct SubstanceValue;

// Share of the processor cores the generator may use: 0 all, 1 one core (the default), 2 half,
// 3 all.
typedef int ProceduralProcessorUsage;

// Runs the generation of procedural textures on one worker thread and uploads the results on
// the main thread, at most 40 materials a frame. The main thread and the worker talk through
// small messages in three queues, with atomic counters and flags instead of mutexes:
// - the outgoing queue (main thread -> worker) is filled by the main thread only and handed over
//   by swapping it with the worker batch while the busy flag moves from 0 to 1;
// - the main-thread queue (worker -> main thread) is guarded by the main-queue lock, which only
//   the worker ever waits for (the main thread tries it once a frame).
//
// Threads: the members say which thread may call them; engine callbacks run on the worker.
class SubstanceSystem
{
public:
    struct SubstanceMessage
    {
        int kind = 0;
        int materialID = 0;          // kinds 0, 2, 7, 12, 14
        int textureID = 0;           // kind 12
        unsigned code = 0;           // kind 2: error code; kind 13: device fence; kind 14: 1 when the link broke the material
        void* pointer = nullptr;     // kinds 1, 6, 8, 9, 11: data (owned); 0, 10: engine handle; 2: text
        SubstanceTexture_ texture;   // kind 12 (the pixel buffer is owned)
    };
    typedef dynamic_array<SubstanceMessage> MessageQueue;

    enum MessageKind : int
    {
        kImageInputUser = 0,
        kClearCache = 1,
        kErrorMessage = 2,
        kIntegrate = 3,
        kAcceptAgain = 5,
        kProcessTextures = 6,
        kQueueClearCache = 7,
        kLoad = 8,
        kSyncAndQueue = 9,
        kReleaseHandle = 10,
        kSync = 11,
        kTextureResult = 12,
        kWaitFence = 13,
        kNothingGenerated = 14,
    };

    static constexpr int s_maximumSubstancePerFrame = 40;
    // Queue storage up to this many messages stays allocated between batches.
    static constexpr size_t kReusedQueueMessages = 42;

    // --- lifetime (main thread) -------------------------------------------------------------
    static void Initialize();
    static void Shutdown();

    // --- main thread --------------------------------------------------------------------------
    // One frame of integration and upload; true suppresses the animation step.
    void Update(bool noAnimation);
    bool IsProcessing();
    void WaitFinished(LoadProgress* progress);
    void WaitFinished(const ProceduralMaterial* material);
    void QueueSubstance(ProceduralMaterial* material, bool clearCache);
    bool IsAlreadyLoadingOrQueueIfNot(ProceduralMaterial* material);
    void QueryClearCache(ProceduralMaterial* material) { QueueSubstance(material, true); }
    void QueueInput(ProceduralMaterial* material, SubstanceInput* input, SubstanceValue& value);
    void ClearProcessingQueue();
    void SetProcessorUsage(ProceduralProcessorUsage usage);
    ProceduralProcessorUsage GetProcessorUsage() const { return m_ProcessorUsage; }
    void NotifySubstanceCreation(ProceduralMaterial* material);
    void RemoveFromAnimatedSubstanceList(int materialID);
    void RemoveMaterialWithImageInput(SubstanceHandle_* handle, int materialID);
    const std::vector<PPtr<ProceduralMaterial>>& GetAnimatedList() const { return m_AnimatedList; }

    // --- any thread ---------------------------------------------------------------------------
    void ReleaseSubstanceHandle(SubstanceHandle_* handle);
    void NotifySubstanceDataDestroyed(SubstanceData* data);

    // --- worker ---------------------------------------------------------------------------------
    void UpdateMemoryBudget(SubstanceData* data);
    void ApplyMemoryBudget(SubstanceData* data, bool useLevel, bool raiseLevel);
    void SubstanceThreadErrorMessage(const char* text, int materialID, unsigned code);
    void AddMaterialWithImageInput(SubstanceHandle_* handle, int materialID);
    void ReleaseImageInputs(SubstanceHandle_* handle);
    void ExtractTexture(int materialID, int textureID, Image* image);
    void ForceSubstanceResults(const SubstanceTextureResults& results);
    void LockMainThreadMessages();
    void SubmitMainThreadMessage(const SubstanceMessage& message, bool lock);
    std::map<unsigned, ProceduralTextureData>& GetRequestedOutputs() { return m_RequestedOutputs; }
    SubstanceContext_* GetEngineContext() const { return m_Context; }
    ProceduralMaterialData* GetCurrentData() const { return m_CurrentData; }

    // Handlers.
    void ClearCache(ProceduralMaterialData* data);
    void Integrate();
    void ProcessTextures(ProceduralMaterialData* data);
    ProceduralMaterial* SyncMaterial(ProceduralMaterialData* data);
    void ProcessMessages(MessageQueue& queue);
    void ProcessExtractTextures();

    // Engine callbacks.
    static void* OnMalloc(size_t size, size_t alignment);
    static void OnFree(void* block);
    static void OnOutputCompleted(SubstanceHandle_* handle, unsigned outputIndex, size_t userData);
    static void OnInputImageLock(SubstanceHandle_* handle, size_t userData, unsigned inputIndex, SubstanceTextureInput_** out,
                                 const SubstanceTextureInput_* current);
    static void OnInputImageUnlock(SubstanceHandle_* handle, size_t userData, unsigned inputIndex, SubstanceTextureInput_* current);
    static void OnOutOfMemory(SubstanceHandle_* handle, int reason);

    // The per-core bytes of the hardware record for a usage on a machine of `processors`.
    static void ComputeCoreUse(ProceduralProcessorUsage usage, int processors, uint8_t cores[32]);
    // 0 asks the system; tests set a count.
    static void SetProcessorCountForTests(int count) { s_ProcessorCountOverride = count; }

    // Plain increment by load operations (preload thread); each new material copies it.
    int m_LoadCounter = 0;
    // For tests: the outgoing queue's size and the pending-upload materials.
    size_t GetOutgoingCount() const { return m_Outgoing.size(); }
    size_t GetPendingUploadMaterials() const { return m_PendingUploads.size(); }
    int GetPendingTextureCount() { return m_PendingTextures.fetch_add(0); }
    int GetPendingFenceCount() { return m_PendingFences.fetch_add(0); }
    bool IsAccepting() { return m_Accepting.fetch_add(0) >= 1; }
    bool IsWorkerBusy() { return m_Busy.fetch_add(0) >= 1; }
    const char* GetWorkerName() const { return m_Thread.GetName(); }

    static SubstanceSystem* g_SubstanceSystem;

    SubstanceSystem();
    ~SubstanceSystem();

private:
    static void* ThreadMain(void* system);
    void PushOutgoing(const SubstanceMessage& message);
    void HandleMessage(const SubstanceMessage& message);
    bool OutgoingHolds(int kind, const void* substanceData, int materialID) const;
    void UploadPending(int& uploadedMaterials);
    void FreeResult(SubstanceTexture_& texture);

    SubstanceDevice_ m_Device;
    SubstanceContext_* m_Context = nullptr;
    std::map<unsigned, ProceduralTextureData> m_RequestedOutputs;
    Semaphore m_WakeSemaphore;
    Semaphore m_ReplySemaphore;
    std::atomic<int> m_PendingWork{0};
    std::atomic<int> m_Busy{0};
    std::atomic<int> m_WorkerExited{0};
    MessageQueue m_Outgoing;
    MessageQueue m_WorkerBatch;
    MessageQueue m_MainThreadQueue;
    std::atomic<int> m_MainQueueLock{0};
    std::atomic<int> m_Waiter{0};
    std::atomic<int> m_NewLoads{0};
    std::vector<ProceduralMaterialData*> m_IntegrationList;
    // Its size, for WaitFinished on the main thread (the list itself is the worker's).
    std::atomic<int> m_IntegrationCount{0};
    ProceduralMaterialData* m_CurrentData = nullptr;
    SubstanceTextureResults m_PassResults;
    std::map<int, std::vector<std::pair<int, SubstanceTexture_>>> m_PendingUploads;
    std::atomic<int> m_PendingTextures{0};
    std::atomic<int> m_PendingFences{0};
    std::atomic<int> m_Accepting{1};
    struct ExtractionRequest
    {
        int materialID = 0;
        int textureID = 0;
        Image* image = nullptr;
        std::atomic<int> flag{0};
    } m_Extraction;
    std::vector<PPtr<ProceduralMaterial>> m_AnimatedList;
    std::atomic<SubstanceData*> m_BudgetHolder{nullptr};
    Thread m_Thread;
    ProceduralProcessorUsage m_ProcessorUsage = 1;
    bool m_Waiting = false;
    std::map<SubstanceHandle_*, std::set<int>> m_ImageInputUsers;

    static int s_ProcessorCountOverride;
};

SubstanceSystem& GetSubstanceSystem();
SubstanceSystem* GetSubstanceSystemPtr();
// Bytes of a memory budget step: 0 -> 64 MiB, 1 -> 128 MiB, 2 -> 256 MiB, 3 -> 0 (no limit),
// anything else 1.
unsigned GetProceduralMemoryBudget(ProceduralCacheSize size);
