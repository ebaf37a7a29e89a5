/*
 * Runs asynchronous GDBus calls and signal subscriptions on a private main context and turns their
 * outcomes into DBusReply and DBusSignal values. Call and Subscribe each hand GDBus a heap record
 * that is also kept in a map by id. The map entry and the record's owner pointer decide whether a
 * handler still runs, but the record itself lives until GDBus's last callback frees it. Cancel,
 * Unsubscribe and the destructor therefore detach a record first and let it finish in the context.
 * A shared counter tells the destructor when the records are gone.
 */
#include "Host/DBus/DBus.h"

#include <sys/stat.h>

#include <algorithm>

#include <cstdlib>

namespace host
{
namespace
{
const char kTimeoutError[] = "org.freedesktop.DBus.Error.Timeout";
const char kFailedError[] = "org.freedesktop.DBus.Error.Failed";
const char kDisconnectedError[] = "org.freedesktop.DBus.Error.Disconnected";

// GDBus takes null for "not given", which in a subscription matches anything; an empty string is
// not a valid name.
const gchar* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// Iterates `context` until `done` holds or `timeoutMs` passed; sleeps in the context meanwhile
// (a timeout source of its own wakes it at the end).
bool IterateUntil(GMainContext* context, const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    // Written by the timer's callback through a pointer to this stack variable, so the timer has
    // to be destroyed before the function returns.
    bool expired = false;
    GSource* timer = g_timeout_source_new((guint)std::max(timeoutMs, 0));
    g_source_set_callback(
        timer,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &expired, nullptr);
    g_source_attach(timer, context);
    // The iteration blocks, so without the timer a quiet bus would keep it asleep past the
    // deadline. With a timeout of 0 or less one iteration still runs.
    while (!done() && !expired)
        g_main_context_iteration(context, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
    // Asked again rather than inferred from the timer: a result that came in together with the
    // deadline counts as success.
    return done();
}

// The reply's error as the bus names it; a local failure gets the name of its kind.
void FillError(DBusReply& reply, GError* error)
{
    // Set when the error came from the other side of the bus. For
    // "GDBus.Error:org.freedesktop.DBus.Error.ServiceUnknown: text" the name becomes
    // org.freedesktop.DBus.Error.ServiceUnknown, and stripping leaves "text" as the message.
    if (gchar* remote = g_dbus_error_get_remote_error(error))
    {
        reply.errorName = remote;
        g_free(remote);
        g_dbus_error_strip_remote_error(error);
    }
    else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) || g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT))
        reply.errorName = kTimeoutError;
    else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CLOSED))
        reply.errorName = kDisconnectedError;
    else
        reply.errorName = kFailedError;
    // Compared by name, so a Timeout error sent by the remote side sets the flag just as a local
    // deadline does.
    reply.timedOut = reply.errorName == kTimeoutError;
    reply.errorMessage = error->message ? error->message : "";
}

// A finished call's reply: its body, or the error (freed here) when there is none.
DBusReply ReplyOf(GVariant* body, GError* error)
{
    DBusReply reply;
    if (body)
    {
        reply.ok = true;
        reply.body = DBusValue(body);
    }
    else
    {
        // GLib sets the error whenever it returns no body, so it is not null here.
        FillError(reply, error);
        g_error_free(error);
    }
    return reply;
}

// Pushes the connection's context as the thread's default for one scope: GDBus delivers the
// results and signals of what is started meanwhile there.
class ContextScope
{
public:
    // Push and pop have to nest on the same thread, which the scope guarantees even on an early
    // return.
    explicit ContextScope(GMainContext* context) : m_Context(context) { g_main_context_push_thread_default(m_Context); }
    ~ContextScope() { g_main_context_pop_thread_default(m_Context); }

private:
    GMainContext* m_Context;
};
}

