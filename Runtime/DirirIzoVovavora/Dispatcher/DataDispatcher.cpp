#include "Runtime/DirirIzoVovavora/Dispatcher/DataDispatcher.h"

#include <sys/stat.h>

#include "Runtime/Input/TimeSinceStartup.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/SpookyV2.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

namespace
{
double StartupSeconds()
{
    return GetTimeSinceStartup();
}

// 0 when unknown.
uint32_t FolderModificationTime(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return 0;
    return static_cast<uint32_t>(info.st_mtime);
}

std::string Decimal(uint64_t value)
{
    return std::to_string(value);
}
}

DataDispatcher::DataDispatcher(IRestClient& client) : m_Client(client), m_Seconds(&StartupSeconds)
{
    m_ResponseSink.SetListener(this);
}

DataDispatcher::~DataDispatcher()
{
    m_Client.SetDownloader(nullptr);
    m_OwnContainer.ResetData();
}

void DataDispatcher::SetSecondsSource(SecondsSource source)
{
    m_Seconds = source != nullptr ? source : &StartupSeconds;
}

bool DataDispatcher::IsRunningOrPaused() const
{
    int state = m_State.load();
    return state == kCloudServiceRunning || state == kCloudServicePaused;
}

void DataDispatcher::Schedule(JobFunc job)
{
    m_Scheduler->ScheduleJob(job, this);
}

bool DataDispatcher::Initialize(const std::string& archiveRoot, char* buffer, size_t bufferSize, ICloudJobScheduler* scheduler)
{
    if (m_State.load() != kCloudServiceClosed)
        return false;
    m_ArchiveRoot = archiveRoot;
    m_Buffer = buffer;
    m_BufferSize = bufferSize;
    m_Scheduler = scheduler;
    m_CurrentContainer = nullptr;
    m_ReportInFlight = false;
    m_OwnContainer.ResetData();
    m_OwnContainer.SetArchiveRoot(archiveRoot);
    m_OpenFolderName.clear();
    m_Client.SetDownloader(&m_ResponseSink);
    m_State.store(kCloudServiceStopped);
    return true;
}

bool DataDispatcher::Close()
{
    if (m_State.load() == kCloudServiceClosed)
        return false;
    m_State.store(kCloudServiceClosed);
    return true;
}

bool DataDispatcher::Start(CloudServiceConfig* config)
{
    int state = m_State.load();
    if (state == kCloudServiceClosed || config == nullptr)
        return false;
    if (state == kCloudServiceRunning)
    {
        // Starting the service's dispatcher again replaces the script's request headers (and
        // may change the endpoint) while this one runs: the blocks still go out as JSON, to the
        // endpoint now configured.
        if (config == m_Config)
            SetUpClient();
        return true;
    }
    m_Config = config;
    SetUpClient();
    m_State.store(kCloudServiceRunning);
    // The current container belongs to the worker; a job looks for one if there is none.
    Schedule(&SetupSessionContainerToDispatchJob);
    return true;
}

void DataDispatcher::SetUpClient()
{
    m_Client.SetUrl(m_Config->eventsEndPoint);
    m_Client.SetRequestHeader("Accept", "*/*");
    m_Client.SetRequestHeader("Content-Type", "application/json");
}

bool DataDispatcher::Pause()
{
    int expected = kCloudServiceRunning;
    return m_State.compare_exchange_strong(expected, kCloudServicePaused);
}

bool DataDispatcher::Stop()
{
    if (!IsRunningOrPaused())
        return false;
    m_State.store(kCloudServiceStopped);
    return true;
}

uint32_t DataDispatcher::RetryWait(uint32_t index) const
{
    const std::vector<int32_t>& waits = m_Config->networkFailureRetryTimeoutInSec;
    if (waits.empty())
        return kDefaultRetrySeconds;
    // A wait of 0 means none is pending, so the shortest wait after a failure is one second
    // (a negative entry would otherwise become some 136 years).
    const int32_t wait = waits[index < waits.size() ? index : waits.size() - 1];
    return wait < 1 ? 1u : static_cast<uint32_t>(wait);
}

void DataDispatcher::ResetNetworkRetryIndex()
{
    m_RetryIndex.store(0);
    if (m_Wait.load() != 0 && m_Config != nullptr)
        m_Wait.store(RetryWait(0));
}

