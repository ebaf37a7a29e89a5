/*
 * Drives the native interface as a plug-in would, through the function pointers in the records,
 * and compares the order of calls with string logs. Stub callbacks append to Seen() and stub
 * plug-in entries to PluginCalls(); the fixture empties the first, while the tests that use the
 * second clear it themselves. Device events go in through PluginsSetGraphicsDevice, so one call
 * covers both the callback list and the plug-in registry. The last test adds a recording device to
 * watch what surrounds a render marker.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/PluginInterface/PluginInterface.h"
#include "Runtime/PluginInterface/Plugins.h"

namespace
{
const DerudInterfaceGUID kGraphicsGUID = {IDERUD_GRAPHICS_GUID_HIGH, IDERUD_GRAPHICS_GUID_LOW};

// Looks the record up by GUID on each call, the way native code gets it, and undoes the cast made
// at registration. The result is dereferenced unchecked, which relies on the reset in SetUp having
// registered the graphics record.
const IDerudGraphics& Graphics()
{
    return *reinterpret_cast<const IDerudGraphics*>(GetDerudInterfaces()->GetInterface(kGraphicsGUID));
}

// What the callbacks saw, in order: "<callback>:<event>".
std::vector<std::string>& Seen()
{
    static std::vector<std::string> seen;
    return seen;
}
void CallbackA(DerudGfxDeviceEventType e) { Seen().push_back("A:" + std::to_string(e)); }
void CallbackB(DerudGfxDeviceEventType e) { Seen().push_back("B:" + std::to_string(e)); }
void CallbackC(DerudGfxDeviceEventType e) { Seen().push_back("C:" + std::to_string(e)); }
// Logs first, then removes itself while the event is still going round, which changes the live
// list under the dispatcher.
void SelfRemoving(DerudGfxDeviceEventType e)
{
    Seen().push_back("S:" + std::to_string(e));
    Graphics().UnregisterDeviceEventCallback(&SelfRemoving);
}
// Not reset by the fixture: the expected 0 holds as long as no test lets Never run.
int s_NeverCount = 0;
void Never(DerudGfxDeviceEventType) { ++s_NeverCount; }

class PluginInterfaceTest : public ::testing::Test
{
protected:
    // The interface state, the plug-in registry and the log outlive a single test, so each test
    // starts by emptying them.
    void SetUp() override
    {
        ResetDerudInterfacesForTests();
        PluginsClearForTests();
        Seen().clear();
    }
    void TearDown() override
    {
        ResetDerudInterfacesForTests();
        PluginsClearForTests();
    }
};
}

TEST_F(PluginInterfaceTest, TheGraphicsInterfaceIsFoundByItsPublishedGUIDAndUnknownGUIDsGiveNull)
{
    // The GUID's memory is the published word order.
    uint32_t words[4];
    // Each half is stored low word first on a little-endian machine: the high half
    // 0x7CBA0A9CA4DDB544 gives 0xA4DDB544, then 0x7CBA0A9C. The order of the two halves comes from
    // the struct.
    std::memcpy(words, &kGraphicsGUID, sizeof(words));
    EXPECT_EQ(0xA4DDB544u, words[0]);
    EXPECT_EQ(0x7CBA0A9Cu, words[1]);
    EXPECT_EQ(0x6EB17B11u, words[2]);
    EXPECT_EQ(0x8C5AD492u, words[3]);
    // A function added to or taken from a record would change the layout that native code was
    // built against, so the sizes are pinned at compile time.
    static_assert(sizeof(IDerudGraphics) == 3 * sizeof(void*), "three function pointers");
    static_assert(sizeof(IDerudInterfaces) == 2 * sizeof(void*), "two function pointers");

    const IDerudGraphics& graphics = Graphics();
    EXPECT_EQ(&GetRendererImpl, graphics.GetRenderer);
    EXPECT_EQ(&RegisterDeviceEventCallbackImpl, graphics.RegisterDeviceEventCallback);
    EXPECT_EQ(&UnregisterDeviceEventCallbackImpl, graphics.UnregisterDeviceEventCallback);
    // One half right and the other wrong, in both combinations: a comparison that looked at a
    // single half would find the graphics record here.
    EXPECT_EQ(nullptr, GetDerudInterfaces()->GetInterface(DerudInterfaceGUID{IDERUD_GRAPHICS_GUID_HIGH, 1}));
    EXPECT_EQ(nullptr, GetDerudInterfaces()->GetInterface(DerudInterfaceGUID{0, IDERUD_GRAPHICS_GUID_LOW}));
}

TEST_F(PluginInterfaceTest, ASecondRegistrationUnderOneGUIDKeepsTheFirst)
{
    int first = 0, second = 0;
    const DerudInterfaceGUID guid = {1, 2};
    GetDerudInterfaces()->RegisterInterface(guid, reinterpret_cast<IDerudInterface*>(&first));
    GetDerudInterfaces()->RegisterInterface(guid, reinterpret_cast<IDerudInterface*>(&second));
    // The graphics GUID is taken since the reset, so native code cannot replace the engine's own
    // record either; Graphics() below still reaches GetRendererImpl.
    GetDerudInterfaces()->RegisterInterface(kGraphicsGUID, reinterpret_cast<IDerudInterface*>(&second));
    EXPECT_EQ(reinterpret_cast<IDerudInterface*>(&first), GetDerudInterfaces()->GetInterface(guid));
    EXPECT_EQ(&GetRendererImpl, Graphics().GetRenderer);
}

TEST_F(PluginInterfaceTest, CallbacksRunInRegistrationOrderOncePerRegistrationAndUnregisterRemovesTheFirstCopy)
{
    Graphics().RegisterDeviceEventCallback(&CallbackA);
    Graphics().RegisterDeviceEventCallback(&CallbackB);
    Graphics().RegisterDeviceEventCallback(&CallbackA);
    PluginsSetGraphicsDevice(nullptr, kDerudGfxRendererOpenGLES3x, kDerudGfxDeviceEventInitialize);
    EXPECT_EQ((std::vector<std::string>{"A:0", "B:0", "A:0"}), Seen());

    Seen().clear();
    // From A, B, A the first A goes, leaving B, A. Removing the last copy instead would leave A, B
    // and fail the order check below.
    Graphics().UnregisterDeviceEventCallback(&CallbackA);
    Graphics().UnregisterDeviceEventCallback(&CallbackC);  // never registered: nothing changes
    PluginsSetGraphicsDevice(nullptr, kDerudGfxRendererOpenGLES3x, kDerudGfxDeviceEventShutdown);
    EXPECT_EQ((std::vector<std::string>{"B:1", "A:1"}), Seen());
}

// Dispatch walks a copy: a callback that unregisters itself does not make the next one skipped.
TEST_F(PluginInterfaceTest, ACallbackUnregisteringItselfDuringAnEventLeavesTheOthersCalledOnce)
{
    Graphics().RegisterDeviceEventCallback(&CallbackA);
    Graphics().RegisterDeviceEventCallback(&SelfRemoving);
    Graphics().RegisterDeviceEventCallback(&CallbackB);
    Graphics().RegisterDeviceEventCallback(&CallbackC);
    // SelfRemoving sits at index 1. Once it is erased B moves from index 2 to 1, so a walk by
    // index over the live list would go on at 2 with C and miss B.
    PluginsSetGraphicsDevice(nullptr, kDerudGfxRendererOpenGLES3x, kDerudGfxDeviceEventInitialize);
    EXPECT_EQ((std::vector<std::string>{"A:0", "S:0", "B:0", "C:0"}), Seen());
    Seen().clear();
    PluginsSetGraphicsDevice(nullptr, kDerudGfxRendererOpenGLES3x, kDerudGfxDeviceEventShutdown);
    EXPECT_EQ((std::vector<std::string>{"A:1", "B:1", "C:1"}), Seen());
}

TEST_F(PluginInterfaceTest, The65thCallbackIsRefusedWithTheMessageAndNeverCalled)
{
    // Copies of one callback count towards the limit like different ones, so 64 times CallbackA
    // fills the list.
    for (int i = 0; i < kMaxCallback; ++i)
        Graphics().RegisterDeviceEventCallback(&CallbackA);
    // Opened after the list is full, so the message checked below belongs to the one registration
    // that follows.
    ScopedLogCapture log;
    Graphics().RegisterDeviceEventCallback(&Never);
    EXPECT_TRUE(log.Contains("Callback registration failed. Increase kMaxCallback."));
    PluginsSetGraphicsDevice(nullptr, kDerudGfxRendererOpenGLES3x, kDerudGfxDeviceEventInitialize);
    EXPECT_EQ(0, s_NeverCount);
    EXPECT_EQ((size_t)kMaxCallback, Seen().size());
}

namespace
{
std::vector<std::string>& PluginCalls()
{
    static std::vector<std::string> calls;
    return calls;
}
// The entry reads "first", whether a device was given (1 or 0), the renderer, the event: "first 0
// 8 0" is no device, renderer 8, initialise.
void FirstSetDevice(void* device, int renderer, int event)
{
    PluginCalls().push_back("first " + std::to_string(device != nullptr) + " " + std::to_string(renderer) + " " + std::to_string(event));
}
void SecondMarker(int id) { PluginCalls().push_back("marker " + std::to_string(id)); }
// The 3 and the null written through the pointer let the test tell this plug-in's answer from the
// 0 given when there is none.
int Definitions(void*** out)
{
    *out = nullptr;
    return 3;
}
}

TEST_F(PluginInterfaceTest, DeviceEventsReachCallbacksFirstThenRegistryPluginsAndOnlyInitialiseRecordsTheRenderer)
{
    EXPECT_EQ(kDerudGfxRendererNull, Graphics().GetRenderer());
    Plugin first;
    first.setGraphicsDevice = &FirstSetDevice;
    Plugin second;
    second.renderMarker = &SecondMarker;
    second.getAudioEffectDefinitions = &Definitions;
    PluginsAddForTests(first);
    PluginsAddForTests(second);
    Graphics().RegisterDeviceEventCallback(&CallbackA);

    PluginsSetGraphicsDevice(nullptr, kDerudGfxRendererOpenGLES20, kDerudGfxDeviceEventInitialize);
    EXPECT_EQ(std::vector<std::string>{"A:0"}, Seen());
    EXPECT_EQ(std::vector<std::string>{"first 0 8 0"}, PluginCalls());
    EXPECT_EQ(kDerudGfxRendererOpenGLES20, Graphics().GetRenderer());
    // Passes renderer 11 on purpose, unlike the 8 given at initialise: if shutdown recorded its
    // argument, the next check would see 11.
    PluginsSetGraphicsDevice(nullptr, kDerudGfxRendererOpenGLES3x, kDerudGfxDeviceEventShutdown);
    EXPECT_EQ(kDerudGfxRendererOpenGLES20, Graphics().GetRenderer()) << "shutdown records nothing";

    // Starts as a non-null pointer that is never followed, so the null seen later must have been
    // written by Definitions.
    void** definitions = reinterpret_cast<void**>(&first);
    EXPECT_EQ(0, GetAudioEffectDefinitions(0, &definitions));
    EXPECT_EQ(3, GetAudioEffectDefinitions(1, &definitions));
    EXPECT_EQ(nullptr, definitions);
    // With two plug-ins registered, 2 is the first index past the end and -1 the first before the
    // start.
    EXPECT_EQ(0, GetAudioEffectDefinitions(2, &definitions));
    EXPECT_EQ(0, GetAudioEffectDefinitions(-1, &definitions));
    PluginCalls().clear();
}

TEST_F(PluginInterfaceTest, RenderMarkersWrapEachPluginEntryInTheDevicesPluginRenderAndAnEmptyRegistryTouchesNothing)
{
    PluginsRenderMarker(5);  // no device: nothing, no crash
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    // Drops whatever was recorded while the device was being set, so the empty list below speaks
    // for the marker alone.
    device.ClearCalls();
    device.InsertCustomMarker(7);
    EXPECT_TRUE(device.GetCalls().empty()) << "an empty registry calls no native code and sets no state";

    Plugin none;
    Plugin marker;
    marker.renderMarker = &SecondMarker;
    // A plug-in without renderMarker comes first, to show that it is passed over: the expected
    // list has one pair of InvalidateState, for the one entry that is called, and not two.
    PluginsAddForTests(none);
    PluginsAddForTests(marker);
    PluginCalls().clear();
    device.InsertCustomMarker(7);
    EXPECT_EQ(std::vector<std::string>{"marker 7"}, PluginCalls());
    // Before and after plug-in render: the base invalidates the cached state on both sides.
    EXPECT_EQ((std::vector<std::string>{"InvalidateState", "InvalidateState"}), device.GetCallNames());

    device.ClearCalls();
    PluginCalls().clear();
    // The callback form calls the given function directly. The registry still holds the marker
    // plug-in, yet only "marker 9" appears, so registered plug-ins are not called along with it.
    device.InsertCustomMarkerCallback(&SecondMarker, 9);
    EXPECT_EQ(std::vector<std::string>{"marker 9"}, PluginCalls());
    EXPECT_EQ((std::vector<std::string>{"InvalidateState", "InvalidateState"}), device.GetCallNames());
    device.ClearCalls();
    device.InsertCustomMarkerCallback(nullptr, 9);
    EXPECT_TRUE(device.GetCalls().empty());
    // The device lives on this test's stack, so it is detached before it goes out of scope. The
    // call log is emptied here because the fixture does not do it.
    SetGfxDevice(nullptr);
    PluginCalls().clear();
}
