#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Host/DBus/DBus.h"
#include "Host/Location/LocationManager.h"

// The location manager over GeoClue2 on the system bus ("org.freedesktop.GeoClue2"): a start
// asks the manager for a client, gives it the desktop id, the accuracy level the desired
// accuracy calls for and the distance filter as its threshold, and starts it; each
// LocationUpdated is read (the Location object's properties) and reported in order. Any error
// on the way, or GeoClue leaving the bus, is the one failure. Whether GeoClue is there (running,
// or started by the bus on demand) is asked once when the manager is made and then followed, so
// without it a start fails at once. Replies and signals are handled in `Poll`.
//
// Main thread (the connection's thread).
namespace host
{
class GeoClueLocationManager : public LocationManager
{
public:
    static constexpr const char* kName = "org.freedesktop.GeoClue2";
    static constexpr int kCallTimeoutMs = 30000;

    // GeoClue's accuracy levels.
    enum AccuracyLevel : uint32_t
    {
        kAccuracyCountry = 1,
        kAccuracyCity = 4,
        kAccuracyNeighborhood = 5,
        kAccuracyStreet = 6,
        kAccuracyExact = 8,
    };
    // The coarsest level that still meets `desiredAccuracy` metres (negative: the best there
    // is): up to 10 m exact, 100 m street, 1 km neighbourhood, 10 km city, beyond that country.
    static uint32_t AccuracyLevelFor(double desiredAccuracy);
    // Whole metres; a filter of 0 or less reports every change (threshold 0).
    static uint32_t DistanceThresholdFor(double distanceFilter);

    // The connection is taken; `desktopId` names the application to GeoClue; `setUpTimeoutMs`
    // bounds the questions asked now.
    GeoClueLocationManager(std::unique_ptr<DBusConnection> connection, std::string desktopId, int setUpTimeoutMs);
    ~GeoClueLocationManager() override;

    bool IsEnabled() override { return (m_HasOwner || m_Activatable) && m_Connection->IsConnected(); }
    void Start(double desiredAccuracy, double distanceFilter, LocationDelegate* delegate) override;
    void Stop() override;
    void Poll() override { m_Connection->Pump(); }

    // The client GeoClue gave, "" before.
    const std::string& ClientPath() const { return m_Client; }

private:
    // A reply belongs to the run it was asked in; a later Stop or Start makes it stale.
    bool Current(uint64_t run) const { return run == m_Run && m_Delegate; }
    void Fail(uint64_t run);
    void SetClientProperty(uint64_t run, const char* name, GVariant* value);
    void OnClient(uint64_t run, const std::string& client, uint32_t accuracyLevel, uint32_t threshold);
    void ReadLocation(uint64_t run, const std::string& location);
    void EndClient();

    std::unique_ptr<DBusConnection> m_Connection;
    std::string m_DesktopId;
    bool m_HasOwner = false;
    bool m_Activatable = false;
    uint32_t m_OwnerSubscription = 0;
    uint32_t m_UpdateSubscription = 0;
    LocationDelegate* m_Delegate = nullptr;
    uint64_t m_Run = 0;
    std::string m_Client;
};
}
