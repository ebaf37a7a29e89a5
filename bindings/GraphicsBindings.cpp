// Native bodies of the script class Graphics: meshes drawn at once with the pass Material.SetPass
// set, textures drawn in GUI screen space, copies of textures through material passes, and the
// render target from script. They see only the GfxDevice. Main thread (GL is current there).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/MeshIntermediateRenderer.h"
#include "Runtime/Camera/Core/ImageFilters.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GraphicsHelper/DrawUtil.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingClassTables.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Compute/ComputeBuffer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "bindings/GLBindings.h"
#include "bindings/GraphicsBindings.h"
#include "bindings/TextureBindings.h"

using Derud::Material;

namespace
{
const char* const kSetPassFirstMessage = "DrawMesh requires material.SetPass before!";
// Shared by the two blit bodies that cannot work without a material.
const char* const kMaterialIsNullMessage = "material is null";

// Null when no graphics device exists. Callers test the result and skip the device work, so these
// script calls can still run without one.
GfxDevice* Device()
{
    return IsGfxDevice() ? &GetGfxDevice() : nullptr;
}

// The field offsets of the script argument record, from the runtime: its two references are
// pointer-sized here, so the record's layout is the runtime's, not a fixed one.
struct DrawTextureLayout
{
    // Byte offsets counted from screenRect; -1 marks a field that was not found.
    int screenRect = -1, texture = -1, sourceRect = -1, leftBorder = -1, rightBorder = -1, topBorder = -1, bottomBorder = -1,
        color = -1, material = -1;
    bool valid = false;
};

// Looks the layout up once and keeps it in function statics. The outcome is kept either way: after
// a failed lookup every later call gets the same layout with `valid` false, and no draw-texture
// record can be read.
const DrawTextureLayout& GetDrawTextureLayout()
{
    static DrawTextureLayout layout;
    static bool looked = false;
    if (looked)
        return layout;
    // Set before the lookup starts, so the early returns below also count as having looked and are
    // not retried on each draw.
    looked = true;
    ScriptingClass* klass = OptionalType(kEngineAssemblyName, "VuzerAroved", "InternalDrawTextureArguments");
    if (klass == nullptr)
        return layout;
    ScriptingField* first = scripting_class_get_field_from_name(klass, "screenRect");
    if (first == nullptr)
        return layout;
    // Offsets are made relative to the first field, whatever the runtime counts from. If it
    // reported 16 for screenRect and 32 for texture, texture would be stored as 16. This requires
    // record pointers to point at screenRect.
    const int base = scripting_field_get_offset(first);
    auto offset = [&](const char* name) {
        ScriptingField* field = scripting_class_get_field_from_name(klass, name);
        return field != nullptr ? scripting_field_get_offset(field) - base : -1;
    };
    layout.screenRect = 0;
    layout.texture = offset("texture");
    layout.sourceRect = offset("sourceRect");
    layout.leftBorder = offset("leftBorder");
    layout.rightBorder = offset("rightBorder");
    layout.topBorder = offset("topBorder");
    layout.bottomBorder = offset("bottomBorder");
    layout.color = offset("color");
    layout.material = offset("material");
    // One missing field makes the whole layout unusable, because reading at offset -1 would take
    // bytes from before the record. screenRect needs no test: its offset is 0 by definition.
    layout.valid = layout.texture >= 0 && layout.sourceRect >= 0 && layout.leftBorder >= 0 && layout.rightBorder >= 0 &&
                   layout.topBorder >= 0 && layout.bottomBorder >= 0 && layout.color >= 0 && layout.material >= 0;
    return layout;
}

// Copies the bytes instead of casting the pointer, so the field needs no particular alignment. T
// must have the size and layout of the script field, since nothing here can check that.
template<class T>
T FieldAt(const uint8_t* record, int offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof(T));
    return value;
}
}