void DataDispatcher::PlayerLoopHandler()
{
    if (m_State.load() != kCloudServiceRunning)
        return;
    if (m_Client.NeedsPolling())
        m_Client.PlayerLoopHandler();
    uint32_t wait = m_Wait.load();
    if (wait == 0)
        return;
    double elapsed = m_Seconds() - m_LastFailureTime.load();
    if (elapsed >= 0 && static_cast<uint64_t>(elapsed) >= wait)
    {
        m_Wait.store(0);
        Schedule(&PreformWebDispatchJob);
    }
}

void DataDispatcher::OnSessionContainerArchived(SessionContainer& container)
{
    m_OpenFolderName = container.GetFolderName();
}

void DataDispatcher::OnSessionContainerArchivedAndReady(SessionContainer& container)
{
    m_OpenFolderName.clear();
    if (m_Idle.load())
        PrepareSessionContainerForDispatching(container);
}

void DataDispatcher::OnRestDownloaderDone(RestDownloader*)
{
    if (!IsRunningOrPaused())
        return;
    uint32_t status = m_Client.GetResponseStatus();
    if (status >= 200 && status <= 204)
    {
        m_Wait.store(0);
        m_RetryIndex.store(0);
        Schedule(&OnDataBlockConsumedJob);
        return;
    }
    const std::vector<int32_t>& waits = m_Config->networkFailureRetryTimeoutInSec;
    uint32_t index = m_RetryIndex.load();
    if (index + 1 < waits.size())
        m_RetryIndex.store(++index);
    m_LastFailureTime.store(m_Seconds());
    m_Wait.store(RetryWait(index));
}

void DataDispatcher::SetupSessionContainerToDispatchJob(void* data)
{
    static_cast<DataDispatcher*>(data)->SetupSessionContainerToDispatch();
}

void DataDispatcher::OnDataBlockConsumedJob(void* data)
{
    static_cast<DataDispatcher*>(data)->OnDataBlockConsumed();
}

void DataDispatcher::PreformWebDispatchJob(void* data)
{
    static_cast<DataDispatcher*>(data)->PreformWebDispatch();
}

void DataDispatcher::SetupSessionContainerToDispatch()
{
    for (;;)
    {
        if (m_CurrentContainer != nullptr || m_ReportInFlight)
            return;
        if (!IsRunningOrPaused())
            break;
        SessionContainer* container = FindSessionContainerToDispatch();
        if (container == nullptr)
            break;
        PrepareSessionContainerForDispatching(*container);
    }
    m_Idle.store(true);
    m_ContinuousCounter.store(0);
}

bool DataDispatcher::DeleteFolder(SessionContainer& container, const std::string& name)
{
    if (container.DeleteArchive(name))
    {
        m_UndeletableFolders.erase(name);
        return true;
    }
    m_UndeletableFolders.insert(name);
    return false;
}

SessionContainer* DataDispatcher::FindSessionContainerToDispatch()
{
    for (int pass = 0; pass < 2; ++pass)
    {
        std::set<std::string> paths;
        GetFolderContentsAtPath(m_ArchiveRoot, 0, paths);
        // Folder names begin with their creation time: name order is oldest first.
        for (const std::string& path : paths)
        {
            if (!IsRunningOrPaused())
                return nullptr;
            if (!IsDirectoryCreated(path))
                continue;
            std::string name = path.substr(path.rfind('/') + 1);
            if (name == m_OpenFolderName)
                return nullptr;  // the event handler is still writing it
            bool drop = m_UndeletableFolders.count(name) != 0;
            if (!drop && m_Config->archivedSessionExpiryTimeInSec != 0)
            {
                uint32_t modified = FolderModificationTime(path);
                uint32_t now = SessionContainer::GetUnixTime();
                if (modified != 0 && modified < now &&
                    now - modified > static_cast<uint32_t>(m_Config->archivedSessionExpiryTimeInSec))
                {
                    ++m_ExpiredDropped;
                    drop = true;
                }
            }
            if (!drop && m_OwnContainer.IsDispatched(name))
                drop = true;
            if (!drop)
            {
                m_OwnContainer.ResetData();
                bool readFailed = false;
                if (m_OwnContainer.Restore(name, m_Buffer, m_BufferSize, &readFailed))
                    return &m_OwnContainer;
                m_OwnContainer.ResetData();
                // Unread events are kept for a later search rather than deleted unsent.
                if (readFailed)
                    continue;
            }
            DeleteFolder(m_OwnContainer, name);
        }
    }
    return nullptr;
}

bool DataDispatcher::PrepareSessionContainerForDispatching(SessionContainer& container)
{
    if (!IsRunningOrPaused())
        return false;
    m_Idle.store(false);
    container.m_InUse = true;
    container.m_HeldByDispatcher = true;
    m_CurrentContainer = &container;
    if (PrepareDataBlock(container) != 0)
        return true;
    container.DeleteArchive(container.GetFolderName());
    ReleaseCurrentContainer(container);
    return false;
}

