#pragma once

#include <cstdint>

// A media time: `value` / `timescale` seconds; invalid times (flags bit 0 clear) compare below
// every valid one. Made from seconds by truncation toward zero, so 2.7 s at a time scale of 1
// is 2 s.
namespace host
{
struct MediaTime
{
    static constexpr uint32_t kValid = 1;

    int64_t value = 0;
    int32_t timescale = 1;
    uint32_t flags = kValid;

    bool IsValid() const { return (flags & kValid) != 0 && timescale > 0; }
    double Seconds() const { return IsValid() ? (double)value / (double)timescale : 0.0; }

    static MediaTime Zero() { return MediaTime(); }
    static MediaTime Invalid() { return MediaTime{0, 0, 0}; }
    static MediaTime FromSeconds(double seconds, int32_t timescale)
    {
        return MediaTime{(int64_t)(seconds * (double)timescale), timescale, kValid};
    }
};

// -1, 0 or 1, exactly (cross-multiplied in 128 bits).
int CompareMediaTime(const MediaTime& a, const MediaTime& b);
inline bool operator==(const MediaTime& a, const MediaTime& b) { return CompareMediaTime(a, b) == 0; }
inline bool operator<(const MediaTime& a, const MediaTime& b) { return CompareMediaTime(a, b) < 0; }
inline bool operator<=(const MediaTime& a, const MediaTime& b) { return CompareMediaTime(a, b) <= 0; }

// Where players take their time from: seconds on a monotonic scale.
class MediaClock
{
public:
    virtual ~MediaClock() = default;
    virtual double Now() = 0;
};

class ManualMediaClock : public MediaClock
{
public:
    double Now() override { return m_Now; }
    void Advance(double seconds) { m_Now += seconds; }

private:
    double m_Now = 0.0;
};

// Never null: the monotonic clock when none is set. Not owned. Main thread.
MediaClock& GetMediaClock();
void SetMediaClock(MediaClock* clock);
}