// Fills `out` from a raw script record. On false `out` has not been written, so the caller must
// not use it.
bool ReadDrawTextureArguments(const void* record, DrawTextureArguments& out)
{
    const DrawTextureLayout& layout = GetDrawTextureLayout();
    if (!layout.valid || record == nullptr)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    out.screenRect = FieldAt<Rectf>(bytes, layout.screenRect);
    out.sourceRect = FieldAt<Rectf>(bytes, layout.sourceRect);
    out.leftBorder = FieldAt<int32_t>(bytes, layout.leftBorder);
    out.rightBorder = FieldAt<int32_t>(bytes, layout.rightBorder);
    out.topBorder = FieldAt<int32_t>(bytes, layout.topBorder);
    out.bottomBorder = FieldAt<int32_t>(bytes, layout.bottomBorder);
    out.color = FieldAt<ColorRGBA32>(bytes, layout.color);
    // The record holds references to script wrappers, not engine objects. Each is read as a
    // pointer and then resolved, and a missing texture or material comes out as null without
    // failing the read.
    out.texture = ReadOnlyScriptingObjectOfType<Texture>(FieldAt<ScriptingObject*>(bytes, layout.texture)).GetPtr();
    out.material = ReadOnlyScriptingObjectOfType<Material>(FieldAt<ScriptingObject*>(bytes, layout.material)).GetPtr();
    return true;
}

// ---- bodies ---------------------------------------------------------------------------------

namespace
{
// The reflection-probe usage of a one-frame renderer that samples probes at an anchor.
constexpr int kIntermediateProbeUsageAnchored = 3;

// A one-frame renderer for the mesh (null objects passed on as null): the camera's own list when
// one is given, else the one every camera draws. A probe anchor makes the renderer sample probes
// there; a block's values are copied now, so later changes to it do not reach this draw.
void QueueMesh(const Matrix4x4f& matrix, int layer, int submeshIndex, int castShadows, int receiveShadows, int probeAnchor,
               ScriptingObject* properties, ReadOnlyScriptingObjectOfType<Derud::Material> material,
               ReadOnlyScriptingObjectOfType<Mesh> mesh, ReadOnlyScriptingObjectOfType<Camera> camera)
{
    // A block whose sheet is gone raises before anything is queued.
    ShaderPropertySheet* sheet = nullptr;
    // The property block is optional; without one `sheet` stays null and the copy at the end is
    // skipped.
    if (properties != nullptr)
    {
        sheet = ScriptingObjectWithIntPtrField<ShaderPropertySheet>(properties).GetReference();
        if (sheet == nullptr)
            return;
    }
    // The material is handed on by instance ID, with 0 standing for none. The null test is needed
    // because the ID is read from the object itself.
    Derud::Material* engineMaterial = material.GetPtr();
    MeshIntermediateRenderer* renderer =
        AddMeshIntermediateRenderer(matrix, mesh.GetPtr(), PPtr<Derud::Material>(engineMaterial != nullptr ? engineMaterial->GetInstanceID() : 0),
                                    layer, uint8_t(castShadows), receiveShadows != 0, submeshIndex, camera.GetPtr());
    // No renderer was made for this draw, so there is nothing to attach the anchor or the
    // properties to.
    if (renderer == nullptr)
        return;
    // An ID of 0 means no anchor, and the renderer then keeps the probe usage it was created with.
    if (probeAnchor != 0)
    {
        renderer->SetReflectionProbeUsage(kIntermediateProbeUsageAnchored);
        renderer->SetProbeAnchor(PPtr<Transform>(probeAnchor));
    }
    if (sheet != nullptr)
    {
        // The block's setters leave its hash; the renderer's copy and the shadow batching read it.
        sheet->ComputeHash();
        renderer->CopyCustomPropertiesFrom(*sheet);
    }
}
}

// Builds the matrix from a position and a rotation alone, so this form cannot scale the mesh; the
// matrix form below can. Everything after that is shared in QueueMesh.
void Graphics_CUSTOM_Internal_DrawMeshTR(const ScriptingDrawMeshTRArguments* arguments, ScriptingObject* properties,
                                         ReadOnlyScriptingObjectOfType<Derud::Material> material, ReadOnlyScriptingObjectOfType<Mesh> mesh,
                                         ReadOnlyScriptingObjectOfType<Camera> camera)
{
    Matrix4x4f matrix;
    matrix.SetTR(arguments->position, arguments->rotation);
    QueueMesh(matrix, arguments->layer, arguments->submeshIndex, arguments->castShadows, arguments->receiveShadows,
              arguments->reflectionProbeAnchorInstanceID, properties, material, mesh, camera);
}

