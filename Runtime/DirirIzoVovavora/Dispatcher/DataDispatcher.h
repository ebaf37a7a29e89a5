#pragma once

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/DirirIzoVovavora/Session/CloudJobScheduler.h"
#include "Runtime/DirirIzoVovavora/Session/SessionEventManager.h"
#include "Runtime/DirirIzoVovavora/WebRequest/WWW/RestClient.h"

// How a service sends its events; the handler owns it, the dispatcher reads it.
struct CloudServiceConfig
{
    int32_t maxNumberOfEventInGroup = 1;               // 0: no limit
    int32_t archivedSessionExpiryTimeInSec = 2592000;  // 0: never
    int32_t maxContinuousRequest = 20;                 // 0: no limit
    int32_t maxContinuousRequestTimeoutInSec = 60;     // 0: no pause
    std::string sessionHeaderName = "header";
    std::string eventsHeaderName = "events";           // empty: one raw event per request
    std::string eventsEndPoint;
    std::vector<int32_t> networkFailureRetryTimeoutInSec;  // empty: 60 seconds
};

// Posts the archived containers of one service, one request at a time: prepared on the
// handler's worker, polled and completed on the main thread.
class DataDispatcher : public IDataProducerListener, public IRestDownloaderListener
{
public:
    typedef double (*SecondsSource)();
    static constexpr uint32_t kDefaultRetrySeconds = 60;

    explicit DataDispatcher(IRestClient& client);
    ~DataDispatcher() override;

    // Main thread.
    bool Initialize(const std::string& archiveRoot, char* buffer, size_t bufferSize, ICloudJobScheduler* scheduler);
    bool Close();
    bool Start(CloudServiceConfig* config);
    bool Pause();
    bool Stop();
    void ResetNetworkRetryIndex();
    void PlayerLoopHandler();

    // Worker (from the event handler).
    void OnSessionContainerArchived(SessionContainer& container) override;
    void OnSessionContainerArchivedAndReady(SessionContainer& container) override;
    // Main thread (from the response sink).
    void OnRestDownloaderDone(RestDownloader* downloader) override;

    void SetSecondsSource(SecondsSource source);
    CloudServiceState GetState() const { return static_cast<CloudServiceState>(m_State.load()); }
    bool IsIdle() const { return m_Idle.load(); }
    uint32_t GetWait() const { return m_Wait.load(); }
    uint32_t GetRetryIndex() const { return m_RetryIndex.load(); }

private:
    static void SetupSessionContainerToDispatchJob(void* data);
    static void OnDataBlockConsumedJob(void* data);
    static void PreformWebDispatchJob(void* data);

    bool IsRunningOrPaused() const;
    void SetupSessionContainerToDispatch();
    SessionContainer* FindSessionContainerToDispatch();
    bool PrepareSessionContainerForDispatching(SessionContainer& container);
    size_t PrepareDataBlock(SessionContainer& container);
    void SetupWebRequest();
    void PreformWebDispatch();
    // The client's endpoint and the headers every block carries ("Accept", "Content-Type").
    void SetUpClient();
    void OnDataBlockConsumed();
    void SaveDirtyDispatchSessionContainer(SessionContainer& container);
    void HandleDeleteFailure(SessionContainer& container);
    void ReleaseCurrentContainer(SessionContainer& container);
    bool DeleteFolder(SessionContainer& container, const std::string& name);
    uint32_t RetryWait(uint32_t index) const;
    void Schedule(JobFunc job);

    std::atomic<int> m_State{kCloudServiceClosed};
    CloudServiceConfig* m_Config = nullptr;
    std::string m_ArchiveRoot;
    ICloudJobScheduler* m_Scheduler = nullptr;
    std::string m_OpenFolderName;  // worker
    std::atomic<bool> m_Idle{true};
    char* m_Buffer = nullptr;
    size_t m_BufferSize = 0;
    size_t m_BlockCount = 0;     // worker
    uint32_t m_AttemptCount = 0;  // worker
    std::atomic<uint32_t> m_RetryIndex{0};
    std::atomic<double> m_LastFailureTime{0.0};
    std::atomic<uint32_t> m_Wait{0};
    std::atomic<uint32_t> m_ContinuousCounter{0};
    uint32_t m_ExpiredDropped = 0;  // worker
    IRestClient& m_Client;
    RestDownloader m_ResponseSink;
    std::string m_Body;  // the client points at it until the block is done
    // The block's own headers (count, id, expired sessions), sent with each of its attempts.
    std::vector<std::pair<std::string, std::string>> m_BlockHeaders;  // worker
    SessionContainer* m_CurrentContainer = nullptr;  // worker
    // A "delete_failed" report was posted and its answer is still to come.
    bool m_ReportInFlight = false;  // worker
    SessionContainer m_OwnContainer;
    std::set<std::string> m_UndeletableFolders;  // worker
    SecondsSource m_Seconds;
};
