// Native bodies of the script classes VR.VRSettings, VR.VRDevice and VR.InputTracking over the
// registered VR device. Without a device (before graphics start) the getters give the null
// device's answers and the setters do nothing. Main thread.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRModule.h"

// Forwards script calls to the registered VR device and turns a missing device into a plain answer
// or a no-op. Each getter looks the device up again and keeps no pointer between calls, so a
// device registered or replaced later is seen by the next call. On/off values arrive from script
// as a byte and become bool by a test against zero. RegisterVRBindings ties the bodies to their
// script names, and a static object at the end of the file hands that function over for
// registration.
bool VRSettings_Get_Custom_PropEnabled()
{
    const IVRDevice* device = GetIVRDevice();
    return device != nullptr && device->GetEnabled();
}

void VRSettings_Set_Custom_PropEnabled(unsigned char value)
{
    if (VRDevice* device = GetVRDevice())
        device->SetEnabled(value != 0);
}

// Without a device the answer is true, the opposite of get_enabled: the null test is joined with
// ||, which also keeps the null pointer from being used.
bool VRSettings_Get_Custom_PropShowDeviceView()
{
    const VRDevice* device = GetVRDevice();
    return device == nullptr || device->GetShowDeviceView();
}

void VRSettings_Set_Custom_PropShowDeviceView(unsigned char value)
{
    if (VRDevice* device = GetVRDevice())
        device->SetShowDeviceView(value != 0);
}

// The neutral scale 1.0 stands in for a missing device, so a size multiplied by it stays
// unchanged.
float VRSettings_Get_Custom_PropRenderScale()
{
    const VRDevice* device = GetVRDevice();
    return device != nullptr ? device->GetRenderScale() : 1.0f;
}

void VRSettings_Set_Custom_PropRenderScale(float value)
{
    if (VRDevice* device = GetVRDevice())
        device->SetRenderScale(value);
}

int VRSettings_Get_Custom_PropLoadedDevice()
{
    const IVRDevice* device = GetIVRDevice();
    return device != nullptr ? device->GetDeviceType() : 0;
}

// Unlike the other setters this looks up no device first: the request goes to a static function
// and is made even when no device is registered.
void VRSettings_Set_Custom_PropLoadedDevice(int value)
{
    VRDevice::RequestVRDevice(value, false);
}

bool VRDevice_Get_Custom_PropIsPresent()
{
    const IVRDevice* device = GetIVRDevice();
    return device != nullptr && device->GetDevicePresent();
}

// Without a device the name is looked up for type 0, the same type get_loadedDevice reports in
// that case, so the two answers agree.
ScriptingString* VRDevice_Get_Custom_PropFamily()
{
    const IVRDevice* device = GetIVRDevice();
    return scripting_string_new(device != nullptr ? device->GetDeviceName() : VRDevice::GetDeviceName(0));
}

ScriptingString* VRDevice_Get_Custom_PropModel()
{
    const IVRDevice* device = GetIVRDevice();
    return scripting_string_new(device != nullptr ? device->GetDeviceModel() : "");
}

void* VRDevice_CUSTOM_GetNativePtr()
{
    const IVRDevice* device = GetIVRDevice();
    return device != nullptr ? device->GetNativePtr() : nullptr;
}

// The result is written with or without a device, so the caller's vector never keeps an old value;
// a missing device gives the origin.
void InputTracking_CUSTOM_INTERNAL_CALL_GetLocalPosition(int node, Vector3f* value)
{
    const IVRDevice* device = GetIVRDevice();
    *value = device != nullptr ? device->GetLocalPosition((VRNode)node) : Vector3f(0, 0, 0);
}

// A missing device gives the identity, which leaves vectors unchanged when applied; four zeros
// would be no rotation at all.
void InputTracking_CUSTOM_INTERNAL_CALL_GetLocalRotation(int node, Quaternionf* value)
{
    const IVRDevice* device = GetIVRDevice();
    *value = device != nullptr ? device->GetLocalRotation((VRNode)node) : Quaternionf::identity;
}

void InputTracking_CUSTOM_Recenter()
{
    if (IVRDevice* device = GetIVRDevice())
        device->Recenter();
}

namespace
{
void RegisterVRBindings()
{
    // The string is the link to script: the class's full name before the two colons, the member
    // after them. It has to change together with the script declaration.
    scripting_add_internal_call("VuzerAroved.VR.VRSettings::get_enabled", (const void*)&VRSettings_Get_Custom_PropEnabled);
    scripting_add_internal_call("VuzerAroved.VR.VRSettings::set_enabled", (const void*)&VRSettings_Set_Custom_PropEnabled);
    scripting_add_internal_call("VuzerAroved.VR.VRSettings::get_showDeviceView", (const void*)&VRSettings_Get_Custom_PropShowDeviceView);
    scripting_add_internal_call("VuzerAroved.VR.VRSettings::set_showDeviceView", (const void*)&VRSettings_Set_Custom_PropShowDeviceView);
    scripting_add_internal_call("VuzerAroved.VR.VRSettings::get_renderScale", (const void*)&VRSettings_Get_Custom_PropRenderScale);
    scripting_add_internal_call("VuzerAroved.VR.VRSettings::set_renderScale", (const void*)&VRSettings_Set_Custom_PropRenderScale);
    scripting_add_internal_call("VuzerAroved.VR.VRSettings::get_loadedDevice", (const void*)&VRSettings_Get_Custom_PropLoadedDevice);
    scripting_add_internal_call("VuzerAroved.VR.VRSettings::set_loadedDevice", (const void*)&VRSettings_Set_Custom_PropLoadedDevice);
    scripting_add_internal_call("VuzerAroved.VR.VRDevice::get_isPresent", (const void*)&VRDevice_Get_Custom_PropIsPresent);
    scripting_add_internal_call("VuzerAroved.VR.VRDevice::get_family", (const void*)&VRDevice_Get_Custom_PropFamily);
    scripting_add_internal_call("VuzerAroved.VR.VRDevice::get_model", (const void*)&VRDevice_Get_Custom_PropModel);
    scripting_add_internal_call("VuzerAroved.VR.VRDevice::GetNativePtr", (const void*)&VRDevice_CUSTOM_GetNativePtr);
    scripting_add_internal_call("VuzerAroved.VR.InputTracking::INTERNAL_CALL_GetLocalPosition", (const void*)&InputTracking_CUSTOM_INTERNAL_CALL_GetLocalPosition);
    scripting_add_internal_call("VuzerAroved.VR.InputTracking::INTERNAL_CALL_GetLocalRotation", (const void*)&InputTracking_CUSTOM_INTERNAL_CALL_GetLocalRotation);
    scripting_add_internal_call("VuzerAroved.VR.InputTracking::Recenter", (const void*)&InputTracking_CUSTOM_Recenter);
}

// Constructed during static initialisation, so the bindings get registered without other code
// naming this file.
InternalCallRegistration sVRBindingsRegistration(&RegisterVRBindings);
}
