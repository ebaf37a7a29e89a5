#pragma once

// The platform's location manager as the shell's location service drives it: started with a
// desired accuracy and a distance filter, it reports fixes (or one failure) to its delegate.
// The default manager has no location service: `Start` fails at once.
//
// Main thread: reports reach the delegate from `Start` itself or from `Poll`, which the shell
// calls once per frame.
namespace host
{
struct LocationFix
{
    double timestamp = 0.0;            // seconds since 1970-01-01 UTC
    double latitude = 0.0, longitude = 0.0;
    double altitude = 0.0;             // metres
    double horizontalAccuracy = 0.0;   // metres
    double verticalAccuracy = -1.0;    // metres; negative: the altitude is not known
    double course = -1.0;              // degrees from true north; negative: not known
};

class LocationDelegate
{
public:
    virtual ~LocationDelegate() = default;
    virtual void DidUpdateLocation(const LocationFix& fix) = 0;
    virtual void DidFail() = 0;
};

class LocationManager
{
public:
    virtual ~LocationManager() = default;
    // Whether location services are there to be used.
    virtual bool IsEnabled() { return false; }
    // `desiredAccuracy` in metres (negative: the best there is); `distanceFilter` in metres
    // (negative or 0: every change). Not owned; the delegate outlives the updates.
    virtual void Start(double desiredAccuracy, double distanceFilter, LocationDelegate* delegate)
    {
        (void)desiredAccuracy, (void)distanceFilter;
        delegate->DidFail();
    }
    virtual void Stop() {}
    // Hands what arrived since the last poll to the delegate.
    virtual void Poll() {}
};

// The manager the shell uses; never null (one without a service when none is set). Not owned.
LocationManager& GetLocationManager();
void SetLocationManager(LocationManager* manager);
}
