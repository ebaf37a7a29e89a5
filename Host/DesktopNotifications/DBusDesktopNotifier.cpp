/*
 * Turns a notice into a Notify call and keeps a record of it under an id made here, because the
 * service's own id is known only from the reply. Show creates the record, the reply's handler
 * fills it in, and Withdraw either closes the notice or leaves a mark for that handler to act on.
 */
#include "Host/DesktopNotifications/DBusDesktopNotifier.h"

namespace host
{
namespace
{
const char kInterface[] = "org.freedesktop.Notifications";
const char kBus[] = "org.freedesktop.DBus";
const char kBusPath[] = "/org/freedesktop/DBus";
}

DBusDesktopNotifier::DBusDesktopNotifier(std::unique_ptr<DBusConnection> connection, int setUpTimeoutMs)
    : m_Connection(std::move(connection))
{
    // Subscribed before the question below is asked, so that a service coming or going in between
    // is not missed.
    m_OwnerSubscription = m_Connection->Subscribe(kBus, kBus, "NameOwnerChanged", kBusPath, [this](const DBusSignal& signal) {
        const gchar* name = nullptr;
        const gchar* oldOwner = nullptr;
        const gchar* newOwner = nullptr;
        if (signal.body.Type() != "(sss)")
            return;
        g_variant_get(signal.body.Get(), "(&s&s&s)", &name, &oldOwner, &newOwner);
        // The signal tells of every name on the bus, hence the filter. An empty new owner means
        // the service has left.
        if (g_strcmp0(name, kName) == 0)
            m_Available = newOwner && *newOwner;
    });
    const DBusReply reply = m_Connection->CallAndWait(kBus, kBusPath, kBus, "NameHasOwner", DBusValue(g_variant_new("(s)", kName)),
                                                      setUpTimeoutMs);
    // GLib writes a gboolean, which is wider than bool, so m_Available cannot be passed directly.
    gboolean has = FALSE;
    if (reply.ok && reply.body.Type() == "(b)")
        g_variant_get(reply.body.Get(), "(b)", &has);
    m_Available = has;
}

// The handler captures `this`, so it must not outlast the notifier.
DBusDesktopNotifier::~DBusDesktopNotifier() { m_Connection->Unsubscribe(m_OwnerSubscription); }

uint32_t DBusDesktopNotifier::Show(const DesktopNotice& notice)
{
    if (!IsAvailable())
        return 0;
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    if (!notice.actionLabel.empty())
    {
        // Actions are a flat list of key and label pairs; "default" is the key for activating the
        // notice itself.
        g_variant_builder_add(&actions, "s", "default");
        g_variant_builder_add(&actions, "s", notice.actionLabel.c_str());
    }
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    if (!notice.soundName.empty())
        g_variant_builder_add(&hints, "{sv}", "sound-name", g_variant_new_string(notice.soundName.c_str()));
    // The desktop's own expiry (-1), no icon, a new notice (replaces nothing).
    GVariant* arguments = g_variant_new("(susssasa{sv}i)", notice.appName.c_str(), 0u, "", notice.summary.c_str(), notice.body.c_str(),
                                        &actions, &hints, -1);
    // Counting starts at 1, which leaves 0 to mean that nothing was sent.
    const uint32_t id = m_NextId++;
    // Recorded before the call, since the handler ignores an id it cannot find.
    m_Sent[id] = Sent();
    m_Connection->Call(kName, kPath, kInterface, "Notify", DBusValue(arguments), kCallTimeoutMs, [this, id](const DBusReply& reply) {
        auto it = m_Sent.find(id);
        if (it == m_Sent.end())
            return;
        it->second.answered = true;
        if (reply.ok && reply.body.Type() == "(u)")
            g_variant_get(reply.body.Get(), "(u)", &it->second.serviceId);
        if (it->second.withdraw)
        {
            Close(it->second.serviceId);
            m_Sent.erase(it);
        }
    });
    return id;
}

void DBusDesktopNotifier::Withdraw(uint32_t id)
{
    auto it = m_Sent.find(id);
    if (it == m_Sent.end())
        return;
    if (!it->second.answered)
    {
        // No service id to close yet; the record stays so that the handler can find this mark.
        it->second.withdraw = true;
        return;
    }
    Close(it->second.serviceId);
    m_Sent.erase(it);
}

void DBusDesktopNotifier::Close(uint32_t serviceId)
{
    // 0 also stands for a refused or timed-out Notify, which left nothing to close.
    if (serviceId == 0 || !IsAvailable())
        return;
    m_Connection->Call(kName, kPath, kInterface, "CloseNotification", DBusValue(g_variant_new("(u)", serviceId)), kCallTimeoutMs,
                       [](const DBusReply&) {});
}

uint32_t DBusDesktopNotifier::ServiceId(uint32_t id) const
{
    auto it = m_Sent.find(id);
    return it == m_Sent.end() ? 0 : it->second.serviceId;
}
}
