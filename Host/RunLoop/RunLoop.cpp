/*
 * Runs the main thread's work in passes. A refresh waits on its clock, runs one pass, refreshes
 * the display links, then runs a second pass, so work a link's action queues is done before the
 * next wait. Other threads may hand work in through the main queue, which the mutex guards; the
 * performs, links, input source and stop flag rely on being used from the loop's own thread.
 */
#include "Host/RunLoop/RunLoop.h"

#include <algorithm>
#include <thread>

namespace host
{
DisplayLink::DisplayLink(std::function<void()> action) : m_Action(std::move(action)) {}

void DisplayLink::SetFrameInterval(int interval)
{
    m_Interval = interval < 1 ? 1 : interval;
    // Shrinking the interval in mid-count starts the count again: with 3 refreshes counted, a
    // change to 2 gives 0, so the link fires two refreshes later.
    if (m_Counted >= m_Interval)
        m_Counted = 0;
}

bool DisplayLink::Refresh()
{
    if (m_Paused)
        return false;
    if (++m_Counted < m_Interval)
        return false;
    // Reset before the action runs, so the action may change the interval or pause the link.
    m_Counted = 0;
    ++m_Fires;
    if (m_Action)
        m_Action();
    return true;
}

void MonotonicRefreshClock::WaitForNextRefresh()
{
    using namespace std::chrono;
    const auto period = duration_cast<steady_clock::duration>(duration<double>(1.0 / kRefreshRate));
    const auto now = steady_clock::now();
    // A late frame does not make the next ones run back to back: the deadline restarts from now.
    if (m_Next.time_since_epoch().count() == 0 || m_Next + period < now)
        m_Next = now;
    else
        std::this_thread::sleep_until(m_Next);
    // Stepping from the old deadline, not from the wake-up time, keeps small oversleeps from
    // adding up.
    m_Next += period;
}

RunLoop& RunLoop::Main()
{
    static RunLoop s_Main;
    return s_Main;
}

void RunLoop::PerformAfterDelay0(std::function<void()> work) { m_Performs.push_back(std::move(work)); }

void RunLoop::DispatchMain(std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(m_MainQueueMutex);
    m_MainQueue.push_back(std::move(work));
}

void RunLoop::AddDisplayLink(DisplayLink* link)
{
    if (link && std::find(m_Links.begin(), m_Links.end(), link) == m_Links.end())
        m_Links.push_back(link);
}

void RunLoop::RemoveDisplayLink(DisplayLink* link)
{
    m_Links.erase(std::remove(m_Links.begin(), m_Links.end(), link), m_Links.end());
}

int RunLoop::RunOnce()
{
    if (m_InputSource)
        m_InputSource();
    std::deque<std::function<void()>> queued;
    {
        // The lock covers the swap alone: work that calls DispatchMain would otherwise deadlock on
        // the mutex.
        std::lock_guard<std::mutex> lock(m_MainQueueMutex);
        queued.swap(m_MainQueue);
    }
    int ran = 0;
    for (auto& work : queued)
    {
        work();
        ++ran;
    }
    // Only the performs that were queued before this pass: one scheduled now runs next pass.
    std::deque<std::function<void()>> performs;
    // Taken after the main queue has run, so a perform scheduled by main-queue work still runs in
    // this pass.
    performs.swap(m_Performs);
    for (auto& work : performs)
    {
        work();
        ++ran;
    }
    return ran;
}

void RunLoop::RunRefresh(RefreshClock& clock)
{
    clock.WaitForNextRefresh();
    RunOnce();
    // A link's action may remove links: refresh a copy.
    const std::vector<DisplayLink*> links = m_Links;
    // The pointer is looked up before it is used, since an earlier link's action may have removed
    // this one and its owner destroyed it.
    for (DisplayLink* link : links)
        if (std::find(m_Links.begin(), m_Links.end(), link) != m_Links.end())
            link->Refresh();
    RunOnce();
}

int64_t RunLoop::Run(RefreshClock& clock, int64_t maxRefreshes)
{
    // A Stop() made before Run has no effect; one made during a refresh lets that refresh finish,
    // second pass included.
    m_Stopped = false;
    int64_t refreshes = 0;
    while (!m_Stopped && (maxRefreshes < 0 || refreshes < maxRefreshes))
    {
        RunRefresh(clock);
        ++refreshes;
    }
    return refreshes;
}

bool RunLoop::HasPendingWork()
{
    std::lock_guard<std::mutex> lock(m_MainQueueMutex);
    return !m_MainQueue.empty() || !m_Performs.empty();
}

void RunLoop::Reset()
{
    {
        std::lock_guard<std::mutex> lock(m_MainQueueMutex);
        m_MainQueue.clear();
    }
    m_Performs.clear();
    m_Links.clear();
    m_InputSource = nullptr;
    m_Stopped = false;
}
}
