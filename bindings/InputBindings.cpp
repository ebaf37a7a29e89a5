// Native bodies of the script classes Input, Gyroscope, Compass and LocationService. Main thread
// only (script code). Key state and the mouse come from the input manager; touches, the
// accelerometer and the sensors from the platform input seam (Runtime/Input/PlatformInput.h),
// which answers as a device without them until the shell installs its own.

#include <string>

#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Input/PlatformInput.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
const char kInvalidKeyCode[] = "Invalid KeyCode enum.";
const char kInvalidMouseButton[] = "Invalid mouse button index.";
// Shared by the touch and acceleration event bodies, so a bad index reads the same from both.
const char kIndexOutOfBounds[] = "Index out of bounds.";
// The text carries its own line end because it is printed through a bare "%s".
const char kLocationNotRunning[] =
    "Location service updates are not enabled. Check LocationService.status before querying last location.\n";
// The one platform status at which reading the last location prints no warning.
const int kLocationRunning = 2;

// Chooses which of the input manager's three key tests KeyState runs. The key, key name and mouse
// button bodies take it as a template argument, so each script call gets a function address of its
// own without an extra parameter the script side would have to pass.
enum KeyQuery
{
    kHeld,
    kWentDown,
    kWentUp,
};

// Without an input manager (a host that loaded none) nothing is pressed.
bool KeyState(int key, KeyQuery query)
{
    // The manager is fetched on each call and not cached, so a call made before it exists does not
    // spoil later ones.
    const InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return false;
    switch (query)
    {
        case kHeld:
            // A key pressed and released within one frame reads as held for that frame.
            return input->IsKeyPressed(key);
        case kWentDown:
            return input->GetKeyDown(key);
        case kWentUp:
            return input->GetKeyUp(key);
    }
    // Each of the three cases returns, so this is reached only by a value outside the enumeration.
    return false;
}

// Key numbers arrive from script as plain integers and end in one of three ways: 0 answers false
// quietly, a negative number or one from kKeyCodeCount upwards raises an argument exception, and
// the rest go to KeyState. The range test comes before the manager is looked up, so a bad number
// raises even in a host without one.
template <KeyQuery Query>
bool Input_CUSTOM_GetKeyCode(int key)
{
    // Must stand apart from the range test below, which lets 0 through. A key number of 0 is no
    // error here, whereas a name that resolves to 0 raises in Input_CUSTOM_GetKeyName.
    if (key == 0)
        return false;
    if (key < 0 || key >= kKeyCodeCount)
    {
        Scripting::RaiseArgumentException(kInvalidKeyCode);
        // Keeps the out-of-range number away from KeyState should the raising call return.
        return false;
    }
    return KeyState(key, Query);
}

// The empty name is never a key; a null name counts as empty.
template <KeyQuery Query>
bool Input_CUSTOM_GetKeyName(ICallString name)
{
    const std::string text = name.IsNull() ? std::string() : name.AsUTF8();
    // Key 0 doubles as the "no such key" answer: an empty name gets it without asking StringToKey,
    // and a name that StringToKey maps to 0 takes the same path to the exception below.
    const int key = text.empty() ? 0 : StringToKey(text);
    if (key == 0)
    {
        // The message quotes the local copy of the name, which stays alive for the whole call.
        Scripting::RaiseArgumentException("Input Key named: %s is unknown", text.c_str());
        return false;
    }
    return KeyState(key, Query);
}

// Mouse buttons have no state of their own here: the index is turned into a key code and asked
// through the same KeyState as the keyboard, so held, down and up mean the same for both.
template <KeyQuery Query>
bool Input_CUSTOM_GetMouseButtonState(int button)
{
    // The unsigned comparison rejects both ends at once: -1 turns into 4294967295, which is above
    // any valid count, so no separate test for negative indices is needed.
    if ((unsigned)button >= (unsigned)kMouseButtonCount)
    {
        Scripting::RaiseArgumentException(kInvalidMouseButton);
        return false;
    }
    return KeyState(MouseButtonToKeyCode(button), Query);
}

