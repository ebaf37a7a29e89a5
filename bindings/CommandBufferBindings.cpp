// Native bodies of the script class CommandBuffer, of the camera's and the light's command-buffer
// members and of Graphics.ExecuteCommandBuffer. A script CommandBuffer's first field holds the engine buffer and
// owns one reference to it: InitBuffer makes it, ReleaseBuffer (Release, Dispose or the
// finaliser) clears the field and gives the reference back; cameras holding the buffer keep it
// alive. Objects passed in are recorded as none when null or destroyed. Main thread; the
// finaliser's release is queued to it.
#include <cstdint>

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Graphics/CommandBuffer/CameraCommandBuffers.h"
#include "Runtime/Graphics/CommandBuffer/LightCommandBuffers.h"
#include "Runtime/Graphics/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/MainThreadReleaseQueue.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/Compute/ComputeBuffer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "bindings/CameraBindings.h"

namespace
{
// The wrappers are read in two ways below. GetReference() is for the object a member is called on,
// and GetPtr() is for arguments and for release, where an empty field is an accepted case.
typedef ScriptingObjectWithIntPtrField<RenderingCommandBuffer> ScriptCommandBuffer;
typedef ReadOnlyScriptingObjectOfType<Mesh> ScriptMesh;
typedef ReadOnlyScriptingObjectOfType<Derud::Material> ScriptMaterial;
typedef ReadOnlyScriptingObjectOfType<Renderer> ScriptRenderer;
typedef ReadOnlyScriptingObjectOfType<Texture> ScriptTexture;
typedef ScriptingObjectWithIntPtrField<ShaderPropertySheet> ScriptPropertyBlock;
typedef ScriptingObjectWithIntPtrField<ComputeBuffer> ScriptComputeBuffer;

// The identifier as it crosses from script: three 32-bit fields.
struct ScriptTargetIdentifier
{
    int32_t type;
    int32_t nameID;
    int32_t instanceID;
};
// The size is also the stride used to walk a script array of identifiers. The check catches an
// added or widened field but not a swapped order, so the fields must be kept in step with the
// script type by hand.
static_assert(sizeof(ScriptTargetIdentifier) == 12, "the script value type");

// A null pointer gives a default-constructed identifier. Otherwise the three fields are copied as
// they come, with no check that the type is a known one.
RenderTargetIdentifier ToEngine(const ScriptTargetIdentifier* id)
{
    RenderTargetIdentifier out;
    if (id != nullptr)
    {
        out.type = id->type;
        out.nameID = id->nameID;
        out.instanceID = id->instanceID;
    }
    return out;
}

// Rounds a requested bit count to a format: 0 or a negative count gives none, 1 to 16 give the
// 16-bit format, and anything above, such as 24 or 32, gives the 24-bit one.
DepthBufferFormat DepthFromBits(int bits)
{
    if (bits < 1)
        return kDepthFormatNone;
    return bits <= 16 ? kDepthFormat16 : kDepthFormat24;
}

// The last reference may end the buffer, whose temporaries go back to the pool: main thread only.
void ReleaseReference(void* buffer)
{
    static_cast<RenderingCommandBuffer*>(buffer)->Release();
}

// Shared first step of the members below. The pointer is borrowed, with no reference added, and
// may be null, so every caller tests it before recording.
RenderingCommandBuffer* Buffer(ScriptingObject* self)
{
    return ScriptCommandBuffer(self).GetReference();
}
}

// ---- CommandBuffer ------------------------------------------------------------------------------

void CommandBuffer_CUSTOM_InitBuffer(ScriptingObject* self)
{
    // The reference that comes with the new buffer moves straight into the field, so there is no
    // AddRef here. The field's old value is not looked at, so this is to run once for each script
    // object.
    ScriptCommandBuffer(self).SetPtr(RenderingCommandBuffer::Create());
}

void CommandBuffer_CUSTOM_ReleaseBuffer(ScriptingObject* self)
{
    ScriptCommandBuffer wrapper(self);
    // GetPtr() lets a repeated release pass quietly: when the finaliser runs after Dispose it
    // finds the field empty and returns.
    RenderingCommandBuffer* buffer = wrapper.GetPtr();
    if (buffer == nullptr)
        return;
    // The field is cleared before the reference is given back. A second call then cannot release
    // the same reference again, and later members see no buffer even while the release is still
    // queued.
    wrapper.SetPtr(nullptr);
    // From the finaliser's thread the release waits in the main thread's queue.
    Scripting::ReleaseOnMainThread(&ReleaseReference, buffer);
}

