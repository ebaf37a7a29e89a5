/*
 * Turns touch batches into a table of finger slots and, once a frame, into a snapshot that the
 * touch queries and the emulated mouse read. Batches edit the live slots as they arrive;
 * InputProcess then settles phases, copies the occupied slots out, advances the event frame and
 * only after that frees the ended ones. A slot's stamp compared with the event frame tells whether
 * its finger had an event this frame. Acceleration samples take a separate path, into a queue
 * under its own mutex. InputInit comes first: it numbers the fingers and installs the object
 * script code reads through.
 */
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "Host/UI/Application.h"
#include "Host/UI/View.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchMouseSimulation.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Mutex.h"

bool iphone::gEnableStylusTouch = false;

namespace
{
struct TouchSlot
{
    PlatformTouch touch;
    std::shared_ptr<host::Touch> native;   // null: the slot is free
    // The event frame of the last change; below gEventFrame means nothing has happened to this
    // finger in the current frame.
    uint32_t frameStamp = 0;
    float timestamp = 0.0f;
    // An end held back because the finger also began in this frame; 0 when no end is waiting.
    int32_t pendingPhase = 0;
};

bool IsEnd(int phase) { return phase == host::kTouchPhaseEnded || phase == host::kTouchPhaseCancelled; }

TouchSlot gTouches[iphone::kMaxTouches];
// One past the highest occupied slot, so scans can stop early. Free slots may lie below it: with
// slots 0 and 2 taken it is 3.
int gTouchesActiveBound = 0;
// The published copy: queries read this one, so events arriving between two InputProcess calls
// don't change what scripts see.
TouchSlot gStaticTouches[iphone::kMaxTouches];
unsigned gStaticTouchesCount = 0;
// Starts at 1 so that a reset slot's stamp of 0 counts as older than the current frame.
uint32_t gEventFrame = 1;

// Both sets hold bare addresses that are only compared, never followed. A view's entry has to be
// dropped before another view can take over its address, or the new view inherits the policy.
std::vector<const host::View*> gTransformToDerudCoords;
std::vector<const host::View*> gTouchIgnore;
host::View* (*gRenderingViewProvider)() = nullptr;
const iphone::JoystickFunctions* gJoysticks = nullptr;
PlatformInput* gSensors = nullptr;

Mutex sAccelerationMutex;
std::vector<PlatformAccelerationEvent> gAccelerations;
Vector3f gLastAcceleration(0.0f, 0.0f, 0.0f);
// Zero or below means there is no earlier sample to measure a step from.
double gLastAccelerationTimestamp = -1.0;
uint32_t gLastAccelerationEventFrame = 0;

bool Contains(const std::vector<const host::View*>& set, const host::View* view)
{
    return std::find(set.begin(), set.end(), view) != set.end();
}

void Remove(std::vector<const host::View*>& set, const host::View* view)
{
    set.erase(std::remove(set.begin(), set.end(), view), set.end());
}

// Asks the provider on each call, so a replaced view is picked up at once; null without a
// provider.
host::View* RenderingView() { return gRenderingViewProvider ? gRenderingViewProvider() : nullptr; }

// Starts a finger's frame afresh: the deltas return to zero because ApplyTouch adds to them with
// each event. Position, timestamp and finger id are left as they are.
void ResetSlot(TouchSlot& slot, int phase)
{
    slot.touch.deltaPosition = Vector2f(0.0f, 0.0f);
    slot.touch.deltaTime = 0.0f;
    slot.touch.tapCount = 0;
    slot.touch.phase = phase;
    slot.pendingPhase = 0;
    slot.touch.pressure = 1.0f;
    slot.touch.maximumPossiblePressure = 1.0f;
    slot.touch.altitudeAngle = 0.0f;
    slot.touch.azimuthAngle = 0.0f;
}

// Looks a finger up by the address of its native touch, and passes over slots whose end is already
// recorded or waiting. If the same native object begins again in that frame, it gets a second slot
// and the first finger's end is still published.
int FindSlot(const host::Touch* native)
{
    for (int i = 0; i < gTouchesActiveBound; ++i)
    {
        const TouchSlot& slot = gTouches[i];
        if (slot.native.get() != native || IsEnd(slot.pendingPhase))
            continue;
        if (slot.frameStamp >= gEventFrame && IsEnd(slot.touch.phase))
            continue;
        return i;
    }
    return -1;
}

// Takes the lowest free slot, whose index is also the finger id, so ids are reused once a finger
// is gone. Returns -1 when all slots are occupied.
int TakeFreeSlot(const std::shared_ptr<host::Touch>& native)
{
    for (int i = 0; i < iphone::kMaxTouches; ++i)
    {
        if (gTouches[i].native)
            continue;
        gTouches[i].native = native;
        gTouchesActiveBound = std::max(gTouchesActiveBound, i + 1);
        return i;
    }
    return -1;
}

// Folds one event into the phase shown for this frame. A new finger, or the first event of a
// frame, sets the phase outright; later events change it only where no begin would be lost. Began
// then moved stays began, stationary then moved becomes moved, moved then ended becomes ended.
void MergePhase(TouchSlot& slot, const host::Touch& native)
{
    const int p = native.GetPhase();
    if (p == host::kTouchPhaseBegan)
    {
        // Set before ApplyTouch measures the step, so a new finger doesn't count the time since
        // the slot's previous user.
        slot.timestamp = (float)native.GetTimestamp();
        ResetSlot(slot, p);
    }
    else if (slot.frameStamp < gEventFrame)
        ResetSlot(slot, p);
    else if (IsEnd(p))
    {
        // A tap within one frame would otherwise never show its begin. Began and ended in frame 5
        // publishes began in 5; the waiting end is published in 6, and the slot is freed after
        // that.
        if (slot.touch.phase == host::kTouchPhaseBegan)
            slot.pendingPhase = p;
        else
            slot.touch.phase = p;
    }
    else if (p == host::kTouchPhaseMoved && slot.touch.phase == host::kTouchPhaseStationary)
        slot.touch.phase = p;
}

void ApplyTouch(const std::shared_ptr<host::Touch>& native)
{
    if (Contains(gTouchIgnore, native->GetView()))
        return;
    int index = FindSlot(native.get());
    if (index < 0)
        index = TakeFreeSlot(native);
    if (index < 0)
    {
        ErrorString("Out of free touches!");
        return;
    }
    TouchSlot& slot = gTouches[index];
    // Has to precede the sums below: it clears last frame's deltas and compares the old stamp,
    // which is overwritten further down.
    MergePhase(slot, *native);

    // Views with the transform policy are measured in the rendering view, so their touches share
    // its coordinates.
    const host::View* reference = Contains(gTransformToDerudCoords, native->GetView()) ? RenderingView() : native->GetView();
    slot.touch.type = native->GetType();
    // The stylus's precise readings need the device's support, which this machine never has.
    const host::Point current = native->LocationInView(reference);
    const host::Point previous = native->PreviousLocationInView(reference);
    const Vector2f now = iphone::AdaptTouchPosition(current, reference);
    const Vector2f before = iphone::AdaptTouchPosition(previous, reference);
    slot.touch.position = now;
    // Left in the reference view's points, without the scaling and vertical flip that the position
    // gets.
    slot.touch.rawPosition = Vector2f(current.x, current.y);
    // Adds up over the frame: two moves of 3 and 4 pixels to the right publish a delta of 7.
    slot.touch.deltaPosition = slot.touch.deltaPosition + (now - before);
    slot.touch.radius = native->GetMajorRadius();
    slot.touch.radiusVariance = native->GetMajorRadiusTolerance();
    slot.touch.tapCount = native->GetTapCount();
    // In double, so a run of hours keeps the step between events.
    const double step = native->GetTimestamp() - (double)slot.timestamp;
    slot.touch.deltaTime = (float)((double)slot.touch.deltaTime + std::max(0.0, step));
    slot.timestamp = (float)native->GetTimestamp();
    slot.frameStamp = gEventFrame;
    // Without pressure support both values keep the 1.0 from ResetSlot, so pressure divided by its
    // maximum reads as 1.
    if (IsTouchPressureSupported())
    {
        slot.touch.pressure = native->GetForce();
        slot.touch.maximumPossiblePressure = native->GetMaximumPossibleForce();
    }
    if (slot.touch.deltaTime < 0.0f)
        slot.touch.deltaTime = 0.0f;
    if (slot.timestamp < 0.0f)
        slot.timestamp = 0.0f;
}

// The emulated mouse of display 0; remade when the input manager it drives is replaced.
struct MouseEmulation
{
    InputManager* input = nullptr;
    std::optional<TouchMouseSimulation> simulation;
    void Reset()
    {
        simulation.reset();
        input = nullptr;
    }
};
MouseEmulation gMouse;

void SimulateMouseInput(int displayIndex)
{
    InputManager* input = GetInputManagerPtr();
    if (!input)
        return;
    // Built on first use and again when the manager's address differs. The explicit resets at
    // start-up and shutdown also force a rebuild.
    if (gMouse.input != input || !gMouse.simulation)
    {
        gMouse.simulation.emplace(*input, GetGUIEventManager());
        gMouse.input = input;
    }
    // Refreshed each frame, so a changed screen size takes effect without rebuilding the
    // simulation.
    gMouse.simulation->SetScreenHeight(GetScreenManagerPtr() ? (float)GetScreenManager().GetHeight() : 0.0f);
    PlatformTouch published[iphone::kMaxTouches];
    for (unsigned i = 0; i < gStaticTouchesCount; ++i)
        published[i] = gStaticTouches[i].touch;
    // The full count includes fingers that ended this frame; the active count leaves them out.
    gMouse.simulation->SimulateMouseInput(displayIndex, published, (int)gStaticTouchesCount, (int)GetActiveTouchCount());
}

// What script code reads through the engine's input seam.
class TouchPlatformInput : public PlatformInput
{
public:
    // The leading :: matters in these forwarders: inside the class the plain name finds the member
    // itself, which would call itself without end.
    int GetTouchCount() override { return (int)::GetTouchCount(); }
    bool GetTouch(int index, PlatformTouch& out) override { return index >= 0 && ::GetTouch((unsigned)index, out); }
    Vector3f GetAcceleration() override { return ::GetAcceleration(); }
    int GetAccelerationEventCount() override { return (int)GetAccelerationCount(); }
    bool GetAccelerationEvent(int index, PlatformAccelerationEvent& out) override
    {
        // Check and copy share one lock, because the sensor thread may clear the queue between a
        // script's count query and this call. An index that was valid a moment ago can therefore
        // return false.
        Mutex::AutoLock lock(sAccelerationMutex);
        if (index < 0 || (size_t)index >= gAccelerations.size())
            return false;
        out = gAccelerations[(size_t)index];
        return true;
    }
    bool IsMousePresent() override { return GetMousePresent(); }
    bool IsMultiTouchEnabled() override { return ::IsMultiTouchEnabled(); }
    void SetMultiTouchEnabled(bool enabled) override { ::SetMultiTouchEnabled(enabled); }
    bool IsTouchPressureSupported() override { return ::IsTouchPressureSupported(); }
    bool IsStylusTouchSupported() override { return ::IsStylusTouchSupported(); }
    int GetDeviceOrientation() override { return GetOrientation(); }
    void GetJoystickNames(std::vector<std::string>& names) override { iphone::GetJoystickNames(names); }

