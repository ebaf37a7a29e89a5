#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Operation queues as the platform's foundation offers them: operations added to a queue run
// once each, in the order added, on threads of the queue's own, at most the queue's concurrency
// limit at a time. The queue's threads are its own rather than the global queue's, so an
// operation may block on work of the global queue (a synchronous URL send waits for its
// connection's worker there) without taking the thread that work needs.
//
// Threads: any thread may add operations, wait for them and change the limit. An operation's
// work runs on one of its queue's threads, never on the thread that added it.
namespace host
{
class OperationQueue;

// One piece of work for a queue; subclasses give its work in Main.
class Operation
{
public:
    virtual ~Operation() = default;
    Operation() = default;
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    bool IsExecuting() const;
    bool IsFinished() const;
    // Until the work has run (at once when it has). Not from inside the operation's own work.
    void WaitUntilFinished() const;

protected:
    virtual void Main() = 0;

private:
    friend class OperationQueue;
    enum State
    {
        kReady,
        kQueued,
        kExecuting,
        kFinished,
    };
    // Ready to queued, once: false when the operation was queued before.
    bool Claim();
    void Run();

    mutable std::mutex m_Lock;
    mutable std::condition_variable m_Changed;
    State m_State = kReady;
};

// An operation whose work is a block.
class BlockOperation : public Operation
{
public:
    static std::shared_ptr<BlockOperation> BlockOperationWithBlock(std::function<void()> block);
    explicit BlockOperation(std::function<void()> block) : m_Block(std::move(block)) {}

protected:
    void Main() override;

private:
    std::function<void()> m_Block;
};

class OperationQueue
{
public:
    // The platform's choice of limit: here as many at a time as the global queue's threads.
    static constexpr int kDefaultMaxConcurrentOperationCount = -1;

    OperationQueue() = default;
    // Runs what is still queued, then waits for every operation to finish. Not from inside one
    // of the queue's operations.
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    // Queues the operation. False, and nothing runs, for no operation or one already added to
    // a queue (an operation runs once).
    bool AddOperation(std::shared_ptr<Operation> operation);
    // The operations queued and running.
    size_t OperationCount() const;
    void WaitUntilAllOperationsAreFinished() const;
    // 1 makes the queue serial; a count below 1 other than the default is taken as 1. A lower
    // limit holds for operations that start after the change.
    void SetMaxConcurrentOperationCount(int count);
    int MaxConcurrentOperationCount() const;

private:
    int Limit() const;
    void StartThreadsIfNeeded();
    void RunThread();

    mutable std::mutex m_Lock;
    std::condition_variable m_Ready;
    mutable std::condition_variable m_Idle;
    std::deque<std::shared_ptr<Operation>> m_Waiting;
    std::vector<std::thread> m_Threads;
    int m_Running = 0;
    int m_IdleThreads = 0;
    int m_MaxConcurrent = kDefaultMaxConcurrentOperationCount;
    bool m_Stopping = false;
};
}