void Graphics_CUSTOM_Internal_DrawMeshMatrix(const ScriptingDrawMeshMatrixArguments* arguments, ScriptingObject* properties,
                                             ReadOnlyScriptingObjectOfType<Derud::Material> material, ReadOnlyScriptingObjectOfType<Mesh> mesh,
                                             ReadOnlyScriptingObjectOfType<Camera> camera)
{
    QueueMesh(arguments->matrix, arguments->layer, arguments->submeshIndex, arguments->castShadows, arguments->receiveShadows,
              arguments->reflectionProbeAnchorInstanceID, properties, material, mesh, camera);
}

namespace
{
// Needs the pass Material.SetPass made current; the engine draws with the current camera's view
// and puts the device's view and world matrices back, so GL drawing afterwards is not moved.
template<class... Placement>
void DrawMeshNow(ReadOnlyScriptingObjectOfType<Mesh> mesh, const Placement&... placement)
{
    // The mesh is resolved before the pass is looked at, so a missing mesh ends the call without
    // the SetPass error.
    Mesh* engineMesh = mesh.GetReference();
    if (engineMesh == nullptr)
        return;
    // The channels belong to the pass set last and are passed to the draw along with the mesh.
    // Null means no pass is current; the draw is then dropped and the error logged against the
    // mesh's instance ID.
    const ChannelAssigns* channels = GetCurrentPassChannels();
    if (channels == nullptr)
    {
        ErrorStringObject(kSetPassFirstMessage, engineMesh->GetInstanceID());
        return;
    }
    // Tested last, so a forgotten SetPass is reported even when there is no device to draw with.
    if (Device() != nullptr)
        DrawUtil::DrawMesh(*channels, *engineMesh, placement...);
}
}

void Graphics_CUSTOM_INTERNAL_CALL_Internal_DrawMeshNow1(ReadOnlyScriptingObjectOfType<Mesh> mesh, const Vector3f* position,
                                                         const Quaternionf* rotation, int)
{
    // The position-and-rotation form draws every submesh whatever index it is given.
    DrawMeshNow(mesh, *position, *rotation, -1);
}

// Unlike the position-and-rotation form, this one passes the script's index on.
void Graphics_CUSTOM_INTERNAL_CALL_Internal_DrawMeshNow2(ReadOnlyScriptingObjectOfType<Mesh> mesh, const Matrix4x4f* matrix,
                                                         int materialIndex)
{
    DrawMeshNow(mesh, *matrix, materialIndex);
}

// The script's number is cast straight to the engine enum, so the script topology values must stay
// equal to those of GfxPrimitiveType.
void Graphics_CUSTOM_DrawProcedural(int topology, int vertexCount, int instanceCount)
{
    if (Device() != nullptr)
        DrawUtil::DrawProcedural(static_cast<GfxPrimitiveType>(topology), vertexCount, instanceCount);
}

void Graphics_CUSTOM_DrawProceduralIndirect(int topology, ScriptingObjectWithIntPtrField<ComputeBuffer> buffer, int argsOffset)
{
    // GetPtr is used so that a missing buffer is logged as an error here and the script carries
    // on.
    ComputeBuffer* engineBuffer = buffer.GetPtr();
    if (engineBuffer == nullptr)
    {
        ErrorString("Graphics.DrawProceduralIndirect with null buffer");
        return;
    }
    // The buffer goes to the draw by ID. As an indirect draw, it takes its counts from the
    // buffer's contents at argsOffset, which is why this body has no count parameters.
    if (Device() != nullptr)
        DrawUtil::DrawProceduralIndirect(static_cast<GfxPrimitiveType>(topology), engineBuffer->GetBufferID(), uint32_t(argsOffset));
}

// A record that cannot be read draws nothing and reports nothing. The texture and material may be
// null and are passed on as they are.
void Graphics_CUSTOM_DrawTexture(const void* arguments)
{
    DrawTextureArguments read;
    if (ReadDrawTextureArguments(arguments, read))
        DrawGUITexture(read.screenRect, read.texture, read.sourceRect, read.leftBorder, read.rightBorder, read.topBorder,
                       read.bottomBorder, read.color, read.material);
}

void Graphics_CUSTOM_Blit(ReadOnlyScriptingObjectOfType<Texture> source, ReadOnlyScriptingObjectOfType<RenderTexture> dest)
{
    ImageFilters::Blit(source.GetPtr(), dest.GetPtr());
}

