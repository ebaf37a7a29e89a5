#pragma once

#include <atomic>
#include <cstdint>

// Small tools every layer of the UDP transport shares: its clock, its random numbers, the
// atomic pointer exchange of the channel state slots, and the bandwidth regulator of relay
// connections.

namespace ZUVE
{
// Milliseconds since the program started, wrapping at 32 bits. Compare with ZuveGtrThen32.
uint32_t GetCurrentTimeStamp();
double GetCurrentTimeStampDouble();

// Tests drive timers, flow control and time-outs from a clock of their own: while a test clock
// is set, both time stamps read it. Clearing it returns to the real clock.
void SetTestClock(const std::atomic<uint32_t>* clock);

// xorshift128, shared by both threads without a lock (a lost update only repeats a value),
// seeded from the wall clock on first use.
uint32_t GetRand();
inline uint32_t GetRandNotZero() { return GetRand() | 1u; }

template <typename T>
T* ZuveAtomicExchangePointer(std::atomic<T*>& slot, T* value)
{
    return slot.exchange(value, std::memory_order_seq_cst);
}

// A token bucket: with capacity 0 it lets everything pass.
class BandwidthRegulator
{
public:
    void Set(uint32_t now, uint32_t rate, float factor);
    bool CanSend(uint32_t now, uint32_t bytes);
    void AddPacketOverhead(uint32_t bytes) { m_Tokens = m_Tokens > bytes ? m_Tokens - bytes : 0; }
    void Reset() { m_Rate = m_Capacity = m_Tokens = m_LastRefill = 0; }
    uint32_t Capacity() const { return m_Capacity; }
    uint32_t Tokens() const { return m_Tokens; }

private:
    uint32_t m_Rate = 0;
    uint32_t m_Capacity = 0;
    uint32_t m_Tokens = 0;
    uint32_t m_LastRefill = 0;
};
} // namespace ZUVE
