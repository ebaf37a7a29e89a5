/*
 * Connects an unsecured client to a secured server within one process and expects a refusal on
 * both sides: a failure message for the client's scripts and no connection on the server. Both
 * managers are updated by hand in turn, since neither advances by itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Network/NetworkManager.h"

namespace
{
// Matches any part of an entry, so text around the message does not matter.
bool Logged(const ScopedLogCapture& log, const std::string& text)
{
    return std::any_of(log.Entries().begin(), log.Entries().end(),
                       [&](const ScopedLogCapture::Entry& e) { return e.text.find(text) != std::string::npos; });
}
} // namespace

TEST(NetworkSecurity, ASecuredServerRefusesAClientConnectingByAddress)
{
    ScopedLogCapture log;
    NetworkManager server, client;
    std::vector<std::pair<std::string, int>> clientMessages;
    client.SetScriptMessageHandler(
        [&](const char* message, bool, int parameter) { clientMessages.emplace_back(message, parameter); });
    server.InitializeSecurity();
    // Security is set up before this call because it takes effect only on a server that is not yet
    // running.
    ASSERT_EQ(server.InitializeServer(4, 0, false), 0);
    // Switched on too late: the running peer keeps what it had, and says so.
    server.InitializeSecurity();
    EXPECT_TRUE(Logged(log, "You may not be connected when initializing security layer."));

    // Connecting to one address switches the client's security off, so the secured server refuses it.
    client.InitializeSecurity();
    ASSERT_EQ(client.Connect("127.0.0.1", server.GetPort(), 0, ""), 0);
    // Message and code must both match; a failure with another code keeps the loop going.
    const std::pair<std::string, int> refused{"OnFailedToConnect", 21};
    // Ends as soon as the refusal arrives. With 1 ms of sleep per round, it gives up after 20
    // seconds at the earliest.
    for (int round = 0; round < 20000; ++round)
    {
        server.NetworkUpdate();
        client.NetworkUpdate();
        if (std::find(clientMessages.begin(), clientMessages.end(), refused) != clientMessages.end())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NE(std::find(clientMessages.begin(), clientMessages.end(), refused), clientMessages.end());
    EXPECT_TRUE(Logged(log, "We preset an RSA public key which does not match what the system we connected to is using."));
    EXPECT_EQ(server.GetConnectionCount(), 0);
}
