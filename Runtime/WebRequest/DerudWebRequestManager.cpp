#include "Runtime/WebRequest/DerudWebRequestManager.h"

#include <algorithm>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/WebRequest/DerudWebRequest.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerScript.h"

namespace
{
bool m_Initialized = false;
Mutex m_Mutex;
std::list<DerudWebRequest*> m_Requests;
JobQueue* m_JobQueue = nullptr;
std::list<DownloadHandlerScript*> m_ActiveDownloadScriptHandlers;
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
    {
        Mutex::AutoLock lock(m_Mutex);
        for (DerudWebRequest* request : m_Requests)
            if (request->GetState() == DerudWebRequest::kStateSent)
                request->Abort();
    }
    GlobalCallbacks::Get().initializedEngineGraphics.Unregister(&InitializationCallback);
    if (m_JobQueue != nullptr)
    {
        // Idle first: a queued request still runs (aborted ones end at once) and drops its count.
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
    m_JobQueue->ScheduleJob(function, data, m_JobQueue->GetEmptyGroupID(), kJobPriorityNormal);
}
