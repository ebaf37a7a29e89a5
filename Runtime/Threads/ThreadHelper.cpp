#include "Runtime/Threads/ThreadHelper.h"

#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>

#include "Runtime/Threads/Thread.h"

namespace
{
typedef int (*SetNameFunc)(pthread_t, const char*);

// Looked up by name in the running process, so that a C library without the call still runs.
SetNameFunc LookUpSetName()
{
    static SetNameFunc func = reinterpret_cast<SetNameFunc>(dlsym(RTLD_DEFAULT, "pthread_setname_np"));
    return func;
}
}

void ThreadHelper::SetThreadName(const Thread* thread)
{
    const char* name = thread->GetName();
    if (name == nullptr)
        return;
    SetNameFunc setName = LookUpSetName();
    if (setName == nullptr)
        return;
    // The call fails with ERANGE on longer names instead of cutting them, so cut here.
    char shortName[kMaxThreadNameLength + 1];
    std::strncpy(shortName, name, kMaxThreadNameLength);
    shortName[kMaxThreadNameLength] = '\0';
    setName(pthread_self(), shortName);
}

void ThreadHelper::SetThreadProcessor(const Thread*, int)
{
}

timespec ThreadHelper::SleepDuration(double seconds)
{
    timespec duration = {0, 0};
    if (!(seconds > 0.0))
        return duration;
    double whole = std::floor(seconds);
    duration.tv_sec = (time_t)whole;
    // A nanosecond of slack, so that a fraction like 0.0015 whose binary value lies just
    // below 1500 microseconds does not lose a microsecond to truncation.
    long microseconds = (long)((seconds - whole) * 1000000.0 + 0.001);
    if (microseconds > 999999)
        microseconds = 999999;
    duration.tv_nsec = microseconds * 1000L;
    return duration;
}
