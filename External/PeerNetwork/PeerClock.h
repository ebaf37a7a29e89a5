#pragma once

#include <cstdint>

namespace PeerNetwork
{
// Milliseconds on a clock that never steps back (not the wall clock: time-outs and pings must
// survive the user changing the date).
std::uint64_t GetTimeMS();
// Puts another clock in place of the monotonic one (null puts it back): a schedule of attempts
// can then be stepped through without waiting for it.
typedef std::uint64_t (*TimeSource)();
void SetTimeSource(TimeSource source);
} // namespace PeerNetwork