// Returns null, not an empty string, when there is no buffer. Otherwise each read makes a new
// script string from the stored name.
ScriptingString* CommandBuffer_Get_Custom_PropName(ScriptingObject* self)
{
    RenderingCommandBuffer* buffer = Buffer(self);
    return buffer != nullptr ? scripting_string_new(buffer->GetName().c_str()) : nullptr;
}

void CommandBuffer_Set_Custom_PropName(ScriptingObject* self, ICallString value)
{
    if (RenderingCommandBuffer* buffer = Buffer(self))
        buffer->SetName(value.AsUTF8());
}

int CommandBuffer_Get_Custom_PropSizeInBytes(ScriptingObject* self)
{
    RenderingCommandBuffer* buffer = Buffer(self);
    // The byte count is narrowed to the int that script expects.
    return buffer != nullptr ? (int)buffer->GetCommandBytes() : 0;
}

void CommandBuffer_CUSTOM_Clear(ScriptingObject* self)
{
    if (RenderingCommandBuffer* buffer = Buffer(self))
        buffer->ClearCommands();
}

// The matrix must not be null, as it is dereferenced at once. Mesh, material and properties may
// be, and are passed on as null for the buffer to deal with.
void CommandBuffer_CUSTOM_INTERNAL_CALL_DrawMesh(ScriptingObject* self, ScriptMesh mesh, const Matrix4x4f* matrix, ScriptMaterial material,
                                                 int subMeshIndex, int shaderPass, ScriptPropertyBlock properties)
{
    if (RenderingCommandBuffer* buffer = Buffer(self))
        buffer->AddDrawMesh(mesh.GetPtr(), *matrix, material.GetPtr(), subMeshIndex, shaderPass, properties.GetPtr());
}

void CommandBuffer_CUSTOM_DrawRenderer(ScriptingObject* self, ScriptRenderer renderer, ScriptMaterial material, int subMeshIndex,
                                       int shaderPass)
{
    if (RenderingCommandBuffer* buffer = Buffer(self))
        buffer->AddDrawRenderer(renderer.GetPtr(), material.GetPtr(), subMeshIndex, shaderPass);
}

// The topology arrives as a plain int and is cast without a check, so the values of the script's
// enum must agree with GfxPrimitiveType.
void CommandBuffer_CUSTOM_INTERNAL_CALL_DrawProcedural(ScriptingObject* self, const Matrix4x4f* matrix, ScriptMaterial material,
                                                       int shaderPass, int topology, int vertexCount, int instanceCount,
                                                       ScriptPropertyBlock properties)
{
    if (RenderingCommandBuffer* buffer = Buffer(self))
        buffer->AddDrawProcedural(*matrix, material.GetPtr(), shaderPass, (GfxPrimitiveType)topology, vertexCount, instanceCount,
                                  properties.GetPtr());
}

void CommandBuffer_CUSTOM_INTERNAL_CALL_DrawProceduralIndirect(ScriptingObject* self, const Matrix4x4f* matrix, ScriptMaterial material,
                                                               int shaderPass, int topology, ScriptComputeBuffer arguments,
                                                               int argsOffset, ScriptPropertyBlock properties)
{
    RenderingCommandBuffer* buffer = Buffer(self);
    if (buffer == nullptr)
        return;
    ComputeBuffer* args = arguments.GetPtr();
    // The arguments buffer is the one object refused when missing: an error is logged and no
    // command is recorded, because its id has to be read from it.
    if (args == nullptr)
    {
        ErrorString("CommandBuffer.DrawProceduralIndirect with null buffer");
        return;
    }
    // The command receives the buffer's id and not the ComputeBuffer pointer, so the object itself
    // is needed only during this call.
    buffer->AddDrawProceduralIndirect(*matrix, material.GetPtr(), shaderPass, (GfxPrimitiveType)topology, args->GetBufferID().m_ID,
                                      argsOffset, properties.GetPtr());
}

void CommandBuffer_CUSTOM_SetRenderTarget_Single(ScriptingObject* self, const ScriptTargetIdentifier* target, int mipLevel, int face)
{
    if (RenderingCommandBuffer* buffer = Buffer(self))
        buffer->AddSetRenderTarget(ToEngine(target), mipLevel, (CubemapFace)face);
}