DBusValue::DBusValue(GVariant* value) : m_Value(value ? g_variant_take_ref(value) : nullptr) {}
DBusValue::DBusValue(const DBusValue& other) : m_Value(other.m_Value ? g_variant_ref(other.m_Value) : nullptr) {}
DBusValue& DBusValue::operator=(const DBusValue& other)
{
    if (this != &other)
    {
        // The new reference is taken before the old one is dropped.
        GVariant* old = m_Value;
        m_Value = other.m_Value ? g_variant_ref(other.m_Value) : nullptr;
        if (old)
            g_variant_unref(old);
    }
    return *this;
}
DBusValue& DBusValue::operator=(DBusValue&& other) noexcept
{
    // Without this check a move onto itself would release the value and leave the holder empty.
    if (this != &other)
    {
        if (m_Value)
            g_variant_unref(m_Value);
        m_Value = other.m_Value;
        other.m_Value = nullptr;
    }
    return *this;
}
DBusValue::~DBusValue()
{
    if (m_Value)
        g_variant_unref(m_Value);
}
std::string DBusValue::Type() const { return m_Value ? g_variant_get_type_string(m_Value) : ""; }
std::string DBusValue::Print() const
{
    if (!m_Value)
        return "";
    gchar* text = g_variant_print(m_Value, TRUE);
    std::string out = text;
    g_free(text);
    return out;
}

// One asynchronous call. OnCallFinished frees it, whether the call was answered, failed or was
// cancelled.
struct DBusConnection::PendingCall
{
    DBusConnection* owner = nullptr;
    uint64_t id = 0;
    ReplyHandler done;
    GCancellable* cancellable = nullptr;
    // Shared with the connection, so a record that finishes after the connection is gone still has
    // a counter to decrement.
    std::shared_ptr<int> outstanding;
};

// One signal subscription, freed by the destroy callback given to GDBus in Subscribe. A null owner
// marks it as ended.
struct DBusConnection::Subscription
{
    DBusConnection* owner = nullptr;
    SignalHandler handler;
    guint id = 0;
    std::shared_ptr<int> outstanding;
};

