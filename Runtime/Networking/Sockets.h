#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>

// Portable socket utilities over the BSD socket interface, used by the UDP transport and the
// local-address queries. Everything runs on the caller's thread except `PingImpl`.

class Socket
{
public:
    struct SendParameters
    {
        int flags = 0;
        const sockaddr* address = nullptr;
        socklen_t addressLength = 0;
    };
    struct RecvParameters
    {
        int flags = 0;
        sockaddr* address = nullptr;
        socklen_t addressLength = 0;
    };

    Socket(int family, int type, int protocol);
    virtual ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // False for a non-negative result (clearing errno) or a tolerated error; otherwise logs
    // "Socket: <operation>, error: <text>(<n>)" when an operation text is given and returns true.
    static bool CheckError(long result, const char* operation = nullptr, int toleratedError = 0, int logIdentifier = 0);

    // Linux has no per-socket no-SIGPIPE option: sends pass MSG_NOSIGNAL instead, so this succeeds.
    bool SetIgnoreSIGPIPE(bool on);
    bool SetBlocking(bool on);
    long Send(const void* data, size_t length, const SendParameters* parameters = nullptr);
    long Recv(void* buffer, size_t size, RecvParameters* parameters = nullptr);

    int GetDescriptor() const { return m_Socket; }

protected:
    explicit Socket(int descriptor);

    int m_Socket = -1;
    int m_SendFlags = 0;
    int m_RecvFlags = 0;
    int m_Reserved = 0;
};

class UdpSocket : public Socket
{
public:
    // A fresh IPv4 datagram socket, not marked ready.
    UdpSocket();
    // Adopts a descriptor (made non-blocking); ready unless it is -1 or cannot be made so.
    explicit UdpSocket(int descriptor);

    // True when bytes were sent; would-block, in-progress and interrupted fail quietly.
    bool Send(const void* data, size_t length, const sockaddr* address, socklen_t addressLength);
    // The byte count when positive, else 0 (quietly for would-block, in-progress, interrupted).
    int Recv(void* buffer, size_t size, sockaddr* address, socklen_t* addressLength);
    bool SetBroadcast();

    bool IsReady() const { return m_Ready; }
    int GetFamily() const { return m_Family; }

private:
    bool m_Ready = false;
    SendParameters m_SendParameters;
    RecvParameters m_RecvParameters;
    int m_Family = 0;
};

// Address utilities.
int CreateUdpSocket(const char* host, uint16_t port, int* familyOut);
int PrepareUDPAddress(const char* host, int port, sockaddr* addressOut, size_t capacity, int family);
std::string ConvertAddressToString(const sockaddr* address, socklen_t length);
void ExtractAddress(const sockaddr* address, socklen_t length, char* hostOut, size_t hostCapacity, int* portOut);
// True when both name the same IPv4 or IPv6 address and port.
bool IsSameEndpoint(const sockaddr* a, socklen_t aLength, const sockaddr* b, socklen_t bLength);
// Broadcast addresses (network byte order) of the up, non-loopback, non-point-to-point IPv4
// interfaces, ascending by stored value, duplicates dropped; -1 when interfaces cannot be read.
int GetHostBroadcastAddresses(uint32_t* addressesOut, int capacity);
// Replaces the interface walk of GetHostBroadcastAddresses (tests point it at 127.0.0.1, since
// the machine's real interfaces broadcast beyond loopback). Null restores the walk.
void SetBroadcastAddressesOverrideForTests(const std::vector<uint32_t>* addresses);
uint16_t GetSocketPort(int descriptor);

// Local addresses.
enum { kMaxLocalIPs = 10, kLocalIPLength = 16 };
typedef char LocalIPList[kMaxLocalIPs][kLocalIPLength];
int GetIPs(LocalIPList list);
std::string GetLocalIP();
// The numeric IPv4 address GetLocalIP connects its probe socket to, port 80: connecting a UDP
// socket only chooses the route and the source address, it sends no packet. The default is a
// routable public address, so the answer is the address this machine reaches the internet by;
// tests point it at loopback.
extern const char* const kDefaultLocalIPProbeAddress;
void SetLocalIPProbeAddress(const std::string& address);
std::string GetLocalIPProbeAddress();
bool IsPrivateAddress(const char* dottedAddress);
// True when any listed address is public.
bool CheckForPublicAddress();
bool CheckForPublicAddress(const LocalIPList list, int count);

// Fills the IPv4 part of `address` by looking up `hostName` when that part is 0 (an address set
// by script stays as it is); on failure logs `errorText` and returns false. The alternative host
// name is accepted and unused.
bool ResolveAddress(sockaddr_in& address, const char* hostName, const char* alternativeHostName, const char* errorText);

// Engine messages for the networking's script notifications, sent to every active game object.
class MessageIdentifier;
void SendToAllNetworkViews(const MessageIdentifier& message);
void SendToAllNetworkViews(const MessageIdentifier& message, int argument);

// RFC 1071 Internet checksum.
uint16_t makeChecksum(const void* words, size_t byteCount);

// An ICMP echo measured on a background thread, read by scripts on the main thread.
class Ping
{
public:
    explicit Ping(const std::string& address);

    void Retain();
    void Release();
    int GetTime();
    bool GetIsDone();
    std::string GetIP();

private:
    friend void PingImpl(Ping* ping);
    ~Ping() = default;

    int m_Time = -1;
    bool m_IsDone = false;
    std::string m_IP;
    std::atomic<int> m_RefCount{1};
    std::mutex m_Mutex;
};

// Measures one ping (blocking, at most about a second) and releases it.
void PingImpl(Ping* ping);
