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
    FileRestore(CloudServiceHandler* handler, const std::string& fileName) : m_Handler(handler), m_FileName(fileName) {}
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_acq_rel); }
    void Release()
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    CloudServiceHandler* GetHandler() const { return m_Handler; }
    const std::string& GetFileName() const { return m_FileName; }

private:
    ~FileRestore() = default;
    CloudServiceHandler* m_Handler;
    std::string m_FileName;
    std::atomic<int32_t> m_RefCount{1};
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
// dispatcher, the service's own files and the downloads of files from a server.
class CloudServiceHandler : public ICloudServiceHandler
{
public:
    static constexpr size_t kRestoreBufferSize = 2048;

    CloudServiceHandler();
    ~CloudServiceHandler() override;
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
    bool SaveFile(const std::string& fileName, const std::string& text);
    bool SaveFile(const std::string& fileName, const void* bytes, size_t length);
    bool RestoreDataFile(const std::string& fileName, std::string& text);
    bool RestoreDataFileAsync(const std::string& fileName);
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
    size_t GetPendingDownloads() const { return m_Downloads.size(); }
    WebFileDownloader* GetActiveDownload() { return m_Downloads.empty() ? nullptr : m_Downloads.front(); }

private:
    void InitServiceFolder();
    bool ReadServiceFile(const std::string& fileName, std::string& text) const;
    void ServeDownloads();
    void DestroyDownloads();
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
    std::deque<WebFileDownloader*> m_Downloads;
    ICloudServiceHandlerListener* m_Listener = nullptr;
};