// Returns an owned string. The axis and button bodies call c_str() on this temporary, which lives
// until the end of the full expression, so the pointer is good for the manager call it is passed
// to and must not be kept beyond it.
std::string AxisName(ICallString name)
{
    return name.IsNull() ? std::string() : name.AsUTF8();
}

// The name is not checked here: no exception is raised by this body, and what an unknown axis
// reads is left to the input manager. A host without a manager reads 0, an axis at rest.
float Input_CUSTOM_GetAxis(ICallString name)
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr ? input->GetAxis(AxisName(name).c_str()) : 0.0f;
}

float Input_CUSTOM_GetAxisRaw(ICallString name)
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr ? input->GetAxisRaw(AxisName(name).c_str()) : 0.0f;
}

bool Input_CUSTOM_GetButton(ICallString name)
{
    const InputManager* input = GetInputManagerPtr();
    // The null test comes first and short-circuits, so neither the manager call nor the name
    // conversion happens without a manager. The down and up variants below rely on the same order.
    return input != nullptr && input->GetButton(AxisName(name).c_str());
}

bool Input_CUSTOM_GetButtonDown(ICallString name)
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetButtonDown(AxisName(name).c_str());
}

bool Input_CUSTOM_GetButtonUp(ICallString name)
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetButtonUp(AxisName(name).c_str());
}

// The platform layer's input reset has nothing to reset on this platform.
void Input_CUSTOM_ResetInputAxes()
{
}

bool Input_Get_Custom_PropAnyKey()
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetAnyKey();
}

bool Input_Get_Custom_PropAnyKeyDown()
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetAnyKeyThisFrame();
}

// Passes the text's own size along with the pointer. Used for both the typed text and the input
// method's composition text.
ScriptingString* TextToScript(const DerudStr& text)
{
    return scripting_string_new(text.c_str(), (unsigned)text.size());
}

ScriptingString* Input_Get_Custom_PropInputString()
{
    const InputManager* input = GetInputManagerPtr();
    // Without a manager a new string is still made, so this branch does not hand script code a
    // null reference.
    return input != nullptr ? TextToScript(input->GetInputString()) : scripting_string_new("");
}

// The result goes out through the pointer, which is written without a null test, so the caller
// must supply the storage. The manager's position has two components; the third is filled with 0,
// so (320, 200) arrives as (320, 200, 0).
void Input_CUSTOM_INTERNAL_get_mousePosition(Vector3f* value)
{
    const InputManager* input = GetInputManagerPtr();
    const Vector2f position = input != nullptr ? input->GetMousePosition() : Vector2f(0.0f, 0.0f);
    *value = Vector3f(position.x, position.y, 0.0f);
}

void Input_CUSTOM_INTERNAL_get_mouseScrollDelta(Vector2f* value)
{
    const InputManager* input = GetInputManagerPtr();
    *value = input != nullptr ? input->GetMouseScrollDelta() : Vector2f(0.0f, 0.0f);
}

// Asks the platform rather than the input manager, so the answer does not depend on a manager
// being loaded, unlike the mouse position and scroll bodies above.
bool Input_Get_Custom_PropMousePresent()
{
    return GetPlatformInput().IsMousePresent();
}

// One body for the boolean properties kept in the input manager. The getter is a template
// argument, so each instantiation is a separate plain function whose address can go into the
// table; a captured or passed getter could not be registered that way. Without a manager the flag
// reads false.
template <bool (InputManager::*Getter)() const>
bool InputFlag()
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && (input->*Getter)();
}

// The writing counterpart of InputFlag. The script's boolean arrives as a byte and any non-zero
// value counts as true, so 2 sets the flag just as 1 does. Without a manager the write is dropped,
// and a later read gives false.
template <void (InputManager::*Setter)(bool)>
void SetInputFlag(unsigned char value)
{
    if (InputManager* input = GetInputManagerPtr())
        (input->*Setter)(value != 0);
}

