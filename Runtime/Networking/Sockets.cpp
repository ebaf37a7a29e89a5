#include "Runtime/Networking/Sockets.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <poll.h>
#include <unistd.h>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
bool IsQuietSocketError(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS || error == EINTR;
}

void LogSocketError(const char* operation, int error)
{
    char text[512];
    std::snprintf(text, sizeof(text), "Socket: %s, error: %s(%d)", operation, std::strerror(error), error);
    ErrorString(text);
}
} // namespace

Socket::Socket(int family, int type, int protocol)
{
    m_Socket = ::socket(family, type, protocol);
    if (!CheckError(m_Socket, "unable to create socket"))
        SetIgnoreSIGPIPE(true);
}

Socket::Socket(int descriptor) : m_Socket(descriptor) {}

Socket::~Socket()
{
    if (m_Socket >= 0)
        ::close(m_Socket);
}

bool Socket::CheckError(long result, const char* operation, int toleratedError, int /*logIdentifier*/)
{
    if (result >= 0)
    {
        errno = 0;
        return false;
    }
    const int error = errno;
    if (toleratedError != 0 && error == toleratedError)
        return false;
    if (operation != nullptr)
        LogSocketError(operation, error);
    return true;
}

bool Socket::SetIgnoreSIGPIPE(bool /*on*/)
{
    return true;
}

bool Socket::SetBlocking(bool on)
{
    int flags = ::fcntl(m_Socket, F_GETFL, 0);
    if (flags >= 0)
        flags = on ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    if (flags < 0 || ::fcntl(m_Socket, F_SETFL, flags) < 0)
    {
        ErrorString("failed to set blocking mode");
        return false;
    }
    return true;
}

long Socket::Send(const void* data, size_t length, const SendParameters* parameters)
{
    long result;
    if (parameters != nullptr)
        result = ::sendto(m_Socket, data, length, m_SendFlags | parameters->flags | MSG_NOSIGNAL,
                          parameters->address, parameters->addressLength);
    else
        result = ::send(m_Socket, data, length, m_SendFlags | MSG_NOSIGNAL);
    if (result >= 0)
        errno = 0;
    return result;
}

long Socket::Recv(void* buffer, size_t size, RecvParameters* parameters)
{
    long result;
    if (parameters != nullptr)
        result = ::recvfrom(m_Socket, buffer, size, m_RecvFlags | parameters->flags, parameters->address,
                            &parameters->addressLength);
    else
        result = ::recv(m_Socket, buffer, size, m_RecvFlags);
    if (result >= 0)
        errno = 0;
    return result;
}

UdpSocket::UdpSocket() : Socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP), m_Family(AF_INET) {}

UdpSocket::UdpSocket(int descriptor) : Socket(descriptor)
{
    SetIgnoreSIGPIPE(true);
    m_Ready = descriptor != -1;
    if (m_Ready && !SetBlocking(false))
    {
        printf_console("Error: cannot set socket in non block mode\n");
        m_Ready = false;
    }
}

bool UdpSocket::Send(const void* data, size_t length, const sockaddr* address, socklen_t addressLength)
{
    m_SendParameters.address = address;
    m_SendParameters.addressLength = addressLength;
    const long sent = Socket::Send(data, length, &m_SendParameters);
    if (sent > 0)
        return true;
    const int error = sent < 0 ? errno : 0;
    if (sent < 0 && IsQuietSocketError(error))
        return false;
    LogSocketError("Cannot send", error);
    return false;
}

int UdpSocket::Recv(void* buffer, size_t size, sockaddr* address, socklen_t* addressLength)
{
    m_RecvParameters.address = address;
    m_RecvParameters.addressLength = addressLength != nullptr ? *addressLength : 0;
    const long received = Socket::Recv(buffer, size, &m_RecvParameters);
    if (addressLength != nullptr)
        *addressLength = m_RecvParameters.addressLength;
    if (received > 0)
        return static_cast<int>(received);
    const int error = received < 0 ? errno : 0;
    if (received < 0 && IsQuietSocketError(error))
        return 0;
    LogSocketError("Cannot receive", error);
    return 0;
}

bool UdpSocket::SetBroadcast()
{
    int on = 1;
    return ::setsockopt(m_Socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) == 0;
}

