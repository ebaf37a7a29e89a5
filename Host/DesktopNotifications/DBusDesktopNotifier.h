#pragma once

#include <map>
#include <memory>

#include "Host/DBus/DBus.h"
#include "Host/DesktopNotifications/DesktopNotifier.h"

// The desktop notifier over the notification service of the session bus
// ("org.freedesktop.Notifications": Notify, CloseNotification). Whether the service is there is
// asked once when the notifier is made and then followed through the bus's NameOwnerChanged, so
// no call waits on the bus: `Show` sends Notify and answers an id of its own at once; the
// service's id arrives with the reply, and a withdrawal asked for before it is sent after it.
// Replies and signals are handled in `Poll`.
//
// Main thread (the connection's thread).
namespace host
{
class DBusDesktopNotifier : public DesktopNotifier
{
public:
    static constexpr const char* kName = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    // A reply that takes longer counts as refused.
    static constexpr int kCallTimeoutMs = 10000;

    // The connection is taken; `setUpTimeoutMs` bounds the one question asked now.
    DBusDesktopNotifier(std::unique_ptr<DBusConnection> connection, int setUpTimeoutMs);
    ~DBusDesktopNotifier() override;

    bool IsAvailable() override { return m_Available && m_Connection->IsConnected(); }
    uint32_t Show(const DesktopNotice& notice) override;
    void Withdraw(uint32_t id) override;
    void Poll() override { m_Connection->Pump(); }

    // The service's id of one of ours: 0 before the reply, or when it refused.
    uint32_t ServiceId(uint32_t id) const;

private:
    struct Sent
    {
        uint32_t serviceId = 0;
        bool answered = false;
        bool withdraw = false;
    };
    void Close(uint32_t serviceId);

    std::unique_ptr<DBusConnection> m_Connection;
    bool m_Available = false;
    uint32_t m_OwnerSubscription = 0;
    uint32_t m_NextId = 1;
    std::map<uint32_t, Sent> m_Sent;
};
}