int Input_Get_Custom_PropImeCompositionMode()
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr ? input->GetIMECompositionMode() : 0;
}

// The number is handed on as it came, with no range test here; without a manager it is dropped and
// the getter goes on answering 0.
void Input_Set_Custom_PropImeCompositionMode(int mode)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetIMECompositionMode(mode);
}

ScriptingString* Input_Get_Custom_PropCompositionString()
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr ? TextToScript(input->GetCompositionString()) : scripting_string_new("");
}

void Input_CUSTOM_INTERNAL_get_compositionCursorPos(Vector2f* value)
{
    const InputManager* input = GetInputManagerPtr();
    *value = input != nullptr ? input->GetCompositionCursorPos() : Vector2f(0.0f, 0.0f);
}

// The pointer is read only once a manager has been found, so a dropped write never touches it.
void Input_CUSTOM_INTERNAL_set_compositionCursorPos(const Vector2f* value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetCompositionCursorPos(*value);
}

// ---- touches and the accelerometer

int Input_Get_Custom_PropTouchCount()
{
    return GetPlatformInput().GetTouchCount();
}

// The index is tested against the count the platform gives at this moment: with two touches, 0 and
// 1 are accepted while -1 and 2 raise. On a bad index this body returns without writing to the
// caller's record.
void Input_CUSTOM_GetTouch(int index, PlatformTouch* touch)
{
    PlatformInput& platform = GetPlatformInput();
    if (index < 0 || index >= platform.GetTouchCount())
    {
        Scripting::RaiseArgumentException(kIndexOutOfBounds);
        return;
    }
    // An index within range can still be refused by the platform. That raises a different
    // exception from a bad index, so script code can tell its own mistake from a failed read.
    if (!platform.GetTouch(index, *touch))
        Scripting::RaiseMonoException("Internal error.");
}

void Input_CUSTOM_INTERNAL_get_acceleration(Vector3f* value)
{
    *value = GetPlatformInput().GetAcceleration();
}

int Input_Get_Custom_PropAccelerationEventCount()
{
    return GetPlatformInput().GetAccelerationEventCount();
}

// Follows the same steps as Input_CUSTOM_GetTouch but is bounded by the acceleration event count,
// which is separate from the touch count. With no events waiting the count is 0 and even index 0
// raises.
void Input_CUSTOM_GetAccelerationEvent(int index, PlatformAccelerationEvent* sample)
{
    PlatformInput& platform = GetPlatformInput();
    if (index < 0 || index >= platform.GetAccelerationEventCount())
    {
        Scripting::RaiseArgumentException(kIndexOutOfBounds);
        return;
    }
    if (!platform.GetAccelerationEvent(index, *sample))
        Scripting::RaiseMonoException("Internal error.");
}

bool Input_Get_Custom_PropTouchPressureSupported()
{
    return GetPlatformInput().IsTouchPressureSupported();
}

bool Input_Get_Custom_PropStylusTouchSupported()
{
    return GetPlatformInput().IsStylusTouchSupported();
}

bool Input_Get_Custom_PropMultiTouchEnabled()
{
    return GetPlatformInput().IsMultiTouchEnabled();
}

void Input_Set_Custom_PropMultiTouchEnabled(unsigned char enabled)
{
    GetPlatformInput().SetMultiTouchEnabled(enabled != 0);
}

// The orientation is passed through as a bare number, so the platform's values must agree with
// those the script side expects.
int Input_Get_Custom_PropDeviceOrientation()
{
    return GetPlatformInput().GetDeviceOrientation();
}

bool Input_Get_Custom_PropCompensateSensors()
{
    return GetPlatformInput().GetCompensateSensors();
}

void Input_Set_Custom_PropCompensateSensors(unsigned char compensate)
{
    GetPlatformInput().SetCompensateSensors(compensate != 0);
}

bool Input_Get_Custom_PropIsGyroAvailable()
{
    return GetPlatformInput().IsGyroAvailable();
}

int Input_CUSTOM_mainGyroIndex_Internal()
{
    return GetPlatformInput().GetMainGyroIndex();
}

