#include "Runtime/DirirIzoVovavora/Session/SessionEventManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/DirirIzoVovavora/Session/CloudJobScheduler.h"
#include "Runtime/Input/TimeSinceStartup.h"

struct SessionEventManager::EventJob
{
    SessionEventManager* manager;
    CloudEventInfo* event;          // ProcessEventQueueJob
    SessionContainer* container;    // OnTimerExpiredPerformArchiveJob
};

namespace
{
double StartupSeconds()
{
    return GetTimeSinceStartup();
}
}

SessionEventManager::SessionEventManager() : m_Seconds(&StartupSeconds)
{
}

SessionEventManager::~SessionEventManager()
{
    for (SessionContainer& container : m_Containers)
        container.ResetData();
}

void SessionEventManager::SetSecondsSource(SecondsSource source)
{
    m_Seconds = source != nullptr ? source : &StartupSeconds;
}

bool SessionEventManager::IsRunningOrPaused() const
{
    int state = m_State.load();
    return state == kCloudServiceRunning || state == kCloudServicePaused;
}

bool SessionEventManager::Initialize(const std::string& archiveFolder, ICloudJobScheduler* scheduler)
{
    if (m_State.load() != kCloudServiceClosed)
        return false;
    m_ArchiveFolder = archiveFolder;
    m_Scheduler = scheduler;
    m_ActiveIndex.store(kNoActiveContainer);
    for (int i = 0; i < kContainerCount; ++i)
    {
        m_Containers[i].ResetData();
        m_Containers[i].SetIndex(static_cast<uint16_t>(i));
        m_Containers[i].SetOwner(this);
        m_Containers[i].SetArchiveRoot(archiveFolder);
    }
    m_State.store(kCloudServiceStopped);
    return true;
}

bool SessionEventManager::Close()
{
    if (m_State.load() == kCloudServiceClosed)
        return false;
    m_State.store(kCloudServiceClosed);
    return true;
}

bool SessionEventManager::Start(const std::string& sessionHeader, uint32_t maximumEvents, uint32_t timeoutSeconds)
{
    int state = m_State.load();
    if (state == kCloudServiceClosed)
        return false;
    if (state == kCloudServiceRunning)
        return true;
    {
        Mutex::AutoLock lock(m_HeaderMutex);
        m_SessionHeader = sessionHeader;
    }
    m_MaximumEvents.store(maximumEvents);
    m_TimeoutSeconds.store(timeoutSeconds);
    m_TimerActive.store(0);
    m_TimerTarget.store(0);
    m_TimerObserved = 0;
    m_State.store(kCloudServiceRunning);
    return true;
}

bool SessionEventManager::Pause(bool flush)
{
    if (m_State.load() != kCloudServiceRunning)
        return false;
    m_State.store(kCloudServicePaused);
    if (flush)
    {
        EventJob* job = DERUD_NEW(EventJob, kMemCloudService){this, nullptr, nullptr};
        if (!m_Scheduler->ScheduleJob(&ProcessFlushEventsJob, job))
            DERUD_DELETE(job, kMemCloudService);
    }
    return true;
}

bool SessionEventManager::Stop()
{
    if (!IsRunningOrPaused())
        return false;
    m_State.store(kCloudServiceStopped);
    m_TimerActive.store(0);
    ArchivePendingEvents();
    return true;
}

void SessionEventManager::ArchivePendingEvents()
{
    // With jobs pending, the last of them closes the active container on the worker.
    if (m_PendingJobs.load() != 0)
        return;
    EventJob* job = DERUD_NEW(EventJob, kMemCloudService){this, nullptr, nullptr};
    if (!m_Scheduler->ScheduleJob(&ProcessFlushEventsJob, job))
        DERUD_DELETE(job, kMemCloudService);
}

bool SessionEventManager::QueueEvent(CloudEventInfo* event)
{
    if (event == nullptr || !IsRunningOrPaused())
        return false;
    m_PendingJobs.fetch_add(1);
    event->SetOwner(this);
    event->Retain();
    EventJob* job = DERUD_NEW(EventJob, kMemCloudService){this, event, nullptr};
    if (!m_Scheduler->ScheduleJob(&ProcessEventQueueJob, job))
    {
        DERUD_DELETE(job, kMemCloudService);
        event->Release();
        m_PendingJobs.fetch_sub(1);
        return false;
    }
    return true;
}

void SessionEventManager::ProcessEventQueueJob(void* data)
{
    EventJob* job = static_cast<EventJob*>(data);
    SessionEventManager* self = job->manager;
    CloudEventInfo* event = job->event;
    DERUD_DELETE(job, kMemCloudService);
    self->ProcessEvent(event);
    event->Release();
    // A stop between this job's look at the state and its count left the closing to the last
    // job, which this one then is: the container would otherwise stay open with its events.
    if (self->m_PendingJobs.fetch_sub(1) == 1 && !self->IsRunningOrPaused())
    {
        const uint32_t index = self->m_ActiveIndex.load();
        if (index != kNoActiveContainer)
            self->SessionContainerDoneArchiveIt(self->m_Containers[index]);
    }
}