void Graphics_CUSTOM_Internal_BlitMaterial(ReadOnlyScriptingObjectOfType<Texture> source, ReadOnlyScriptingObjectOfType<RenderTexture> dest,
                                           ReadOnlyScriptingObjectOfType<Material> material, int pass, unsigned char setRT)
{
    Material* engineMaterial = material.GetPtr();
    // Stops before the blit, so neither the destination nor the active target is touched when the
    // material is missing.
    if (engineMaterial == nullptr)
    {
        // The text goes through "%s" because the first argument is a format string.
        Scripting::RaiseArgumentException("%s", kMaterialIsNullMessage);
        return;
    }
    ImageFilters::Blit(source.GetPtr(), dest.GetPtr(), engineMaterial, pass, setRT != 0, kCubeFaceUnknown, Vector2f(1.0f, 1.0f),
                       Vector2f(0.0f, 0.0f));
}

namespace
{
// The buffer's first word: the active render texture's instance id, 0 for the screen.
void FillActiveBuffer(ScriptingRenderBuffer* buffer, bool color)
{
    // Describes the current target to script as an instance ID plus a surface pointer. `color`
    // picks the colour or the depth surface; the ID is the same for both.
    GfxDevice* device = Device();
    RenderTexture* active = RenderTexture::GetActive();
    // Both fields are written before the device test, so without a device the script still gets a
    // defined buffer: the right ID and a null surface.
    buffer->m_RenderTextureInstanceID = active != nullptr ? active->GetInstanceID() : 0;
    buffer->m_BufferPtr = nullptr;
    if (device == nullptr)
        return;
    // Index 0 means that with several colour targets bound only the first is reported.
    RenderSurfaceBase* surface = (color ? device->GetActiveRenderColorSurface(0) : device->GetActiveRenderDepthSurface()).object;
    // A device may bind the screen through a surface of its own (GLES: its default framebuffer's
    // copy); the buffer names the back-buffer surface the device hands out, which the render-buffer
    // calls and SetRenderTarget accept.
    if (surface != nullptr && surface->backBuffer)
        surface = (color ? device->GetBackBufferColorSurface() : device->GetBackBufferDepthSurface()).object;
    // Still null if the device has no active surface of this kind.
    buffer->m_BufferPtr = surface;
}
}

void Graphics_CUSTOM_GetActiveColorBuffer(ScriptingRenderBuffer* buffer)
{
    FillActiveBuffer(buffer, true);
}

void Graphics_CUSTOM_GetActiveDepthBuffer(ScriptingRenderBuffer* buffer)
{
    FillActiveBuffer(buffer, false);
}

// With no render texture active, the ID reported by FillActiveBuffer is 0, its value for the
// screen.
void Graphics_CUSTOM_Internal_SetNullRT()
{
    RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
}

// One colour and one depth buffer: both of one render texture, or both of the screen.
void Graphics_CUSTOM_Internal_SetRTSimple(const ScriptingRenderBuffer* color, const ScriptingRenderBuffer* depth, int mipLevel, int face)
{
    // The check runs first because `depth` is dereferenced in the call after it. The address of
    // the single colour buffer serves as an array of one, so this shares its path with the
    // multi-target forms.
    if (CheckRenderBuffersFromScript(1, color, depth))
        SetRenderTargetFromScript(1, color, *depth, mipLevel, static_cast<CubemapFace>(face));
}

namespace
{
// The script array's elements, or null for a null array; `count` is its length.
template<class T>
const T* ArrayElements(ScriptingArray* array, unsigned& count)
{
    count = array != nullptr ? unsigned(scripting_array_length(array)) : 0;
    // Null for an empty array too, since there is no element 0 to point at. A caller that must
    // tell null from empty has to test the array itself, as the multi-tap blit does.
    return count > 0 ? static_cast<const T*>(scripting_array_element_ptr(array, 0, int(sizeof(T)))) : nullptr;
}
}

// A null and an empty colour array look the same here: count 0 and a null pointer, left to the
// check to judge.
void Graphics_CUSTOM_Internal_SetMRTSimple(ScriptingArray* colors, const ScriptingRenderBuffer* depth, int mipLevel, int face)
{
    unsigned count = 0;
    const ScriptingRenderBuffer* buffers = ArrayElements<ScriptingRenderBuffer>(colors, count);
    if (CheckRenderBuffersFromScript(count, buffers, depth))
        SetRenderTargetFromScript(count, buffers, *depth, mipLevel, static_cast<CubemapFace>(face));
}

