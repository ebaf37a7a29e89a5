#include "Runtime/Network/NetworkReport.h"

#include <arpa/inet.h>

#include <cstdarg>
#include <cstdio>

#include "Runtime/Logging/LogAssert.h"

void NetworkReport(int mode, const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    DebugStringToFile(buffer, 0, __FILE__, __LINE__, mode);
}

std::string NetworkHostText(const PeerNetwork::SystemAddress& address)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr host{};
    host.s_addr = address.host;
    inet_ntop(AF_INET, &host, text, sizeof text);
    return text;
}
