#pragma once

#include <cstdint>

namespace PeerNetwork
{
// Milliseconds on a clock that never steps back (not the wall clock: time-outs and pings must
// survive the user changing the date).
std::uint64_t GetTimeMS();
} // namespace PeerNetwork
