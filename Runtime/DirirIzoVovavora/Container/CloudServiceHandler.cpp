#include "Runtime/DirirIzoVovavora/Container/CloudServiceHandler.h"

#include <cstdio>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/DirirIzoVovavora/Container/DirirIzoVovavoraManager.h"
#include "Runtime/File/ApplicationPaths.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

const char* const kCloudServiceTypeName[ICloudServiceHandler::kServiceTypeCount] = {
    "UnknownType", "Analytics", "EditorAnalytics"};

namespace
{
const char* const kArchiveFolderName = "ArchivedEvents";
const char* const kOldLayoutFolderName = "Cloud";

std::string FormatFolder(const std::string& root, const std::string& project, const std::string& service)
{
    return root + '/' + "Derud" + '/' + project + '/' + service;
}
}

FileRestore* FileRestore::Create(CloudServiceHandler* handler, const std::string& fileName)
{
    return DERUD_NEW(FileRestore, kMemCloudService)(handler, fileName);
}

void FileRestore::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    this->~FileRestore();
    DERUD_FREE(kMemCloudService, this);
}

CloudServiceHandler* CloudServiceHandler::Create()
{
    return DERUD_NEW(CloudServiceHandler, kMemCloudService)();
}

CloudServiceHandler::CloudServiceHandler() : m_Dispatcher(m_RestClient) {}

CloudServiceHandler::~CloudServiceHandler()
{
    CloseService();
    if (DirirIzoVovavoraManager* manager = GetDirirIzoVovavoraManagerPtr())
        manager->RemoveCloudServiceHandler(this);
}

void CloudServiceHandler::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    CloseService();
    this->~CloudServiceHandler();
    DERUD_FREE(kMemCloudService, this);
}

void CloudServiceHandler::SetServiceInfo(ServiceType type)
{
    m_Type = type;
    m_ServiceName = (type >= 0 && type < kServiceTypeCount) ? kCloudServiceTypeName[type] : "";
}

