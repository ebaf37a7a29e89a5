/*
 * Runs operations on threads the queue starts as needed, first in, first out and within its limit.
 * Adding claims the operation, appends it to the waiting list and wakes or starts a thread, which
 * takes the front entry and runs it. The queue's lock guards the list and the counters, and each
 * operation's own lock guards its state. Neither is held while the work itself runs.
 */
#include "Host/RunLoop/OperationQueue.h"

#include <pthread.h>

#include "Host/RunLoop/GlobalQueue.h"

namespace host
{
bool Operation::IsExecuting() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_State == kExecuting;
}

bool Operation::IsFinished() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_State == kFinished;
}

void Operation::WaitUntilFinished() const
{
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Changed.wait(lock, [this] { return m_State == kFinished; });
}

// Test and change happen under one lock, so when two threads add the same operation, to one queue
// or to two, just one gets true.
bool Operation::Claim()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_State != kReady)
        return false;
    m_State = kQueued;
    return true;
}

void Operation::Run()
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_State = kExecuting;
    }
    Main();
    std::lock_guard<std::mutex> lock(m_Lock);
    m_State = kFinished;
    m_Changed.notify_all();
}

std::shared_ptr<BlockOperation> BlockOperation::BlockOperationWithBlock(std::function<void()> block)
{
    return std::make_shared<BlockOperation>(std::move(block));
}

void BlockOperation::Main()
{
    // Calling an empty std::function throws; an operation without a block simply finishes.
    if (m_Block)
        m_Block();
}

OperationQueue::~OperationQueue()
{
    // Waiting comes first so that queued work is drained; only then are the idle threads told to
    // leave, which the joins depend on.
    WaitUntilAllOperationsAreFinished();
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Stopping = true;
        m_Ready.notify_all();
    }
    for (std::thread& thread : m_Threads)
        thread.join();
}

bool OperationQueue::AddOperation(std::shared_ptr<Operation> operation)
{
    if (operation == nullptr || !operation->Claim())
        return false;
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Waiting.push_back(std::move(operation));
    StartThreadsIfNeeded();
    return true;
}

size_t OperationQueue::OperationCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Waiting.size() + static_cast<size_t>(m_Running);
}

void OperationQueue::WaitUntilAllOperationsAreFinished() const
{
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Idle.wait(lock, [this] { return m_Waiting.empty() && m_Running == 0; });
}

void OperationQueue::SetMaxConcurrentOperationCount(int count)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_MaxConcurrent = count == kDefaultMaxConcurrentOperationCount || count >= 1 ? count : 1;
    // A raised limit may let waiting work start now, without another operation being added.
    StartThreadsIfNeeded();
}

int OperationQueue::MaxConcurrentOperationCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_MaxConcurrent;
}

int OperationQueue::Limit() const
{
    return m_MaxConcurrent == kDefaultMaxConcurrentOperationCount ? kMaxGlobalQueueThreads : m_MaxConcurrent;
}

// Under the lock. One thread more is woken or started while work could start; every thread
// that takes work calls this again, so the next one follows without waiting for the first.
void OperationQueue::StartThreadsIfNeeded()
{
    if (m_Waiting.empty() || m_Running >= Limit())
        return;
    if (m_IdleThreads > 0)
        m_Ready.notify_one();
    else if (static_cast<int>(m_Threads.size()) < Limit())
        m_Threads.emplace_back([this] { RunThread(); });
}

void OperationQueue::RunThread()
{
    pthread_setname_np(pthread_self(), "Host Operation");
    std::unique_lock<std::mutex> lock(m_Lock);
    for (;;)
    {
        // The wait below has no condition of its own, so each wake, even a spurious one, comes
        // back here to check for work and room under the limit.
        if (!m_Waiting.empty() && m_Running < Limit())
        {
            std::shared_ptr<Operation> operation = std::move(m_Waiting.front());
            m_Waiting.pop_front();
            ++m_Running;
            // Passes the wake on: if two operations arrive while one thread sleeps, that thread
            // takes the first and this call starts another for the second.
            StartThreadsIfNeeded();
            lock.unlock();
            operation->Run();
            operation.reset();   // its captures go before the queue counts it finished
            lock.lock();
            --m_Running;
            m_Idle.notify_all();
            // Looks for more work before sleeping, so operations held back by the limit follow as
            // running ones finish.
            continue;
        }
        if (m_Stopping)
            return;
        ++m_IdleThreads;
        m_Ready.wait(lock);
        --m_IdleThreads;
    }
}
}
