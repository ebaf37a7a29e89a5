#pragma once

#include <cstddef>

// Native objects owned by script objects whose finalisers release them. The runtime runs
// finalisers on its own thread, where GL is not current and the main thread may be using the
// object: such a release is queued and applied on the main thread, where the player loop (and
// every owner that wants it sooner) drains the queue.
//
// Any thread may queue; draining is main thread only. The queue holds plain function and
// pointer pairs and never frees itself, so a finaliser that runs during process exit still finds
// it (what is queued then is not released: the process is ending).
namespace Scripting
{
typedef void (*MainThreadRelease)(void* object);

// On the main thread releases at once; elsewhere queues the release. Null objects are ignored.
void ReleaseOnMainThread(MainThreadRelease release, void* object);
// Main thread: applies every queued release in queuing order (releases queued meanwhile too).
void DrainMainThreadReleases();
size_t GetQueuedMainThreadReleaseCount();
}
