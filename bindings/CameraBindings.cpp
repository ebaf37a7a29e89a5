/*
 * Connects the script camera class to the native camera through a table of names and function
 * addresses, handed to the scripting runtime one row at a time. Plain properties are served by
 * templates that take a camera member function as a template argument, so each row instantiates a
 * free function of its own; bodies with extra logic are written out by hand. A body that works on
 * one camera first resolves the wrapper, and does nothing or returns a zero or null value when
 * there is no camera. Camera lists and the current camera come from the render manager, ray casts
 * from the physics interfaces, and each of these pointers is tested before use.
 */
#include "bindings/CameraBindings.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Scripting/ICallString.h"
#include "bindings/TextureBindings.h"

namespace
{
// GetLayerCullDistances creates its array at this length and SetLayerCullDistances refuses any
// other, because the native setter receives only a pointer and cannot check the length itself.
constexpr int kCameraLayerCount = 32;
// The ray-cast layer no pointer event ever reaches ("Ignore Raycast").
constexpr uint32_t kIgnoreRaycastLayerBit = 1u << 2;
// A layer index, unlike the constant above, which is already a shifted bit; the matching mask bit
// would be 1u << 31.
constexpr int kPreviewCullingLayer = 31;

// Given to the raise call as the argument of "%s" and not as the format, so a percent sign in the
// wording would be printed as it stands.
const char* const kCamerasArrayTooSmall =
    "Passed in array to fill with cameras is to small to hold the number of cameras. Use Camera.allCamerasCount to get the needed size.";
const char* const kLayerCullDistancesLength = " Array needs to contain exactly 32 floats for layerCullDistances.";

// ---- plain properties: one getter and one setter shape each, null-checked alike -------------

template<class T, T (Camera::*Get)() const>
T GetProperty(ScriptingCameraPtr self)
{
    // The member is fixed at compile time, so the function needs no argument but the camera, which
    // is the shape of a script getter. Without a camera the result is T(), 0.0f for the float
    // properties.
    Camera* camera = self.GetReference();
    return camera != nullptr ? (camera->*Get)() : T();
}

// The value is forwarded unchanged; any limit on its range is up to the Camera setter.
template<class T, void (Camera::*Set)(T)>
void SetProperty(ScriptingCameraPtr self, T value)
{
    if (Camera* camera = self.GetReference())
        (camera->*Set)(value);
}

// Integers and masks the camera keeps as other integral types.
template<class Stored, Stored (Camera::*Get)() const>
int GetInt(ScriptingCameraPtr self)
{
    // The cast keeps the bit pattern of a mask: a culling mask of 0xFFFFFFFF reaches the script as
    // -1. Stored must be the member's exact return type, since a member pointer used as a template
    // argument is not converted.
    Camera* camera = self.GetReference();
    return camera != nullptr ? int((camera->*Get)()) : 0;
}

// The reverse of GetInt: -1 from the script becomes 0xFFFFFFFF when Stored is uint32_t. Enum-like
// values such as the rendering path pass through without a range check here.
template<class Stored, void (Camera::*Set)(Stored)>
void SetInt(ScriptingCameraPtr self, int value)
{
    if (Camera* camera = self.GetReference())
        (camera->*Set)(Stored(value));
}

// Bools cross as one byte, stored as 0 or 1.
template<bool (Camera::*Get)() const>
bool GetFlag(ScriptingCameraPtr self)
{
    // The && stops before the member call when there is no camera, so the null pointer is not
    // dereferenced and the script reads false.
    Camera* camera = self.GetReference();
    return camera != nullptr && (camera->*Get)();
}

// The parameter is a byte and not a bool, because a bool holding anything but 0 or 1 is undefined
// in C++; comparing with zero turns a byte of 2 into a proper true.
template<void (Camera::*Set)(bool)>
void SetFlag(ScriptingCameraPtr self, unsigned char value)
{
    if (Camera* camera = self.GetReference())
        (camera->*Set)(value != 0);
}

// Value-type properties by reference.
template<class T, const T& (Camera::*Get)() const>
void GetValue(ScriptingCameraPtr self, T& out)
{
    // Assigns a copy, so the script holds no reference into the camera. Without a camera, out
    // keeps whatever the caller had put there.
    if (Camera* camera = self.GetReference())
        out = (camera->*Get)();
}

// For members that take their value by const reference; those that take it by value go through
// SetProperty, as the two member pointer types do not convert into each other.
template<class T, void (Camera::*Set)(const T&)>
void SetValue(ScriptingCameraPtr self, const T& value)
{
    if (Camera* camera = self.GetReference())
        (camera->*Set)(value);
}

// The converted point comes back by value and is assigned last, so point and out may refer to the
// same storage.
template<Vector3f (Camera::*Convert)(const Vector3f&) const>
void ConvertPoint(ScriptingCameraPtr self, const Vector3f& point, Vector3f& out)
{
    if (Camera* camera = self.GetReference())
        out = (camera->*Convert)(point);
}

// A direct call, so the member need not match the exact signature that ConvertPoint demands of its
// template argument.
void WorldToScreenPoint(ScriptingCameraPtr self, const Vector3f& point, Vector3f& out)
{
    if (Camera* camera = self.GetReference())
        out = camera->WorldToScreenPoint(point);
}

// Only x and y count; z is dropped, so (100, 50, 7) casts through (100, 50). The camera writes
// origin and direction straight into the ray, and nothing here normalises the direction.
template<void (Camera::*Cast)(const Vector2f&, Vector3f&, Vector3f&) const>
void PointToRay(ScriptingCameraPtr self, const Vector3f& point, Ray& out)
{
    if (Camera* camera = self.GetReference())
        (camera->*Cast)(Vector2f(point.x, point.y), out.m_Origin, out.m_Direction);
}

// Serves the parameterless reset calls in the table, which have neither argument nor result.
template<void (Camera::*Call)()>
void CallOnCamera(ScriptingCameraPtr self)
{
    if (Camera* camera = self.GetReference())
        (camera->*Call)();
}

// ---- the few bodies with logic of their own -------------------------------------------------

bool GetHDR(ScriptingCameraPtr self)
{
    // Reads the calculated state and not the flag that set_hdr stores, so the value read need not
    // equal the value last set.
    Camera* camera = self.GetReference();
    return camera != nullptr && camera->CalculateUsingHDR();
}

// Reads through GetCameraRect, while the table sets the same property through
// SetScreenViewportRect; a change to one side needs a look at the other.
void GetPixelRect(ScriptingCameraPtr self, Rectf& out)
{
    if (Camera* camera = self.GetReference())
        out = camera->GetCameraRect();
}

// Taken from the integer viewport rectangle and not from GetPixelRect, so with a fractional
// viewport the two can differ.
int GetPixelWidth(ScriptingCameraPtr self)
{
    Camera* camera = self.GetReference();
    return camera != nullptr ? camera->GetScreenViewportRectInt().width : 0;
}

// Uses the same integer rectangle as GetPixelWidth, which keeps width and height consistent with
// each other.
int GetPixelHeight(ScriptingCameraPtr self)
{
    Camera* camera = self.GetReference();
    return camera != nullptr ? camera->GetScreenViewportRectInt().height : 0;
}

void GetCameraToWorld(ScriptingCameraPtr self, Matrix4x4f& out)
{
    if (Camera* camera = self.GetReference())
        out = camera->GetCameraToWorldMatrix();
}

void SetStereoViewMatrices(ScriptingCameraPtr self, const Matrix4x4f& left, const Matrix4x4f& right)
{
    if (Camera* camera = self.GetReference())
        camera->SetStereoViewMatrices(left, right);
}

void SetStereoProjectionMatrices(ScriptingCameraPtr self, const Matrix4x4f& left, const Matrix4x4f& right)
{
    if (Camera* camera = self.GetReference())
        camera->SetStereoProjectionMatrices(left, right);
}

// Starts from the camera's current projection, so a custom projection set earlier is included. The
// result only goes to out; a script that wants to render with it must assign it to
// projectionMatrix.
void CalculateObliqueMatrix(ScriptingCameraPtr self, const Vector4f& clipPlane, Matrix4x4f& out)
{
    if (Camera* camera = self.GetReference())
        out = CalculateObliqueProjection(camera->GetProjectionMatrix(), clipPlane);
}

ScriptingArray* GetLayerCullDistances(ScriptingCameraPtr self)
{
    Camera* camera = self.GetReference();
    if (camera == nullptr)
        return nullptr;
    // A new array on each call: a script that edits an element changes nothing on the camera until
    // it assigns the array back.
    ScriptingArray* array = scripting_array_new(GetMonoManager().GetCommonClasses().floatSingle, sizeof(float), kCameraLayerCount);
    // Floats lie contiguously in the array, so the address of element 0 can be indexed like a
    // plain C array.
    float* elements = static_cast<float*>(scripting_array_element_ptr(array, 0, sizeof(float)));
    const float* distances = camera->GetLayerCullDistances();
    for (int i = 0; i < kCameraLayerCount; ++i)
        elements[i] = distances[i];
    return array;
}

void SetLayerCullDistances(ScriptingCameraPtr self, ScriptingArray* array)
{
    Camera* camera = self.GetReference();
    if (camera == nullptr)
        return;
    // The camera is checked first, so a destroyed camera is reported even when the array is null
    // too. The return after each raise keeps the bad array away from the code below.
    if (array == nullptr)
    {
        Scripting::RaiseNullExceptionObject(nullptr);
        return;
    }
    // The length must match exactly: 31 and 33 elements are both refused, and the camera keeps its
    // old distances.
    if (scripting_array_length(array) != (uintptr_t)kCameraLayerCount)
    {
        Scripting::RaiseMonoException("%s", kLayerCullDistancesLength);
        return;
    }
    // The pointer leads into the script's own array; no copy is made here.
    camera->SetLayerCullDistances(static_cast<const float*>(scripting_array_element_ptr(array, 0, sizeof(float))));
}

// The null shader and empty tag mean no shader replacement; RenderWithShader makes the same call
// with both filled in.
void Render(ScriptingCameraPtr self)
{
    if (Camera* camera = self.GetReference())
        camera->StandaloneRender(kRenderFlagStandalone, nullptr, std::string());
}

// Differs from Render only in the added flag, so the two should be changed together.
void RenderDontRestore(ScriptingCameraPtr self)
{
    if (Camera* camera = self.GetReference())
        camera->StandaloneRender(kRenderFlagStandalone | kRenderFlagDontRestoreRenderState, nullptr, std::string());
}

// ---- target texture and buffers, cube renders -----------------------------------------------

ScriptingObject* GetTargetTexture(ScriptingCameraPtr self)
{
    Camera* camera = self.GetReference();
    if (camera == nullptr)
        return nullptr;
    // Null covers two cases for the script: no camera, or a camera without a target texture.
    RenderTexture* texture = camera->GetTargetTexture();
    return texture != nullptr ? Scripting::ScriptingWrapperFor(texture) : nullptr;
}

// The texture is fetched with GetPtr and not GetReference, because null is a valid argument here:
// it passes on to the camera as no target texture.
void SetTargetTexture(ScriptingCameraPtr self, ReadOnlyScriptingObjectOfType<RenderTexture> texture)
{
    if (Camera* camera = self.GetReference())
        camera->SetTargetTexture(texture.GetPtr());
}

// The buffers as the camera takes them: a surface a render texture still owns with that texture,
// the device's back-buffer surface (instance id 0) with none. A stale buffer names no surface.
void ResolveTargetBuffer(const ScriptingRenderBuffer& buffer, RenderSurfaceHandle& surface, RenderTexture*& texture)
{
    surface = RenderSurfaceHandle(RenderBufferSurface(buffer));
    // The texture is looked up again by id on each call instead of trusting a stored pointer. An
    // id whose object is gone, or is not a RenderTexture, yields null through the dynamic_cast.
    texture = buffer.m_RenderTextureInstanceID != 0
                  ? dynamic_cast<RenderTexture*>(Object::IDToPointer(buffer.m_RenderTextureInstanceID))
                  : nullptr;
    // Keeps the pair consistent: a texture is never passed on without a valid surface, while a
    // surface without a texture stays possible and is what the back buffer gives.
    if (!surface.IsValid())
        texture = nullptr;
}

// Precondition: count is at most Camera::kMaxColorBuffers, since it indexes the fixed arrays below
// unchecked. One caller passes 1 and the other tests its count first.
void SetTargetBuffers(Camera& camera, const ScriptingRenderBuffer* colors, int count, const ScriptingRenderBuffer& depth)
{
    RenderSurfaceHandle colorSurfaces[Camera::kMaxColorBuffers];
    // Zeroed so that the slots past count hold null and not stack garbage.
    RenderTexture* colorTextures[Camera::kMaxColorBuffers] = {};
    for (int i = 0; i < count; ++i)
        ResolveTargetBuffer(colors[i], colorSurfaces[i], colorTextures[i]);
    RenderSurfaceHandle depthSurface;
    RenderTexture* depthTexture = nullptr;
    ResolveTargetBuffer(depth, depthSurface, depthTexture);
    camera.SetTargetBuffersScript(count, colorSurfaces, colorTextures, depthSurface, depthTexture);
}

// The single colour buffer is passed by address as an array of one, so it shares the path of the
// multi-target call.
void SetTargetBuffersImpl(ScriptingCameraPtr self, const ScriptingRenderBuffer& color, const ScriptingRenderBuffer& depth)
{
    if (Camera* camera = self.GetReference())
        SetTargetBuffers(*camera, &color, 1, depth);
}

void SetTargetBuffersMRTImpl(ScriptingCameraPtr self, ScriptingArray* colors, const ScriptingRenderBuffer& depth)
{
    Camera* camera = self.GetReference();
    if (camera == nullptr)
        return;
    // An empty array and one with more than kMaxColorBuffers elements are refused before
    // SetTargetBuffers fills its fixed arrays. This is logged as an error and not raised, and the
    // camera keeps its present targets.
    const uintptr_t count = scripting_array_length_safe(colors);
    if (count < 1 || count > (uintptr_t)Camera::kMaxColorBuffers)
    {
        DebugStringToFile("Invalid color buffer count for SetTargetBuffers", 0, "", 0, kLogModeError);
        return;
    }
    // Elements at the runtime's own stride: 16 bytes here, the surface pointer-sized.
    const auto* elements = static_cast<const ScriptingRenderBuffer*>(
        scripting_array_element_ptr(colors, 0, (int)sizeof(ScriptingRenderBuffer)));
    // The narrowing to int loses nothing, because the count was limited just above.
    SetTargetBuffers(*camera, elements, (int)count, depth);
}

bool Internal_RenderToCubemapRT(ScriptingCameraPtr self, ReadOnlyScriptingObjectOfType<RenderTexture> texture, int faceMask)
{
    Camera* camera = self.GetReference();
    if (camera == nullptr)
        return false;
    // The camera is resolved before the texture because the error message is tied to the camera's
    // instance id. A null texture is only logged, and the false result tells the script that
    // nothing was rendered.
    RenderTexture* target = texture.GetPtr();
    if (target == nullptr)
    {
        ErrorStringObject("Cubemap must not be null", camera->GetInstanceID());
        return false;
    }
    return camera->StandaloneRenderToCubemap(target, faceMask, nullptr, nullptr);
}

bool Internal_RenderToCubemapTexture(ScriptingCameraPtr self, ReadOnlyScriptingObjectOfType<Cubemap> texture, int faceMask)
{
    Camera* camera = self.GetReference();
    if (camera == nullptr)
        return false;
    // Same steps as the render texture version; the static type of target selects the matching
    // StandaloneRenderToCubemap overload. The face mask is passed on as given.
    Cubemap* target = texture.GetPtr();
    if (target == nullptr)
    {
        ErrorStringObject("Cubemap must not be null", camera->GetInstanceID());
        return false;
    }
    return camera->StandaloneRenderToCubemap(target, faceMask, nullptr, nullptr);
}

// The shader applies to this one render and is not set on the camera. A null shader is let
// through, and with an empty tag the call is then the same as Render.
void RenderWithShader(ScriptingCameraPtr self, ReadOnlyScriptingObjectOfType<Shader> shader, ICallString tag)
{
    if (Camera* camera = self.GetReference())
        camera->StandaloneRender(kRenderFlagStandalone, shader.GetPtr(), tag.AsUTF8());
}

// Unlike RenderWithShader this renders nothing: it hands shader and tag to the camera, and
// ResetReplacementShader takes them back.
void SetReplacementShader(ScriptingCameraPtr self, ReadOnlyScriptingObjectOfType<Shader> shader, ICallString tag)
{
    if (Camera* camera = self.GetReference())
        camera->SetReplacementShader(shader.GetPtr(), tag.AsUTF8());
}

// Clearing is the same setter called with a null shader and an empty tag.
void ResetReplacementShader(ScriptingCameraPtr self)
{
    if (Camera* camera = self.GetReference())
        camera->SetReplacementShader(nullptr, std::string());
}

void SetupCurrent(ScriptingCameraPtr cameraObject)
{
    // GetPtr and not GetReference: a null camera is a meaningful request here, to have no current
    // camera, and must not raise.
    if (Camera* camera = cameraObject.GetPtr())
    {
        camera->StandaloneSetup(*g_SharedPassContext);
        return;
    }
    // Without a camera both the current camera and the active render texture are cleared. The two
    // tests are independent, so a missing render manager does not stop the texture from being
    // reset, and the device is asked for before it is touched.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(nullptr);
    if (IsGfxDevice())
        RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
}

void CopyFrom(ScriptingCameraPtr self, ScriptingCameraPtr other)
{
    Camera* camera = self.GetReference();
    if (camera == nullptr)
        return;
    // Only self raises when missing; a null source is logged against self's instance id and leaves
    // self unchanged.
    Camera* source = other.GetPtr();
    if (source == nullptr)
    {
        ErrorStringObject("Camera to copy from must not be null", camera->GetInstanceID());
        return;
    }
    camera->CopyFrom(*source);
}

ScriptingArray* GetHDRWarnings(ScriptingCameraPtr self)
{
    Camera* camera = self.GetReference();
    if (camera == nullptr)
        return nullptr;
    // The list is held by value, so the array size and the elements come from the same snapshot.
    // No warnings give an empty array, not null.
    const std::vector<std::string> warnings = camera->GetHDRWarnings();
    ScriptingArray* array = scripting_array_new(GetMonoManager().GetCommonClasses().string, sizeof(ScriptingString*), warnings.size());
    // String elements are object references and go in through scripting_array_set_ref, not through
    // a raw pointer as floats do, so that the runtime can track them.
    for (size_t i = 0; i < warnings.size(); ++i)
        scripting_array_set_ref(array, (int)i, (ScriptingObject*)scripting_string_new(warnings[i].c_str(), (unsigned)warnings[i].size()));
    return array;
}

bool IsFiltered(ScriptingCameraPtr self, ScriptingObject*)
{
    // Called only for its check of the camera; the result is dropped, and the object argument
    // plays no part in the answer.
    self.GetReference();
    return true;
}

int GetPreviewCullingLayer()
{
    return kPreviewCullingLayer;
}

// ---- camera lists -----------------------------------------------------------------------------

ScriptingObject* GetMain()
{
    return Scripting::ScriptingWrapperFor(FindMainCamera());
}

ScriptingObject* GetCurrent()
{
    // Without a render manager there is no current camera, and the script reads null.
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? Scripting::ScriptingWrapperFor(manager->GetCurrentCameraPtr()) : nullptr;
}

// Counts the references in both lists, including those that no longer resolve: 2 on-screen and 1
// off-screen give 3. FillCameraArray walks the same lists, so an array of this size fits its
// output.
int CameraCount()
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return 0;
    return int(manager->GetOnscreenCameras().size() + manager->GetOffscreenCameras().size());
}