int CreateUdpSocket(const char* host, uint16_t port, int* familyOut)
{
    char portText[8];
    std::snprintf(portText, sizeof(portText), "%hu", port);
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* results = nullptr;
    const int status = ::getaddrinfo(host, portText, &hints, &results);
    if (status != 0)
    {
        printf_console("getaddrinfo: %s\n", gai_strerror(status));
        return -1;
    }
    int descriptor = -1;
    const addrinfo* chosen = nullptr;
    for (const addrinfo* r = results; r != nullptr; r = r->ai_next)
    {
        descriptor = ::socket(r->ai_family, r->ai_socktype, r->ai_protocol);
        if (descriptor < 0)
            continue;
        if (r->ai_family == AF_INET6)
        {
            int off = 0;
            if (::setsockopt(descriptor, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof(off)) != 0)
            {
                printf_console("Cannot switch socket in dual mode");
                ::close(descriptor);
                descriptor = -1;
                continue;
            }
        }
        chosen = r;
        break;
    }
    if (chosen == nullptr)
    {
        ::freeaddrinfo(results);
        printf_console("Error: cannot bind socket\n");
        return -1;
    }
    if (::bind(descriptor, chosen->ai_addr, chosen->ai_addrlen) != 0)
    {
        printf_console("Socket: bind failed, error: Only one usage of each socket address (protocol/network "
                       "address/port) is normally permitted.\n");
        ::close(descriptor);
        ::freeaddrinfo(results);
        return -1;
    }
    if (familyOut != nullptr)
        *familyOut = chosen->ai_family;
    ::freeaddrinfo(results);
    return descriptor;
}

namespace
{
int ResolveNumeric(const char* host, const char* portText, int family, addrinfo** out)
{
    addrinfo hints = {};
    hints.ai_family = family;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICHOST;
    return ::getaddrinfo(host, portText, &hints, out);
}
} // namespace

int PrepareUDPAddress(const char* host, int port, sockaddr* addressOut, size_t capacity, int family)
{
    if (host == nullptr)
        return -1;
    char portText[16];
    std::snprintf(portText, sizeof(portText), "%d", port);
    addrinfo* result = nullptr;
    int status;
    if (family == AF_INET6)
    {
        status = ResolveNumeric(host, portText, AF_INET6, &result);
        if (status != 0)
        {
            char mapped[47];
            std::snprintf(mapped, sizeof(mapped), "::FFFF:%s", host);
            status = ResolveNumeric(mapped, portText, AF_INET6, &result);
        }
    }
    else if (family == AF_INET)
    {
        status = ResolveNumeric(host, portText, AF_INET, &result);
    }
    else
    {
        printf_console("invalid address {%s} or port {%d}\n", host, port);
        return -1;
    }
    if (status != 0)
    {
        printf_console("getaddrinfo: %s\n", gai_strerror(status));
        return -1;
    }
    std::memset(addressOut, 0, capacity);
    std::memcpy(addressOut, result->ai_addr, std::min<size_t>(capacity, result->ai_addrlen));
    const int length = static_cast<int>(result->ai_addrlen);
    ::freeaddrinfo(result);
    return length;
}

bool IsSameEndpoint(const sockaddr* a, socklen_t aLength, const sockaddr* b, socklen_t bLength)
{
    if (a == nullptr || b == nullptr || a->sa_family != b->sa_family)
        return false;
    if (a->sa_family == AF_INET && aLength >= sizeof(sockaddr_in) && bLength >= sizeof(sockaddr_in))
    {
        const sockaddr_in& x = *reinterpret_cast<const sockaddr_in*>(a);
        const sockaddr_in& y = *reinterpret_cast<const sockaddr_in*>(b);
        return x.sin_port == y.sin_port && x.sin_addr.s_addr == y.sin_addr.s_addr;
    }
    if (a->sa_family == AF_INET6 && aLength >= sizeof(sockaddr_in6) && bLength >= sizeof(sockaddr_in6))
    {
        const sockaddr_in6& x = *reinterpret_cast<const sockaddr_in6*>(a);
        const sockaddr_in6& y = *reinterpret_cast<const sockaddr_in6*>(b);
        return x.sin6_port == y.sin6_port && std::memcmp(&x.sin6_addr, &y.sin6_addr, sizeof(x.sin6_addr)) == 0;
    }
    return false;
}

