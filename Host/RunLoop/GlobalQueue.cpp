#include "Host/RunLoop/GlobalQueue.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace host
{
namespace
{
class Pool
{
public:
    void Queue(std::function<void()> work)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Work.push_back(std::move(work));
        // An idle thread is claimed for this work (so the next work, queued before it wakes,
        // does not count on it too); without one a thread starts, up to the limit.
        if (m_Idle > 0)
        {
            --m_Idle;
            m_Ready.notify_one();
        }
        else if (m_Threads < kMaxGlobalQueueThreads)
        {
            ++m_Threads;
            std::thread([this] { Run(); }).detach();
        }
    }

private:
    void Run()
    {
        pthread_setname_np(pthread_self(), "Host Worker");
        std::unique_lock<std::mutex> lock(m_Lock);
        for (;;)
        {
            if (m_Work.empty())
            {
                ++m_Idle;
                m_Ready.wait(lock, [this] { return !m_Work.empty(); });
            }
            std::function<void()> work = std::move(m_Work.front());
            m_Work.pop_front();
            lock.unlock();
            work();
            work = nullptr;   // its captures go before the thread takes the lock again
            lock.lock();
        }
    }

    std::mutex m_Lock;
    std::condition_variable m_Ready;
    std::deque<std::function<void()>> m_Work;
    int m_Threads = 0;
    int m_Idle = 0;
};

// Never destroyed: pool threads may still be inside work when the process exits.
Pool& GetPool()
{
    static Pool* pool = new Pool();
    return *pool;
}
}

void DispatchGlobal(std::function<void()> work) { GetPool().Queue(std::move(work)); }
}