void SessionEventManager::ProcessEvent(CloudEventInfo* event)
{
    if (m_ActiveIndex.load() == kNoActiveContainer && !SetupNextActiveSessionContainer())
        return;  // all four slots taken: dropped, the next event tries again
    SessionContainer& container = m_Containers[m_ActiveIndex.load()];
    container.AddEvent(event);

    bool close = false;
    uint32_t flags = event->GetFlags();
    if (IsRunningOrPaused())
    {
        if (flags & kCloudEventFlagDispatchNow)
        {
            close = true;
        }
        else if (flags & kCloudEventFlagArchiveNow)
        {
            container.Archive();
            if (m_Listener != nullptr && container.GetEventQueue().GetSize() == 1)
                m_Listener->OnSessionContainerArchived(container);
        }
        if (!container.m_TimerArmed && !(flags & kCloudEventFlagDispatchNow))
        {
            ++m_TimerArmings;
            m_TimerTarget.store(container.GetTimerIdentity() | (static_cast<uint64_t>(m_TimerArmings) << 16));
            container.m_TimerArmed = true;
            container.m_TimerExpired = false;
            m_TimerActive.store(1);
        }
    }
    else
    {
        close = m_PendingJobs.load() == 1;
    }
    if (close || container.GetEventQueue().GetSize() >= m_MaximumEvents.load())
        SessionContainerDoneArchiveIt(container);
}

bool SessionEventManager::SetupNextActiveSessionContainer()
{
    for (uint32_t i = 0; i < kContainerCount; ++i)
    {
        SessionContainer& container = m_Containers[i];
        if (container.m_InUse)
            continue;
        container.m_InUse = true;
        {
            Mutex::AutoLock lock(m_HeaderMutex);
            container.GetSessionHeader().SetText(m_SessionHeader);
        }
        m_ActiveIndex.store(i);
        return true;
    }
    m_ActiveIndex.store(kNoActiveContainer);
    return false;
}

void SessionEventManager::SessionContainerDoneArchiveIt(SessionContainer& container)
{
    m_TimerActive.store(0);
    ArchiveAndResetSessionContainer(container);
}

void SessionEventManager::ArchiveAndResetSessionContainer(SessionContainer& container)
{
    uint32_t index = container.GetIndex();
    m_ActiveIndex.compare_exchange_strong(index, kNoActiveContainer);
    container.m_TimerArmed = false;
    container.m_TimerExpired = false;
    if (container.m_Dirty)
        container.Archive();
    if (m_Listener != nullptr && IsRunningOrPaused())
        m_Listener->OnSessionContainerArchivedAndReady(container);
    if (!container.m_HeldByDispatcher)
        container.ResetData();
}

void SessionEventManager::ProcessFlushEventsJob(void* data)
{
    EventJob* job = static_cast<EventJob*>(data);
    SessionEventManager* self = job->manager;
    DERUD_DELETE(job, kMemCloudService);
    uint32_t index = self->m_ActiveIndex.load();
    if (index == kNoActiveContainer)
        return;
    self->m_TimerActive.store(0);
    self->ArchiveAndResetSessionContainer(self->m_Containers[index]);
}

void SessionEventManager::PlayerLoopHandler()
{
    if (m_State.load() != kCloudServiceRunning || m_TimerActive.load() == 0)
        return;
    double now = m_Seconds();
    uint64_t target = m_TimerTarget.load();
    if (target != m_TimerObserved)
    {
        m_TimerObserved = target;
        m_TimerStart = now;
    }
    double elapsed = now - m_TimerStart;
    if (elapsed >= 0 && static_cast<uint64_t>(elapsed) >= m_TimeoutSeconds.load())
        HandleTimerExpired();
}

void SessionEventManager::HandleTimerExpired()
{
    m_TimerActive.store(0);
    uint16_t index = SessionContainer::GetIndexFromDataId(m_TimerObserved);
    if (index >= kContainerCount)
        return;
    SessionContainer& container = m_Containers[index];
    container.m_TimerExpired = true;
    EventJob* job = DERUD_NEW(EventJob, kMemCloudService){this, nullptr, &container};
    if (!m_Scheduler->ScheduleJob(&OnTimerExpiredPerformArchiveJob, job))
        DERUD_DELETE(job, kMemCloudService);
}

void SessionEventManager::OnTimerExpiredPerformArchiveJob(void* data)
{
    EventJob* job = static_cast<EventJob*>(data);
    SessionEventManager* self = job->manager;
    SessionContainer& container = *job->container;
    DERUD_DELETE(job, kMemCloudService);
    if (container.m_TimerArmed && container.m_TimerExpired && self->IsRunningOrPaused())
        self->ArchiveAndResetSessionContainer(container);
}
