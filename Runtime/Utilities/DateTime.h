#pragma once

#include <cstdint>

// Seconds since 1970 as a 48-bit count split in two parts, as stored in data: the high 16 bits,
// a 16-bit field that is always 0, the low 32 bits. Times before 1970 are negative (two's
// complement over the 48 bits); times past 2106 need the high part, which is why the split is
// taken from the 64-bit seconds value, not from a 32-bit one.
struct DateTime
{
    uint16_t highSeconds = 0;
    uint16_t fraction = 0;
    uint32_t lowSeconds = 0;

    // The seconds count, sign-extended from 48 bits.
    int64_t GetSeconds() const;
};

static_assert(sizeof(DateTime) == 8, "DateTime is stored as 8 bytes");

// The current wall-clock time. Any thread.
DateTime GetCurrentTimeAsDateTime();
// The given time in seconds since 1970 (bits 0..47 of the value are kept).
void UnixTimeToDerudTime(int64_t seconds, DateTime& dateTime);