void CommandBuffer_CUSTOM_SetRenderTarget_ColDepth(ScriptingObject* self, const ScriptTargetIdentifier* color,
                                                   const ScriptTargetIdentifier* depth, int mipLevel, int face)
{
    if (RenderingCommandBuffer* buffer = Buffer(self))
    {
        // A single colour target uses the same call as several, with a count of 1. That call takes
        // the address of an array, so the converted identifier needs a named local.
        const RenderTargetIdentifier colorTarget = ToEngine(color);
        buffer->AddSetRenderTargets(1, &colorTarget, ToEngine(depth), mipLevel, (CubemapFace)face);
    }
}

void CommandBuffer_CUSTOM_SetRenderTarget_Multiple(ScriptingObject* self, ScriptingArray* colors, const ScriptTargetIdentifier* depth)
{
    RenderingCommandBuffer* buffer = Buffer(self);
    if (buffer == nullptr)
        return;
    // A null array counts as 0 and so takes the same refusal as an empty one.
    const uintptr_t count = colors != nullptr ? scripting_array_length(colors) : 0;
    // The upper bound also protects the fixed-size array below: a longer script array is refused
    // as a whole, not cut short, and no command is recorded.
    if (count < 1 || count > (uintptr_t)RenderingCommandBuffer::kMaxColorTargets)
    {
        ErrorString("Invalid color buffer count for SetRenderTarget");
        return;
    }
    RenderTargetIdentifier targets[RenderingCommandBuffer::kMaxColorTargets];
    // The script array holds the structs themselves and not references, so elements are found by
    // stride: index 2 lies 24 bytes from the start. Only the first count entries of targets are
    // filled, and the same count goes to the buffer.
    for (uintptr_t i = 0; i < count; ++i)
        targets[i] = ToEngine(static_cast<const ScriptTargetIdentifier*>(scripting_array_element_ptr(colors, i, sizeof(ScriptTargetIdentifier))));
    // This form has no mip or face parameters, so it always records mip level 0 and an unknown
    // cube face.
    buffer->AddSetRenderTargets((int)count, targets, ToEngine(depth), 0, kCubeFaceUnknown);
}

void CommandBuffer_CUSTOM_Blit_Texture(ScriptingObject* self, ScriptTexture source, const ScriptTargetIdentifier* destination,
                                       ScriptMaterial material, int pass)
{
    RenderingCommandBuffer* buffer = Buffer(self);
    if (buffer == nullptr)
        return;
    // The texture is turned into an identifier by its instance id, with 0 for none. Both kinds of
    // Blit can then record the same command, differing only in how the source is named.
    Texture* texture = source.GetPtr();
    buffer->AddBlitRenderTarget(RenderTargetIdentifier::Texture(texture != nullptr ? texture->GetInstanceID() : 0), ToEngine(destination),
                                material.GetPtr(), pass);
}

void CommandBuffer_CUSTOM_Blit_Identifier(ScriptingObject* self, const ScriptTargetIdentifier* source,
                                          const ScriptTargetIdentifier* destination, ScriptMaterial material, int pass)
{
    if (RenderingCommandBuffer* buffer = Buffer(self))
        buffer->AddBlitRenderTarget(ToEngine(source), ToEngine(destination), material.GetPtr(), pass);
}

// Only the depth bits are translated here. The format is cast, while filter, read-write mode and
// anti-aliasing go through as the script's raw numbers.
void CommandBuffer_CUSTOM_GetTemporaryRT(ScriptingObject* self, int nameID, int width, int height, int depthBuffer, int filter,
                                         int format, int readWrite, int antiAliasing)
{
    if (RenderingCommandBuffer* buffer = Buffer(self))
        buffer->AddGetTempRT(nameID, width, height, (RenderTextureFormat)format, DepthFromBits(depthBuffer), filter, readWrite,
                             antiAliasing);
}

// The name id is the link to GetTemporaryRT: the release has to use the id the texture was
// requested with.
void CommandBuffer_CUSTOM_ReleaseTemporaryRT(ScriptingObject* self, int nameID)
{
    if (RenderingCommandBuffer* buffer = Buffer(self))
        buffer->AddReleaseTempRT(nameID);
}

