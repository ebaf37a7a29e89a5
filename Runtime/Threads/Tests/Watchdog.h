#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

// For tests: ends the process with a message when a call that must return does not within its
// bound. The call runs on the test's thread (often the main thread, which it needs), so nothing
// else can stop it, and a hang would otherwise hold the whole suite.
class Watchdog
{
public:
    Watchdog(const char* what, std::chrono::seconds bound)
        : m_Thread([this, what, bound] {
              std::unique_lock<std::mutex> lock(m_Mutex);
              if (!m_Finished.wait_for(lock, bound, [this] { return m_Done; }))
              {
                  std::fprintf(stderr, "%s did not return within %lld s\n", what, (long long)bound.count());
                  std::abort();
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Done = true;
        }
        m_Finished.notify_one();
        m_Thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex m_Mutex;
    std::condition_variable m_Finished;
    bool m_Done = false;
    std::thread m_Thread;
};
