/*
 * Compares media times without rounding and hands out the media clock, a steady one unless another
 * was set.
 */
#include "Host/MoviePlayer/MediaTime.h"

#include <chrono>

namespace host
{
namespace
{
class MonotonicMediaClock : public MediaClock
{
public:
    double Now() override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

MediaClock* s_Clock = nullptr;
}

int CompareMediaTime(const MediaTime& a, const MediaTime& b)
{
    // Two invalid times are equal whatever their values.
    if (!a.IsValid() || !b.IsValid())
        return a.IsValid() == b.IsValid() ? 0 : (a.IsValid() ? 1 : -1);
    // For 1/2 and 2/3 this compares 3 with 4. Valid time scales are positive, so multiplying keeps
    // the order.
    const __int128 left = (__int128)a.value * b.timescale;
    const __int128 right = (__int128)b.value * a.timescale;
    return left < right ? -1 : (left > right ? 1 : 0);
}

MediaClock& GetMediaClock()
{
    static MonotonicMediaClock monotonic;
    return s_Clock ? *s_Clock : monotonic;
}

void SetMediaClock(MediaClock* clock) { s_Clock = clock; }
}
