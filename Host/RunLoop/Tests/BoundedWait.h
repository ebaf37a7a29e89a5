#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Every wait of a Host test has a bound: a regression fails its test with a message instead of
// hanging the suite. The bound is no timing: it is far above what any working build needs on a
// loaded machine, and a wait ends as soon as its condition holds.
namespace hosttest
{
constexpr std::chrono::seconds kWaitBound{60};

// Polls `done` (any thread may make it true) until it holds; false when the bound passed first.
template <class Done>
bool WaitUntil(Done done)
{
    const auto end = std::chrono::steady_clock::now() + kWaitBound;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Waits on `changed` under `lock` until `done` holds; false when the bound passed first.
template <class Done>
bool WaitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock, Done done)
{
    return changed.wait_for(lock, kWaitBound, done);
}
}
