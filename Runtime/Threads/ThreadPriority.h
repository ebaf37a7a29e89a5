#pragma once

// How urgently the scheduler should run a thread. The values are the engine's own and are
// stored in settings, so they keep their numbers; any value not listed is treated as
// kLowPriority.
enum ThreadPriority : int
{
    kLowPriority = 0,          // the scheduler's lowest
    kBelowNormalPriority = 1,  // half-way between lowest and the thread's default
    kNormalPriority = 2,       // the priority the thread had when it was created
    kHighPriority = 4,         // the scheduler's highest (needs privileges on Linux)
};
