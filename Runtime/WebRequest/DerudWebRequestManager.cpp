#include "Runtime/WebRequest/DerudWebRequestManager.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/WebRequest/DerudWebRequest.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerScript.h"

namespace
{
bool m_Initialized = false;
Mutex m_Mutex;
std::list<DerudWebRequest*> m_Requests;
JobQueue* m_JobQueue = nullptr;
std::list<DownloadHandlerScript*> m_ActiveDownloadScriptHandlers;
// Jobs scheduled on the queue and not yet returned.
std::atomic<int> m_JobsOnQueue{0};

// How long Cleanup sleeps between looks at the jobs still on the queue.
constexpr double kCleanupPollSeconds = 0.001;

struct CountedJob
{
    JobFunc function;
    void* data;
};

void RunCountedJob(void* data)
{
    const CountedJob job = *static_cast<CountedJob*>(data);
    DERUD_DELETE(static_cast<CountedJob*>(data), kMemWebRequest);
    job.function(job.data);
    m_JobsOnQueue.fetch_sub(1);
}
}

bool DerudWebRequestManager::IsInitialized()
{
    return m_Initialized;
}

void DerudWebRequestManager::Initialize()
{
    if (m_Initialized)
        return;
    GlobalCallbacks::Get().initializedEngineGraphics.Register(&InitializationCallback);
    m_Initialized = true;
}

void DerudWebRequestManager::InitializationCallback()
{
    if (m_JobQueue != nullptr)
        return;
    m_JobQueue = new JobQueue(kWorkerCount, -1, kQueueName, "Worker Thread");
    m_JobQueue->SetThreadPriority(kNormalPriority);
}

void DerudWebRequestManager::Cleanup()
{
    if (!m_Initialized)
        return;
    GlobalCallbacks::Get().initializedEngineGraphics.Unregister(&InitializationCallback);
    if (m_JobQueue != nullptr)
    {
        // A worker can only be joined once its request has ended, and at shutdown nothing may
        // wait for a peer or for this thread: a request still queued or between two attempts
        // is aborted as well as a running one, script handlers stop (their records are read on
        // this thread, which reads no more), and the jobs that resume waiting coroutines, which
        // the ending requests wait for, run here.
        {
            Mutex::AutoLock lock(m_Mutex);
            for (DerudWebRequest* request : m_Requests)
                if (request->GetState() == DerudWebRequest::kStateSent)
                    request->AbortForShutdown();
        }
        for (DownloadHandlerScript* handler : m_ActiveDownloadScriptHandlers)
            handler->Stop();
        while (m_JobsOnQueue.load() != 0)
        {
            ExecuteOneJobInMainThread();
            Thread::Sleep(kCleanupPollSeconds);
        }
        m_JobQueue->Shutdown(JobQueue::kShutdownWhenIdle);
        delete m_JobQueue;
        m_JobQueue = nullptr;
    }
    m_Initialized = false;
}

DerudWebRequest* DerudWebRequestManager::CreateDerudWebRequest()
{
    if (!m_Initialized)
    {
        ErrorString("Cannot create web request without initializing the system");
        return nullptr;
    }
    return DERUD_NEW(DerudWebRequest, kMemWebRequest)();
}

void DerudWebRequestManager::Register(DerudWebRequest* request)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Requests.push_back(request);
}

void DerudWebRequestManager::Unregister(DerudWebRequest* request)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Requests.remove(request);
}

size_t DerudWebRequestManager::GetRequestCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Requests.size();
}

void DerudWebRequestManager::RegisterDownloadScriptHandler(DownloadHandlerScript* handler)
{
    m_ActiveDownloadScriptHandlers.push_back(handler);
}

void DerudWebRequestManager::UnregisterDownloadScriptHandler(DownloadHandlerScript* handler)
{
    m_ActiveDownloadScriptHandlers.remove(handler);
}

void DerudWebRequestManager::InvokeScriptHandlers()
{
    // A script callback may unbind a handler (and so change the list): walk a copy, and skip
    // handlers that left the list meanwhile.
    const std::vector<DownloadHandlerScript*> handlers(m_ActiveDownloadScriptHandlers.begin(),
                                                        m_ActiveDownloadScriptHandlers.end());
    for (DownloadHandlerScript* handler : handlers)
    {
        if (std::find(m_ActiveDownloadScriptHandlers.begin(), m_ActiveDownloadScriptHandlers.end(), handler) ==
            m_ActiveDownloadScriptHandlers.end())
            continue;
        if (handler->InvokeScript())
            m_ActiveDownloadScriptHandlers.remove(handler);
    }
}

void DerudWebRequestManager::ScheduleJob(JobFunc function, void* data)
{
    if (m_JobQueue == nullptr)
    {
        function(data);
        return;
    }
    m_JobsOnQueue.fetch_add(1);
    m_JobQueue->ScheduleJob(&RunCountedJob, DERUD_NEW(CountedJob, kMemWebRequest){function, data}, m_JobQueue->GetEmptyGroupID(),
                            kJobPriorityNormal);
}