void CommandBuffer_CUSTOM_INTERNAL_CALL_ClearRenderTarget(ScriptingObject* self, unsigned char clearDepth, unsigned char clearColor,
                                                          const ColorRGBAf* color, float depth)
{
    // Script passes depth before colour, and each byte adds its own flag. With clearDepth 1 and
    // clearColor 0 only kGfxClearDepthStencil is set, so the stencil is cleared together with
    // depth, to 0. With both at 0 the command is still recorded, with no flags.
    if (RenderingCommandBuffer* buffer = Buffer(self))
        buffer->AddClearRenderTarget((clearColor != 0 ? kGfxClearColor : 0u) | (clearDepth != 0 ? kGfxClearDepthStencil : 0u), *color, depth, 0);
}

void CommandBuffer_CUSTOM_SetGlobalFloat(ScriptingObject* self, int nameID, float value)
{
    if (RenderingCommandBuffer* buffer = Buffer(self))
        buffer->AddSetGlobalFloat(nameID, value);
}

void CommandBuffer_CUSTOM_INTERNAL_CALL_SetGlobalVector(ScriptingObject* self, int nameID, const Vector4f* value)
{
    if (RenderingCommandBuffer* buffer = Buffer(self))
        buffer->AddSetGlobalVector(nameID, *value);
}

void CommandBuffer_CUSTOM_INTERNAL_CALL_SetGlobalColor(ScriptingObject* self, int nameID, const ColorRGBAf* value)
{
    // A colour is recorded as a plain vector, with r, g, b, a in the order x, y, z, w. No colour
    // space conversion is made at this point.
    if (RenderingCommandBuffer* buffer = Buffer(self))
        buffer->AddSetGlobalVector(nameID, Vector4f(value->r, value->g, value->b, value->a));
}

void CommandBuffer_CUSTOM_INTERNAL_CALL_SetGlobalMatrix(ScriptingObject* self, int nameID, const Matrix4x4f* value)
{
    if (RenderingCommandBuffer* buffer = Buffer(self))
        buffer->AddSetGlobalMatrix(nameID, *value);
}

void CommandBuffer_CUSTOM_SetGlobalTexture_Impl(ScriptingObject* self, int nameID, const ScriptTargetIdentifier* texture)
{
    if (RenderingCommandBuffer* buffer = Buffer(self))
        buffer->AddSetGlobalTexture(nameID, ToEngine(texture));
}

void CommandBuffer_CUSTOM_SetShadowSamplingMode_Impl(ScriptingObject* self, const ScriptTargetIdentifier* shadowMap, int mode)
{
    if (RenderingCommandBuffer* buffer = Buffer(self))
        buffer->AddSetShadowSamplingMode(ToEngine(shadowMap), mode);
}

// The callback is a raw native function address supplied by script. It is only recorded here, so
// it has to stay valid for as long as the buffer may still be executed.
void CommandBuffer_CUSTOM_IssuePluginEventInternal(ScriptingObject* self, void* callback, int eventID)
{
    if (RenderingCommandBuffer* buffer = Buffer(self))
        buffer->AddIssuePluginEvent(reinterpret_cast<RenderPluginEventCallback>(callback), eventID);
}

// ---- Camera and Graphics ------------------------------------------------------------------------

int Camera_Get_Custom_PropCommandBufferCount(ScriptingCameraPtr self)
{
    Camera* camera = self.GetReference();
    return camera != nullptr ? GetCameraRenderEvents(*camera).GetCommandBufferCount() : 0;
}

// Unlike the light's version, this does not check the event itself and hands it on as given. A
// script buffer that is null or already released is handed on as null.
void Camera_CUSTOM_AddCommandBuffer(ScriptingCameraPtr self, int event, ScriptingObject* buffer)
{
    if (Camera* camera = self.GetReference())
        AddCameraCommandBuffer(*camera, event, ScriptCommandBuffer(buffer).GetPtr());
}

void Camera_CUSTOM_RemoveCommandBuffer(ScriptingCameraPtr self, int event, ScriptingObject* buffer)
{
    if (Camera* camera = self.GetReference())
        RemoveCameraCommandBuffer(*camera, event, ScriptCommandBuffer(buffer).GetPtr());
}

void Camera_CUSTOM_RemoveCommandBuffers(ScriptingCameraPtr self, int event)
{
    if (Camera* camera = self.GetReference())
        RemoveCameraCommandBuffers(*camera, event);
}

