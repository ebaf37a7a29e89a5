#pragma once

#include <list>

#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Threads/Mutex.h"

class DerudWebRequest;
class DownloadHandlerScript;
class JobQueue;

// The web requests' shared state: every live request, the queue whose 16 workers run them ("at
// most 16 exchanges at once; further ones wait"), and the script download handlers driven once
// per frame.
//
// Threads: Initialize, Cleanup, creation and InvokeScriptHandlers on the main thread; a request
// unregisters on whichever thread destroys it, so the request list is guarded by a lock. The
// script handler list is the main thread's.
class DerudWebRequestManager
{
public:
    static constexpr int kWorkerCount = 16;
    static constexpr const char* kQueueName = "DerudWebRequestJobs";

    static void Initialize();
    // After the engine's graphics start: makes the queue once.
    static void InitializationCallback();
    // Ends every request on the queue, then joins the workers. Returns once they have ended:
    // requests queued or running are aborted (code 17), script handlers stop, and the
    // main-thread jobs that resume coroutines waiting on them run here meanwhile.
    static void Cleanup();
    static bool IsInitialized();

    // Null, with the error "Cannot create web request without initializing the system", before
    // Initialize. The request comes with one count.
    static DerudWebRequest* CreateDerudWebRequest();

    static void Register(DerudWebRequest* request);
    static void Unregister(DerudWebRequest* request);
    static size_t GetRequestCount();

    static void RegisterDownloadScriptHandler(DownloadHandlerScript* handler);
    static void UnregisterDownloadScriptHandler(DownloadHandlerScript* handler);
    // Main thread, once a frame: delivers each script handler's data; finished ones leave the list.
    static void InvokeScriptHandlers();

    // On the queue; without one (before graphics start) the job runs at once on the caller.
    static void ScheduleJob(JobFunc function, void* data);
};
