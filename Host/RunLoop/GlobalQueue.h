#pragma once

#include <functional>

// The global concurrent queue: work that may block (an HTTP transfer holds its thread for its
// whole duration) runs on pool threads named "Host Worker". A new thread starts whenever no
// thread is idle, up to kMaxGlobalQueueThreads; past that, work waits for a free thread. Threads
// stay for the process (the pool is never torn down, so work still running at exit touches
// nothing destroyed).
//
// Any thread may queue; the work runs on a pool thread, never on the caller's.
namespace host
{
constexpr int kMaxGlobalQueueThreads = 64;

void DispatchGlobal(std::function<void()> work);
}
