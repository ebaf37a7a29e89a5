#include "Runtime/Math/FloatToHalfConverter.h"

#include <Imath/half.h>

#include <mutex>

// Constant-initialised (the constructor is constexpr), so it is usable from static
// initialisers of other files regardless of initialisation order.
constinit FloatToHalfConverter g_FloatToHalf;

namespace
{
    std::mutex& TableFillMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
}

void FloatToHalfConverter::InitializePrecomputeTables()
{
    // Two threads may both find the flag clear on first use: the lock keeps the table writes
    // from racing, and the release store publishes them to readers that see the flag.
    std::lock_guard<std::mutex> lock(TableFillMutex());
    if (m_IsInitialized.load(std::memory_order_relaxed))
        return;

    for (int i = 0; i < 256; ++i)
    {
        const int e = i - 127;
        std::uint16_t base;
        std::uint8_t shift;
        if (e < -24)
        {
            // Too small even for a half subnormal: signed zero.
            base = 0;
            shift = 24;
        }
        else if (e < -14)
        {
            // Half subnormals: the implicit leading 1 lands inside the 10-bit mantissa.
            base = static_cast<std::uint16_t>(0x0400 >> (-e - 14));
            shift = static_cast<std::uint8_t>(-e - 1);
        }
        else if (e <= 15)
        {
            base = static_cast<std::uint16_t>((e + 15) << 10);
            shift = 13;
        }
        else if (e < 128)
        {
            // Overflow to infinity.
            base = 0x7C00;
            shift = 24;
        }
        else
        {
            // Float infinities and NaNs keep the top 10 payload bits.
            base = 0x7C00;
            shift = 13;
        }
        m_ExponentToBase[i] = base;
        m_ExponentToShift[i] = shift;
    }
    m_IsInitialized.store(true, std::memory_order_release);
}

float HalfToFloat(std::uint16_t h)
{
    return imath_half_to_float(h);
}
