#include "External/PeerNetwork/PeerClock.h"

#include <chrono>

namespace PeerNetwork
{
std::uint64_t GetTimeMS()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace PeerNetwork
