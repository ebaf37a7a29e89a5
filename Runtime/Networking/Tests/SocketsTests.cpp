/*
 * Checks address classification, text conversion and lookup, UDP traffic, errno reporting and the
 * ping code against the machine's real socket layer. Several failure cases open a ScopedLogCapture
 * before the failing call, so the log text is tested along with the result. The local IP probe and
 * the broadcast table are settings that outlast one call, so the tests that change them put them
 * back before they end. Results that depend on the machine are checked by range, by a separate
 * lookup, or skipped.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Networking/NetworkTypes.h"
#include "Runtime/Networking/Sockets.h"

namespace
{
sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}
} // namespace

TEST(NetworkingVocabulary, ValuesAreThoseScriptsSee)
{
    // Literal numbers are compared, so inserting or reordering an enumerator that shifts one of
    // these values fails here.
    EXPECT_EQ(0, kNetworkNoError);
    EXPECT_EQ(5, kNetworkBadMessage);
    EXPECT_EQ(10, kNetworkConfigMismatch);
    EXPECT_EQ(1u, sizeof(NetworkError));
    EXPECT_EQ(3, kNetworkNoEvent);
    EXPECT_EQ(4, kNetworkBroadcastReceived);
    EXPECT_EQ(4u, sizeof(NetworkEventType));
}

TEST(NetworkingAddresses, PrivateRanges)
{
    struct Case
    {
        const char* address;
        bool isPrivate;
    };
    const Case cases[] = {
        {"10.0.0.1", true},        {"10.255.255.254", true}, {"10.0.0.0", false},   {"10.255.255.255", false},
        {"172.16.0.1", true},      {"172.31.255.254", true}, {"172.16.0.0", false}, {"172.32.0.1", false},
        {"192.168.0.1", true},     {"192.168.255.254", true}, {"192.169.0.1", false}, {"169.254.0.1", true},
        {"169.254.255.255", false}, {"127.0.0.1", true},      {"127.0.0.2", false},  {"11.0.0.1", false},
        {"8.8.8.8", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.isPrivate, IsPrivateAddress(c.address)) << c.address;
}

TEST(NetworkingAddresses, PublicWhenAnyListedAddressIsPublic)
{
    LocalIPList list = {};
    EXPECT_FALSE(CheckForPublicAddress(list, 0));
    std::strcpy(list[0], "8.8.4.4");
    std::strcpy(list[1], "192.168.1.2");
    EXPECT_TRUE(CheckForPublicAddress(list, 2));
    std::strcpy(list[0], "10.1.2.3");
    EXPECT_FALSE(CheckForPublicAddress(list, 2));
}

TEST(NetworkingAddresses, AddressTextAndExtract)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(8888);
    inet_pton(AF_INET, "10.0.0.5", &address.sin_addr);
    EXPECT_EQ("10.0.0.5:8888", ConvertAddressToString(reinterpret_cast<sockaddr*>(&address), sizeof(address)));

    char host[64];
    int port = 0;
    ExtractAddress(reinterpret_cast<sockaddr*>(&address), sizeof(address), host, sizeof(host), &port);
    EXPECT_STREQ("10.0.0.5", host);
    EXPECT_EQ(8888, port);

    ScopedLogCapture capture;
    sockaddr bad = {};
    bad.sa_family = 12345;
    EXPECT_EQ("xxxx:xx", ConvertAddressToString(&bad, sizeof(bad)));
    // The port still holds 8888 from the good address, so finding -1 afterwards proves that the
    // failing call wrote it.
    ExtractAddress(&bad, sizeof(bad), host, sizeof(host), &port);
    EXPECT_EQ(-1, port);
    EXPECT_TRUE(capture.Contains("getnameinfo: "));
}

TEST(NetworkingAddresses, PrepareUdpAddress)
{
    ScopedLogCapture capture;
    sockaddr_storage out;
    EXPECT_EQ(-1, PrepareUDPAddress(nullptr, 1, reinterpret_cast<sockaddr*>(&out), sizeof(out), AF_INET));

    // On success the result is the length of the address written, which differs by family; -1
    // means failure.
    ASSERT_EQ(static_cast<int>(sizeof(sockaddr_in)),
              PrepareUDPAddress("127.0.0.1", 9000, reinterpret_cast<sockaddr*>(&out), sizeof(out), AF_INET));
    EXPECT_EQ("127.0.0.1:9000", ConvertAddressToString(reinterpret_cast<sockaddr*>(&out), sizeof(sockaddr_in)));

    // A dotted IPv4 address asked for as IPv6 resolves through its mapped form.
    ASSERT_EQ(static_cast<int>(sizeof(sockaddr_in6)),
              PrepareUDPAddress("10.0.0.5", 8888, reinterpret_cast<sockaddr*>(&out), sizeof(out), AF_INET6));
    EXPECT_EQ("::ffff:10.0.0.5:8888", ConvertAddressToString(reinterpret_cast<sockaddr*>(&out), sizeof(sockaddr_in6)));

    EXPECT_EQ(-1, PrepareUDPAddress("not-an-address", 1, reinterpret_cast<sockaddr*>(&out), sizeof(out), AF_INET));
    EXPECT_TRUE(capture.Contains("getaddrinfo: "));
    // Here the address is valid and the family, 99, is the unsupported part. The message quotes
    // this call's own address and port.
    EXPECT_EQ(-1, PrepareUDPAddress("127.0.0.1", 1, reinterpret_cast<sockaddr*>(&out), sizeof(out), 99));
    EXPECT_TRUE(capture.Contains("invalid address {127.0.0.1} or port {1}"));
}

TEST(NetworkingAddresses, GetIPsLeavesOutLoopback)
{
    LocalIPList list;
    const int count = GetIPs(list);
    // Zero is a valid count, since loopback may be the only interface. Entries past the count are
    // uninitialised and must not be read.
    ASSERT_GE(count, 0);
    ASSERT_LE(count, kMaxLocalIPs);
    for (int i = 0; i < count; ++i)
    {
        EXPECT_STRNE("127.0.0.1", list[i]);
        in_addr parsed;
        EXPECT_EQ(1, inet_pton(AF_INET, list[i], &parsed)) << list[i];
    }
}

// The probe never leaves the machine here: the default is only read, the connects go to
// loopback or fail before any socket call reaches the network.
TEST(NetworkingAddresses, LocalIPProbesAFixedPublicAddressByDefault)
{
    const std::string probe = GetLocalIPProbeAddress();
    EXPECT_EQ(std::string(kDefaultLocalIPProbeAddress), probe);
    in_addr parsed;
    ASSERT_EQ(1, inet_pton(AF_INET, probe.c_str(), &parsed)) << probe;
    EXPECT_FALSE(IsPrivateAddress(probe.c_str())) << probe;
    EXPECT_NE(0u, ntohl(parsed.s_addr) >> 24) << probe;
    EXPECT_NE(127u, ntohl(parsed.s_addr) >> 24) << probe;
    EXPECT_LT(ntohl(parsed.s_addr) >> 24, 224u) << "not multicast or reserved: " << probe;
}

TEST(NetworkingAddresses, LocalIPNamesTheProbesSourceOrFallsBack)
{
    // The probe setting outlives this test and the next one asserts the default, so the old value
    // is restored at the end. The checks in between are EXPECT, which carry on after a failure, so
    // the restore is still reached.
    const std::string previous = GetLocalIPProbeAddress();
    // Connecting a UDP socket to loopback sends nothing and names the loopback source.
    SetLocalIPProbeAddress("127.0.0.1");
    EXPECT_EQ("127.0.0.1", GetLocalIP());
    SetLocalIPProbeAddress("127.0.0.2");
    EXPECT_EQ("127.0.0.1", GetLocalIP()) << "the source the kernel picks for the loopback network";
    // A probe that cannot be connected: the first listed address, or none.
    SetLocalIPProbeAddress("no-such-probe.invalid");
    LocalIPList list;
    const int count = GetIPs(list);
    EXPECT_EQ(count > 0 ? std::string(list[0]) : std::string("0.0.0.0"), GetLocalIP());
    SetLocalIPProbeAddress(previous);
}

// The default probe itself: a UDP connect to it sends nothing, so this runs on any machine. With
// a route out, the answer is the source address the route gives, one of this machine's own; with
// none (the connect fails), the fallback: the first listed address, or "0.0.0.0".
TEST(NetworkingAddresses, LocalIPThroughTheDefaultProbeIsTheRoutesSourceOrTheFallback)
{
    ASSERT_EQ(std::string(kDefaultLocalIPProbeAddress), GetLocalIPProbeAddress());
    const std::string answer = GetLocalIP();
    LocalIPList list;
    const int count = GetIPs(list);

    const int descriptor = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    ASSERT_GE(descriptor, 0);
    sockaddr_in probe = {};
    probe.sin_family = AF_INET;
    probe.sin_port = htons(80);
    ASSERT_EQ(1, inet_pton(AF_INET, kDefaultLocalIPProbeAddress, &probe.sin_addr));
    // Connecting a datagram socket only records the peer and makes the kernel choose a route and
    // source address. Having no route is a normal outcome, so the result is stored rather than
    // asserted.
    const bool routed = ::connect(descriptor, reinterpret_cast<const sockaddr*>(&probe), sizeof(probe)) == 0;
    std::string source;
    if (routed)
    {
        sockaddr_in local = {};
        socklen_t length = sizeof(local);
        char text[INET_ADDRSTRLEN] = {};
        ASSERT_EQ(0, ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &length));
        ASSERT_NE(nullptr, inet_ntop(AF_INET, &local.sin_addr, text, sizeof(text)));
        source = text;
    }
    ::close(descriptor);

    if (!routed)
    {
        EXPECT_EQ(count > 0 ? std::string(list[0]) : std::string("0.0.0.0"), answer);
        return;
    }
    EXPECT_EQ(source, answer);
    bool listed = false;
    for (int i = 0; i < count; ++i)
        listed = listed || answer == list[i];
    EXPECT_TRUE(listed || answer == "127.0.0.1") << answer << " is none of this machine's addresses";
}

TEST(NetworkingAddresses, BroadcastTableSortedWithoutDuplicates)
{
    const std::vector<uint32_t> table = {htonl(0x7F0000FFu), htonl(0x7F000001u), htonl(0x7F0000FFu)};
    SetBroadcastAddressesOverrideForTests(&table);
    uint32_t out[4];
    ASSERT_EQ(2, GetHostBroadcastAddresses(out, 4));
    EXPECT_LT(out[0], out[1]);
    // With room for one entry, the result is limited to one although two are known.
    EXPECT_EQ(1, GetHostBroadcastAddresses(out, 1));
    SetBroadcastAddressesOverrideForTests(nullptr);
    EXPECT_GE(GetHostBroadcastAddresses(out, 4), 0);
}

TEST(NetworkingSockets, CreateBindSendReceiveOnLoopback)
{
    int family = -1;
    const int a = CreateUdpSocket("127.0.0.1", 0, &family);
    ASSERT_GE(a, 0);
    EXPECT_EQ(AF_INET, family);
    // The socket was bound to port 0, so the port the system picked has to be read back. 65535 is
    // the failure value, as the call with -1 shows.
    const uint16_t port = GetSocketPort(a);
    EXPECT_NE(0, port);
    EXPECT_NE(65535, port);
    EXPECT_EQ(65535, GetSocketPort(-1));

    UdpSocket receiver(a);
    ASSERT_TRUE(receiver.IsReady());
    UdpSocket sender(CreateUdpSocket("127.0.0.1", 0, &family));
    ASSERT_TRUE(sender.IsReady());

    uint8_t buffer[64];
    sockaddr_storage from;
    socklen_t fromLength = sizeof(from);
    // Nothing waiting: would-block is quiet.
    {
        ScopedLogCapture capture;
        EXPECT_EQ(0, receiver.Recv(buffer, sizeof(buffer), reinterpret_cast<sockaddr*>(&from), &fromLength));
        EXPECT_TRUE(capture.Lines().empty());
    }
    const sockaddr_in to = Loopback(port);
    ASSERT_TRUE(sender.Send("hello", 5, reinterpret_cast<const sockaddr*>(&to), sizeof(to)));
    int received = 0;
    // Recv gives 0 while nothing has arrived, so it is polled. The attempt limit turns a lost
    // datagram into a failed assertion instead of a hang.
    for (int attempt = 0; attempt < 100000 && received == 0; ++attempt)
    {
        fromLength = sizeof(from);
        received = receiver.Recv(buffer, sizeof(buffer), reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (received == 0)
            std::this_thread::yield();
    }
    ASSERT_EQ(5, received);
    EXPECT_EQ(0, std::memcmp(buffer, "hello", 5));
    EXPECT_EQ(GetSocketPort(sender.GetDescriptor()), ntohs(reinterpret_cast<sockaddr_in*>(&from)->sin_port));

    // The port is taken: a second bind fails with its message.
    ScopedLogCapture capture;
    EXPECT_EQ(-1, CreateUdpSocket("127.0.0.1", port, &family));
    EXPECT_TRUE(capture.Contains("bind failed"));
}

TEST(NetworkingSockets, AdoptingAnInvalidDescriptorIsNotReady)
{
    ScopedLogCapture capture;
    UdpSocket socket(-1);
    EXPECT_FALSE(socket.IsReady());
    UdpSocket fresh;
    EXPECT_FALSE(fresh.IsReady());
    EXPECT_EQ(AF_INET, fresh.GetFamily());
}

TEST(NetworkingSockets, CheckError)
{
    ScopedLogCapture capture;
    EXPECT_FALSE(Socket::CheckError(0, "op"));
    // CheckError works from errno, so it is set just before the call. The third argument names an
    // errno to tolerate: with EAGAIN the result is false and nothing is logged.
    errno = EAGAIN;
    EXPECT_FALSE(Socket::CheckError(-1, "op", EAGAIN));
    EXPECT_TRUE(capture.Lines().empty());
    errno = EBADF;
    EXPECT_TRUE(Socket::CheckError(-1, "op"));
    EXPECT_TRUE(capture.Contains("Socket: op, error: "));
    EXPECT_TRUE(capture.Contains("(9)"));
}

TEST(NetworkingPing, Checksum)
{
    // RFC 1071's example words 0001 f203 f4f5 f6f7 sum to 0xddf2 (in network order).
    const uint8_t words[] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
    // The words add up to 0x2ddf0; folding the carry 2 back in gives 0xddf2, and the checksum is
    // its complement, 0x220d.
    const uint16_t sum = makeChecksum(words, sizeof(words));
    uint8_t bytes[2];
    std::memcpy(bytes, &sum, 2);
    EXPECT_EQ(0x22, bytes[0]);
    EXPECT_EQ(0x0d, bytes[1]);
    // A packet carrying its own checksum sums to zero; an odd last byte is added as is.
    uint8_t packet[9] = {8, 0, 0, 0, 1, 2, 3, 4, 5};
    // Bytes 2 and 3, the checksum field, must be zero while the sum is taken. The result is then
    // copied there without a byte swap.
    const uint16_t c = makeChecksum(packet, sizeof(packet));
    std::memcpy(packet + 2, &c, 2);
    EXPECT_EQ(0, makeChecksum(packet, sizeof(packet)));
}

TEST(NetworkingPing, LoopbackPingEndsDone)
{
    Ping* ping = new Ping("127.0.0.1");
    // The extra reference keeps the object alive through PingImpl and the reads after it. Results
    // go into locals because the object must not be touched after Release.
    ping->Retain();
    PingImpl(ping);
    const bool done = ping->GetIsDone();
    const int time = ping->GetTime();
    EXPECT_EQ("127.0.0.1", ping->GetIP());
    ping->Release();
    if (!done)
        GTEST_SKIP() << "no ICMP socket can be opened on this machine";
    EXPECT_GE(time, 0);
}

TEST(NetworkingPing, EmptyAddressStaysNotDone)
{
    ScopedLogCapture capture;
    Ping* ping = new Ping("");
    ping->Retain();
    // PingImpl logs and leaves the ping not done; an unfinished ping reports -1 as its time.
    PingImpl(ping);
    EXPECT_FALSE(ping->GetIsDone());
    EXPECT_EQ(-1, ping->GetTime());
    EXPECT_TRUE(capture.Contains("No IP present in PingTime structure."));
    ping->Release();
}

TEST(NetworkingAddresses, ResolveAddressOnlyFillsAnEmptyAddress)
{
    sockaddr_in address = {};
    EXPECT_TRUE(ResolveAddress(address, "localhost", "unused", "cannot resolve"));
    EXPECT_EQ(htonl(INADDR_LOOPBACK), address.sin_addr.s_addr);
    // An address that is set stays as it is.
    address.sin_addr.s_addr = htonl(0x0A000005);
    // 0x0A000005 is 10.0.0.5. The host passed in is a different address, so an overwrite would
    // show as 127.0.0.1.
    EXPECT_TRUE(ResolveAddress(address, "127.0.0.1", nullptr, "cannot resolve"));
    EXPECT_EQ(htonl(0x0A000005), address.sin_addr.s_addr);
    ScopedLogCapture log;
    sockaddr_in empty = {};
    // On failure the caller's own message is logged and the address stays zero, so it still counts
    // as not set.
    EXPECT_FALSE(ResolveAddress(empty, "", nullptr, "Cannot resolve master server address"));
    EXPECT_TRUE(log.Contains("Cannot resolve master server address"));
    EXPECT_EQ(0u, empty.sin_addr.s_addr);
}