// On-screen cameras, then off-screen ones, each in list order (ascending depth); null for a
// reference that no longer resolves and for every element past the last camera. The caller has
// checked that the array holds CameraCount elements.
int FillCameraArray(ScriptingArray* array)
{
    const uintptr_t length = scripting_array_length(array);
    uintptr_t index = 0;
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        for (const RenderManager::CameraContainer* list : {&manager->GetOnscreenCameras(), &manager->GetOffscreenCameras()})
        {
            for (const PPtr<Camera>& camera : *list)
            {
                // The test keeps the write inside the array, while index advances either way, so
                // it ends as the number of references walked.
                if (index < length)
                    scripting_array_set_ref(array, index, Scripting::ScriptingWrapperFor(static_cast<Camera*>(camera)));
                ++index;
            }
        }
    }
    // Saved before the padding loop moves index on. With 3 cameras and 5 elements the result is 3,
    // and elements 3 and 4 become null.
    const int written = int(index);
    for (; index < length; ++index)
        scripting_array_set_ref(array, index, nullptr);
    return written;
}

int GetAllCamerasCount()
{
    return CameraCount();
}

ScriptingArray* GetAllCameras()
{
    // Sized by CameraCount directly before filling, so there is nothing to pad and the count
    // returned by FillCameraArray is not needed.
    ScriptingArray* array = scripting_array_new(GetCoreScriptingClasses().camera, sizeof(ScriptingObject*), (uintptr_t)CameraCount());
    FillCameraArray(array);
    return array;
}

