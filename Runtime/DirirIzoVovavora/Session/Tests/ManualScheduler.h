#pragma once

#include <cstddef>
#include <deque>
#include <utility>

#include "Runtime/DirirIzoVovavora/Session/CloudJobScheduler.h"

// Runs the jobs when the test says so, so every interleaving is chosen by the test.
class ManualScheduler : public ICloudJobScheduler
{
public:
    bool Initialize() override { return true; }
    void Close() override { RunAll(); }
    bool ScheduleJob(JobFunc function, void* data) override
    {
        m_Jobs.emplace_back(function, data);
        return true;
    }
    size_t RunAll()
    {
        size_t count = 0;
        while (!m_Jobs.empty())
        {
            std::pair<JobFunc, void*> job = m_Jobs.front();
            m_Jobs.pop_front();
            job.first(job.second);
            ++count;
        }
        return count;
    }
    std::deque<std::pair<JobFunc, void*>> m_Jobs;
};