std::string ConvertAddressToString(const sockaddr* address, socklen_t length)
{
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    const int status = ::getnameinfo(address, length, host, sizeof(host), service, sizeof(service),
                                     NI_NUMERICHOST | NI_NUMERICSERV);
    if (status != 0)
    {
        printf_console("getnameinfo: %s\n", gai_strerror(status));
        return "xxxx:xx";
    }
    return std::string(host) + ":" + service;
}

void ExtractAddress(const sockaddr* address, socklen_t length, char* hostOut, size_t hostCapacity, int* portOut)
{
    char service[NI_MAXSERV];
    const int status = ::getnameinfo(address, length, hostOut, static_cast<socklen_t>(hostCapacity), service,
                                     sizeof(service), NI_NUMERICHOST | NI_NUMERICSERV);
    if (status != 0)
    {
        printf_console("getnameinfo: %s\n", gai_strerror(status));
        *portOut = -1;
        return;
    }
    *portOut = std::atoi(service);
}

namespace
{
std::mutex s_BroadcastOverrideMutex;
bool s_HasBroadcastOverride = false;
std::vector<uint32_t> s_BroadcastOverride;
} // namespace

void SetBroadcastAddressesOverrideForTests(const std::vector<uint32_t>* addresses)
{
    std::lock_guard<std::mutex> lock(s_BroadcastOverrideMutex);
    s_HasBroadcastOverride = addresses != nullptr;
    s_BroadcastOverride = addresses != nullptr ? *addresses : std::vector<uint32_t>();
}

int GetHostBroadcastAddresses(uint32_t* addressesOut, int capacity)
{
    std::vector<uint32_t> found;
    {
        std::lock_guard<std::mutex> lock(s_BroadcastOverrideMutex);
        if (s_HasBroadcastOverride)
            found = s_BroadcastOverride;
    }
    if (found.empty())
    {
        bool overridden;
        {
            std::lock_guard<std::mutex> lock(s_BroadcastOverrideMutex);
            overridden = s_HasBroadcastOverride;
        }
        if (!overridden)
        {
            ifaddrs* list = nullptr;
            if (::getifaddrs(&list) != 0)
                return -1;
            for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next)
            {
                if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET || i->ifa_netmask == nullptr)
                    continue;
                if ((i->ifa_flags & IFF_UP) == 0 || (i->ifa_flags & (IFF_LOOPBACK | IFF_POINTOPOINT)) != 0)
                    continue;
                const uint32_t address = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
                const uint32_t mask = reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr;
                found.push_back(address | ~mask);
            }
            ::freeifaddrs(list);
        }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    const int count = std::min<int>(capacity, static_cast<int>(found.size()));
    std::copy(found.begin(), found.begin() + count, addressesOut);
    return count;
}

uint16_t GetSocketPort(int descriptor)
{
    sockaddr_storage address = {};
    socklen_t length = sizeof(address);
    if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 65535;
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
}

int GetIPs(LocalIPList list)
{
    std::memset(list, 0, sizeof(LocalIPList));
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0)
    {
        std::fprintf(stderr, "Error getting interface addresses\n");
        return 0;
    }
    int count = 0;
    for (const ifaddrs* i = interfaces; i != nullptr && count < kMaxLocalIPs; i = i->ifa_next)
    {
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET || (i->ifa_flags & IFF_UP) == 0)
            continue;
        char text[INET_ADDRSTRLEN];
        if (::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof(text)) ==
            nullptr)
        {
            printf_console("%s: inet_ntop failed!\n", i->ifa_name);
            continue;
        }
        if (std::strcmp(text, "127.0.0.1") == 0)
            continue;
        std::snprintf(list[count], kLocalIPLength, "%s", text);
        ++count;
    }
    ::freeifaddrs(interfaces);
    return count;
}

const char* const kDefaultLocalIPProbeAddress = "8.8.8.8";

namespace
{
std::mutex s_ProbeMutex;
std::string s_ProbeAddress = kDefaultLocalIPProbeAddress;

std::string FirstIPOrAny()
{
    LocalIPList list;
    return GetIPs(list) > 0 ? std::string(list[0]) : std::string("0.0.0.0");
}
} // namespace