// Kept in the input manager, unlike the sensor and touch settings around it, so it reads false and
// ignores writes while no manager is loaded.
bool Input_Get_Custom_PropBackButtonLeavesApp()
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetBackButtonLeavesApp();
}

void Input_Set_Custom_PropBackButtonLeavesApp(unsigned char leaves)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetBackButtonLeavesApp(leaves != 0);
}

// The platform fills a list that starts empty, and the script array is built from it afterwards; a
// platform that adds no names leaves an empty list to convert.
ScriptingArray* Input_CUSTOM_GetJoystickNames()
{
    std::vector<std::string> names;
    GetPlatformInput().GetJoystickNames(names);
    return StringVectorToScripting(names);
}

// ---- Gyroscope

template <PlatformInput::GyroVector Which>
void Gyroscope_CUSTOM_Vector(int index, Vector3f* value)
{
    *value = GetPlatformInput().GetGyroVector(index, Which);
}

// The gyroscope bodies pass the index on without a range test, in contrast to the touch and
// acceleration event bodies, so handling an unknown index is the platform's part. The attitude
// needs this body of its own because it is a quaternion, which the vector template above cannot
// return.
void Gyroscope_CUSTOM_INTERNAL_CALL_attitude_Internal(int index, Quaternionf* value)
{
    *value = GetPlatformInput().GetGyroAttitude(index);
}

bool Gyroscope_CUSTOM_getEnabled_Internal(int index)
{
    return GetPlatformInput().IsGyroEnabled(index);
}

void Gyroscope_CUSTOM_setEnabled_Internal(int index, unsigned char enabled)
{
    GetPlatformInput().SetGyroEnabled(index, enabled != 0);
}

float Gyroscope_CUSTOM_getUpdateInterval_Internal(int index)
{
    return GetPlatformInput().GetGyroUpdateInterval(index);
}

// The interval is not clamped or rounded here, so reading it back gives what the platform made of
// it, not necessarily the number written.
void Gyroscope_CUSTOM_setUpdateInterval_Internal(int index, float seconds)
{
    GetPlatformInput().SetGyroUpdateInterval(index, seconds);
}

// ---- Compass and LocationService: instance calls whose instance is not used.

float Compass_Get_Custom_PropMagneticHeading(ScriptingObject*)
{
    return GetPlatformInput().GetMagneticHeading();
}

float Compass_Get_Custom_PropTrueHeading(ScriptingObject*)
{
    return GetPlatformInput().GetTrueHeading();
}

float Compass_Get_Custom_PropHeadingAccuracy(ScriptingObject*)
{
    return GetPlatformInput().GetHeadingAccuracy();
}

// The unnamed first parameter must stay although it is unused: the instance is passed ahead of the
// real arguments, and without it the instance would land in the place of the output pointer.
void Compass_CUSTOM_INTERNAL_get_rawVector(ScriptingObject*, Vector3f* value)
{
    *value = GetPlatformInput().GetHeadingRawVector();
}

// A double, where the heading values are floats. The return type has to match the script
// declaration, since the cast in the registration table hides any difference from the compiler.
double Compass_Get_Custom_PropTimestamp(ScriptingObject*)
{
    return GetPlatformInput().GetHeadingTimestamp();
}

bool Compass_Get_Custom_PropEnabled(ScriptingObject*)
{
    return GetPlatformInput().IsHeadingEnabled();
}

void Compass_Set_Custom_PropEnabled(ScriptingObject*, unsigned char enabled)
{
    GetPlatformInput().SetHeadingEnabled(enabled != 0);
}

bool LocationService_Get_Custom_PropIsEnabledByUser(ScriptingObject*)
{
    return GetPlatformInput().IsLocationEnabledByUser();
}

int LocationService_Get_Custom_PropStatus(ScriptingObject*)
{
    return GetPlatformInput().GetLocationStatus();
}

