// Native bodies of the script class WebCamTexture over the engine's live camera texture. Main
// thread. Pixel arrays run row by row, bottom row first, as the frame is copied.
#include "bindings/WebCamTextureBindings.h"

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingSerializationBackend.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Video/WebCamTexture.h"

namespace
{
// Lets script create, control and read a camera texture through a table of native functions.
// Creation picks or produces the engine texture, ties it to the script wrapper and applies the
// requested settings; later calls resolve the wrapper through GetReference and return a neutral
// value when that gives null. The pixel readers copy the current frame into a colour or a script
// array, and report a camera that is not running, a block that is too large or an array of the
// wrong length by logging, not by raising. A static object at the end hands the table's
// registration function over.
typedef ReadOnlyScriptingObjectOfType<WebCamTexture> ScriptWebCamTexture;

// The order matters: the texture is reset and connected to its wrapper before it is awakened, and
// the requested rate and size are in place before the device is chosen last.
void WebCamTexture_CUSTOM_Internal_CreateWebCamTexture(ScriptingObject* wrapper, ICallString device, int requestedWidth,
                                                       int requestedHeight, int maxFramerate)
{
    const std::string name = device.AsUTF8();
    // A registered device gets its texture from its own factory. An unregistered name, or a
    // factory that returns null, falls through to the engine's own class below.
    WebCamTexture* texture = IsWebCamDeviceRegistered(name) ? CreateWebCamTexture(name) : nullptr;
    if (!texture)
    {
        texture = static_cast<WebCamTexture*>(WebCamTexture::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
        // An object made by PRODUCE gets its instance ID here as a separate step; a texture from
        // CreateWebCamTexture skips this branch.
        Object::AllocateAndAssignInstanceID(texture);
    }
    texture->Reset();
    Scripting::ConnectScriptingWrapperToObject(wrapper, texture);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    texture->SetRequestedFPS(float(maxFramerate));
    texture->SetRequestedWidth(requestedWidth);
    texture->SetRequestedHeight(requestedHeight);
    // An empty name means no choice was made: the texture's present device is set again, so
    // SetDevice runs in either case.
    texture->SetDevice(name.empty() ? texture->GetDevice() : name);
}

// The member function is a template argument, not a run-time one, so Play, Pause and Stop each
// become a plain function with its own address, which the table can store.
template<void (WebCamTexture::*Action)()>
void CallAction(ScriptWebCamTexture self)
{
    if (WebCamTexture* texture = self.GetReference())
        (texture->*Action)();
}

bool WebCamTexture_Get_Custom_PropIsPlaying(ScriptWebCamTexture self)
{
    WebCamTexture* texture = self.GetReference();
    return texture != nullptr && texture->IsPlaying();
}

// A dead wrapper gives a null string next to the pending exception, while a live texture gives a
// new script string on each call.
ScriptingString* WebCamTexture_Get_Custom_PropDeviceName(ScriptWebCamTexture self)
{
    WebCamTexture* texture = self.GetReference();
    return texture != nullptr ? scripting_string_new(texture->GetDevice().c_str()) : nullptr;
}

void WebCamTexture_Set_Custom_PropDeviceName(ScriptWebCamTexture self, ICallString name)
{
    if (WebCamTexture* texture = self.GetReference())
        texture->SetDevice(name.AsUTF8());
}

float WebCamTexture_Get_Custom_PropRequestedFPS(ScriptWebCamTexture self)
{
    WebCamTexture* texture = self.GetReference();
    return texture != nullptr ? texture->GetRequestedFPS() : 0.0f;
}

void WebCamTexture_Set_Custom_PropRequestedFPS(ScriptWebCamTexture self, float fps)
{
    if (WebCamTexture* texture = self.GetReference())
        texture->SetRequestedFPS(fps);
}

int WebCamTexture_Get_Custom_PropRequestedWidth(ScriptWebCamTexture self)
{
    WebCamTexture* texture = self.GetReference();
    return texture != nullptr ? texture->GetRequestedWidth() : 0;
}

void WebCamTexture_Set_Custom_PropRequestedWidth(ScriptWebCamTexture self, int width)
{
    if (WebCamTexture* texture = self.GetReference())
        texture->SetRequestedWidth(width);
}

int WebCamTexture_Get_Custom_PropRequestedHeight(ScriptWebCamTexture self)
{
    WebCamTexture* texture = self.GetReference();
    return texture != nullptr ? texture->GetRequestedHeight() : 0;
}

void WebCamTexture_Set_Custom_PropRequestedHeight(ScriptWebCamTexture self, int height)
{
    if (WebCamTexture* texture = self.GetReference())
        texture->SetRequestedHeight(height);
}

// A camera texture always reports itself readable. The reference is resolved only so that a null
// or destroyed wrapper still raises; its result is not used.
bool WebCamTexture_Get_Custom_PropIsReadable(ScriptWebCamTexture self)
{
    self.GetReference();
    return true;
}

// Changes nothing on the texture: the call resolves the wrapper, for the exception alone, and
// get_isReadable stays true afterwards.
void WebCamTexture_CUSTOM_MarkNonReadable(ScriptWebCamTexture self) { self.GetReference(); }

// Joins the engine's own devices with the registered ones. With engine devices A and B and
// registered B and C, the script array holds A, B, C in that order. No devices at all gives an
// empty array, not null.
ScriptingArray* WebCamTexture_Get_Custom_PropDevices()
{
    std::vector<WebCamDeviceEntry> devices;
    WebCamTexture::GetDeviceNames(devices);
    std::vector<WebCamDeviceEntry> registered;
    GetRegisteredWebCamDevices(registered);
    for (const WebCamDeviceEntry& entry : registered)
    {
        // The search covers the growing list, so a name registered twice is also added once. When
        // names clash, the engine's entry and its flags win.
        bool listed = false;
        for (const WebCamDeviceEntry& device : devices)
            listed = listed || device == entry.name;
        if (!listed)
            devices.push_back(entry);
    }
    ScriptingClass* klass = scripting_class_from_fullname("VuzerAroved", "VuzerAroved", "WebCamDevice");
    // The element size must match the script struct's layout, since the array holds the structs
    // themselves and not references to them.
    ScriptingArray* array = scripting_array_new(klass, sizeof(MonoWebCamDevice), devices.size());
    for (size_t i = 0; i < devices.size(); ++i)
    {
        // The array may move while strings are made: its element is found again for each one.
        ScriptingString* name = scripting_string_new(devices[i].name.c_str());
        MonoWebCamDevice* element = static_cast<MonoWebCamDevice*>(scripting_array_element_ptr(array, i, sizeof(MonoWebCamDevice)));
        // The name is a reference stored inside a heap array, so the collector has to be told of
        // it; a plain assignment could leave the string unseen. The flags are a plain integer and
        // need no barrier.
        scripting_gc_wbarrier_set_ref(&element->m_Name, reinterpret_cast<ScriptingObject*>(name));
        element->m_Flags = devices[i].flags;
    }
    return array;
}

// A dead wrapper leaves the colour untouched; after that check it is cleared first, so each later
// early return yields transparent black.
void WebCamTexture_CUSTOM_INTERNAL_CALL_GetPixel(ScriptWebCamTexture self, int x, int y, ColorRGBAf* color)
{
    WebCamTexture* texture = self.GetReference();
    if (texture == nullptr)
        return;
    *color = ColorRGBAf(0, 0, 0, 0);
    if (!texture->IsRunning())
    {
        ErrorStringObject("Cannot get pixels when webcam is not running", texture->GetInstanceID());
        return;
    }
    // A running camera may have no frame buffer yet; that case keeps the cleared colour and logs
    // nothing.
    const uint8_t* buffer = texture->GetImageBuffer();
    if (buffer == nullptr)
        return;
    *color = GetImagePixel<ColorRGBAf>(buffer, texture->GetDataWidth(), texture->GetDataHeight(), texture->GetBufferTextureFormat(),
                                        static_cast<TextureWrapMode>(texture->GetWrapMode()), x, y);
}

ScriptingArray* WebCamTexture_CUSTOM_GetPixels(ScriptWebCamTexture self, int x, int y, int blockWidth, int blockHeight)
{
    WebCamTexture* texture = self.GetReference();
    if (texture == nullptr)
        return nullptr;
    // Negative sizes make an empty array rather than a huge one. A block past the frame is
    // refused (and logged) by the block read, and the array stays zero.
    const uint64_t count = blockWidth > 0 && blockHeight > 0 ? uint64_t(blockWidth) * uint64_t(blockHeight) : 0;
    // Computed in 64 bits so that the product cannot wrap, then limited so that the array's bytes
    // fit a signed 32-bit size. With 16-byte colours the limit is 134217727 elements: 16384 x 8192
    // is 134217728, one too many.
    if (count > uint64_t(INT32_MAX) / sizeof(ColorRGBAf))
    {
        ErrorStringObject("GetPixels failed: the block is too large", texture->GetInstanceID());
        return scripting_array_new(GetCoreScriptingClasses().color, sizeof(ColorRGBAf), 0);
    }
    // Made before the running check, so a stopped camera still gives script an array of the
    // requested length, filled with zeros.
    ScriptingArray* array = scripting_array_new(GetCoreScriptingClasses().color, sizeof(ColorRGBAf), uintptr_t(count));
    if (!texture->IsRunning())
    {
        ErrorStringObject("Cannot get pixels when webcam is not running", texture->GetInstanceID());
        return array;
    }
    const uint8_t* buffer = texture->GetImageBuffer();
    const int width = texture->GetDataWidth(), height = texture->GetDataHeight();
    // An empty array has no element 0 whose address could be taken, hence the count test beside
    // the buffer test.
    if (buffer != nullptr && count > 0)
        GetImagePixelBlock<ColorRGBAf>(buffer, width, height, texture->GetBufferTextureFormat(), x, y, blockWidth, blockHeight,
                                       static_cast<ColorRGBAf*>(scripting_array_element_ptr(array, 0, sizeof(ColorRGBAf))));
    return array;
}

// Fills the caller's array when one is given, which lets script reuse it every frame, and
// otherwise makes a new one. The same array is returned in both cases.
ScriptingArray* WebCamTexture_CUSTOM_GetPixels32(ScriptWebCamTexture self, ScriptingArray* colors)
{
    WebCamTexture* texture = self.GetReference();
    if (texture == nullptr)
        return nullptr;
    const int width = texture->GetDataWidth(), height = texture->GetDataHeight();
    const uint64_t count = uint64_t(width) * uint64_t(height);
    // The length must match exactly; a larger array is refused too. A 640 x 480 frame needs 307200
    // elements. The refusal is logged and null is returned.
    if (colors != nullptr && scripting_array_length(colors) != count)
    {
        ErrorStringObject(Format("Input color array length needs to match width * height, but %d != %d * %d",
                                 int(scripting_array_length(colors)), width, height),
                          texture->GetInstanceID());
        return nullptr;
    }
    if (colors == nullptr)
        colors = scripting_array_new(GetCoreScriptingClasses().color32, sizeof(ColorRGBA32), uintptr_t(count));
    // The size is passed in bytes, four for each RGBA32 pixel: 307200 pixels make 1228800 bytes.
    // For an empty frame the texture is still called, but with no address, as element 0 does not
    // exist.
    if (count > 0)
        texture->GetPixels(kTexFormatRGBA32, scripting_array_element_ptr(colors, 0, sizeof(ColorRGBA32)), size_t(count) * 4);
    else
        texture->GetPixels(kTexFormatRGBA32, nullptr, 0);
    return colors;
}

int WebCamTexture_Get_Custom_PropVideoRotationAngle(ScriptWebCamTexture self)
{
    WebCamTexture* texture = self.GetReference();
    return texture != nullptr ? texture->GetVideoRotationAngle() : 0;
}

bool WebCamTexture_Get_Custom_PropVideoVerticallyMirrored(ScriptWebCamTexture self)
{
    WebCamTexture* texture = self.GetReference();
    return texture != nullptr && texture->IsVideoVerticallyMirrored();
}

bool WebCamTexture_Get_Custom_PropDidUpdateThisFrame(ScriptWebCamTexture self)
{
    WebCamTexture* texture = self.GetReference();
    return texture != nullptr && texture->DidUpdateThisFrame();
}

struct WebCamInternalCall
{
    const char* name;
    const void* function;
};

// The adjacent string literals join into one full name at compile time. The macro splits its
// arguments at commas, so a function given here may not contain a comma outside parentheses;
// CallAction with its single template argument fits.
#define DERUD_WEBCAM_ICALL(name, function) {"VuzerAroved.WebCamTexture::" name, reinterpret_cast<const void*>(&function)}

const WebCamInternalCall kWebCamInternalCalls[] = {
    DERUD_WEBCAM_ICALL("Internal_CreateWebCamTexture", WebCamTexture_CUSTOM_Internal_CreateWebCamTexture),
    DERUD_WEBCAM_ICALL("INTERNAL_CALL_Play", CallAction<&WebCamTexture::Play>),
    DERUD_WEBCAM_ICALL("INTERNAL_CALL_Pause", CallAction<&WebCamTexture::Pause>),
    DERUD_WEBCAM_ICALL("INTERNAL_CALL_Stop", CallAction<&WebCamTexture::Stop>),
    DERUD_WEBCAM_ICALL("get_isPlaying", WebCamTexture_Get_Custom_PropIsPlaying),
    DERUD_WEBCAM_ICALL("get_deviceName", WebCamTexture_Get_Custom_PropDeviceName),
    DERUD_WEBCAM_ICALL("set_deviceName", WebCamTexture_Set_Custom_PropDeviceName),
    DERUD_WEBCAM_ICALL("get_requestedFPS", WebCamTexture_Get_Custom_PropRequestedFPS),
    DERUD_WEBCAM_ICALL("set_requestedFPS", WebCamTexture_Set_Custom_PropRequestedFPS),
    DERUD_WEBCAM_ICALL("get_requestedWidth", WebCamTexture_Get_Custom_PropRequestedWidth),
    DERUD_WEBCAM_ICALL("set_requestedWidth", WebCamTexture_Set_Custom_PropRequestedWidth),
    DERUD_WEBCAM_ICALL("get_requestedHeight", WebCamTexture_Get_Custom_PropRequestedHeight),
    DERUD_WEBCAM_ICALL("set_requestedHeight", WebCamTexture_Set_Custom_PropRequestedHeight),
    DERUD_WEBCAM_ICALL("get_isReadable", WebCamTexture_Get_Custom_PropIsReadable),
    DERUD_WEBCAM_ICALL("MarkNonReadable", WebCamTexture_CUSTOM_MarkNonReadable),
    DERUD_WEBCAM_ICALL("get_devices", WebCamTexture_Get_Custom_PropDevices),
    DERUD_WEBCAM_ICALL("INTERNAL_CALL_GetPixel", WebCamTexture_CUSTOM_INTERNAL_CALL_GetPixel),
    DERUD_WEBCAM_ICALL("GetPixels", WebCamTexture_CUSTOM_GetPixels),
    DERUD_WEBCAM_ICALL("GetPixels32", WebCamTexture_CUSTOM_GetPixels32),
    DERUD_WEBCAM_ICALL("get_videoRotationAngle", WebCamTexture_Get_Custom_PropVideoRotationAngle),
    DERUD_WEBCAM_ICALL("get_videoVerticallyMirrored", WebCamTexture_Get_Custom_PropVideoVerticallyMirrored),
    DERUD_WEBCAM_ICALL("get_didUpdateThisFrame", WebCamTexture_Get_Custom_PropDidUpdateThisFrame),
};

#undef DERUD_WEBCAM_ICALL

void RegisterWebCamTextureBindings()
{
    for (const WebCamInternalCall& call : kWebCamInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Stays below the table: objects in one source file are initialised in order of definition, so the
// table is ready when this one is constructed.
InternalCallRegistration sWebCamTextureBindingsRegistration(&RegisterWebCamTextureBindings);
}
