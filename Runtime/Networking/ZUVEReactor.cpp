/*
 * Runs the transport's I/O loop. Each pass takes queued host orders first, then does one step of
 * the chosen model (wait in select, fixed rate with a sleep, or caller-driven), and last steps
 * broadcast discovery when a sender is set. The main thread queues orders and collects results,
 * while the flags and the semaphore decide whether the thread loops or sleeps. The host list
 * changes only while orders are taken, so the send and receive passes walk it without a lock.
 */
#include "Runtime/Networking/ZUVEReactor.h"

#include <sys/select.h>

#include <algorithm>
#include <cstdio>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Networking/ZUVEDiscovery.h"
#include "Runtime/Networking/ZUVEHost.h"
#include "Runtime/Networking/ZUVEReplay.h"
#include "Runtime/Networking/ZUVEUserHost.h"
#include "Runtime/Networking/ZUVEUtilities.h"

namespace ZUVE
{
// A model number above 2 falls back to 0, the model that waits on the sockets.
Reactor::Reactor(const GlobalConfig& config)
    : m_Config(config), m_Orders(kOrderNodes), m_Results(kOrderNodes), m_PeriodStart(GetCurrentTimeStamp()),
      m_Model(config.ReactorModel > 2 ? 0 : config.ReactorModel)
{
    m_Hosts.reserve(16);
    m_Thread.SetName("ZUVE");
}

Reactor::~Reactor()
{
    if (m_Thread.IsRunning())
        Stop();
}

bool Reactor::AddOrder(VirtualUserHost* host)
{
    return m_Orders.ProducerPushBack(host);
}

VirtualUserHost* Reactor::GetOrderResult()
{
    return m_Results.ConsumerPopFront();
}

void Reactor::StartThread()
{
    m_Thread.Run(&Reactor::ThreadFunction, this);
}

// The flag is set before the signal, so the woken thread finds itself active and runs a pass
// instead of going back to sleep.
void Reactor::Resume()
{
    m_Active.store(true, std::memory_order_seq_cst);
    m_Semaphore.Signal();
}

void Reactor::Suspend()
{
    m_Active.store(false, std::memory_order_seq_cst);
}

void Reactor::SetBroadcastDiscovery(LocalBroadcastDiscoveryHost* host, const uint32_t* addresses, int count)
{
    m_BroadcastCount = count < 0 ? 0 : std::min(count, 16);
    for (int i = 0; i < m_BroadcastCount; ++i)
        m_BroadcastAddresses[i] = addresses[i];
    // Stored after the table and count are filled: Run loads this pointer with acquire, so a pass
    // that sees the new sender also sees its addresses.
    m_Discovery.store(host, std::memory_order_seq_cst);
}

// Quit is set before the signal so that a thread asleep on the semaphore wakes, sees it and leaves
// its loop. A pass already under way is finished first, which can include a whole select wait or
// sleep.
void Reactor::Stop()
{
    m_Quit.store(true, std::memory_order_seq_cst);
    m_Active.store(true, std::memory_order_seq_cst);
    m_Semaphore.Signal();
    if (m_Thread.IsRunning())
        m_Thread.WaitForExit(true);
}

void* Reactor::ThreadFunction(void* data)
{
    Reactor& r = *static_cast<Reactor*>(data);
    while (!r.m_Quit.load(std::memory_order_acquire) && !r.m_Thread.IsQuitSignaled())
    {
        if (r.m_Active.load(std::memory_order_acquire))
        {
            r.Run();
            // While hosts remain the loop goes round without touching the semaphore. With none
            // left the thread sleeps, so an order queued after that is not taken until Resume
            // signals.
            if (!r.m_Hosts.empty())
                continue;
        }
        if (!r.m_Quit.load(std::memory_order_acquire))
            r.m_Semaphore.WaitForSignal();
    }
    return nullptr;
}

void Reactor::TakeOrders()
{
    // Once 16 results are uncollected, further orders stay queued until the main thread pops some,
    // which bounds the result queue.
    while (m_Results.Count() < kOrderNodes)
    {
        VirtualUserHost* order = m_Orders.ConsumerPopFront();
        if (order == nullptr)
            return;
        Host* host = order->GetHost();
        const int32_t state = order->GetIntState();
        if (state == kHostClosing)
        {
            // The host leaves the list before its socket closes, so no later pass can reach it.
            m_Hosts.erase(std::remove(m_Hosts.begin(), m_Hosts.end(), host), m_Hosts.end());
            host->CloseAll();
            host->CloseSocket();
        }
        else if (state == kHostOpening)
        {
            m_Hosts.push_back(host);
        }
        else
        {
            char text[64];
            std::snprintf(text, sizeof(text), "Host is in the wrong state %d", state);
            ErrorString(text);
            continue;
        }
        // Pushed only after the work is done: when the main thread pops a closing host, the
        // reactor no longer holds it in its list.
        m_Results.ProducerPushBack(order);
    }
}

void Reactor::Run()
{
    TakeOrders();
    switch (m_Model)
    {
        case 1:
            StepFixedRate();
            break;
        case 2:
            StepMainThread();
            break;
        default:
            StepWaitOnSockets();
            break;
    }
    if (LocalBroadcastDiscoveryHost* discovery = m_Discovery.load(std::memory_order_acquire))
        discovery->Step(GetCurrentTimeStamp(), m_BroadcastAddresses, m_BroadcastCount);
}

void Reactor::SendAll()
{
    for (Host* host : m_Hosts)
        host->UpdateSend();
}

void Reactor::ReceiveAll(int budget)
{
    for (Host* host : m_Hosts)
    {
        if (budget <= 0)
            break;
        host->UpdateReceive(budget);
    }
}

void Reactor::Smooth(double start)
{
    const double spent = GetCurrentTimeStampDouble() - start;
    // A moving average that gives each new step 5 percent: from 0, two steps of 10 ms give 0.5 and
    // then 0.975.
    m_Smoothed.store(0.95 * m_Smoothed.load(std::memory_order_relaxed) + 0.05 * spent, std::memory_order_relaxed);
}

void Reactor::StepWaitOnSockets()
{
    if (m_Hosts.empty())
        return;
    const uint32_t awake = m_Config.ThreadAwakeTimeout;
    // Cuts the initial wait of 10000 ms down to the configured period on the first pass with a
    // host.
    if (m_RemainingWait > awake)
    {
        m_RemainingWait = awake;
        m_PeriodStart = GetCurrentTimeStamp();
    }
    fd_set readable;
    FD_ZERO(&readable);
    int highest = -1;
    for (Host* host : m_Hosts)
    {
        const int descriptor = host->GetDescriptor();
        // FD_SET on a descriptor outside this range would write beyond the set. Such a host is
        // skipped for receiving but still gets its send pass.
        if (descriptor < 0 || descriptor >= FD_SETSIZE)
            continue;
        FD_SET(descriptor, &readable);
        highest = std::max(highest, descriptor);
    }
    timeval wait;
    wait.tv_sec = m_RemainingWait / 1000;
    wait.tv_usec = static_cast<suseconds_t>(m_RemainingWait % 1000) * 1000;
    const int ready = ::select(highest + 1, &readable, nullptr, nullptr, &wait);
    const double wake = GetCurrentTimeStampDouble();
    // A timeout and a failed select are handled alike: the send period ends and a new one starts.
    if (ready <= 0)
    {
        SendAll();
        m_RemainingWait = awake;
        m_PeriodStart = GetCurrentTimeStamp();
    }
    else
    {
        int budget = m_Config.ReactorMaximumReceivedMessages;
        int left = ready;
        for (Host* host : m_Hosts)
        {
            if (left <= 0 || budget <= 0)
                break;
            const int descriptor = host->GetDescriptor();
            if (descriptor < 0 || descriptor >= FD_SETSIZE || !FD_ISSET(descriptor, &readable))
                continue;
            --left;
            host->UpdateReceive(budget);
        }
        // Signed, so that an overrun shows as negative instead of wrapping: a wait of 10 ms with
        // 12 elapsed gives -2 and triggers the send passes. Exactly 0 sends nothing yet and makes
        // the next select poll without blocking.
        const int64_t remaining = static_cast<int64_t>(m_RemainingWait) - static_cast<int64_t>(wake - m_PeriodStart);
        if (remaining < 0)
        {
            SendAll();
            m_RemainingWait = awake;
            m_PeriodStart = GetCurrentTimeStamp();
        }
        else
        {
            m_RemainingWait = static_cast<uint32_t>(remaining);
        }
    }
    // Measured from the wake-up, so time blocked in select does not count as processing.
    Smooth(wake);
}

void Reactor::StepFixedRate()
{
    const double start = GetCurrentTimeStampDouble();
    ReceiveAll(m_Config.ReactorMaximumReceivedMessages);
    SendAll();
    Smooth(start);
    // The smoothed time is cut to whole milliseconds: a period of 10 with 3.7 smoothed leaves 7,
    // passed on as 0.007. A step slower than the period sleeps for 0.
    const double left = m_Config.ThreadAwakeTimeout - static_cast<double>(static_cast<uint32_t>(SmoothedProcessingTime()));
    Thread::Sleep(left > 0 ? left / 1000.0 : 0.0);
}

void Reactor::StepMainThread()
{
    const double start = GetCurrentTimeStampDouble();
    // The first step starts the send period, however long ago the reactor was made.
    if (!m_SendPeriodStarted)
    {
        m_LastSend = GetCurrentTimeStamp();
        m_SendPeriodStarted = true;
    }
    ReceiveAll(m_Config.ReactorMaximumReceivedMessages);
    const uint32_t now = GetCurrentTimeStamp();
    // Unsigned subtraction keeps the gap right when the clock wraps: last send 0xFFFFFFFB and now
    // 5 give 10.
    if (now - m_LastSend > m_Config.ThreadAwakeTimeout)
    {
        SendAll();
        m_LastSend = now;
    }
    Smooth(start);
}
} // namespace ZUVE