// The status decides only whether the warning is printed. The platform's last location is copied
// out in either case and no exception is raised, so a caller that needs to know whether the data
// is current must read the status itself.
void LocationService_CUSTOM_INTERNAL_get_lastData(ScriptingObject*, PlatformLocationInfo* value)
{
    PlatformInput& platform = GetPlatformInput();
    if (platform.GetLocationStatus() != kLocationRunning)
        printf_console("%s", kLocationNotRunning);
    *value = platform.GetLastLocation();
}

// Both arguments are floats, so swapping them would compile without complaint; accuracy comes
// first, then the distance filter, in the script's order as in the platform's.
void LocationService_CUSTOM_Start(ScriptingObject*, float desiredAccuracy, float distanceFilter)
{
    GetPlatformInput().StartLocation(desiredAccuracy, distanceFilter);
}

void LocationService_CUSTOM_Stop(ScriptingObject*)
{
    GetPlatformInput().StopLocation();
}

// One row of the registration table. The name points at a string literal, so it stays valid for
// the life of the program.
struct InputInternalCall
{
    const char* name;
    const void* function;
};

// The cast to an untyped pointer drops the signature, so a body whose parameters differ from the
// script declaration still compiles. A template body with two arguments would need care too, as
// the preprocessor splits at a comma inside angle brackets.
#define DERUD_ICALL(name, body) {name, reinterpret_cast<const void*>(&body)}