int GetAllCamerasInto(ScriptingArray* array)
{
    if (array == nullptr)
    {
        Scripting::RaiseNullExceptionObject(nullptr);
        return 0;
    }
    // Too small an array is refused as a whole and not partly filled; a larger one is accepted.
    // With 3 cameras a length of 2 raises, and a length of 5 returns 3.
    if (scripting_array_length(array) < (uintptr_t)CameraCount())
    {
        Scripting::RaiseArgumentException("%s", kCamerasArrayTooSmall);
        return 0;
    }
    return FillCameraArray(array);
}

// ---- ray casts under the pointer -------------------------------------------------------------

// The normalised direction; false when it is not longer than Vector3f::epsilon.
bool NormalizedRay(const Ray& ray, Ray& out)
{
    const Vector3f& d = ray.m_Direction;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Written as a negated comparison so that a NaN length fails too; length <= epsilon would let
    // it through. On failure out is left as it was.
    if (!(length > Vector3f::epsilon))
        return false;
    // The origin is kept and only the direction scaled: (0, 0, 2) has length 2 and becomes (0, 0,
    // 1), so the cast distance is measured in world units.
    out = Ray(ray.m_Origin, Vector3f(d.x / length, d.y / length, d.z / length));
    return true;
}

// A layer must be in both masks to receive events. Culling mask 7 and event mask 14 share 6;
// clearing the ignored layer's bit, 4, leaves 2, so only layer 1 is hit.
int PointerEventMask(const Camera& camera)
{
    return int((camera.GetCullingMask() & camera.GetEventMask()) & ~kIgnoreRaycastLayerBit);
}
}

