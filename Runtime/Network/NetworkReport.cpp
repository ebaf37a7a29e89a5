#include "Runtime/Network/NetworkReport.h"

#include <arpa/inet.h>

#include <cstdarg>
#include <cstdio>

#include <cstring>

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Networking/Sockets.h"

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

bool ResolveNetworkAddress(PeerNetwork::SystemAddress& address, const std::string& hostName, const char* errorText)
{
    if (address.host != 0)
        return true;
    sockaddr_in resolved{};
    resolved.sin_family = AF_INET;
    if (!ResolveAddress(resolved, hostName.c_str(), nullptr, errorText))
        return false;
    address.host = resolved.sin_addr.s_addr;
    return true;
}

void SendNetworkScriptMessage(const char* message, bool hasParameter, int parameter)
{
    const MessageIdentifier* const messages[] = {
        &kServerInitialized,      &kPlayerConnected,         &kConnectedToServer,
        &kPlayerDisconnected,     &kDisconnectedFromServer,  &kConnectionAttemptFailed,
        &kDisconnectedFromMasterServer, &kMasterServerConnectionAttemptFailed, &kMasterServerEvent,
    };
    for (const MessageIdentifier* identifier : messages)
    {
        if (std::strcmp(identifier->messageName, message) != 0)
            continue;
        if (hasParameter)
            SendToAllNetworkViews(*identifier, parameter);
        else
            SendToAllNetworkViews(*identifier);
        return;
    }
}

std::string NetworkAddressText(const PeerNetwork::SystemAddress& address)
{
    return address.host == 0 ? std::string("UNASSIGNED_SYSTEM_ADDRESS") : NetworkHostText(address);
}

PeerNetwork::SystemAddress NetworkAddressFromText(const std::string& text, std::uint16_t port)
{
    return PeerNetwork::SystemAddress{inet_addr(text.c_str()), port};
}
