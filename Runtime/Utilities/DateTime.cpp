/*
 * Splits a 64-bit seconds count into the stored 48-bit form and joins it again.
 */
#include "Runtime/Utilities/DateTime.h"

#include <time.h>

int64_t DateTime::GetSeconds() const
{
    // For -1 the parts are 0xFFFF and 0xFFFFFFFF, raw is 0x0000FFFFFFFFFFFF, and the shifts bring
    // back -1.
    const uint64_t raw = (static_cast<uint64_t>(highSeconds) << 32) | lowSeconds;
    // Shift the 48-bit value to the top and back to sign-extend it.
    return static_cast<int64_t>(raw << 16) >> 16;
}

void UnixTimeToDerudTime(int64_t seconds, DateTime& dateTime)
{
    const uint64_t bits = static_cast<uint64_t>(seconds);
    dateTime.highSeconds = static_cast<uint16_t>(bits >> 32);
    dateTime.fraction = 0;
    dateTime.lowSeconds = static_cast<uint32_t>(bits);
}

DateTime GetCurrentTimeAsDateTime()
{
    timespec now;
    // Only whole seconds are used; the nanoseconds are dropped.
    clock_gettime(CLOCK_REALTIME, &now);
    DateTime dateTime;
    UnixTimeToDerudTime(static_cast<int64_t>(now.tv_sec), dateTime);
    return dateTime;
}