Matrix4x4f CalculateObliqueProjection(const Matrix4x4f& projection, const Vector4f& clipPlane)
{
    // Inverted in place on a copy, because the original projection is still needed for its row 3
    // and for the result.
    Matrix4x4f inverse = projection;
    inverse.Invert_Full();
    // Zero maps to zero and not to a side, so a plane facing straight along z selects the centre
    // of the far plane instead of a corner.
    auto sign = [](float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); };
    // q is the camera-space point that the projection sends to that far-plane corner, the one on
    // the side the clip plane faces.
    const Vector4f q = inverse.MultiplyVector4(Vector4f(sign(clipPlane.x), sign(clipPlane.y), 1.0f, 1.0f));
    const float dot = clipPlane.x * q.x + clipPlane.y * q.y + clipPlane.z * q.z + clipPlane.w * q.w;
    // Scales the plane so that c dot q is 2. As row 3 dot q is 1, the new row 2 gives 2 - 1 = 1
    // there, equal to w, so the far plane still passes through q. The dot must not be zero, which
    // means q may not lie on the clip plane.
    const float scale = 2.0f / dot;
    const float c[4] = {clipPlane.x * scale, clipPlane.y * scale, clipPlane.z * scale, clipPlane.w * scale};
    Matrix4x4f result = projection;
    // Only row 2, the depth row, changes, so points keep their place on screen. A point on the
    // clip plane has c dot p = 0 and gets depth -w, which is exactly the near plane.
    for (int column = 0; column < 4; ++column)
        result.Get(2, column) = c[column] - projection.Get(3, column);
    return result;
}