// The actions come from the script setup (checked there); an action array shorter than the
// colour array leaves the missing ones at Load and Store.
void Graphics_CUSTOM_Internal_SetMRTFullSetup(ScriptingArray* colors, const ScriptingRenderBuffer* depth, int mipLevel, int face,
                                              ScriptingArray* colorLoadActions, ScriptingArray* colorStoreActions, int depthLoadAction,
                                              int depthStoreAction)
{
    unsigned count = 0, loadCount = 0, storeCount = 0;
    const ScriptingRenderBuffer* buffers = ArrayElements<ScriptingRenderBuffer>(colors, count);
    if (!CheckRenderBuffersFromScript(count, buffers, depth))
        return;
    // Each action array brings its own length, which need not match the number of colours.
    const int32_t* loads = ArrayElements<int32_t>(colorLoadActions, loadCount);
    const int32_t* stores = ArrayElements<int32_t>(colorStoreActions, storeCount);
    // Sized for the most targets the engine supports. Entries past the colour count keep the zero
    // they start with.
    uint8_t colorLoad[kMaxSupportedRenderTargets] = {};
    uint8_t colorStore[kMaxSupportedRenderTargets] = {};
    // The second bound keeps the writes inside the two fixed arrays whatever length the script
    // passes.
    for (unsigned i = 0; i < count && i < kMaxSupportedRenderTargets; ++i)
    {
        // The index test comes before the read, so a null or short array is not read past its end.
        // With 3 colours and 1 load action, target 0 takes loads[0] and targets 1 and 2 take
        // kLoadActionLoad.
        colorLoad[i] = i < loadCount ? uint8_t(loads[i]) : uint8_t(kLoadActionLoad);
        colorStore[i] = i < storeCount ? uint8_t(stores[i]) : uint8_t(kStoreActionStore);
    }
    SetRenderTargetFromScript(count, buffers, *depth, mipLevel, static_cast<CubemapFace>(face), colorLoad, colorStore,
                              uint8_t(depthLoadAction), uint8_t(depthStoreAction));
}

void Graphics_CUSTOM_Internal_BlitMultiTap(ReadOnlyScriptingObjectOfType<Texture> source, ReadOnlyScriptingObjectOfType<RenderTexture> dest,
                                           ReadOnlyScriptingObjectOfType<Material> material, ScriptingArray* offsets)
{
    Material* engineMaterial = material.GetPtr();
    if (engineMaterial == nullptr)
    {
        Scripting::RaiseArgumentException("%s", kMaterialIsNullMessage);
        return;
    }
    // Null raises, but an empty array goes through with count 0 and a null tap pointer. The
    // material is tested first, so when both are missing the material is the one reported.
    if (offsets == nullptr)
    {
        Scripting::RaiseArgumentException("offsets is null");
        return;
    }
    unsigned count = 0;
    const Vector2f* taps = ArrayElements<Vector2f>(offsets, count);
    ImageFilters::BlitMultiTap(source.GetPtr(), dest.GetPtr(), engineMaterial, int(count), taps, kCubeFaceUnknown);
}

// The device checks the slot (GLES: 8 of them) and the texture's random-write format.
void Graphics_CUSTOM_Internal_SetRandomWriteTargetRT(int index, ReadOnlyScriptingObjectOfType<RenderTexture> texture)
{
    GfxDevice* device = Device();
    if (device == nullptr)
        return;
    RenderTexture* target = texture.GetPtr();
    // A null texture is allowed and sends a default TextureID for the slot.
    device->SetRandomWriteTargetTexture(index, target != nullptr ? target->GetTextureID() : TextureID());
}

void Graphics_CUSTOM_Internal_SetRandomWriteTargetBuffer(int index, ScriptingObjectWithIntPtrField<ComputeBuffer> buffer)
{
    // Resolved with GetReference, so unlike the texture form above a missing buffer does not reach
    // the device. It is resolved ahead of the device so that this happens the same way with or
    // without one.
    ComputeBuffer* engineBuffer = buffer.GetReference();
    GfxDevice* device = Device();
    if (engineBuffer == nullptr || device == nullptr)
        return;
    device->SetRandomWriteTargetBuffer(index, engineBuffer->GetBufferID());
}

