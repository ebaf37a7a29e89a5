#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/Networking/ZUVEConfig.h"
#include "Runtime/Networking/ZUVEMessageQueue.h"
#include "Runtime/Threads/PlatformSemaphore.h"
#include "Runtime/Threads/Thread.h"

// The transport's I/O thread "ZUVE": it owns every host socket, runs the hosts' receive and
// send passes, and takes the manager's open and close orders. The main thread talks to it only
// through the order and result queues (one producer and one consumer each) and two flags.

namespace ZUVE
{
class Host;
class LocalBroadcastDiscoveryHost;
class VirtualUserHost;

class Reactor
{
public:
    static constexpr int kOrderNodes = 16;

    explicit Reactor(const GlobalConfig& config);
    ~Reactor();
    Reactor(const Reactor&) = delete;
    Reactor& operator=(const Reactor&) = delete;

    // Main thread.
    bool AddOrder(VirtualUserHost* host);
    VirtualUserHost* GetOrderResult();
    int ResultCount() const { return m_Results.Count(); }
    void StartThread();
    void Stop();
    void Resume();
    void Suspend();
    // Hands the discovery sender and the broadcast table over; call before the reactor sends it
    // (the manager publishes the sender's running state afterwards).
    void SetBroadcastDiscovery(LocalBroadcastDiscoveryHost* host, const uint32_t* addresses, int count);
    int Model() const { return m_Model; }
    // Milliseconds; read by either thread (a snapshot).
    double SmoothedProcessingTime() const { return m_Smoothed.load(std::memory_order_relaxed); }

    // Reactor thread (or, with model 2, whoever drives the transport): one step.
    void Run();
    size_t HostCount() const { return m_Hosts.size(); }

private:
    static void* ThreadFunction(void* reactor);
    void TakeOrders();
    void SendAll();
    void ReceiveAll(int budget);
    void StepWaitOnSockets();
    void StepFixedRate();
    void StepMainThread();
    void Smooth(double start);

    GlobalConfig m_Config;
    std::vector<Host*> m_Hosts; // reactor thread; in open order
    MessageQueue<VirtualUserHost> m_Orders;
    MessageQueue<VirtualUserHost> m_Results;
    Thread m_Thread;
    PlatformSemaphore m_Semaphore;
    std::atomic<bool> m_Quit{false};
    std::atomic<bool> m_Active{false};
    uint32_t m_RemainingWait = 10000;
    uint32_t m_PeriodStart = 0;
    uint32_t m_LastSend = 0; // model 2: the last send passes, from the first step on
    bool m_SendPeriodStarted = false;
    std::atomic<double> m_Smoothed{0.0};
    std::atomic<LocalBroadcastDiscoveryHost*> m_Discovery{nullptr};
    uint32_t m_BroadcastAddresses[16] = {};
    int m_BroadcastCount = 0;
    int m_Model = 0;
};
} // namespace ZUVE
