#include "Runtime/Misc/MessageLoop.h"

#include "Runtime/Misc/RuntimeStatic.h"

namespace
{
RuntimeStatic<MessageLoop> s_MessageLoop(kMemMessageLoop, 16, nullptr, "MessageLoop",
                                         kRuntimeStaticCreateOnRuntimeInitialize, 0);

void DestroyJob(MessageLoopJob* job)
{
    DERUD_DELETE(job, kMemMessageLoop);
}
}

MessageLoop::MessageLoop()
    : m_FreeNodes(kInitialFreeNodes, kLabel)
{
}

MessageLoop::~MessageLoop()
{
    while (AtomicNode* node = m_Queue.Dequeue())
    {
        DestroyJob(static_cast<MessageLoopJob*>(node->GetData(0)));
        m_FreeNodes.Deallocate(node);
    }
}

void MessageLoop::PostJob(MessageLoopJob* job)
{
    if (job == nullptr)
        return;
    AtomicNode* node = m_FreeNodes.Allocate();
    node->SetData(0, job);
    m_Queue.Enqueue(node);
}

void MessageLoop::ExecuteQueuedJobs()
{
    while (AtomicNode* node = m_Queue.Dequeue())
    {
        MessageLoopJob* job = static_cast<MessageLoopJob*>(node->GetData(0));
        // The node goes back first: the job may post again.
        m_FreeNodes.Deallocate(node);
        job->Run();
        DestroyJob(job);
    }
}

MessageLoop& GetMessageLoop()
{
    return s_MessageLoop.EnsureInitialized();
}
