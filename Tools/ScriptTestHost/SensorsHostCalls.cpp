// Native bodies of Runner/EngineSensors.cs: the shell's own sensors over the kernel's IIO
// devices of a fixture tree, installed behind the engine's input seam as the player installs
// them, and the frame step that reads them. Main thread (the accelerometer's worker aside).

#include <memory>

#include "Classes/Derud/DerudSensors.h"
#include "Host/DBus/Tests/PrivateBus.h"
#include "Host/Location/GeoClueLocation.h"
#include "Host/Motion/IIOMotion.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
std::unique_ptr<host::IIOMotionManager> gMotion;
int gOrientation = 1;
int Orientation() { return gOrientation; }

void StopGeoClue();

void StopShellSensors()
{
    StopGeoClue();
    SensorsCleanup();
    if (gMotion)
    {
        InputShutdown();
        iphone::SetSensorInput(nullptr);
    }
    host::SetMotionManager(nullptr);
    gMotion.reset();
    SetSensorsOrientationSource(nullptr);
    SetGyroscopeFeatureEnabled(false);
    SetCompensatingSensors(true);
    DerudSetAccelerometerFrequency(-1);
}

// The player's graphics start-up of the sensors, over the devices under `root`, with the
// gyroscope switch on (as a build that uses the gyroscope registers it).
void UseShellSensors(ScriptingString* root)
{
    StopShellSensors();
    gMotion = std::make_unique<host::IIOMotionManager>(scripting_cpp_string_for(root));
    host::SetMotionManager(gMotion.get());
    gOrientation = 1;
    SetSensorsOrientationSource(&Orientation);
    SetGyroscopeFeatureEnabled(true);
    DerudSetAccelerometerFrequency(60);
    InputInit();
    iphone::SetSensorInput(&DerudSensorInput());
    DerudCoreMotionStart();
}

void SetSensorOrientation(int orientation) { gOrientation = orientation; }

// A private bus standing for the system bus, GeoClue's stand-in on it when asked, and the
// player's location manager over it.
std::unique_ptr<dbustest::PrivateBus> gBus;
std::unique_ptr<host::GeoClueLocationManager> gGeoClue;

void StopGeoClue()
{
    LocationService::StopUpdatingLocation();
    host::SetLocationManager(nullptr);
    gGeoClue.reset();
    gBus.reset();
}

// The empty text once the bus runs (with the stand-in reporting the `locations` JSON, when not
// null), else why not.
ScriptingString* UseGeoClue(ScriptingString* locations)
{
    StopGeoClue();
    gBus = std::make_unique<dbustest::PrivateBus>();
    std::string error;
    if (!gBus->Start(error))
        return scripting_string_new(error.c_str());
    if (locations && !gBus->StartMock({"--session", "--template", DERUD_GEOCLUE_MOCK, "-p", "{\"locations\": " + scripting_cpp_string_for(locations) + "}"},
                                      host::GeoClueLocationManager::kName, error))
        return scripting_string_new(error.c_str());
    std::unique_ptr<host::DBusConnection> connection = host::DBusConnection::OpenAddress(gBus->Address(), 60000, error);
    if (!connection)
        return scripting_string_new(error.c_str());
    gGeoClue = std::make_unique<host::GeoClueLocationManager>(std::move(connection), "script-test-host", 60000);
    host::SetLocationManager(gGeoClue.get());
    return scripting_string_new("");
}

// The stand-in reports its next location.
ScriptingString* GeoClueReportNext()
{
    std::string error;
    std::unique_ptr<host::DBusConnection> test = gBus ? host::DBusConnection::OpenAddress(gBus->Address(), 60000, error) : nullptr;
    if (!test)
        return scripting_string_new(("no bus: " + error).c_str());
    const host::DBusReply reply = test->CallAndWait(host::GeoClueLocationManager::kName, "/org/freedesktop/GeoClue2/Client/1",
                                                    "org.freedesktop.GeoClue2.Mock", "ReportNext", host::DBusValue(), 60000);
    return scripting_string_new(reply.ok ? "" : reply.errorMessage.c_str());
}

// The shell's per-frame sensor step, before the frame's scripts: motion, compass, location.
void SensorFrame()
{
    DerudUpdateGyroData();
    DerudUpdateHeading();
    DerudUpdateLocation();
}

void RegisterSensorsHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::UseShellSensors", (const void*)&UseShellSensors);
    scripting_add_internal_call("DerudTesting.Engine::StopShellSensors", (const void*)&StopShellSensors);
    scripting_add_internal_call("DerudTesting.Engine::SetSensorOrientation", (const void*)&SetSensorOrientation);
    scripting_add_internal_call("DerudTesting.Engine::SensorFrame", (const void*)&SensorFrame);
    scripting_add_internal_call("DerudTesting.Engine::UseGeoClue", (const void*)&UseGeoClue);
    scripting_add_internal_call("DerudTesting.Engine::GeoClueReportNext", (const void*)&GeoClueReportNext);
}

InternalCallRegistration sSensorsHostCalls(&RegisterSensorsHostCalls);
}
