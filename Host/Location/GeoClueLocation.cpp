/*
 * Turns a start request into a GeoClue2 client on the bus, and that client's signals into
 * LocationFix reports. The constructor learns whether the service is there; after that Start,
 * OnClient and ReadLocation form a chain of asynchronous calls, each going on from a reply or
 * signal of the step before. The handlers along the chain carry the run number they were made with
 * and do nothing once m_Run has moved on. Errors in the chain meet in Fail, and both Fail and Stop
 * release the client through EndClient.
 */
#include "Host/Location/GeoClueLocation.h"

#include <cfloat>
#include <chrono>
#include <cmath>

namespace host
{
namespace
{
const char kBus[] = "org.freedesktop.DBus";
const char kBusPath[] = "/org/freedesktop/DBus";
const char kManagerPath[] = "/org/freedesktop/GeoClue2/Manager";
const char kManagerInterface[] = "org.freedesktop.GeoClue2.Manager";
const char kClientInterface[] = "org.freedesktop.GeoClue2.Client";
const char kLocationInterface[] = "org.freedesktop.GeoClue2.Location";
const char kProperties[] = "org.freedesktop.DBus.Properties";

// The lookup also fails when the key holds something other than a double, so missing and mistyped
// entries both give the fallback.
double DoubleOf(GVariant* dict, const char* key, double fallback)
{
    double value = fallback;
    if (!g_variant_lookup(dict, key, "d", &value))
        return fallback;
    return value;
}
}

// The bounds are inclusive and tested from finest to coarsest, so the first match wins: 10.0 is
// exact, 10.5 is street. Negative values pass the first test.
uint32_t GeoClueLocationManager::AccuracyLevelFor(double desiredAccuracy)
{
    if (desiredAccuracy <= 10.0)
        return kAccuracyExact;
    if (desiredAccuracy <= 100.0)
        return kAccuracyStreet;
    if (desiredAccuracy <= 1000.0)
        return kAccuracyNeighborhood;
    if (desiredAccuracy <= 10000.0)
        return kAccuracyCity;
    return kAccuracyCountry;
}

uint32_t GeoClueLocationManager::DistanceThresholdFor(double distanceFilter)
{
    // The negated comparison also catches NaN, which would otherwise reach the rounding below.
    if (!(distanceFilter > 0.0))
        return 0;
    // Saturates before the cast, because a larger double does not fit a uint32_t: 1e12 gives
    // 4294967295.
    if (distanceFilter >= 4294967295.0)
        return 4294967295u;
    // Rounds to the nearest metre: 2.6 becomes 3, while 0.4 becomes 0 and so reports every change.
    return (uint32_t)std::lround(distanceFilter);
}

GeoClueLocationManager::GeoClueLocationManager(std::unique_ptr<DBusConnection> connection, std::string desktopId, int setUpTimeoutMs)
    : m_Connection(std::move(connection)), m_DesktopId(std::move(desktopId))
{
    // Subscribed before the owner is asked for, so a change that follows the answer is not missed.
    // The handler captures this, which is why the destructor unsubscribes it.
    m_OwnerSubscription = m_Connection->Subscribe(kBus, kBus, "NameOwnerChanged", kBusPath, [this](const DBusSignal& signal) {
        if (signal.body.Type() != "(sss)")
            return;
        const gchar *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
        g_variant_get(signal.body.Get(), "(&s&s&s)", &name, &oldOwner, &newOwner);
        if (g_strcmp0(name, kName) != 0)
            return;
        // An empty new owner means the name has left the bus; a non-empty one means GeoClue has
        // just taken it.
        m_HasOwner = newOwner && *newOwner;
        // GeoClue gone mid-run: its client went with it.
        if (!m_HasOwner && m_Delegate && !m_Client.empty())
            Fail(m_Run);
    });
    const DBusReply owner =
        m_Connection->CallAndWait(kBus, kBusPath, kBus, "NameHasOwner", DBusValue(g_variant_new("(s)", kName)), setUpTimeoutMs);
    // Stays FALSE when the call fails or times out, so GeoClue then counts as not running. It is a
    // gboolean because g_variant_get writes an int-sized value for "b".
    gboolean has = FALSE;
    if (owner.ok && owner.body.Type() == "(b)")
        g_variant_get(owner.body.Get(), "(b)", &has);
    m_HasOwner = has;
    const DBusReply activatable = m_Connection->CallAndWait(kBus, kBusPath, kBus, "ListActivatableNames", DBusValue(), setUpTimeoutMs);
    if (activatable.ok && activatable.body.Type() == "(as)")
    {
        GVariantIter* names = nullptr;
        const gchar* name = nullptr;
        g_variant_get(activatable.body.Get(), "(as)", &names);
        while (g_variant_iter_next(names, "&s", &name))
            m_Activatable = m_Activatable || g_strcmp0(name, kName) == 0;
        // The "as" format allocated this iterator, so it is freed here; the names were only
        // borrowed through "&s".
        g_variant_iter_free(names);
    }
}

GeoClueLocationManager::~GeoClueLocationManager()
{
    Stop();
    m_Connection->Unsubscribe(m_OwnerSubscription);
}

void GeoClueLocationManager::Start(double desiredAccuracy, double distanceFilter, LocationDelegate* delegate)
{
    // Ends an earlier run and its client first. On a new manager Stop makes m_Run 1 and the
    // increment below makes this run 2.
    Stop();
    m_Delegate = delegate;
    const uint64_t run = ++m_Run;
    if (!IsEnabled())
    {
        // Calls DidFail before Start returns. The delegate is set above because Fail ignores a run
        // that has none.
        Fail(run);
        return;
    }
    const uint32_t level = AccuracyLevelFor(desiredAccuracy);
    const uint32_t threshold = DistanceThresholdFor(distanceFilter);
    m_Connection->Call(kName, kManagerPath, kManagerInterface, "GetClient", DBusValue(), kCallTimeoutMs,
                       [this, run, level, threshold](const DBusReply& reply) {
                           if (!Current(run))
                               return;
                           if (!reply.ok || reply.body.Type() != "(o)")
                           {
                               Fail(run);
                               return;
                           }
                           const gchar* client = nullptr;
                           g_variant_get(reply.body.Get(), "(&o)", &client);
                           OnClient(run, client, level, threshold);
                       });
}

void GeoClueLocationManager::OnClient(uint64_t run, const std::string& client, uint32_t level, uint32_t threshold)
{
    // Set before anything else, since SetClientProperty and EndClient take the path from here.
    m_Client = client;
    // Subscribed before the client is started, so its first update finds a handler.
    m_UpdateSubscription = m_Connection->Subscribe(kName, kClientInterface, "LocationUpdated", client, [this, run](const DBusSignal& signal) {
        if (!Current(run) || signal.body.Type() != "(oo)")
            return;
        const gchar *old = nullptr, *location = nullptr;
        g_variant_get(signal.body.Get(), "(&o&o)", &old, &location);
        ReadLocation(run, location);
    });
    // The bus keeps the order of one connection's calls: the settings are in before the start.
    SetClientProperty(run, "DesktopId", g_variant_new_string(m_DesktopId.c_str()));
    SetClientProperty(run, "RequestedAccuracyLevel", g_variant_new_uint32(level));
    SetClientProperty(run, "DistanceThreshold", g_variant_new_uint32(threshold));
    m_Connection->Call(kName, client, kClientInterface, "Start", DBusValue(), kCallTimeoutMs, [this, run](const DBusReply& reply) {
        if (Current(run) && !reply.ok)
            Fail(run);
    });
}

// Takes over a floating value, which g_variant_new consumes into the "v" slot; callers must not
// unref it.
void GeoClueLocationManager::SetClientProperty(uint64_t run, const char* name, GVariant* value)
{
    m_Connection->Call(kName, m_Client, kProperties, "Set", DBusValue(g_variant_new("(ssv)", kClientInterface, name, value)),
                       kCallTimeoutMs, [this, run](const DBusReply& reply) {
                           if (Current(run) && !reply.ok)
                               Fail(run);
                       });
}

void GeoClueLocationManager::ReadLocation(uint64_t run, const std::string& location)
{
    m_Connection->Call(kName, location, kProperties, "GetAll", DBusValue(g_variant_new("(s)", kLocationInterface)), kCallTimeoutMs,
                       [this, run](const DBusReply& reply) {
                           // The run may have ended while the properties were being read;
                           // m_Delegate would then be null or belong to a later run.
                           if (!Current(run))
                               return;
                           if (!reply.ok || reply.body.Type() != "(a{sv})")
                           {
                               Fail(run);
                               return;
                           }
                           // This returns a new reference, released below once the last lookup is
                           // done.
                           GVariant* dict = g_variant_get_child_value(reply.body.Get(), 0);
                           LocationFix fix;
                           fix.latitude = DoubleOf(dict, "Latitude", 0.0);
                           fix.longitude = DoubleOf(dict, "Longitude", 0.0);
                           fix.horizontalAccuracy = DoubleOf(dict, "Accuracy", 0.0);
                           // GeoClue marks an unknown altitude with the lowest double; it gives no
                           // vertical accuracy, so a known altitude carries the horizontal one.
                           const double altitude = DoubleOf(dict, "Altitude", -DBL_MAX);
                           if (altitude > -DBL_MAX)
                           {
                               fix.altitude = altitude;
                               fix.verticalAccuracy = fix.horizontalAccuracy;
                           }
                           fix.course = DoubleOf(dict, "Heading", -1.0);
                           guint64 seconds = 0, micros = 0;
                           // The pair is whole seconds and microseconds: 1700000000 and 500000
                           // give 1700000000.5. Without it the local clock stands in.
                           if (g_variant_lookup(dict, "Timestamp", "(tt)", &seconds, &micros))
                               fix.timestamp = (double)seconds + (double)micros / 1e6;
                           else
                               fix.timestamp =
                                   std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
                           g_variant_unref(dict);
                           m_Delegate->DidUpdateLocation(fix);
                       });
}

// Reports at most one failure per run: if two property calls and the client's start all fail, the
// first ends the run and the others arrive stale.
void GeoClueLocationManager::Fail(uint64_t run)
{
    if (!Current(run))
        return;
    // Kept in a local because the state is cleared before the delegate is told, so DidFail may
    // call Start again without its new run being wiped.
    LocationDelegate* delegate = m_Delegate;
    EndClient();
    m_Delegate = nullptr;
    ++m_Run;
    delegate->DidFail();
}

void GeoClueLocationManager::EndClient()
{
    if (m_UpdateSubscription)
        m_Connection->Unsubscribe(m_UpdateSubscription);
    m_UpdateSubscription = 0;
    // Skipped when GeoClue has left the bus, as the client went with it and there is nobody to
    // answer.
    if (!m_Client.empty() && m_HasOwner)
    {
        // The empty handlers capture nothing, so these replies may arrive after the run is over.
        m_Connection->Call(kName, m_Client, kClientInterface, "Stop", DBusValue(), kCallTimeoutMs, [](const DBusReply&) {});
        m_Connection->Call(kName, kManagerPath, kManagerInterface, "DeleteClient", DBusValue(g_variant_new("(o)", m_Client.c_str())),
                           kCallTimeoutMs, [](const DBusReply&) {});
    }
    m_Client.clear();
}

// Tells the delegate nothing. Calling it twice is harmless, since EndClient finds no client or
// subscription the second time.
void GeoClueLocationManager::Stop()
{
    EndClient();
    m_Delegate = nullptr;
    ++m_Run;
}
}
