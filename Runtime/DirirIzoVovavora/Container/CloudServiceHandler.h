#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>

#include "Runtime/DirirIzoVovavora/Dispatcher/DataDispatcher.h"
#include "Runtime/DirirIzoVovavora/Session/CloudJobScheduler.h"
#include "Runtime/DirirIzoVovavora/Session/SessionEventManager.h"
#include "Runtime/DirirIzoVovavora/WebRequest/WWW/RestClient.h"
#include "Runtime/DirirIzoVovavora/WebRequest/WWW/RestFileDownloader.h"

class CloudServiceHandler;

// A pending asynchronous restore of one service file.
class FileRestore
{
public:
    // One reference, under the "CloudService" label.
    static FileRestore* Create(CloudServiceHandler* handler, const std::string& fileName);
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_acq_rel); }
    void Release();
    CloudServiceHandler* GetHandler() const { return m_Handler; }
    const std::string& GetFileName() const { return m_FileName; }

private:
    FileRestore(CloudServiceHandler* handler, const std::string& fileName) : m_Handler(handler), m_FileName(fileName) {}
    ~FileRestore() = default;
    CloudServiceHandler* m_Handler;
    std::string m_FileName;
    std::atomic<int32_t> m_RefCount{1};
};

// What script code asked to hear when one download from a server is done; owned by the handler
// with its download and destroyed with it, called at most once, on the main thread.
class ICloudDownloadCallback
{
public:
    virtual void OnDownloadDone(const std::string& fileName, const std::string& etag, bool changed, uint32_t status) = 0;
    virtual ~ICloudDownloadCallback() = default;
};

class ICloudServiceHandlerListener
{
public:
    virtual void OnDownloadFinished(const std::string& fileName, const std::string& etag, bool changed, uint32_t status) = 0;
    virtual void OnRestoreFinished(FileRestore* request, const std::string& text, bool success) = 0;
    virtual ~ICloudServiceHandlerListener() = default;
};

class ICloudServiceHandler
{
public:
    enum ServiceType : int32_t
    {
        kUnknownType = 0,
        kAnalytics = 1,
        kEditorAnalytics = 2,
        kServiceTypeCount = 3,
    };
    virtual ~ICloudServiceHandler() = default;
};

extern const char* const kCloudServiceTypeName[ICloudServiceHandler::kServiceTypeCount];

// One per service type: the service's folders on disk, its one worker, its event handler and
// dispatcher, the service's own files and the downloads of files from a server. The handler and
// everything it allocates carry the "CloudService" memory label.
//
// Main thread, apart from the jobs its worker runs (event batching and archiving, the
// dispatcher's preparation, RestoreDataFileAsync reads).
class CloudServiceHandler : public ICloudServiceHandler
{
public:
    static constexpr size_t kRestoreBufferSize = 2048;

    // A new handler with one reference, under the "CloudService" label; Release frees it.
    static CloudServiceHandler* Create();
    CloudServiceHandler(const CloudServiceHandler&) = delete;
    CloudServiceHandler& operator=(const CloudServiceHandler&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_acq_rel); }
    // The last reference closes the service and frees the handler.
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(); }

    void SetServiceInfo(ServiceType type);
    void SetICloudServiceHandlerListener(ICloudServiceHandlerListener* listener) { m_Listener = listener; }
    bool Initialize(const std::string& projectId);
    bool CloseService();
    bool StartEventHandler(const std::string& sessionHeader, uint32_t maximumEvents, uint32_t timeoutSeconds);
    bool PauseEventHandler(bool flush);
    bool StopEventHandler();
    bool StartEventDispatcher(const CloudServiceConfig& config, const WWWRestHeaderMap* headers);
    bool PauseEventDispatcher();
    bool StopEventDispatcher();
    void ResetNetworkRetryIndex();
    bool QueueEvent(CloudEventInfo* event);
    bool SaveFileFromServer(const std::string& fileName, const std::string& url, const WWWRestHeaderMap* headers);
    // The script form: the callback (may be null, made with DERUD_NEW under kMemCloudService) is
    // taken over in every case, destroyed when refused, after it ran, or with the download.
    bool SaveFileFromServer(const std::string& fileName, const std::string& url, const WWWRestHeaderMap* headers,
                            ICloudDownloadCallback* callback);
    bool SaveFile(const std::string& fileName, const std::string& text);
    bool SaveFile(const std::string& fileName, const void* bytes, size_t length);
    bool RestoreDataFile(const std::string& fileName, std::string& text);
    bool RestoreDataFileAsync(const std::string& fileName);
    // Play mode ends or the script domain reloads: every service but the editor's closes.
    void OnExitPlayMode();
    void OnDidReloadMonoDomain();
    // Answers true when the manager should stop ticking this handler.
    bool PlayerLoopHandler();

    // A name from script code must stay inside the service folder: no absolute path, no "..".
    static bool IsServiceFileName(const std::string& fileName);

    bool IsInitialized() const { return m_Initialized; }
    ServiceType GetServiceType() const { return m_Type; }
    const std::string& GetServiceName() const { return m_ServiceName; }
    const std::string& GetServiceFolder() const { return m_ServiceFolder; }
    const std::string& GetArchiveFolder() const { return m_ArchiveFolder; }
    SessionEventManager& GetEventHandler() { return m_EventHandler; }
    DataDispatcher& GetDispatcher() { return m_Dispatcher; }
    const CloudServiceConfig& GetDispatcherConfig() const { return m_Config; }
    const CloudJobScheduler& GetScheduler() const { return m_Scheduler; }
    WWWRestClient& GetRestClient() { return m_RestClient; }
    size_t GetPendingDownloads() const { return m_Downloads.size(); }
    WebFileDownloader* GetActiveDownload() { return m_Downloads.empty() ? nullptr : m_Downloads.front().downloader; }

private:
    struct PendingDownload
    {
        WebFileDownloader* downloader;
        ICloudDownloadCallback* callback;
        bool started;
    };

    CloudServiceHandler();
    ~CloudServiceHandler() override;
    void InitServiceFolder();
    bool ReadServiceFile(const std::string& fileName, std::string& text) const;
    void ServeDownloads();
    // Only the first download of the list runs; it starts once.
    void StartFirstDownload();
    void DestroyDownloads();
    static void DestroyDownload(PendingDownload& download);
    static void RestoreDataFileJob(void* data);

    ServiceType m_Type = kUnknownType;
    std::string m_ProjectId;
    std::string m_ServiceName;
    std::string m_ServiceFolder;
    std::string m_ArchiveFolder;
    CloudServiceConfig m_Config;
    CloudJobScheduler m_Scheduler;
    SessionEventManager m_EventHandler;
    WWWRestClient m_RestClient;
    DataDispatcher m_Dispatcher;
    char* m_RestoreBuffer = nullptr;
    bool m_Initialized = false;
    std::atomic<int32_t> m_RefCount{1};
    std::deque<PendingDownload> m_Downloads;
    ICloudServiceHandlerListener* m_Listener = nullptr;
};
