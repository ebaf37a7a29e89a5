#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Host/RunLoop/RunLoop.h"

// The one way the host reaches D-Bus services (the desktop portal, notifications, GeoClue), over
// GDBus. A connection owns a GLib main context of its own: replies, timeouts and signals wait
// there until the owner pumps it (Pump, or a DBusRunLoopPump on the main run loop), so every
// handler runs on the pumping thread, between frames, and nothing ever blocks a frame. Values
// travel as GVariants (g_variant_new's format strings build them; DBusValue holds them).
//
// Buses are found as the D-Bus tools find them and never started: DBUS_SESSION_BUS_ADDRESS
// (else $XDG_RUNTIME_DIR/bus when it exists), DBUS_SYSTEM_BUS_ADDRESS (else the system socket);
// tests point these at a private bus of their own.
//
// A handler never destroys its own connection (it runs inside the connection's pump): it leaves
// that to the run loop's next pass (RunLoop::PerformAfterDelay0).
//
// Threads: a connection is used from one thread at a time (the main thread in the shell).
namespace host
{
// A GVariant held by one strong reference (floating references are sunk); null when empty.
class DBusValue
{
public:
    DBusValue() = default;
    // Takes `value` (a floating reference is sunk, a full one is taken over); null stays empty.
    explicit DBusValue(GVariant* value);
    DBusValue(const DBusValue& other);
    DBusValue& operator=(const DBusValue& other);
    DBusValue(DBusValue&& other) noexcept : m_Value(other.m_Value) { other.m_Value = nullptr; }
    DBusValue& operator=(DBusValue&& other) noexcept;
    ~DBusValue();

    GVariant* Get() const { return m_Value; }
    explicit operator bool() const { return m_Value != nullptr; }
    // The type string ("(ua{sv})"), "" when empty.
    std::string Type() const;
    // g_variant_print's text, for logs and test messages.
    std::string Print() const;

private:
    GVariant* m_Value = nullptr;
};

// How a method call ended: its out arguments as one tuple, or the error's D-Bus name and text.
// A call that met its deadline ends with timedOut set (and the error
// "org.freedesktop.DBus.Error.Timeout").
struct DBusReply
{
    bool ok = false;
    DBusValue body;
    std::string errorName;
    std::string errorMessage;
    bool timedOut = false;
};

struct DBusSignal
{
    std::string sender, path, interface, member;
    DBusValue body;
};

class DBusConnection
{
public:
    enum class Bus
    {
        kSession,
        kSystem,
    };
    typedef std::function<void(const DBusReply& reply)> ReplyHandler;
    typedef std::function<void(const DBusSignal& signal)> SignalHandler;

    // The address the bus is reached at, "" when the environment names none and the usual
    // socket is missing (a session without a bus).
    static std::string AddressOf(Bus bus);
    // Connects and says hello within `timeoutMs`: null with the reason in `error` otherwise.
    static std::unique_ptr<DBusConnection> Open(Bus bus, int timeoutMs, std::string& error);
    static std::unique_ptr<DBusConnection> OpenAddress(const std::string& address, int timeoutMs, std::string& error);

    DBusConnection(const DBusConnection&) = delete;
    DBusConnection& operator=(const DBusConnection&) = delete;
    // Pending calls are cancelled and their handlers never run; subscriptions end.
    ~DBusConnection();

    // The bus's name for this connection (":1.42").
    std::string UniqueName() const;
    // False once the bus went away (the daemon ended); calls then fail at once.
    bool IsConnected() const;

    // Calls `method`; `done` runs once from a later Pump with the reply, an error, or the
    // deadline's timeout `timeoutMs` after now. `arguments` is a tuple or empty. The answer is a
    // call's id for Cancel.
    uint64_t Call(const std::string& destination, const std::string& path, const std::string& interface, const std::string& method,
                  const DBusValue& arguments, int timeoutMs, ReplyHandler done);
    // Forgets a pending call: its handler never runs. Nothing for an id that already answered.
    void Cancel(uint64_t call);
    // Blocks for the reply, at most `timeoutMs`; for set-up steps that have nothing to draw.
    // Handlers of other calls and signals do not run meanwhile.
    DBusReply CallAndWait(const std::string& destination, const std::string& path, const std::string& interface, const std::string& method,
                          const DBusValue& arguments, int timeoutMs);

    // Delivers the signals that match (an empty text matches any sender, interface, member or
    // path) to `handler`, from Pump, until Unsubscribe. The answer is the subscription's id.
    uint32_t Subscribe(const std::string& sender, const std::string& interface, const std::string& member, const std::string& path,
                       SignalHandler handler);
    void Unsubscribe(uint32_t subscription);

    // Runs what is ready (replies, timeouts, signals) and returns at once: how many sources ran.
    int Pump();
    // Pumps until `done` holds or `timeoutMs` passed, sleeping in the context meanwhile; for
    // tests and set-up steps. True when `done` held.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs);

    // The number of calls whose handler has yet to run.
    size_t PendingCalls() const { return m_Calls.size(); }
    GDBusConnection* Raw() const { return m_Connection; }

private:
    struct PendingCall;
    struct Subscription;
    DBusConnection(GMainContext* context, GDBusConnection* connection);
    static void OnCallFinished(GObject* source, GAsyncResult* result, gpointer data);
    static void OnSignal(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* interface, const gchar* member,
                         GVariant* parameters, gpointer data);

    GMainContext* m_Context = nullptr;
    GDBusConnection* m_Connection = nullptr;
    uint64_t m_NextCall = 1;
    std::map<uint64_t, PendingCall*> m_Calls;
    std::map<uint32_t, Subscription*> m_Subscriptions;
    // Calls and subscriptions whose records GDBus still holds (they end in the context).
    std::shared_ptr<int> m_Outstanding = std::make_shared<int>(0);
};

// Pumps a connection on every refresh of the main run loop (the shell's frame loop) from
// construction to destruction. Main thread.
class DBusRunLoopPump
{
public:
    explicit DBusRunLoopPump(DBusConnection& connection);
    ~DBusRunLoopPump();
    DBusRunLoopPump(const DBusRunLoopPump&) = delete;
    DBusRunLoopPump& operator=(const DBusRunLoopPump&) = delete;

private:
    DisplayLink m_Link;
};
}