    int GetMainGyroIndex() override { return Sensors().GetMainGyroIndex(); }
    bool IsGyroAvailable() override { return Sensors().IsGyroAvailable(); }
    Vector3f GetGyroVector(int index, GyroVector which) override { return Sensors().GetGyroVector(index, which); }
    Quaternionf GetGyroAttitude(int index) override { return Sensors().GetGyroAttitude(index); }
    bool IsGyroEnabled(int index) override { return Sensors().IsGyroEnabled(index); }
    void SetGyroEnabled(int index, bool enabled) override { Sensors().SetGyroEnabled(index, enabled); }
    float GetGyroUpdateInterval(int index) override { return Sensors().GetGyroUpdateInterval(index); }
    void SetGyroUpdateInterval(int index, float seconds) override { Sensors().SetGyroUpdateInterval(index, seconds); }
    bool GetCompensateSensors() override { return Sensors().GetCompensateSensors(); }
    void SetCompensateSensors(bool compensate) override { Sensors().SetCompensateSensors(compensate); }
    bool IsLocationEnabledByUser() override { return Sensors().IsLocationEnabledByUser(); }
    int GetLocationStatus() override { return Sensors().GetLocationStatus(); }
    void StartLocation(float desiredAccuracy, float distanceFilter) override { Sensors().StartLocation(desiredAccuracy, distanceFilter); }
    void StopLocation() override { Sensors().StopLocation(); }
    PlatformLocationInfo GetLastLocation() override { return Sensors().GetLastLocation(); }
    float GetMagneticHeading() override { return Sensors().GetMagneticHeading(); }
    float GetTrueHeading() override { return Sensors().GetTrueHeading(); }
    float GetHeadingAccuracy() override { return Sensors().GetHeadingAccuracy(); }
    Vector3f GetHeadingRawVector() override { return Sensors().GetHeadingRawVector(); }
    double GetHeadingTimestamp() override { return Sensors().GetHeadingTimestamp(); }
    bool IsHeadingEnabled() override { return Sensors().IsHeadingEnabled(); }
    void SetHeadingEnabled(bool enabled) override { Sensors().SetHeadingEnabled(enabled); }

private:
    // Without the shell's sensors: the seam's own answers (a device without them).
    PlatformInput& Sensors() { return gSensors ? *gSensors : m_NoSensors; }
    PlatformInput m_NoSensors;
};
TouchPlatformInput gPlatformInput;
}

