#pragma once

#include <ctime>

class Thread;

// Small per-thread services of the platform, called from inside the thread body.
namespace ThreadHelper
{
// The longest thread name the system keeps (Linux: 16 bytes including the terminator).
constexpr int kMaxThreadNameLength = 15;

// Names the calling thread after `thread` (cut to kMaxThreadNameLength characters) when the
// thread has a name and the system offers pthread_setname_np; must run on that thread.
void SetThreadName(const Thread* thread);

// The duration Thread::Sleep asks the system for: whole seconds, and the fraction in whole
// microseconds (so 0.0015 s is 1 ms and 500 us). Negative and NaN inputs give zero.
timespec SleepDuration(double seconds);

// Pins the calling thread to a processor; does nothing on this platform.
void SetThreadProcessor(const Thread* thread, int processor);
}