void Camera_CUSTOM_RemoveAllCommandBuffers(ScriptingCameraPtr self)
{
    // No single event is involved, so the call goes directly to the camera's event context and not
    // through a per-event helper.
    if (Camera* camera = self.GetReference())
        GetCameraRenderEvents(*camera).RemoveAllCommandBuffers();
}

namespace
{
// New script objects, each owning one more reference to its buffer.
ScriptingArray* NewScriptCommandBuffers(const dynamic_array<RenderingCommandBuffer*>& buffers)
{
    // Without the script class no array can be made, so callers get null. An empty list with the
    // class present gives an array of length 0.
    ScriptingClass* klass = GetCoreScriptingClasses().commandBuffer;
    if (klass == nullptr)
        return nullptr;
    ScriptingArray* array = scripting_array_new(klass, sizeof(ScriptingObject*), buffers.size());
    for (size_t i = 0; i < buffers.size(); ++i)
    {
        // Each call makes new script objects around the existing buffers, and InitBuffer is not
        // called for them. A script that compares references will therefore not find the object it
        // originally added.
        ScriptingObject* object = scripting_object_new(klass);
        // The new object will give one reference back when it is released or finalised, so it must
        // take one first. A buffer held by one script object and one camera goes from 2 to 3 here
        // and later returns to 2. Without this, that release would use up the camera's reference.
        buffers[i]->AddRef();
        ScriptCommandBuffer(object).SetPtr(buffers[i]);
        scripting_array_set_ref(array, i, object);
    }
    return array;
}
}

ScriptingArray* Camera_CUSTOM_GetCommandBuffers(ScriptingCameraPtr self, int event)
{
    Camera* camera = self.GetReference();
    if (camera == nullptr)
        return nullptr;
    return NewScriptCommandBuffers(GetCameraRenderEvents(*camera).GetCommandBuffers(event));
}

// The light's four events live in its shared record; every change unshares the record first. An
// event outside 0 to 3 is refused before anything changes: the context would ignore it, but a
// script passing one has a fault worth hearing of.
namespace
{
typedef ReadOnlyScriptingObjectOfType<Light> ScriptLight;

const char* const kInvalidLightEvent = "Invalid value for light event: %d (0 to 3)";

// Combines the two checks the per-event light members share. Both failures return null, so a
// caller needs one test, and it makes that test before it touches the light's record.
Light* LightForEvent(ScriptLight& self, int event)
{
    Light* light = self.GetReference();
    if (light == nullptr)
        return nullptr;
    // Accepted events run from 0 to kLightEventCount - 1, so -1 and 4 are both refused. The
    // explicit return after the raise keeps the caller from going on with a bad event.
    if (event < 0 || event >= kLightEventCount)
    {
        Scripting::RaiseArgumentException(kInvalidLightEvent, event);
        return nullptr;
    }
    return light;
}

// The context to change: after the light holds its record alone.
RenderEventsContext& ChangeableLightEvents(Light& light)
{
    // The order matters: unsharing may give the light a different record, so the data is fetched
    // afterwards. A context fetched before it could belong to the record that others still share.
    light.UnshareLightData();
    return GetLightRenderEvents(light.GetLightData());
}
}

int Light_Get_Custom_PropCommandBufferCount(ScriptLight self)
{
    Light* light = self.GetReference();
    if (light == nullptr)
        return 0;
    // Reads the field directly and not through GetLightRenderEvents, so asking for a count neither
    // unshares the record nor creates a context. A light without a context simply counts 0.
    const RenderEventsContext* events = light->GetLightData().m_RenderEvents;
    return events != nullptr ? events->GetCommandBufferCount() : 0;
}

void Light_CUSTOM_AddCommandBuffer(ScriptLight self, int event, ScriptingObject* buffer)
{
    if (Light* light = LightForEvent(self, event))
        ChangeableLightEvents(*light).AddCommandBuffer(event, ScriptCommandBuffer(buffer).GetPtr());
}

// Takes the same path as adding, so the record is unshared even when the buffer turns out not to
// be attached to this event.
void Light_CUSTOM_RemoveCommandBuffer(ScriptLight self, int event, ScriptingObject* buffer)
{
    if (Light* light = LightForEvent(self, event))
        ChangeableLightEvents(*light).RemoveCommandBuffer(event, ScriptCommandBuffer(buffer).GetPtr());
}