std::string DBusConnection::AddressOf(Bus bus)
{
    // A variable that is set but empty counts as unset and falls through to the usual socket.
    const char* named = std::getenv(bus == Bus::kSession ? "DBUS_SESSION_BUS_ADDRESS" : "DBUS_SYSTEM_BUS_ADDRESS");
    if (named && *named)
        return named;
    struct stat info = {};
    if (bus == Bus::kSystem)
        return ::stat("/var/run/dbus/system_bus_socket", &info) == 0 ? "unix:path=/var/run/dbus/system_bus_socket" : "";
    // The session's bus socket where systemd's user session keeps it; nothing is ever launched.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
    {
        // With XDG_RUNTIME_DIR at /run/user/1000 the answer is unix:path=/run/user/1000/bus, given
        // only if a socket exists there.
        const std::string socket = std::string(runtime) + "/bus";
        if (::stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
            return "unix:path=" + socket;
    }
    return "";
}

std::unique_ptr<DBusConnection> DBusConnection::Open(Bus bus, int timeoutMs, std::string& error)
{
    const std::string address = AddressOf(bus);
    if (address.empty())
    {
        error = bus == Bus::kSession ? "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)" : "no system bus";
        return nullptr;
    }
    return OpenAddress(address, timeoutMs, error);
}

std::unique_ptr<DBusConnection> DBusConnection::OpenAddress(const std::string& address, int timeoutMs, std::string& error)
{
    // Lives on this stack frame while the asynchronous start writes to it, which is why the
    // function waits for the start to finish even after cancelling it.
    struct Opening
    {
        bool finished = false;
        GDBusConnection* connection = nullptr;
        GError* error = nullptr;
    } opening;
    GMainContext* context = g_main_context_new();
    GCancellable* cancellable = g_cancellable_new();
    {
        // GDBus remembers the thread's default context at the start of an operation, so the scope
        // need only cover the start; the waits below then iterate that same context.
        ContextScope scope(context);
        g_dbus_connection_new_for_address(
            address.c_str(), GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, cancellable,
            [](GObject*, GAsyncResult* result, gpointer data) {
                Opening* o = static_cast<Opening*>(data);
                o->connection = g_dbus_connection_new_for_address_finish(result, &o->error);
                o->finished = true;
            },
            &opening);
    }
    if (!IterateUntil(context, [&] { return opening.finished; }, timeoutMs))
    {
        g_cancellable_cancel(cancellable);
        // A cancelled start answers soon; the bound only keeps a broken GLib from hanging us.
        IterateUntil(context, [&] { return opening.finished; }, 5000);
    }
    g_object_unref(cancellable);
    // Judged by the result and not by the deadline: a connection that still arrives during the
    // wait after the cancel is used.
    if (!opening.finished || !opening.connection)
    {
        error = "cannot connect to " + address + ": ";
        // Only the deadline above cancels the start, so a cancelled error is reported as a missing
        // answer.
        if (!opening.finished || (opening.error && g_error_matches(opening.error, G_IO_ERROR, G_IO_ERROR_CANCELLED)))
            error += "no answer within " + std::to_string(timeoutMs) + " ms";
        else
            error += opening.error ? opening.error->message : "unknown error";
        if (opening.error)
            g_error_free(opening.error);
        if (opening.connection)
            g_object_unref(opening.connection);
        // Sources of an unfinished start may still point at `opening`: the context goes with them.
        g_main_context_unref(context);
        return nullptr;
    }
    // With this flag on, GDBus would end the whole process when the bus goes away.
    g_dbus_connection_set_exit_on_close(opening.connection, FALSE);
    // The new object takes over both references, the context's and the connection's.
    return std::unique_ptr<DBusConnection>(new DBusConnection(context, opening.connection));
}

DBusConnection::DBusConnection(GMainContext* context, GDBusConnection* connection) : m_Context(context), m_Connection(connection) {}

DBusConnection::~DBusConnection()
{
    for (auto& entry : m_Subscriptions)
    {
        // Cleared before the unsubscribe, so a signal already queued in the context finds no owner
        // and is dropped while the destructor iterates.
        entry.second->owner = nullptr;
        g_dbus_connection_signal_unsubscribe(m_Connection, entry.second->id);
    }
    m_Subscriptions.clear();
    for (auto& entry : m_Calls)
    {
        // OnCallFinished sees the null owner, skips the map and runs no handler; it only frees the
        // record.
        entry.second->owner = nullptr;
        g_cancellable_cancel(entry.second->cancellable);
    }
    m_Calls.clear();
    // The cancelled calls and the ended subscriptions finish in the context: let them, so their
    // records are freed, within a bound.
    IterateUntil(m_Context, [&] { return *m_Outstanding == 0; }, 2000);
    // Released before the last drain, so that whatever the release leaves in the context is still
    // dispatched before the context goes.
    g_object_unref(m_Connection);
    while (g_main_context_iteration(m_Context, FALSE))
    {
    }
    g_main_context_unref(m_Context);
}

std::string DBusConnection::UniqueName() const
{
    const gchar* name = g_dbus_connection_get_unique_name(m_Connection);
    return name ? name : "";
}

bool DBusConnection::IsConnected() const { return !g_dbus_connection_is_closed(m_Connection); }

uint64_t DBusConnection::Call(const std::string& destination, const std::string& path, const std::string& interface,
                              const std::string& method, const DBusValue& arguments, int timeoutMs, ReplyHandler done)
{
    PendingCall* call = new PendingCall;
    call->owner = this;
    // Ids start at 1 and count up, so 0 never names a call.
    call->id = m_NextCall++;
    call->done = std::move(done);
    call->cancellable = g_cancellable_new();
    call->outstanding = m_Outstanding;
    ++*call->outstanding;
    // Registered before the call starts; OnCallFinished runs the handler only if it finds this
    // entry.
    m_Calls[call->id] = call;
    // Without the scope the reply would go to the caller's default context, and Pump would never
    // see it.
    ContextScope scope(m_Context);
    // GDBus reads a timeout of -1 as its own default, so negative values are raised to 0 and end
    // at once instead of waiting longer. A floating argument tuple cannot occur here, since
    // DBusValue sinks it.
    g_dbus_connection_call(m_Connection, OrNull(destination), path.c_str(), interface.c_str(), method.c_str(), arguments.Get(), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, std::max(timeoutMs, 0), call->cancellable, &DBusConnection::OnCallFinished, call);
    return call->id;
}

void DBusConnection::OnCallFinished(GObject* source, GAsyncResult* result, gpointer data)
{
    PendingCall* call = static_cast<PendingCall*>(data);
    GError* error = nullptr;
    GVariant* body = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    const DBusReply reply = ReplyOf(body, error);
    // Stays empty if the call was cancelled or its connection is being destroyed, and then the
    // reply is dropped.
    ReplyHandler done;
    if (call->owner)
    {
        auto found = call->owner->m_Calls.find(call->id);
        if (found != call->owner->m_Calls.end() && found->second == call)
        {
            done = std::move(call->done);
            // Erased before the handler runs: PendingCalls no longer counts this call, and a
            // Cancel of its id from inside the handler does nothing.
            call->owner->m_Calls.erase(found);
        }
    }
    g_object_unref(call->cancellable);
    --*call->outstanding;
    delete call;
    // Runs last, when the record is freed and the map is settled, so the handler is free to start
    // or cancel other calls.
    if (done)
        done(reply);
}

void DBusConnection::Cancel(uint64_t id)
{
    auto found = m_Calls.find(id);
    if (found == m_Calls.end())
        return;
    PendingCall* call = found->second;
    // Removing the entry is what silences the handler, even if the real reply is already queued.
    // The cancel makes GDBus finish early, and OnCallFinished then frees the record.
    m_Calls.erase(found);
    g_cancellable_cancel(call->cancellable);
}

DBusReply DBusConnection::CallAndWait(const std::string& destination, const std::string& path, const std::string& interface,
                                      const std::string& method, const DBusValue& arguments, int timeoutMs)
{
    GError* error = nullptr;
    // The synchronous call waits outside m_Context, so replies and signals due there stay queued
    // until the next pump.
    GVariant* body = g_dbus_connection_call_sync(m_Connection, OrNull(destination), path.c_str(), interface.c_str(), method.c_str(),
                                                 arguments.Get(), nullptr, G_DBUS_CALL_FLAGS_NONE, std::max(timeoutMs, 0), nullptr, &error);
    return ReplyOf(body, error);
}

uint32_t DBusConnection::Subscribe(const std::string& sender, const std::string& interface, const std::string& member, const std::string& path,
                                   SignalHandler handler)
{
    Subscription* subscription = new Subscription;
    subscription->owner = this;
    subscription->handler = std::move(handler);
    subscription->outstanding = m_Outstanding;
    ++*subscription->outstanding;
    ContextScope scope(m_Context);
    // The last argument is the destroy callback, which GDBus runs once it is done with the record;
    // nothing else deletes a Subscription.
    subscription->id = g_dbus_connection_signal_subscribe(
        m_Connection, OrNull(sender), OrNull(interface), OrNull(member), OrNull(path), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        &DBusConnection::OnSignal, subscription, [](gpointer data) {
            Subscription* s = static_cast<Subscription*>(data);
            --*s->outstanding;
            delete s;
        });
    m_Subscriptions[subscription->id] = subscription;
    return subscription->id;
}

void DBusConnection::OnSignal(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* interface, const gchar* member,
                              GVariant* parameters, gpointer data)
{
    Subscription* subscription = static_cast<Subscription*>(data);
    // A signal queued before Unsubscribe can still arrive after it, and ends here.
    if (!subscription->owner)
        return;
    DBusSignal signal;
    signal.sender = sender ? sender : "";
    signal.path = path ? path : "";
    signal.interface = interface ? interface : "";
    signal.member = member ? member : "";
    // GDBus only lends the parameters, while DBusValue takes over a reference, so one is added for
    // it.
    signal.body = DBusValue(parameters ? g_variant_ref(parameters) : nullptr);
    // A copy: the handler may unsubscribe, and so free the record.
    SignalHandler handler = subscription->handler;
    handler(signal);
}

void DBusConnection::Unsubscribe(uint32_t id)
{
    auto found = m_Subscriptions.find(id);
    if (found == m_Subscriptions.end())
        return;
    // The record is detached and off the map before GDBus hears of it, since GDBus may free it
    // from the unsubscribe on.
    found->second->owner = nullptr;
    m_Subscriptions.erase(found);
    g_dbus_connection_signal_unsubscribe(m_Connection, id);
}

int DBusConnection::Pump()
{
    // Counts iterations that dispatched something, and one iteration may run several ready
    // sources. Whatever is left after 1000 waits for the next Pump.
    int ran = 0;
    // Bounded: a source that keeps itself ready never holds the frame.
    while (ran < 1000 && g_main_context_iteration(m_Context, FALSE))
        ++ran;
    return ran;
}

bool DBusConnection::PumpUntil(const std::function<bool()>& done, int timeoutMs) { return IterateUntil(m_Context, done, timeoutMs); }

// The link holds the connection by reference, so the connection has to outlive the pump.
DBusRunLoopPump::DBusRunLoopPump(DBusConnection& connection) : m_Link([&connection] { connection.Pump(); })
{
    RunLoop::Main().AddDisplayLink(&m_Link);
}

// The run loop was given a pointer to m_Link, so it is removed before the member goes away.
DBusRunLoopPump::~DBusRunLoopPump() { RunLoop::Main().RemoveDisplayLink(&m_Link); }
}
