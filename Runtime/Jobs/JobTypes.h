#pragma once

#include <cstdint>

struct JobGroup;
struct JobSetData;

// A single job: function(userData).
typedef void (*JobFunc)(void* userData);
// One job of a for-each group: function(userData, index), index in [0, count).
typedef void (*JobForEachFunc)(void* userData, unsigned index);
// Called once after the last job of a for-each group, on the thread that ran that job.
typedef void (*JobCompletionFunc)(void* userData);

// What the scheduling functions take as priority.
enum JobPriority : int
{
    kJobPriorityNormal = 0,      // the group goes to the shared work queue
    kJobPriorityHigh = 1,        // the jobs go straight to the ready stack
    kJobPriorityNoDefaultDependency = 2,  // flag: no default dependency; removed before scheduling
    kJobPriorityMainThread = 4,  // runs only on the main thread
};

// A scheduled group and the version it was scheduled with. Groups are recycled; the version
// tells whether this use of the group is done, so an ID stays valid (and complete) forever.
struct JobGroupID
{
    JobGroup* group = nullptr;
    uint64_t version = 0;

    bool IsNull() const { return group == nullptr; }
};

// Names scheduled work so that code can wait for it or make later work depend on it. A clear
// fence (no group) counts as done. Between BeginJobSet and EndJobSet a fence holds an open job
// set instead. Fences are plain values owned by the code that schedules; every scheduling
// function first completes the work a fence still names, so reusing a fence waits for it.
struct JobFence
{
    JobGroup* group = nullptr;
    uint64_t version = 0;
    JobSetData* jobSet = nullptr;

    JobGroupID GetID() const { return JobGroupID{group, version}; }
    void Set(JobGroupID id)
    {
        group = id.group;
        version = id.version;
    }
    bool IsClear() const { return group == nullptr && jobSet == nullptr; }
};

// An element of ScheduleDifferentJobsConcurrent: one job with its own function and data.
struct JobDesc
{
    JobFunc function;
    void* userData;
};