ScriptingObject* Camera_CUSTOM_INTERNAL_CALL_RaycastTry(ScriptingCameraPtr self, const Ray& ray, float distance,
                                                        int, int queryTriggerInteraction)
{
    IRaycast* raycast = GetRaycastInterface();
    Ray normalized;
    // These tests come before the camera is resolved on purpose: moving GetReference up would
    // raise for a destroyed camera where the call now returns null. NormalizedRay runs last, so
    // normalized is read only after it has been filled.
    if (distance < FLT_EPSILON || raycast == nullptr || !NormalizedRay(ray, normalized))
        return nullptr;
    Camera* camera = self.GetReference();
    if (camera == nullptr)
        return nullptr;
    RaycastHit hit;
    // The mask comes from the camera through PointerEventMask. hit is read only after Raycast has
    // returned true.
    if (!raycast->Raycast(normalized, distance, PointerEventMask(*camera), queryTriggerInteraction, hit))
        return nullptr;
    return Scripting::ScriptingWrapperFor(raycast->GetGameObjectForRaycastHit(hit));
}

// The 2D counterpart keeps the same order of tests and the same camera mask; it has no trigger
// setting to pass on.
ScriptingObject* Camera_CUSTOM_INTERNAL_CALL_RaycastTry2D(ScriptingCameraPtr self, const Ray& ray, float distance, int)
{
    IPhysics2D* physics = GetIPhysics2D();
    Ray normalized;
    if (distance < FLT_EPSILON || physics == nullptr || !NormalizedRay(ray, normalized))
        return nullptr;
    Camera* camera = self.GetReference();
    if (camera == nullptr)
        return nullptr;
    RaycastHit2D hit;
    if (!physics->Raycast(normalized, distance, PointerEventMask(*camera), hit))
        return nullptr;
    return Scripting::ScriptingWrapperFor(physics->GetGameObjectForRaycastHit(hit));
}