bool CloudServiceHandler::IsServiceFileName(const std::string& fileName)
{
    if (fileName.empty() || fileName.front() == '/' || fileName.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= fileName.size())
    {
        size_t end = fileName.find('/', start);
        if (end == std::string::npos)
            end = fileName.size();
        if (fileName.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

void CloudServiceHandler::InitServiceFolder()
{
    std::string root = GetPersistentDataPathApplicationSpecific();
    m_ServiceFolder = FormatFolder(root, m_ProjectId, m_ServiceName);
    m_ArchiveFolder = AppendPathName(m_ServiceFolder, kArchiveFolderName);
    if (IsDirectoryCreated(m_ArchiveFolder))
        return;
    // Earlier versions kept every service under a "Cloud" folder of the project.
    std::string oldFolder = FormatFolder(root, m_ProjectId, std::string(kOldLayoutFolderName) + '/' + m_ServiceName);
    if (IsDirectoryCreated(oldFolder))
        MoveFileOrDirectory(oldFolder, m_ServiceFolder);
    // A failure shows later, as failing file operations.
    CreateDirectoryRecursive(m_ArchiveFolder);
}

bool CloudServiceHandler::Initialize(const std::string& projectId)
{
    if (m_Initialized)
        return false;
    m_ProjectId = projectId;
    InitServiceFolder();
    m_Scheduler.Initialize();
    m_RestoreBuffer = static_cast<char*>(DERUD_MALLOC(kMemCloudService, kRestoreBufferSize));
    m_EventHandler.Initialize(m_ArchiveFolder, &m_Scheduler);
    m_Dispatcher.Initialize(m_ArchiveFolder, m_RestoreBuffer, kRestoreBufferSize, &m_Scheduler);
    m_EventHandler.SetListener(&m_Dispatcher);
    if (DirirIzoVovavoraManager* manager = GetDirirIzoVovavoraManagerPtr())
        manager->RegisterPlayerLoopHandler(this);
    m_Initialized = true;
    return true;
}

bool CloudServiceHandler::CloseService()
{
    if (!m_Initialized)
        return false;
    m_Initialized = false;
    if (DirirIzoVovavoraManager* manager = GetDirirIzoVovavoraManagerPtr())
        manager->UnregisterPlayerLoopHandler(this);
    m_EventHandler.Close();
    m_Dispatcher.Close();
    // Runs what is still queued: no job may touch the parts below once this returns.
    m_Scheduler.Close();
    DERUD_FREE(kMemCloudService, m_RestoreBuffer);
    m_RestoreBuffer = nullptr;
    DestroyDownloads();
    return true;
}

bool CloudServiceHandler::StartEventHandler(const std::string& sessionHeader, uint32_t maximumEvents, uint32_t timeoutSeconds)
{
    return m_EventHandler.Start(sessionHeader, maximumEvents, timeoutSeconds);
}

bool CloudServiceHandler::PauseEventHandler(bool flush) { return m_EventHandler.Pause(flush); }
bool CloudServiceHandler::StopEventHandler() { return m_EventHandler.Stop(); }
bool CloudServiceHandler::QueueEvent(CloudEventInfo* event) { return m_EventHandler.QueueEvent(event); }

bool CloudServiceHandler::StartEventDispatcher(const CloudServiceConfig& config, const WWWRestHeaderMap* headers)
{
    // The worker reads the configuration and the request headers while it prepares and posts a
    // block: they change between two of its jobs, so each post carries the whole old set or
    // the whole new one. The main thread's own reads need no lock.
    CloudJobScheduler::BetweenJobs betweenJobs(m_Scheduler);
    m_Config = config;
    WWWRestHeaderMap& requestHeaders = m_RestClient.GetEditableHeaders();
    requestHeaders.clear();
    if (headers != nullptr)
        for (const auto& header : headers->map())
            m_RestClient.SetRequestHeader(header.first, header.second);
    return m_Dispatcher.Start(&m_Config);
}

bool CloudServiceHandler::PauseEventDispatcher() { return m_Dispatcher.Pause(); }
bool CloudServiceHandler::StopEventDispatcher() { return m_Dispatcher.Stop(); }
void CloudServiceHandler::ResetNetworkRetryIndex() { m_Dispatcher.ResetNetworkRetryIndex(); }

bool CloudServiceHandler::SaveFile(const std::string& fileName, const std::string& text)
{
    return SaveFile(fileName, text.data(), text.size());
}

bool CloudServiceHandler::SaveFile(const std::string& fileName, const void* bytes, size_t length)
{
    if (!m_Initialized || !IsServiceFileName(fileName))
        return false;
    std::string path = AppendPathName(m_ServiceFolder, fileName);
    // The downloader leaves a file alone when no bytes come, so an empty text empties it here;
    // it is kept out of device backups like every file the service writes.
    if (length == 0)
    {
        if (!WriteBytesToFile("", 0, path))
            return false;
        SetFileFlags(path, RestFileDownloader::kFileFlags, RestFileDownloader::kFileFlags);
        return true;
    }
    RestFileDownloader writer;
    if (!writer.Initialize(path))
        return false;
    bool written = writer.OnReceiveData(bytes, length) == length;
    // The bytes reach the file only when the finished part is moved over it: a failed move
    // leaves the earlier content, which is not a save.
    writer.OnCompleteContent();
    return written && !writer.HasWriteFailed();
}

bool CloudServiceHandler::RestoreDataFile(const std::string& fileName, std::string& text)
{
    return m_Initialized && ReadServiceFile(fileName, text);
}

bool CloudServiceHandler::ReadServiceFile(const std::string& fileName, std::string& text) const
{
    if (!IsServiceFileName(fileName))
        return false;
    std::string path = AppendPathName(m_ServiceFolder, fileName);
    if (!IsFileCreated(path) || GetFileLength(path) == 0)
        return false;
    return ReadStringFromFile(&text, path);
}

void CloudServiceHandler::RestoreDataFileJob(void* data)
{
    FileRestore* request = static_cast<FileRestore*>(data);
    CloudServiceHandler* handler = request->GetHandler();
    std::string text;
    // Accepted while initialized: it still reads when CloseService runs it as a queued job, and
    // it leaves the initialized flag to the main thread.
    bool ok = handler->ReadServiceFile(request->GetFileName(), text);
    if (handler->m_Listener != nullptr)
        handler->m_Listener->OnRestoreFinished(request, text, ok);
    request->Release();
}

bool CloudServiceHandler::RestoreDataFileAsync(const std::string& fileName)
{
    if (!m_Initialized)
        return false;
    FileRestore* request = FileRestore::Create(this, fileName);
    if (!m_Scheduler.ScheduleJob(&RestoreDataFileJob, request))
    {
        request->Release();
        return false;
    }
    return true;
}

bool CloudServiceHandler::SaveFileFromServer(const std::string& fileName, const std::string& url, const WWWRestHeaderMap* headers)
{
    return SaveFileFromServer(fileName, url, headers, nullptr);
}

bool CloudServiceHandler::SaveFileFromServer(const std::string& fileName, const std::string& url, const WWWRestHeaderMap* headers,
                                             ICloudDownloadCallback* callback)
{
    PendingDownload download{nullptr, callback, false};
    if (!m_Initialized || !IsServiceFileName(fileName))
    {
        DestroyDownload(download);
        return false;
    }
    download.downloader = DERUD_NEW(WebFileDownloader, kMemCloudService)();
    if (!download.downloader->Initialize(m_ServiceFolder, fileName, url))
    {
        DestroyDownload(download);
        return false;
    }
    if (headers != nullptr)
        for (const auto& header : headers->map())
            download.downloader->GetClient().SetRequestHeader(header.first, header.second);
    m_Downloads.push_back(download);
    StartFirstDownload();
    return true;
}

void CloudServiceHandler::StartFirstDownload()
{
    if (m_Downloads.empty() || m_Downloads.front().started)
        return;
    m_Downloads.front().started = true;
    m_Downloads.front().downloader->GetClient().PerformGet();
}

void CloudServiceHandler::ServeDownloads()
{
    if (m_Downloads.empty())
        return;
    WebFileDownloader* downloader = m_Downloads.front().downloader;
    downloader->GetClient().PlayerLoopHandler();
    if (!downloader->IsDone())
        return;
    // Off the list before anyone hears of it: a callback may queue, close or reinitialize.
    PendingDownload done = m_Downloads.front();
    m_Downloads.pop_front();
    downloader->ExtractResponseEtagValue();
    const uint32_t status = downloader->GetClient().GetResponseStatus();
    if (done.callback != nullptr)
        done.callback->OnDownloadDone(downloader->GetFileName(), downloader->GetETag(), downloader->IsChanged(), status);
    if (m_Listener != nullptr)
        m_Listener->OnDownloadFinished(downloader->GetFileName(), downloader->GetETag(), downloader->IsChanged(), status);
    DestroyDownload(done);
    StartFirstDownload();
}

void CloudServiceHandler::DestroyDownload(PendingDownload& download)
{
    if (download.downloader != nullptr)
    {
        download.downloader->GetClient().Cleanup();
        DERUD_DELETE(download.downloader, kMemCloudService);
    }
    DERUD_DELETE(download.callback, kMemCloudService);
    download = {nullptr, nullptr, false};
}

void CloudServiceHandler::DestroyDownloads()
{
    std::deque<PendingDownload> downloads;
    downloads.swap(m_Downloads);
    for (PendingDownload& download : downloads)
        DestroyDownload(download);
}

void CloudServiceHandler::OnExitPlayMode()
{
    if (m_Type != kEditorAnalytics)
        CloseService();
}

void CloudServiceHandler::OnDidReloadMonoDomain()
{
    if (m_Type != kEditorAnalytics)
        CloseService();
}

bool CloudServiceHandler::PlayerLoopHandler()
{
    if (!m_Initialized || m_Type == kEditorAnalytics)
        return true;
    ServeDownloads();
    m_EventHandler.PlayerLoopHandler();
    m_Dispatcher.PlayerLoopHandler();
    return false;
}
