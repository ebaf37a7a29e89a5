#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

// The main run loop of the host: what the shell's application controller runs inside.
//
// - The perform queue (`PerformAfterDelay0`): work scheduled from a callback runs on the next
//   pass of the loop, after that callback returned. Main thread only.
// - The main dispatch queue (`DispatchMain`): any thread may queue; the main thread drains it at
//   the start of each pass. Work queued while the queue drains waits for the next pass.
// - Display links: fire their action every `frameInterval` display refreshes while not paused.
//   Refreshes come from a `RefreshClock`: the monotonic 60 Hz clock in windowed runs, manual
//   ticks (no waiting) headless and in tests.
// - An input source is polled once per pass, and by PollInput. The product installs none: the
//   window's events are pumped by its UI backend before every refresh, and headless the touch
//   script plays before every refresh, so after a frame no input is pending for the loop.
//
// The loop never owns the links, clocks or the input source: their owners keep them alive while
// they are added.
namespace host
{
class DisplayLink
{
public:
    explicit DisplayLink(std::function<void()> action);

    // Refreshes per fire; values below 1 become 1 (a link never fires more than once per refresh).
    void SetFrameInterval(int interval);
    int GetFrameInterval() const { return m_Interval; }
    // A paused link counts no refreshes (the shell pauses it while a frame runs).
    void SetPaused(bool paused) { m_Paused = paused; }
    bool IsPaused() const { return m_Paused; }

    // One display refresh: fires on every interval-th unpaused refresh. True when it fired.
    bool Refresh();
    int64_t GetFireCount() const { return m_Fires; }

private:
    std::function<void()> m_Action;
    int m_Interval = 1;
    int m_Counted = 0;
    bool m_Paused = false;
    int64_t m_Fires = 0;
};

// Where display refreshes come from.
class RefreshClock
{
public:
    virtual ~RefreshClock() = default;
    // Returns at the next refresh: at once for manual ticks, at the next 1/60 s deadline of the
    // monotonic clock otherwise.
    virtual void WaitForNextRefresh() = 0;
};

class ManualRefreshClock : public RefreshClock
{
public:
    void WaitForNextRefresh() override { ++m_Ticks; }
    int64_t GetTicks() const { return m_Ticks; }

private:
    int64_t m_Ticks = 0;
};

class MonotonicRefreshClock : public RefreshClock
{
public:
    static constexpr int kRefreshRate = 60;
    void WaitForNextRefresh() override;

private:
    std::chrono::steady_clock::time_point m_Next{};
};

class RunLoop
{
public:
    // The process's main run loop.
    static RunLoop& Main();

    void PerformAfterDelay0(std::function<void()> work);
    void DispatchMain(std::function<void()> work);

    void AddDisplayLink(DisplayLink* link);
    void RemoveDisplayLink(DisplayLink* link);
    void SetInputSource(std::function<void()> poll) { m_InputSource = std::move(poll); }

    // Lets the input source take pending input once, without running queued work (the frame
    // loop's "accept input" after a frame, with an already-passed time limit).
    void PollInput()
    {
        if (m_InputSource)
            m_InputSource();
    }
    // One pass: the input source, the main queue, then the performs queued before the pass.
    // Returns the number of queued items run.
    int RunOnce();
    // One refresh of `clock`: waits for it, runs a pass, refreshes every added link, runs a pass.
    void RunRefresh(RefreshClock& clock);
    // Refreshes until Stop() or `maxRefreshes` (negative: no limit). Returns refreshes run.
    int64_t Run(RefreshClock& clock, int64_t maxRefreshes = -1);
    void Stop() { m_Stopped = true; }
    void ClearStop() { m_Stopped = false; }
    bool IsStopped() const { return m_Stopped; }

    bool HasPendingWork();
    // Drops all queued work, links and the input source (tests start each case clean).
    void Reset();

private:
    std::mutex m_MainQueueMutex;
    std::deque<std::function<void()>> m_MainQueue;
    std::deque<std::function<void()>> m_Performs;
    std::vector<DisplayLink*> m_Links;
    std::function<void()> m_InputSource;
    bool m_Stopped = false;
};
}