void SetLocalIPProbeAddress(const std::string& address)
{
    std::lock_guard<std::mutex> lock(s_ProbeMutex);
    s_ProbeAddress = address;
}

std::string GetLocalIPProbeAddress()
{
    std::lock_guard<std::mutex> lock(s_ProbeMutex);
    return s_ProbeAddress;
}

std::string GetLocalIP()
{
    const int descriptor = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (descriptor < 0)
    {
        std::fprintf(stderr, "GetLocalIP: Error setting socket: %s\n", std::strerror(errno));
        return "0.0.0.0";
    }
    sockaddr_in probe = {};
    probe.sin_family = AF_INET;
    probe.sin_port = htons(80);
    std::string result;
    // A probe address set to something other than a numeric IPv4 address counts as a failed
    // connect.
    if (::inet_pton(AF_INET, GetLocalIPProbeAddress().c_str(), &probe.sin_addr) != 1 ||
        ::connect(descriptor, reinterpret_cast<const sockaddr*>(&probe), sizeof(probe)) != 0)
    {
        std::fprintf(stderr, "GetLocalIP: Error during connect\n");
        result = FirstIPOrAny();
    }
    else
    {
        sockaddr_in local = {};
        socklen_t length = sizeof(local);
        char text[INET_ADDRSTRLEN];
        if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
            ::inet_ntop(AF_INET, &local.sin_addr, text, sizeof(text)) == nullptr)
        {
            std::fprintf(stderr, "GetLocalIP: Error using getsockname\n");
            result = FirstIPOrAny();
        }
        else
        {
            result = text;
        }
    }
    ::close(descriptor);
    return result;
}

bool IsPrivateAddress(const char* dottedAddress)
{
    in_addr parsed = {};
    if (::inet_pton(AF_INET, dottedAddress, &parsed) != 1)
        return false;
    const uint32_t a = ntohl(parsed.s_addr);
    struct Range
    {
        uint32_t first, last;
    };
    static const Range kPrivate[] = {
        {0x0A000001u, 0x0AFFFFFEu}, // 10.0.0.1 - 10.255.255.254
        {0xAC100001u, 0xAC1FFFFEu}, // 172.16.0.1 - 172.31.255.254
        {0xC0A80001u, 0xC0A8FFFEu}, // 192.168.0.1 - 192.168.255.254
        {0xA9FE0001u, 0xA9FEFFFEu}, // 169.254.0.1 - 169.254.255.254
        {0x7F000001u, 0x7F000001u}, // 127.0.0.1
    };
    for (const Range& range : kPrivate)
        if (a >= range.first && a <= range.last)
            return true;
    return false;
}

bool CheckForPublicAddress(const LocalIPList list, int count)
{
    for (int i = 0; i < count; ++i)
        if (!IsPrivateAddress(list[i]))
            return true;
    return false;
}

bool CheckForPublicAddress()
{
    LocalIPList list;
    const int count = GetIPs(list);
    return CheckForPublicAddress(list, count);
}

bool ResolveAddress(sockaddr_in& address, const char* hostName, const char*, const char* errorText)
{
    if (address.sin_addr.s_addr != 0)
        return true;
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* result = nullptr;
    if (hostName == nullptr || hostName[0] == '\0' || ::getaddrinfo(hostName, nullptr, &hints, &result) != 0 ||
        result == nullptr)
    {
        if (errorText != nullptr)
            ErrorString(errorText);
        return false;
    }
    address.sin_family = AF_INET;
    address.sin_addr = reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr;
    ::freeaddrinfo(result);
    return true;
}

void SendToAllNetworkViews(const MessageIdentifier& message)
{
    SendMessageToEveryone(message, MessageData());
}

void SendToAllNetworkViews(const MessageIdentifier& message, int argument)
{
    MessageData data;
    data.SetInt(argument);
    SendMessageToEveryone(message, data);
}

uint16_t makeChecksum(const void* words, size_t byteCount)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(words);
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < byteCount; i += 2)
    {
        uint16_t word;
        std::memcpy(&word, bytes + i, 2);
        sum += word;
    }
    if (i < byteCount)
        sum += bytes[i];
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return static_cast<uint16_t>(~sum);
}

Ping::Ping(const std::string& address) : m_IP(address) {}