void Graphics_CUSTOM_ClearRandomWriteTargets()
{
    if (GfxDevice* device = Device())
        device->ClearRandomWriteTargets();
}

namespace
{
// One row of the table: the name script code calls and the body behind it, with its type erased so
// that differing signatures fit in one array.
struct GraphicsInternalCall
{
    const char* name;
    const void* function;
};

// `name` has to be a string literal, as it is joined to the class prefix at compile time: "Blit"
// becomes "VuzerAroved.Graphics::Blit".
#define DERUD_GRAPHICS_ICALL(name, function) {"VuzerAroved.Graphics::" name, reinterpret_cast<const void*>(&function)}

// A new body needs a row here to be registered. The casts hide the signatures from the compiler,
// so a body's parameters must be kept in step with the script declaration by hand.
const GraphicsInternalCall kGraphicsInternalCalls[] = {
    DERUD_GRAPHICS_ICALL("Internal_DrawMeshTR", Graphics_CUSTOM_Internal_DrawMeshTR),
    DERUD_GRAPHICS_ICALL("Internal_DrawMeshMatrix", Graphics_CUSTOM_Internal_DrawMeshMatrix),
    DERUD_GRAPHICS_ICALL("INTERNAL_CALL_Internal_DrawMeshNow1", Graphics_CUSTOM_INTERNAL_CALL_Internal_DrawMeshNow1),
    DERUD_GRAPHICS_ICALL("INTERNAL_CALL_Internal_DrawMeshNow2", Graphics_CUSTOM_INTERNAL_CALL_Internal_DrawMeshNow2),
    DERUD_GRAPHICS_ICALL("DrawTexture", Graphics_CUSTOM_DrawTexture),
    DERUD_GRAPHICS_ICALL("DrawProcedural", Graphics_CUSTOM_DrawProcedural),
    DERUD_GRAPHICS_ICALL("DrawProceduralIndirect", Graphics_CUSTOM_DrawProceduralIndirect),
    DERUD_GRAPHICS_ICALL("Blit", Graphics_CUSTOM_Blit),
    DERUD_GRAPHICS_ICALL("Internal_BlitMaterial", Graphics_CUSTOM_Internal_BlitMaterial),
    DERUD_GRAPHICS_ICALL("GetActiveColorBuffer", Graphics_CUSTOM_GetActiveColorBuffer),
    DERUD_GRAPHICS_ICALL("GetActiveDepthBuffer", Graphics_CUSTOM_GetActiveDepthBuffer),
    DERUD_GRAPHICS_ICALL("Internal_SetNullRT", Graphics_CUSTOM_Internal_SetNullRT),
    DERUD_GRAPHICS_ICALL("Internal_SetRTSimple", Graphics_CUSTOM_Internal_SetRTSimple),
    DERUD_GRAPHICS_ICALL("Internal_SetMRTSimple", Graphics_CUSTOM_Internal_SetMRTSimple),
    DERUD_GRAPHICS_ICALL("Internal_SetMRTFullSetup", Graphics_CUSTOM_Internal_SetMRTFullSetup),
    DERUD_GRAPHICS_ICALL("Internal_BlitMultiTap", Graphics_CUSTOM_Internal_BlitMultiTap),
    DERUD_GRAPHICS_ICALL("Internal_SetRandomWriteTargetRT", Graphics_CUSTOM_Internal_SetRandomWriteTargetRT),
    DERUD_GRAPHICS_ICALL("Internal_SetRandomWriteTargetBuffer", Graphics_CUSTOM_Internal_SetRandomWriteTargetBuffer),
    DERUD_GRAPHICS_ICALL("ClearRandomWriteTargets", Graphics_CUSTOM_ClearRandomWriteTargets),
};

#undef DERUD_GRAPHICS_ICALL

// Passes each row to the runtime. The order of the rows does not matter, as each name is
// registered on its own.
void RegisterGraphicsBindings()
{
    for (const GraphicsInternalCall& call : kGraphicsInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Nothing else here refers to the register function; constructing this static object is what
// passes it on, so removing the object would leave the table unregistered.
InternalCallRegistration sGraphicsBindingsRegistration(&RegisterGraphicsBindings);
}
