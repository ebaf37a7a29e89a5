/*
 * Tells whether the machine has a default route, as reachability flag bits. A query goes to the
 * installed source if there is one; otherwise the kernel's route table is read afresh and scanned
 * line by line. The source pointer is the only state kept between calls.
 */
#include "Host/Reachability/Reachability.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
std::atomic<ReachabilitySource*> gSource{nullptr};

// The route's "up" flag.
const unsigned long kRouteUp = 0x1;

// Takes 1 to 8 hex digits, so a value fits 32 bits; nine zeros are refused by length alone. The
// count of characters used must match the text, so "12g" fails instead of reading as 0x12.
bool ParseHex(const std::string& text, unsigned long& value)
{
    if (text.empty() || text.size() > 8)
        return false;
    size_t used = 0;
    try
    {
        value = std::stoul(text, &used, 16);
    }
    catch (...)
    {
        return false;
    }
    return used == text.size();
}
}

uint32_t ReachabilityFlagsFromRouteTable(const std::string& table)
{
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        std::string interface, destination, gateway, flags, refCount, use, metric, mask;
        // The mask is the eighth column, so the ones before it are read just to reach it.
        if (!(fields >> interface >> destination >> gateway >> flags >> refCount >> use >> metric >> mask))
            continue;
        unsigned long destinationValue = 0, flagsValue = 0, maskValue = 0;
        if (!ParseHex(destination, destinationValue) || !ParseHex(flags, flagsValue) || !ParseHex(mask, maskValue))
            continue;
        if (interface != "lo" && destinationValue == 0 && maskValue == 0 && (flagsValue & kRouteUp) != 0)
            return kReachabilityReachable;
    }
    return 0;
}

bool GetInternetReachabilityFlags(uint32_t& flags)
{
    // The acquire pairs with the release in SetReachabilitySource, so a source's contents are
    // visible once its pointer is.
    if (ReachabilitySource* source = gSource.load(std::memory_order_acquire))
        return source->GetFlags(flags);
    std::ifstream routes("/proc/net/route");
    if (!routes)
        return false;
    const std::string table((std::istreambuf_iterator<char>(routes)), std::istreambuf_iterator<char>());
    flags = ReachabilityFlagsFromRouteTable(table);
    return true;
}

void SetReachabilitySource(ReachabilitySource* source)
{
    gSource.store(source, std::memory_order_release);
}