void Ping::Retain()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_RefCount.fetch_add(1);
}

void Ping::Release()
{
    if (m_RefCount.fetch_sub(1) == 1)
        delete this;
}

int Ping::GetTime()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Time;
}

bool Ping::GetIsDone()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_IsDone;
}

std::string Ping::GetIP()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_IP;
}

namespace
{
int64_t MillisecondsNow()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void PingError(const char* message)
{
    std::fprintf(stderr, "%s: %s\n", message, std::strerror(errno));
}

enum { kEchoSize = 64, kEchoRequest = 8, kEchoReply = 0 };

// Receives until the echo reply arrives or a second has passed. A raw socket also sees the
// datagram's IP header and, on loopback, our own request: both are skipped. Returns the reply's
// ICMP length, 0 for an empty datagram, -1 on failure or time-out.
int ReceiveEchoReply(int descriptor, bool raw, uint16_t identifier)
{
    const int64_t deadline = MillisecondsNow() + 1000;
    uint8_t buffer[kEchoSize + 60];
    for (;;)
    {
        const long received = ::recv(descriptor, buffer, raw ? sizeof(buffer) : size_t(kEchoSize), 0);
        if (received < 0)
            return -1;
        if (received == 0)
            return 0;
        if (!raw)
            return static_cast<int>(received);
        const size_t ipHeader = static_cast<size_t>(buffer[0] & 0x0F) * 4;
        if (static_cast<size_t>(received) >= ipHeader + 8)
        {
            const uint8_t* icmp = buffer + ipHeader;
            uint16_t id;
            std::memcpy(&id, icmp + 4, 2);
            if (icmp[0] == kEchoReply && id == identifier)
                return static_cast<int>(received - ipHeader);
        }
        if (MillisecondsNow() >= deadline)
        {
            errno = EAGAIN;
            return -1;
        }
    }
}
} // namespace

void PingImpl(Ping* ping)
{
    std::string address;
    {
        std::lock_guard<std::mutex> lock(ping->m_Mutex);
        ping->m_Time = -1;
        ping->m_IsDone = false;
        address = ping->m_IP;
    }
    if (address.empty())
    {
        ErrorString("No IP present in PingTime structure.");
        ping->Release();
        return;
    }
    // ICMP datagram sockets need the group in ping_group_range; a raw socket needs privilege.
    bool raw = false;
    int descriptor = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (descriptor < 0)
    {
        descriptor = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
        raw = descriptor >= 0;
    }
    if (descriptor < 0)
    {
        PingError("Ping: Error creating socket");
        ping->Release();
        return;
    }
    bool measured = false;
    int result = -1;
    timeval timeout = {1, 0};
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    if (::setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
        PingError("Ping: Error setting socket options");
    else if (::inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1 ||
             ::connect(descriptor, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0)
        PingError("Ping: Error during connect");
    else
    {
        uint8_t packet[kEchoSize] = {};
        packet[0] = kEchoRequest;
        std::memset(packet + 8, 'X', 55);
        // Identifier 0 as sent; a raw socket matches replies by a per-process identifier instead.
        const uint16_t identifier = raw ? static_cast<uint16_t>(::getpid()) : 0;
        std::memcpy(packet + 4, &identifier, 2);
        const uint16_t checksum = makeChecksum(packet, sizeof(packet));
        std::memcpy(packet + 2, &checksum, 2);
        const int64_t sentAt = MillisecondsNow();
        if (::send(descriptor, packet, sizeof(packet), MSG_NOSIGNAL) != kEchoSize)
            PingError("Ping: Error sending ICMP packet");
        else
        {
            const int received = ReceiveEchoReply(descriptor, raw, identifier);
            if (received < 0)
            {
                PingError("Ping: Error receiving ICMP packet response. Possibly a timeout.");
                measured = true;
            }
            else if (received == 0)
                printf_console("Ping: Nothing to receive");
            else
            {
                result = static_cast<int>(MillisecondsNow() - sentAt);
                measured = true;
            }
        }
    }
    if (::close(descriptor) != 0)
        PingError("Ping: Error closing socket");
    if (measured)
    {
        std::lock_guard<std::mutex> lock(ping->m_Mutex);
        ping->m_Time = result;
        ping->m_IsDone = true;
    }
    ping->Release();
}