namespace iphone
{
void OnProcessTouchEvents(const host::TouchSet& touches, const host::TouchSet& allTouches)
{
    for (const std::shared_ptr<host::Touch>& touch : touches)
    {
        if (touch)
            ApplyTouch(touch);
    }

    // Catches fingers whose end was never delivered: a live slot missing from the event's full set
    // is cancelled. Slots that are ended or waiting to end are skipped, since they finish by
    // themselves. The cancelled slot is published by the next InputProcess and then freed.
    for (int i = 0; i < gTouchesActiveBound; ++i)
    {
        TouchSlot& slot = gTouches[i];
        if (!slot.native || IsEnd(slot.touch.phase) || IsEnd(slot.pendingPhase))
            continue;
        if (host::TouchSetContains(allTouches, slot.native.get()))
            continue;
        slot.touch.phase = host::kTouchPhaseCancelled;
        ErrorString("Stale touch detected!");
    }
}

// Scales view points to screen pixels and flips the vertical axis. In a view of 100 by 200 points
// on a screen of 300 by 600 pixels, the point (25, 50) becomes (75, 450). A null view counts as
// one without size.
Vector2f AdaptTouchPosition(host::Point point, const host::View* view)
{
    const float w = view ? view->GetBounds().size.width : 0.0f;
    const float h = view ? view->GetBounds().size.height : 0.0f;
    ScreenManager* screen = GetScreenManagerPtr();
    const float screenWidth = screen ? (float)screen->GetWidth() : 0.0f;
    const float screenHeight = screen ? (float)screen->GetHeight() : 0.0f;
    // A view without size has no positions: zeros rather than infinities.
    const float x = w > 0.0f ? point.x / w * screenWidth : 0.0f;
    const float y = h > 0.0f ? screenHeight * (1.0f - point.y / h) : 0.0f;
    return Vector2f(x, y);
}

void SetTouchPolicy(const host::View* view, int policy)
{
    // Clearing both sets first keeps a view in at most one of them and only once; a policy
    // matching neither branch leaves it in none.
    DropTouchPolicy(view);
    if (policy == kTouchPolicyTransformToRenderingView)
        gTransformToDerudCoords.push_back(view);
    else if (policy == kTouchPolicyIgnore)
        gTouchIgnore.push_back(view);
}

void DropTouchPolicy(const host::View* view)
{
    Remove(gTransformToDerudCoords, view);
    Remove(gTouchIgnore, view);
}

void SetRenderingViewProvider(host::View* (*provider)()) { gRenderingViewProvider = provider; }

void SetJoystickFunctions(const JoystickFunctions* functions) { gJoysticks = functions; }

void SetSensorInput(PlatformInput* sensors) { gSensors = sensors; }

void GetJoystickNames(std::vector<std::string>& names)
{
    names.clear();
    const int count = gJoysticks && gJoysticks->count ? gJoysticks->count() : 0;
    for (int i = 0; i < count; ++i)
    {
        char buffer[128] = {};
        if (gJoysticks->name)
            gJoysticks->name(i, buffer, (int)sizeof buffer);
        // Ends the text even if the callback filled the whole buffer, so a name has at most 127
        // characters. Without a name callback the zeroed buffer yields an empty name.
        buffer[sizeof buffer - 1] = '\0';
        names.emplace_back(buffer);
    }
}

void OnDidAccelerate(const Vector3f& acceleration, double timestamp)
{
    Mutex::AutoLock lock(sAccelerationMutex);
    // The first sample of a new event frame discards the previous frame's queue. Until one
    // arrives, the old samples stay readable. ResetAccelerations locks the same mutex again, which
    // works because it is recursive.
    if (gLastAccelerationEventFrame != gEventFrame)
        ResetAccelerations();
    // Step since the previous sample, 0 for the first: samples at 10.00 and 10.02 give about 0.02.
    const float deltaTime = gLastAccelerationTimestamp > 0.0 ? (float)(timestamp - gLastAccelerationTimestamp) : 0.0f;
    if (gAccelerations.size() < (size_t)kMaxQueuedAccelerationEvents)
    {
        PlatformAccelerationEvent sample;
        sample.acceleration = acceleration;
        sample.deltaTime = deltaTime;
        gAccelerations.push_back(sample);
    }
    // Updated even when the queue is full, so the latest value stays current and the next step is
    // measured from the dropped sample.
    gLastAccelerationTimestamp = timestamp;
    gLastAcceleration = acceleration;
    gLastAccelerationEventFrame = gEventFrame;
}

void ResetTouches()
{
    gTouchesActiveBound = 0;
    gStaticTouchesCount = 0;
    for (int i = 0; i < kMaxTouches; ++i)
    {
        TouchSlot& slot = gTouches[i];
        // Finger ids are assigned here and stay with their slots, since freeing a slot clears only
        // its native touch.
        slot.touch.fingerId = i;
        slot.native.reset();
        slot.frameStamp = 0;
        slot.touch.phase = host::kTouchPhaseCancelled;
        slot.pendingPhase = 0;
    }
}

void ResetAccelerations()
{
    Mutex::AutoLock lock(sAccelerationMutex);
    gAccelerations.clear();
    gLastAcceleration = Vector3f(0.0f, 0.0f, 0.0f);
}

void ShutdownDeviceOrientation() { host::Application::Shared().EndGeneratingDeviceOrientationNotifications(); }
}