namespace
{
// The name is joined from string literals at compile time. The cast drops the function's type, so
// the compiler cannot check it against the script declaration: parameters, their order and the
// result must be kept in step by hand.
#define DERUD_CAMERA_ICALL(name, function) {"VuzerAroved.Camera::" name, reinterpret_cast<const void*>(&function)}
// Expands to two table rows. The inner parentheses are needed because the preprocessor would
// otherwise split the template arguments at their comma.
#define DERUD_CAMERA_FLOAT(name, Get, Set)                                                                   \
    DERUD_CAMERA_ICALL("get_" name, (GetProperty<float, &Camera::Get>)),                                     \
        DERUD_CAMERA_ICALL("set_" name, (SetProperty<float, &Camera::Set>))
// Stored names the integral type the camera itself uses, uint32_t for the masks, while the script
// side sees an int.
#define DERUD_CAMERA_INT(name, Stored, Get, Set)                                                             \
    DERUD_CAMERA_ICALL("get_" name, (GetInt<Stored, &Camera::Get>)),                                         \
        DERUD_CAMERA_ICALL("set_" name, (SetInt<Stored, &Camera::Set>))
#define DERUD_CAMERA_FLAG(name, Get, Set)                                                                    \
    DERUD_CAMERA_ICALL("get_" name, (GetFlag<&Camera::Get>)), DERUD_CAMERA_ICALL("set_" name, (SetFlag<&Camera::Set>))

// name points to a string literal, which lives as long as the program, and function is untyped
// because the signatures differ from row to row.
struct CameraInternalCall
{
    const char* name;
    const void* function;
};

// A property whose getter and setter have different shapes, such as hdr or pixelRect, gets two
// single rows instead of a paired macro, and a read-only one gets just its getter. Names are
// case-sensitive: get_allCameras returns a new array, while GetAllCameras fills the one passed in.
const CameraInternalCall kCameraInternalCalls[] = {
    DERUD_CAMERA_FLOAT("fieldOfView", GetFov, SetFov),
    DERUD_CAMERA_FLOAT("nearClipPlane", GetNear, SetNear),
    DERUD_CAMERA_FLOAT("farClipPlane", GetFar, SetFar),
    DERUD_CAMERA_INT("renderingPath", int, GetRenderingPath, SetRenderingPath),
    DERUD_CAMERA_ICALL("get_actualRenderingPath", (GetInt<int, &Camera::CalculateRenderingPath>)),
    DERUD_CAMERA_ICALL("get_hdr", GetHDR),
    DERUD_CAMERA_ICALL("set_hdr", SetFlag<&Camera::SetHDR>),
    DERUD_CAMERA_FLOAT("orthographicSize", GetOrthographicSize, SetOrthographicSize),
    DERUD_CAMERA_FLAG("orthographic", GetOrthographic, SetOrthographic),
    DERUD_CAMERA_INT("opaqueSortMode", int, GetOpaqueSortMode, SetOpaqueSortMode),
    DERUD_CAMERA_INT("transparencySortMode", int, GetTransparencySortMode, SetTransparencySortMode),
    DERUD_CAMERA_FLOAT("depth", GetDepth, SetDepth),
    DERUD_CAMERA_FLOAT("aspect", GetAspect, SetAspect),
    DERUD_CAMERA_INT("cullingMask", uint32_t, GetCullingMask, SetCullingMask),
    DERUD_CAMERA_INT("eventMask", uint32_t, GetEventMask, SetEventMask),
    DERUD_CAMERA_ICALL("INTERNAL_get_backgroundColor", (GetValue<ColorRGBAf, &Camera::GetBackgroundColor>)),
    DERUD_CAMERA_ICALL("INTERNAL_set_backgroundColor", (SetValue<ColorRGBAf, &Camera::SetBackgroundColor>)),
    DERUD_CAMERA_ICALL("INTERNAL_get_rect", (GetValue<Rectf, &Camera::GetNormalizedViewportRect>)),
    DERUD_CAMERA_ICALL("INTERNAL_set_rect", (SetValue<Rectf, &Camera::SetNormalizedViewportRect>)),
    DERUD_CAMERA_ICALL("INTERNAL_get_pixelRect", GetPixelRect),
    DERUD_CAMERA_ICALL("INTERNAL_set_pixelRect", (SetValue<Rectf, &Camera::SetScreenViewportRect>)),
    DERUD_CAMERA_ICALL("get_pixelWidth", GetPixelWidth),
    DERUD_CAMERA_ICALL("get_pixelHeight", GetPixelHeight),
    DERUD_CAMERA_ICALL("INTERNAL_get_velocity", (GetValue<Vector3f, &Camera::GetVelocity>)),
    DERUD_CAMERA_INT("clearFlags", unsigned, GetClearFlags, SetClearFlags),
    DERUD_CAMERA_ICALL("get_stereoEnabled", GetFlag<&Camera::GetStereoEnabled>),
    DERUD_CAMERA_FLOAT("stereoSeparation", GetStereoSeparation, SetStereoSeparation),
    DERUD_CAMERA_FLOAT("stereoConvergence", GetStereoConvergence, SetStereoConvergence),
    DERUD_CAMERA_INT("cameraType", int, GetCameraType, SetCameraType),
    DERUD_CAMERA_FLAG("stereoMirrorMode", GetStereoMirrorMode, SetStereoMirrorMode),
    DERUD_CAMERA_INT("targetDisplay", int, GetTargetDisplay, SetTargetDisplay),
    DERUD_CAMERA_FLAG("useOcclusionCulling", GetUseOcclusionCulling, SetUseOcclusionCulling),
    DERUD_CAMERA_ICALL("get_layerCullDistances", GetLayerCullDistances),
    DERUD_CAMERA_ICALL("set_layerCullDistances", SetLayerCullDistances),
    DERUD_CAMERA_FLAG("layerCullSpherical", GetLayerCullSpherical, SetLayerCullSpherical),
    DERUD_CAMERA_INT("depthTextureMode", int, GetDepthTextureMode, SetDepthTextureMode),
    DERUD_CAMERA_FLAG("clearStencilAfterLightingPass", GetClearStencilAfterLightingPass, SetClearStencilAfterLightingPass),
    DERUD_CAMERA_ICALL("INTERNAL_get_cameraToWorldMatrix", GetCameraToWorld),
    DERUD_CAMERA_ICALL("INTERNAL_get_worldToCameraMatrix", (GetValue<Matrix4x4f, &Camera::GetWorldToCameraMatrix>)),
    DERUD_CAMERA_ICALL("INTERNAL_set_worldToCameraMatrix", (SetValue<Matrix4x4f, &Camera::SetWorldToCameraMatrix>)),
    DERUD_CAMERA_ICALL("INTERNAL_get_projectionMatrix", (GetValue<Matrix4x4f, &Camera::GetProjectionMatrix>)),
    DERUD_CAMERA_ICALL("INTERNAL_set_projectionMatrix", (SetValue<Matrix4x4f, &Camera::SetProjectionMatrix>)),
    DERUD_CAMERA_ICALL("INTERNAL_CALL_ResetWorldToCameraMatrix", CallOnCamera<&Camera::ResetWorldToCameraMatrix>),
    DERUD_CAMERA_ICALL("INTERNAL_CALL_ResetProjectionMatrix", CallOnCamera<&Camera::ResetProjectionMatrix>),
    DERUD_CAMERA_ICALL("INTERNAL_CALL_ResetAspect", CallOnCamera<&Camera::ResetAspect>),
    DERUD_CAMERA_ICALL("INTERNAL_CALL_ResetFieldOfView", CallOnCamera<&Camera::ResetFieldOfView>),
    DERUD_CAMERA_ICALL("INTERNAL_CALL_CalculateObliqueMatrix", CalculateObliqueMatrix),
    DERUD_CAMERA_ICALL("INTERNAL_CALL_SetStereoViewMatrices", SetStereoViewMatrices),
    DERUD_CAMERA_ICALL("ResetStereoViewMatrices", CallOnCamera<&Camera::ResetStereoViewMatrices>),
    DERUD_CAMERA_ICALL("INTERNAL_CALL_SetStereoProjectionMatrices", SetStereoProjectionMatrices),
    DERUD_CAMERA_ICALL("ResetStereoProjectionMatrices", CallOnCamera<&Camera::ResetStereoProjectionMatrices>),
    DERUD_CAMERA_ICALL("IsFiltered", IsFiltered),
    DERUD_CAMERA_ICALL("INTERNAL_CALL_WorldToScreenPoint", WorldToScreenPoint),
    DERUD_CAMERA_ICALL("INTERNAL_CALL_WorldToViewportPoint", ConvertPoint<&Camera::WorldToViewportPoint>),
    DERUD_CAMERA_ICALL("INTERNAL_CALL_ViewportToWorldPoint", ConvertPoint<&Camera::ViewportToWorldPoint>),
    DERUD_CAMERA_ICALL("INTERNAL_CALL_ScreenToWorldPoint", ConvertPoint<&Camera::ScreenToWorldPoint>),
    DERUD_CAMERA_ICALL("INTERNAL_CALL_ScreenToViewportPoint", ConvertPoint<&Camera::ScreenToViewportPoint>),
    DERUD_CAMERA_ICALL("INTERNAL_CALL_ViewportToScreenPoint", ConvertPoint<&Camera::ViewportToScreenPoint>),
    DERUD_CAMERA_ICALL("INTERNAL_CALL_ViewportPointToRay", PointToRay<&Camera::ViewportPointToRay>),
    DERUD_CAMERA_ICALL("INTERNAL_CALL_ScreenPointToRay", PointToRay<&Camera::ScreenPointToRay>),
    DERUD_CAMERA_ICALL("get_main", GetMain),
    DERUD_CAMERA_ICALL("get_current", GetCurrent),
    DERUD_CAMERA_ICALL("get_allCameras", GetAllCameras),
    DERUD_CAMERA_ICALL("get_allCamerasCount", GetAllCamerasCount),
    DERUD_CAMERA_ICALL("GetAllCameras", GetAllCamerasInto),
    DERUD_CAMERA_ICALL("get_PreviewCullingLayer", GetPreviewCullingLayer),
    DERUD_CAMERA_ICALL("Render", Render),
    DERUD_CAMERA_ICALL("RenderWithShader", RenderWithShader),
    DERUD_CAMERA_ICALL("SetReplacementShader", SetReplacementShader),
    DERUD_CAMERA_ICALL("INTERNAL_CALL_ResetReplacementShader", ResetReplacementShader),
    DERUD_CAMERA_ICALL("get_targetTexture", GetTargetTexture),
    DERUD_CAMERA_ICALL("set_targetTexture", SetTargetTexture),
    DERUD_CAMERA_ICALL("SetTargetBuffersImpl", SetTargetBuffersImpl),
    DERUD_CAMERA_ICALL("SetTargetBuffersMRTImpl", SetTargetBuffersMRTImpl),
    DERUD_CAMERA_ICALL("Internal_RenderToCubemapRT", Internal_RenderToCubemapRT),
    DERUD_CAMERA_ICALL("Internal_RenderToCubemapTexture", Internal_RenderToCubemapTexture),
    DERUD_CAMERA_ICALL("RenderDontRestore", RenderDontRestore),
    DERUD_CAMERA_ICALL("SetupCurrent", SetupCurrent),
    DERUD_CAMERA_ICALL("CopyFrom", CopyFrom),
    DERUD_CAMERA_ICALL("GetHDRWarnings", GetHDRWarnings),
    DERUD_CAMERA_ICALL("INTERNAL_CALL_RaycastTry", Camera_CUSTOM_INTERNAL_CALL_RaycastTry),
    DERUD_CAMERA_ICALL("INTERNAL_CALL_RaycastTry2D", Camera_CUSTOM_INTERNAL_CALL_RaycastTry2D),
};

#undef DERUD_CAMERA_FLAG
#undef DERUD_CAMERA_INT
#undef DERUD_CAMERA_FLOAT
#undef DERUD_CAMERA_ICALL

// Walks the table by its own size, so a new row is registered without any change here.
void RegisterCameraBindings()
{
    for (const CameraInternalCall& call : kCameraInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Nothing refers to this object by name; it exists so that its constructor receives the
// registration function during static initialisation.
InternalCallRegistration sCameraBindingsRegistration(&RegisterCameraBindings);
}
