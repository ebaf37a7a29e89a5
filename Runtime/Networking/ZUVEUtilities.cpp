/*
 * Supplies the transport with its millisecond clock, a shared random generator and a token bucket
 * for limiting traffic. Both time stamps look at the test clock pointer first and otherwise
 * measure from g_Start. The bucket reads no clock itself: its caller passes `now` to Set and then
 * to each CanSend, which refills by elapsed time before it spends.
 */
#include "Runtime/Networking/ZUVEUtilities.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace ZUVE
{
namespace
{
const std::chrono::steady_clock::time_point g_Start = std::chrono::steady_clock::now();
std::atomic<const std::atomic<uint32_t>*> g_TestClock{nullptr};

// Relaxed atomics: both threads draw without a lock; a race may repeat a value, never tear one.
struct XorShift
{
    std::atomic<uint32_t> x{0}, y{0}, z{0}, w{0};
    std::atomic<bool> seeded{false};
};
XorShift g_Rand;
} // namespace

double GetCurrentTimeStampDouble()
{
    if (const std::atomic<uint32_t>* clock = g_TestClock.load(std::memory_order_acquire))
        return clock->load(std::memory_order_acquire);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - g_Start;
    return elapsed.count();
}

uint32_t GetCurrentTimeStamp()
{
    if (const std::atomic<uint32_t>* clock = g_TestClock.load(std::memory_order_acquire))
        return clock->load(std::memory_order_acquire);
    // Going through 64 bits makes the value wrap: 4294967297 ms becomes 1, while converting so
    // large a double straight to 32 bits is undefined.
    return static_cast<uint32_t>(static_cast<uint64_t>(GetCurrentTimeStampDouble()));
}

void SetTestClock(const std::atomic<uint32_t>* clock)
{
    g_TestClock.store(clock, std::memory_order_release);
}

uint32_t GetRand()
{
    constexpr auto relaxed = std::memory_order_relaxed;
    // The exchange hands the seeding to a single caller, even when two threads arrive together.
    if (!g_Rand.seeded.exchange(true))
    {
        const uint32_t s = static_cast<uint32_t>(std::time(nullptr));
        const uint32_t y = s * 1812433253u + 1, z = y * 1812433253u + 1, w = z * 1812433253u + 1;
        g_Rand.x.store(s, relaxed);
        g_Rand.y.store(y, relaxed);
        g_Rand.z.store(z, relaxed);
        g_Rand.w.store(w, relaxed);
    }
    const uint32_t x = g_Rand.x.load(relaxed), w = g_Rand.w.load(relaxed);
    const uint32_t t = x ^ (x << 11);
    g_Rand.x.store(g_Rand.y.load(relaxed), relaxed);
    g_Rand.y.store(g_Rand.z.load(relaxed), relaxed);
    g_Rand.z.store(w, relaxed);
    const uint32_t next = w ^ (w >> 19) ^ t ^ (t >> 8);
    g_Rand.w.store(next, relaxed);
    return next;
}

void BandwidthRegulator::Set(uint32_t now, uint32_t rate, float factor)
{
    m_Rate = rate;
    m_LastRefill = now;
    // The bucket starts full, and a factor below 1 counts as 1: rate 1000 gives 1500 tokens with
    // factor 1.5, and 1000 with 0.5.
    m_Capacity = m_Tokens = static_cast<uint32_t>(static_cast<float>(rate) * std::max(1.0f, factor));
}

bool BandwidthRegulator::CanSend(uint32_t now, uint32_t bytes)
{
    if (m_Capacity == 0)
        return true;
    // Unsigned subtraction stays right across a clock wrap, and the 64-bit product cannot
    // overflow. At rate 2000, 250 ms add 500 tokens.
    const uint64_t refill = static_cast<uint64_t>(now - m_LastRefill) * m_Rate / 1000;
    m_Tokens = static_cast<uint32_t>(std::min<uint64_t>(m_Capacity, m_Tokens + refill));
    m_LastRefill = now;
    if (m_Tokens < bytes)
        return false;
    m_Tokens -= bytes;
    return true;
}
} // namespace ZUVE