void InputInit()
{
    gEventFrame = 1;
    iphone::ResetTouches();
    iphone::ResetAccelerations();
    {
        // Graphics start is this layer's start: the next sample is the first.
        Mutex::AutoLock lock(sAccelerationMutex);
        gLastAccelerationTimestamp = -1.0;
        // No event frame in use is 0 after start-up, so the next sample is sure to begin a new
        // queue.
        gLastAccelerationEventFrame = 0;
    }
    gMouse.Reset();
    SetPlatformInput(&gPlatformInput);
}

void InputShutdown()
{
    iphone::ResetTouches();
    iphone::ResetAccelerations();
    iphone::ShutdownDeviceOrientation();
    gMouse.Reset();
    SetPlatformInput(nullptr);
}

void InputProcess()
{
    // The frame being closed; events have stamped their slots with this number since the last
    // call.
    const uint32_t E = gEventFrame;
    if (gTouchesActiveBound == 0)
    {
        gEventFrame = E + 1;
        gStaticTouchesCount = 0;
    }
    else
    {
        // Delivers the ends held back in an earlier frame. This has to run before the stationary
        // pass, which would stamp these slots with the current frame and so hide their waiting end
        // here, frame after frame.
        for (int i = 0; i < gTouchesActiveBound; ++i)
        {
            TouchSlot& slot = gTouches[i];
            if (slot.frameStamp < E && slot.native && !IsEnd(slot.touch.phase) && IsEnd(slot.pendingPhase))
            {
                slot.touch.phase = slot.pendingPhase;
                slot.pendingPhase = 0;
                slot.touch.deltaPosition = Vector2f(0.0f, 0.0f);
                slot.frameStamp = E;
            }
        }
        // Fingers that are down but had no event this frame become stationary; an earlier move's
        // delta must not be published twice.
        for (int i = 0; i < gTouchesActiveBound; ++i)
        {
            TouchSlot& slot = gTouches[i];
            if (slot.frameStamp < E && slot.native && !IsEnd(slot.touch.phase))
            {
                slot.touch.phase = host::kTouchPhaseStationary;
                slot.touch.deltaPosition = Vector2f(0.0f, 0.0f);
                slot.frameStamp = E;
            }
        }
        unsigned published = 0;
        for (int i = 0; i < gTouchesActiveBound; ++i)
        {
            // Packs the occupied slots without gaps, so a published index is not a finger id:
            // slots 0 and 2 become entries 0 and 1.
            if (gTouches[i].native)
                gStaticTouches[published++] = gTouches[i];
        }
        gStaticTouchesCount = published;
        // Advanced after the copy and before the freeing: every stamp so far is now older, so
        // ended slots are released below, having been published once.
        gEventFrame = E + 1;
        for (int i = 0; i < gTouchesActiveBound; ++i)
        {
            TouchSlot& slot = gTouches[i];
            if (slot.frameStamp < gEventFrame && (!slot.native || IsEnd(slot.touch.phase)))
                slot.native.reset();
        }
        // Lowers the bound past freed slots at the top. With 0 and 2 occupied, freeing 2 brings it
        // from 3 to 1.
        int bound = 0;
        for (int i = 0; i < gTouchesActiveBound; ++i)
        {
            if (gTouches[i].native)
                bound = i + 1;
        }
        gTouchesActiveBound = bound;
    }
    // Runs after the snapshot because the mouse is derived from the published touches, also when
    // there are none, so the simulation sees the last finger leave.
    SimulateMouseInput(0);
    if (gJoysticks && gJoysticks->update)
        gJoysticks->update();
}