void Light_CUSTOM_RemoveCommandBuffers(ScriptLight self, int event)
{
    if (Light* light = LightForEvent(self, event))
        ChangeableLightEvents(*light).RemoveCommandBuffers(event);
}

void Light_CUSTOM_RemoveAllCommandBuffers(ScriptLight self)
{
    // There is no event to check, so the light is fetched directly and LightForEvent is not
    // needed.
    if (Light* light = self.GetReference())
        ChangeableLightEvents(*light).RemoveAllCommandBuffers();
}

ScriptingArray* Light_CUSTOM_GetCommandBuffers(ScriptLight self, int event)
{
    Light* light = LightForEvent(self, event);
    if (light == nullptr)
        return nullptr;
    // Read only: a record shared with the render side gets no context made here.
    const RenderEventsContext* events = light->GetLightData().m_RenderEvents;
    // A live light without a context yields an empty array, while null is kept for a missing light
    // or a refused event. Script code can loop over the empty array without a special case.
    if (events == nullptr)
        return NewScriptCommandBuffers(dynamic_array<RenderingCommandBuffer*>(kMemDefault));
    return NewScriptCommandBuffers(events->GetCommandBuffers(event));
}

void Graphics_CUSTOM_ExecuteCommandBuffer(ScriptingObject* buffer)
{
    RenderingCommandBuffer* commands = Buffer(buffer);
    if (commands == nullptr)
        return;
    // The commands run at once, within this call, against the shared pass context, which must
    // already exist because it is dereferenced without a test.
    commands->ExecuteCommandBuffer(*g_SharedPassContext);
    // Comes after execution because the commands may still use their temporaries. It returns those
    // that the buffer did not release itself, so they do not stay taken after the call.
    commands->ReleaseTempRTs();
}

