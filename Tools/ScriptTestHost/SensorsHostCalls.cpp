// Native bodies of Runner/EngineSensors.cs: the shell's own sensors over the kernel's IIO
// devices of a fixture tree, installed behind the engine's input seam as the player installs
// them, and the frame step that reads them. Main thread (the accelerometer's worker aside).

#include <memory>

#include "Classes/Derud/DerudSensors.h"
#include "Host/Motion/IIOMotion.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
std::unique_ptr<host::IIOMotionManager> gMotion;
int gOrientation = 1;
int Orientation() { return gOrientation; }

void StopShellSensors()
{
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
    DerudSetAccelerometerFrequency(0);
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
}

InternalCallRegistration sSensorsHostCalls(&RegisterSensorsHostCalls);
}