// Focus changes and scene loads keep the fingers that are down: the platform ends them itself.
void ResetInput() {}

// After a pause the touches of before it never get their end, and a sample's step would span
// the pause: both start again as at graphics start.
void ResetInputAfterPause()
{
    iphone::ResetTouches();
    iphone::ResetAccelerations();
    Mutex::AutoLock lock(sAccelerationMutex);
    gLastAccelerationTimestamp = -1.0;
    gLastAccelerationEventFrame = 0;
}

unsigned GetTouchCount() { return gStaticTouchesCount; }

// Counts in the snapshot, not in the live table, so it agrees with GetTouchCount for the whole
// frame.
unsigned GetActiveTouchCount()
{
    unsigned count = 0;
    for (unsigned i = 0; i < gStaticTouchesCount; ++i)
        count += IsEnd(gStaticTouches[i].touch.phase) ? 0 : 1;
    return count;
}

bool GetTouch(unsigned index, PlatformTouch& out)
{
    // Out of range leaves the caller's touch unchanged.
    if (index >= gStaticTouchesCount)
        return false;
    out = gStaticTouches[index].touch;
    return true;
}

size_t GetAccelerationCount()
{
    Mutex::AutoLock lock(sAccelerationMutex);
    return gAccelerations.size();
}

void GetAcceleration(unsigned long index, PlatformAccelerationEvent& out)
{
    Mutex::AutoLock lock(sAccelerationMutex);
    if (index < gAccelerations.size())
        out = gAccelerations[index];
}

Vector3f GetAcceleration()
{
    Mutex::AutoLock lock(sAccelerationMutex);
    return gLastAcceleration;
}

int GetOrientation()
{
    host::Application& application = host::Application::Shared();
    // Orientation reports are switched on by the first query, and ShutdownDeviceOrientation
    // switches them off at clean-up.
    if (!application.IsGeneratingDeviceOrientationNotifications())
        application.BeginGeneratingDeviceOrientationNotifications();
    return (int)application.GetDeviceOrientation();
}

// No pressure-sensitive screen or stylus digitiser on this machine.
bool IsTouchPressureSupported() { return false; }
bool IsStylusTouchSupported() { return false; }

bool IsMultiTouchEnabled()
{
    // Read from the view itself; without a rendering view the answer is false.
    host::View* view = RenderingView();
    return view && view->IsMultipleTouchEnabled();
}

void SetMultiTouchEnabled(bool enabled)
{
    // Without a rendering view the request is dropped, not kept for a later view.
    if (host::View* view = RenderingView())
        view->SetMultipleTouchEnabled(enabled);
}

bool GetMousePresent() { return false; }

uint32_t GetInputEventFrame() { return gEventFrame; }