namespace
{
// A script name paired with an untyped function address. The parameter list of each function has
// to be kept equal to the script declaration by hand, since the cast hides it from the compiler.
struct CommandBufferCall
{
    const char* name;
    const void* function;
};

// Adds the class prefix, so "Clear" becomes "VuzerAroved.Rendering.CommandBuffer::Clear". The
// Camera, Light and Graphics rows belong to other classes and spell out their full names.
#define DERUD_COMMAND_BUFFER_ICALL(member, function) {"VuzerAroved.Rendering.CommandBuffer::" member, (const void*)&function}

// A new member needs a row here as well as its body: the registration loop sees nothing but this
// table.
const CommandBufferCall kCommandBufferCalls[] = {
    DERUD_COMMAND_BUFFER_ICALL("InitBuffer", CommandBuffer_CUSTOM_InitBuffer),
    DERUD_COMMAND_BUFFER_ICALL("ReleaseBuffer", CommandBuffer_CUSTOM_ReleaseBuffer),
    DERUD_COMMAND_BUFFER_ICALL("get_name", CommandBuffer_Get_Custom_PropName),
    DERUD_COMMAND_BUFFER_ICALL("set_name", CommandBuffer_Set_Custom_PropName),
    DERUD_COMMAND_BUFFER_ICALL("get_sizeInBytes", CommandBuffer_Get_Custom_PropSizeInBytes),
    DERUD_COMMAND_BUFFER_ICALL("Clear", CommandBuffer_CUSTOM_Clear),
    DERUD_COMMAND_BUFFER_ICALL("INTERNAL_CALL_DrawMesh", CommandBuffer_CUSTOM_INTERNAL_CALL_DrawMesh),
    DERUD_COMMAND_BUFFER_ICALL("DrawRenderer", CommandBuffer_CUSTOM_DrawRenderer),
    DERUD_COMMAND_BUFFER_ICALL("INTERNAL_CALL_DrawProcedural", CommandBuffer_CUSTOM_INTERNAL_CALL_DrawProcedural),
    DERUD_COMMAND_BUFFER_ICALL("INTERNAL_CALL_DrawProceduralIndirect", CommandBuffer_CUSTOM_INTERNAL_CALL_DrawProceduralIndirect),
    DERUD_COMMAND_BUFFER_ICALL("SetRenderTarget_Single", CommandBuffer_CUSTOM_SetRenderTarget_Single),
    DERUD_COMMAND_BUFFER_ICALL("SetRenderTarget_ColDepth", CommandBuffer_CUSTOM_SetRenderTarget_ColDepth),
    DERUD_COMMAND_BUFFER_ICALL("SetRenderTarget_Multiple", CommandBuffer_CUSTOM_SetRenderTarget_Multiple),
    DERUD_COMMAND_BUFFER_ICALL("Blit_Texture", CommandBuffer_CUSTOM_Blit_Texture),
    DERUD_COMMAND_BUFFER_ICALL("Blit_Identifier", CommandBuffer_CUSTOM_Blit_Identifier),
    DERUD_COMMAND_BUFFER_ICALL("GetTemporaryRT", CommandBuffer_CUSTOM_GetTemporaryRT),
    DERUD_COMMAND_BUFFER_ICALL("ReleaseTemporaryRT", CommandBuffer_CUSTOM_ReleaseTemporaryRT),
    DERUD_COMMAND_BUFFER_ICALL("INTERNAL_CALL_ClearRenderTarget", CommandBuffer_CUSTOM_INTERNAL_CALL_ClearRenderTarget),
    DERUD_COMMAND_BUFFER_ICALL("SetGlobalFloat", CommandBuffer_CUSTOM_SetGlobalFloat),
    DERUD_COMMAND_BUFFER_ICALL("INTERNAL_CALL_SetGlobalVector", CommandBuffer_CUSTOM_INTERNAL_CALL_SetGlobalVector),
    DERUD_COMMAND_BUFFER_ICALL("INTERNAL_CALL_SetGlobalColor", CommandBuffer_CUSTOM_INTERNAL_CALL_SetGlobalColor),
    DERUD_COMMAND_BUFFER_ICALL("INTERNAL_CALL_SetGlobalMatrix", CommandBuffer_CUSTOM_INTERNAL_CALL_SetGlobalMatrix),
    DERUD_COMMAND_BUFFER_ICALL("SetGlobalTexture_Impl", CommandBuffer_CUSTOM_SetGlobalTexture_Impl),
    DERUD_COMMAND_BUFFER_ICALL("SetShadowSamplingMode_Impl", CommandBuffer_CUSTOM_SetShadowSamplingMode_Impl),
    DERUD_COMMAND_BUFFER_ICALL("IssuePluginEventInternal", CommandBuffer_CUSTOM_IssuePluginEventInternal),
    {"VuzerAroved.Camera::get_commandBufferCount", (const void*)&Camera_Get_Custom_PropCommandBufferCount},
    {"VuzerAroved.Camera::AddCommandBuffer", (const void*)&Camera_CUSTOM_AddCommandBuffer},
    {"VuzerAroved.Camera::RemoveCommandBuffer", (const void*)&Camera_CUSTOM_RemoveCommandBuffer},
    {"VuzerAroved.Camera::RemoveCommandBuffers", (const void*)&Camera_CUSTOM_RemoveCommandBuffers},
    {"VuzerAroved.Camera::RemoveAllCommandBuffers", (const void*)&Camera_CUSTOM_RemoveAllCommandBuffers},
    {"VuzerAroved.Camera::GetCommandBuffers", (const void*)&Camera_CUSTOM_GetCommandBuffers},
    {"VuzerAroved.Light::get_commandBufferCount", (const void*)&Light_Get_Custom_PropCommandBufferCount},
    {"VuzerAroved.Light::AddCommandBuffer", (const void*)&Light_CUSTOM_AddCommandBuffer},
    {"VuzerAroved.Light::RemoveCommandBuffer", (const void*)&Light_CUSTOM_RemoveCommandBuffer},
    {"VuzerAroved.Light::RemoveCommandBuffers", (const void*)&Light_CUSTOM_RemoveCommandBuffers},
    {"VuzerAroved.Light::RemoveAllCommandBuffers", (const void*)&Light_CUSTOM_RemoveAllCommandBuffers},
    {"VuzerAroved.Light::GetCommandBuffers", (const void*)&Light_CUSTOM_GetCommandBuffers},
    {"VuzerAroved.Graphics::ExecuteCommandBuffer", (const void*)&Graphics_CUSTOM_ExecuteCommandBuffer},
};

#undef DERUD_COMMAND_BUFFER_ICALL

void RegisterCommandBufferBindings()
{
    for (const CommandBufferCall& call : kCommandBufferCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Defined below the table so that the rows are initialised first. It is given only the function's
// address, and the loop over the rows happens when that function is called.
InternalCallRegistration sCommandBufferBindingsRegistration(&RegisterCommandBufferBindings);
}
