/*
 * Reads the steady clock in milliseconds unless a replacement function is installed; the atomic
 * pointer lets one thread swap it while others read.
 */
#include "External/PeerNetwork/PeerClock.h"

#include <atomic>
#include <chrono>

namespace PeerNetwork
{
namespace
{
std::atomic<TimeSource> gTimeSource{nullptr};
}

void SetTimeSource(TimeSource source)
{
    gTimeSource.store(source);
}

std::uint64_t GetTimeMS()
{
    if (TimeSource source = gTimeSource.load())
        return source();
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace PeerNetwork
