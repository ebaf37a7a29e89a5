#pragma once
// Managers on loopback in one process: each test gets the object model, each node a manager of
// its own that records the script messages it sends; frames are pumped until a condition holds.

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Network/NetworkManager.h"

class NetworkManagerTest : public ::testing::Test
{
protected:
    static ScopedObjectModel::Options ModelOptions()
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }
    NetworkManagerTest() : m_ObjectModel(ModelOptions()) { Derud::GameObject::InitializeMessageHandlers(); }

    ScopedObjectModel m_ObjectModel;
};

// A manager made from code for one scope (the manager is an object: the object model of
// NetworkManagerTest must be up).
struct ScopedNetworkManager
{
    NetworkManager& manager;

    ScopedNetworkManager() : manager(*CreateObjectFromCode<NetworkManager>(kDefaultAwakeFromLoad)) {}
    ~ScopedNetworkManager() { DestroySingleObject(&manager); }
    ScopedNetworkManager(const ScopedNetworkManager&) = delete;
    ScopedNetworkManager& operator=(const ScopedNetworkManager&) = delete;
};

struct ScriptMessage
{
    std::string name;
    bool hasParameter;
    int parameter;
    bool operator==(const ScriptMessage& o) const
    {
        return name == o.name && hasParameter == o.hasParameter && parameter == o.parameter;
    }
};

// A manager that records the script messages it sends.
struct Node
{
    ScopedNetworkManager owned;
    NetworkManager& manager{owned.manager};
    std::vector<ScriptMessage> messages;

    Node()
    {
        manager.SetScriptMessageHandler([this](const char* name, bool has, int parameter) {
            messages.push_back({name, has, parameter});
        });
    }
    bool Got(const std::string& name, int parameter) const
    {
        return std::find(messages.begin(), messages.end(), ScriptMessage{name, true, parameter}) != messages.end();
    }
    // Views made from now on join this node's manager.
    void Use() { SetManagerPtrInContext(ManagerContext::kNetworkManager, &manager); }
    // Every frame of this node is a send round, whatever the real time.
    void SendEveryFrame()
    {
        manager.SetSendRate(1000.0f);
        manager.SetClock([t = 0.0]() mutable { return t += 1.0; });
    }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    bool Got(const std::string& name) const
    {
        return std::any_of(messages.begin(), messages.end(), [&](const ScriptMessage& m) { return m.name == name; });
    }
};

// Runs every node's frame until the condition holds. The bound only stops a broken run from
// hanging; a working one meets the condition long before.
inline bool PumpUntil(const std::vector<Node*>& nodes, const std::function<bool()>& done)
{
    for (int round = 0; round < 20000; ++round)
    {
        for (Node* node : nodes)
            node->manager.NetworkUpdate();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

inline void Pump(const std::vector<Node*>& nodes, int rounds)
{
    for (int round = 0; round < rounds; ++round)
    {
        for (Node* node : nodes)
            node->manager.NetworkUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// As PumpUntil, serving a stand-in (a service peer of the test) before each check.
inline bool PumpWith(const std::vector<Node*>& nodes, const std::function<void()>& service,
                     const std::function<bool()>& done)
{
    return PumpUntil(nodes, [&] {
        service();
        return done();
    });
}

inline PeerNetwork::SystemAddress Loopback(std::uint16_t port)
{
    return {htonl(INADDR_LOOPBACK), port};
}

inline int StartServer(Node& server, int connections)
{
    EXPECT_EQ(server.manager.InitializeServer(connections, 0, false), 0);
    return server.manager.GetPort();
}


// The context object of every logged line while alive.
class LoggedContexts
{
public:
    LoggedContexts()
    {
        s_Current = this;
        RegisterLogPreprocessor(&Record);
    }
    ~LoggedContexts()
    {
        RegisterLogPreprocessor(nullptr);
        s_Current = nullptr;
    }
    LoggedContexts(const LoggedContexts&) = delete;
    LoggedContexts& operator=(const LoggedContexts&) = delete;

    // The context of the first line that holds the fragment; -1 when no line does.
    int ContextOf(const std::string& fragment) const
    {
        for (const auto& line : m_Lines)
            if (line.first.find(fragment) != std::string::npos)
                return line.second;
        return -1;
    }

private:
    static void Record(const DerudStr& condition, DerudStr&, DerudStr&, int, DerudStr&, int&, int, int instanceID)
    {
        if (s_Current != nullptr)
            s_Current->m_Lines.emplace_back(condition.c_str(), instanceID);
    }
    static inline LoggedContexts* s_Current = nullptr;
    std::vector<std::pair<std::string, int>> m_Lines;
};