// Each name holds the full class and method, so the four script classes share one table. Rows that
// use a template also instantiate it, one function per argument. A body missing from the table is
// never offered to the runtime, and the order of the rows carries no meaning.
const InputInternalCall kInputInternalCalls[] = {
    DERUD_ICALL("VuzerAroved.Input::GetKeyInt", Input_CUSTOM_GetKeyCode<kHeld>),
    DERUD_ICALL("VuzerAroved.Input::GetKeyDownInt", Input_CUSTOM_GetKeyCode<kWentDown>),
    DERUD_ICALL("VuzerAroved.Input::GetKeyUpInt", Input_CUSTOM_GetKeyCode<kWentUp>),
    DERUD_ICALL("VuzerAroved.Input::GetKeyString", Input_CUSTOM_GetKeyName<kHeld>),
    DERUD_ICALL("VuzerAroved.Input::GetKeyDownString", Input_CUSTOM_GetKeyName<kWentDown>),
    DERUD_ICALL("VuzerAroved.Input::GetKeyUpString", Input_CUSTOM_GetKeyName<kWentUp>),
    DERUD_ICALL("VuzerAroved.Input::GetMouseButton", Input_CUSTOM_GetMouseButtonState<kHeld>),
    DERUD_ICALL("VuzerAroved.Input::GetMouseButtonDown", Input_CUSTOM_GetMouseButtonState<kWentDown>),
    DERUD_ICALL("VuzerAroved.Input::GetMouseButtonUp", Input_CUSTOM_GetMouseButtonState<kWentUp>),
    DERUD_ICALL("VuzerAroved.Input::GetAxis", Input_CUSTOM_GetAxis),
    DERUD_ICALL("VuzerAroved.Input::GetAxisRaw", Input_CUSTOM_GetAxisRaw),
    DERUD_ICALL("VuzerAroved.Input::GetButton", Input_CUSTOM_GetButton),
    DERUD_ICALL("VuzerAroved.Input::GetButtonDown", Input_CUSTOM_GetButtonDown),
    DERUD_ICALL("VuzerAroved.Input::GetButtonUp", Input_CUSTOM_GetButtonUp),
    DERUD_ICALL("VuzerAroved.Input::ResetInputAxes", Input_CUSTOM_ResetInputAxes),
    DERUD_ICALL("VuzerAroved.Input::get_anyKey", Input_Get_Custom_PropAnyKey),
    DERUD_ICALL("VuzerAroved.Input::get_anyKeyDown", Input_Get_Custom_PropAnyKeyDown),
    DERUD_ICALL("VuzerAroved.Input::get_inputString", Input_Get_Custom_PropInputString),
    DERUD_ICALL("VuzerAroved.Input::INTERNAL_get_mousePosition", Input_CUSTOM_INTERNAL_get_mousePosition),
    DERUD_ICALL("VuzerAroved.Input::INTERNAL_get_mouseScrollDelta", Input_CUSTOM_INTERNAL_get_mouseScrollDelta),
    DERUD_ICALL("VuzerAroved.Input::get_mousePresent", Input_Get_Custom_PropMousePresent),
    DERUD_ICALL("VuzerAroved.Input::get_simulateMouseWithTouches", InputFlag<&InputManager::GetSimulateMouseWithTouches>),
    DERUD_ICALL("VuzerAroved.Input::set_simulateMouseWithTouches", SetInputFlag<&InputManager::SetSimulateMouseWithTouches>),
    DERUD_ICALL("VuzerAroved.Input::get_eatKeyPressOnTextFieldFocus", InputFlag<&InputManager::GetEatKeyPressOnTextFieldFocus>),
    DERUD_ICALL("VuzerAroved.Input::set_eatKeyPressOnTextFieldFocus", SetInputFlag<&InputManager::SetEatKeyPressOnTextFieldFocus>),
    DERUD_ICALL("VuzerAroved.Input::get_imeCompositionMode", Input_Get_Custom_PropImeCompositionMode),
    DERUD_ICALL("VuzerAroved.Input::set_imeCompositionMode", Input_Set_Custom_PropImeCompositionMode),
    DERUD_ICALL("VuzerAroved.Input::get_compositionString", Input_Get_Custom_PropCompositionString),
    DERUD_ICALL("VuzerAroved.Input::get_imeIsSelected", InputFlag<&InputManager::GetIMEIsSelected>),
    DERUD_ICALL("VuzerAroved.Input::INTERNAL_get_compositionCursorPos", Input_CUSTOM_INTERNAL_get_compositionCursorPos),
    DERUD_ICALL("VuzerAroved.Input::INTERNAL_set_compositionCursorPos", Input_CUSTOM_INTERNAL_set_compositionCursorPos),
    DERUD_ICALL("VuzerAroved.Input::get_touchCount", Input_Get_Custom_PropTouchCount),
    DERUD_ICALL("VuzerAroved.Input::GetTouch", Input_CUSTOM_GetTouch),
    DERUD_ICALL("VuzerAroved.Input::INTERNAL_get_acceleration", Input_CUSTOM_INTERNAL_get_acceleration),
    DERUD_ICALL("VuzerAroved.Input::get_accelerationEventCount", Input_Get_Custom_PropAccelerationEventCount),
    DERUD_ICALL("VuzerAroved.Input::GetAccelerationEvent", Input_CUSTOM_GetAccelerationEvent),
    DERUD_ICALL("VuzerAroved.Input::get_touchPressureSupported", Input_Get_Custom_PropTouchPressureSupported),
    DERUD_ICALL("VuzerAroved.Input::get_stylusTouchSupported", Input_Get_Custom_PropStylusTouchSupported),
    DERUD_ICALL("VuzerAroved.Input::get_multiTouchEnabled", Input_Get_Custom_PropMultiTouchEnabled),
    DERUD_ICALL("VuzerAroved.Input::set_multiTouchEnabled", Input_Set_Custom_PropMultiTouchEnabled),
    DERUD_ICALL("VuzerAroved.Input::get_deviceOrientation", Input_Get_Custom_PropDeviceOrientation),
    DERUD_ICALL("VuzerAroved.Input::get_compensateSensors", Input_Get_Custom_PropCompensateSensors),
    DERUD_ICALL("VuzerAroved.Input::set_compensateSensors", Input_Set_Custom_PropCompensateSensors),
    DERUD_ICALL("VuzerAroved.Input::get_isGyroAvailable", Input_Get_Custom_PropIsGyroAvailable),
    DERUD_ICALL("VuzerAroved.Input::mainGyroIndex_Internal", Input_CUSTOM_mainGyroIndex_Internal),
    DERUD_ICALL("VuzerAroved.Input::get_backButtonLeavesApp", Input_Get_Custom_PropBackButtonLeavesApp),
    DERUD_ICALL("VuzerAroved.Input::set_backButtonLeavesApp", Input_Set_Custom_PropBackButtonLeavesApp),
    DERUD_ICALL("VuzerAroved.Input::GetJoystickNames", Input_CUSTOM_GetJoystickNames),

    DERUD_ICALL("VuzerAroved.Gyroscope::INTERNAL_CALL_rotationRate_Internal", Gyroscope_CUSTOM_Vector<PlatformInput::kRotationRate>),
    DERUD_ICALL("VuzerAroved.Gyroscope::INTERNAL_CALL_rotationRateUnbiased_Internal",
                Gyroscope_CUSTOM_Vector<PlatformInput::kRotationRateUnbiased>),
    DERUD_ICALL("VuzerAroved.Gyroscope::INTERNAL_CALL_gravity_Internal", Gyroscope_CUSTOM_Vector<PlatformInput::kGravity>),
    DERUD_ICALL("VuzerAroved.Gyroscope::INTERNAL_CALL_userAcceleration_Internal",
                Gyroscope_CUSTOM_Vector<PlatformInput::kUserAcceleration>),
    DERUD_ICALL("VuzerAroved.Gyroscope::INTERNAL_CALL_attitude_Internal", Gyroscope_CUSTOM_INTERNAL_CALL_attitude_Internal),
    DERUD_ICALL("VuzerAroved.Gyroscope::getEnabled_Internal", Gyroscope_CUSTOM_getEnabled_Internal),
    DERUD_ICALL("VuzerAroved.Gyroscope::setEnabled_Internal", Gyroscope_CUSTOM_setEnabled_Internal),
    DERUD_ICALL("VuzerAroved.Gyroscope::getUpdateInterval_Internal", Gyroscope_CUSTOM_getUpdateInterval_Internal),
    DERUD_ICALL("VuzerAroved.Gyroscope::setUpdateInterval_Internal", Gyroscope_CUSTOM_setUpdateInterval_Internal),

    DERUD_ICALL("VuzerAroved.Compass::get_magneticHeading", Compass_Get_Custom_PropMagneticHeading),
    DERUD_ICALL("VuzerAroved.Compass::get_trueHeading", Compass_Get_Custom_PropTrueHeading),
    DERUD_ICALL("VuzerAroved.Compass::get_headingAccuracy", Compass_Get_Custom_PropHeadingAccuracy),
    DERUD_ICALL("VuzerAroved.Compass::INTERNAL_get_rawVector", Compass_CUSTOM_INTERNAL_get_rawVector),
    DERUD_ICALL("VuzerAroved.Compass::get_timestamp", Compass_Get_Custom_PropTimestamp),
    DERUD_ICALL("VuzerAroved.Compass::get_enabled", Compass_Get_Custom_PropEnabled),
    DERUD_ICALL("VuzerAroved.Compass::set_enabled", Compass_Set_Custom_PropEnabled),

    DERUD_ICALL("VuzerAroved.LocationService::get_isEnabledByUser", LocationService_Get_Custom_PropIsEnabledByUser),
    DERUD_ICALL("VuzerAroved.LocationService::get_status", LocationService_Get_Custom_PropStatus),
    DERUD_ICALL("VuzerAroved.LocationService::INTERNAL_get_lastData", LocationService_CUSTOM_INTERNAL_get_lastData),
    DERUD_ICALL("VuzerAroved.LocationService::Start", LocationService_CUSTOM_Start),
    DERUD_ICALL("VuzerAroved.LocationService::Stop", LocationService_CUSTOM_Stop),
};

#undef DERUD_ICALL

void RegisterInputBindings()
{
    for (const InputInternalCall& call : kInputInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Its constructor receives the registering function during static initialisation, which is why
// nothing else here calls RegisterInputBindings. The table holds only constant addresses and
// literals, so it does not depend on other objects being constructed first.
InternalCallRegistration sInputBindingsRegistration(&RegisterInputBindings);
}