void DataDispatcher::ReleaseCurrentContainer(SessionContainer& container)
{
    container.ResetData();
    m_CurrentContainer = nullptr;
    m_Idle.store(true);
}

size_t DataDispatcher::PrepareDataBlock(SessionContainer& container)
{
    size_t count = container.GetEventQueue().GetSize();
    uint32_t limit = static_cast<uint32_t>(m_Config->maxNumberOfEventInGroup);
    if (limit != 0 && count > limit)
        count = limit;
    m_BlockCount = count;
    if (count == 0)
        return 0;
    if (!m_Config->eventsHeaderName.empty())
    {
        container.GetJsonDataBlock(count, m_Config->sessionHeaderName, m_Config->eventsHeaderName, m_Body);
    }
    else
    {
        m_Client.SetUrl(m_Config->eventsEndPoint);
        m_Body = container.GetEventQueue().GetEvent(0)->GetText();
        m_BlockCount = 1;
    }
    SetupWebRequest();

    uint32_t continuous = m_ContinuousCounter.fetch_add(1) + 1;
    uint32_t maximum = static_cast<uint32_t>(m_Config->maxContinuousRequest);
    if (maximum != 0 && continuous > maximum && m_Config->maxContinuousRequestTimeoutInSec != 0)
    {
        m_LastFailureTime.store(m_Seconds());
        m_ContinuousCounter.store(1);
        m_Wait.store(static_cast<uint32_t>(m_Config->maxContinuousRequestTimeoutInSec));
    }
    else
    {
        PreformWebDispatch();
    }
    return m_BlockCount;
}

void DataDispatcher::SetupWebRequest()
{
    m_AttemptCount = 0;
    m_Client.SetData(m_Body.data(), m_Body.size());
    uint64_t h1 = 0, h2 = 0;
    SpookyHash::Hash128(m_Body.data(), m_Body.size(), &h1, &h2);
    m_BlockHeaders = {{"event_count", Decimal(m_BlockCount)},
                      {"data_block_id", Hash128ToString(Hash128(h1, h2))},
                      {"expired_session_dropped", Decimal(m_ExpiredDropped)}};
    m_ExpiredDropped = 0;
}

void DataDispatcher::PreformWebDispatch()
{
    ++m_AttemptCount;
    // Set for every attempt: starting the service's dispatcher again replaces the client's
    // headers with the script's while a block may wait for its retry.
    for (const auto& header : m_BlockHeaders)
        m_Client.SetRequestHeader(header.first, header.second);
    m_Client.SetRequestHeader("data_retry_count", Decimal(m_AttemptCount));
    m_Client.SetRequestHeader("continuous_request", Decimal(m_ContinuousCounter.load()));
    m_Client.PerformPost();
}

void DataDispatcher::SaveDirtyDispatchSessionContainer(SessionContainer& container)
{
    if (container.m_Dirty)
    {
        if (!container.GetEventQueue().IsEmpty())
            container.Archive();
        else
            container.DeleteArchive(container.GetFolderName());
    }
    ReleaseCurrentContainer(container);
}

void DataDispatcher::HandleDeleteFailure(SessionContainer& container)
{
    m_UndeletableFolders.insert(container.GetFolderName());
    container.GetDeleteErrorJsonDataBlock(m_Config->sessionHeaderName, m_Config->eventsHeaderName, m_Body);
    m_BlockCount = 1;
    // The container goes, the dispatcher stays busy: the client runs one request at a time, and
    // a container closed meanwhile would replace the report before its answer.
    container.ResetData();
    m_CurrentContainer = nullptr;
    m_ReportInFlight = true;
    SetupWebRequest();
    PreformWebDispatch();
}

void DataDispatcher::OnDataBlockConsumed()
{
    m_ReportInFlight = false;
    if (SessionContainer* container = m_CurrentContainer)
    {
        container->PurgeEvents(m_BlockCount);
        if (!IsRunningOrPaused())
        {
            SaveDirtyDispatchSessionContainer(*container);
            return;
        }
        if (PrepareDataBlock(*container) != 0)
            return;
        std::string name = container->GetFolderName();
        if (!container->DeleteArchive(name))
        {
            container->MarkAsDispatched(name);
            HandleDeleteFailure(*container);
            return;
        }
        ReleaseCurrentContainer(*container);
    }
    SetupSessionContainerToDispatch();
}
