/*
 * Holds the manager in use and the worker of the test backend. Queue appends to m_Pending, Run
 * takes the whole list as a batch and calls the handler without the lock, and m_Changed signals
 * both new samples and finished batches.
 */
#include "Host/Motion/MotionManager.h"

namespace host
{
namespace
{
MotionManager* s_Manager = nullptr;
}

MotionManager& GetMotionManager()
{
    static MotionManager none;
    return s_Manager ? *s_Manager : none;
}

void SetMotionManager(MotionManager* manager) { s_Manager = manager; }

void TestMotionManager::StartAccelerometerUpdates(AccelerometerHandler handler, double interval)
{
    // The old worker is joined before its handler is replaced.
    StopAccelerometerUpdates();
    m_Handler = std::move(handler);
    m_Interval = interval;
    m_Stop = false;
    m_Worker = std::thread([this] { Run(); });
}

void TestMotionManager::StopAccelerometerUpdates()
{
    if (!m_Worker.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Stop = true;
    }
    m_Changed.notify_all();
    m_Worker.join();
}

void TestMotionManager::Queue(const AccelerometerSample& sample)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Pending.push_back(sample);
    }
    m_Changed.notify_all();
}

void TestMotionManager::WaitUntilDelivered()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Changed.wait(lock, [this] { return (m_Pending.empty() && m_Delivering == 0) || !m_Worker.joinable(); });
}

void TestMotionManager::Run()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    for (;;)
    {
        m_Changed.wait(lock, [this] { return m_Stop || !m_Pending.empty(); });
        // Stop is tested before the samples, so those still pending stay queued and a later start
        // delivers them.
        if (m_Stop)
            return;
        std::vector<AccelerometerSample> batch;
        batch.swap(m_Pending);
        // Keeps WaitUntilDelivered waiting while m_Pending is already empty but the handler is
        // still being called.
        m_Delivering = batch.size();
        lock.unlock();
        for (const AccelerometerSample& sample : batch)
            m_Handler(sample);
        // The lock is free during the handler calls, so a handler may itself queue samples.
        lock.lock();
        m_Delivering = 0;
        m_Changed.notify_all();
    }
}
}
