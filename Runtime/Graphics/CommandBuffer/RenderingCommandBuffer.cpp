/*
 * Records rendering commands into a flat byte stream and plays them back against the graphics
 * device. Each Add method packs its arguments into a plain record, and Append writes a kind word,
 * the record and, for a draw, an optional property sheet. ExecuteCommandBuffer saves device state,
 * then RunCommands reads one kind word at a time and calls the runner at that index. The commands
 * share a CommandRun, which notes what must be undone afterwards. Temporary textures belong to the
 * buffer and outlast a run until a release command, ReleaseTempRTs or the destructor returns them.
 */
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/ImageFilters.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GraphicsHelper/DrawUtil.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshDrawing.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/DerudPropertySheet.h"
#include "Runtime/Shaders/Material/ActiveSubShaderPass.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Texture arguments as stored: texture id first, then type, then name id.
struct TargetRecord
{
    int32_t instanceID, type, nameID;
};
TargetRecord ToRecord(const RenderTargetIdentifier& id)
{
    return TargetRecord{id.instanceID, id.type, id.nameID};
}

// The stream holds instance ids instead of object pointers. Null is stored as 0, which Resolve
// turns back into null without a lookup.
int IDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

// The cast also gives null when the id belongs to an object of another type, so one null check in
// the caller covers both cases.
template<class T>
T* Resolve(int instanceID)
{
    return instanceID != 0 ? dynamic_cast<T*>(Object::IDToPointer(instanceID)) : nullptr;
}

// Messages of execution go out once per distinct text.
void LogOnce(int mode, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogOnce(int mode, const char* format, ...)
{
    // Longer messages are cut to 511 characters and the terminator by vsnprintf.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    LogRepeatingStringWithFlags(text, mode);
}

// The passes a draw command draws: every pass for -1, else the one pass when it exists (the
// error names the command otherwise).
bool PassRange(Derud::Material& material, int pass, const char* command, int& first, int& end)
{
    // The result is the half-open range from first to end. With 3 passes, -1 gives 0 to 3, pass 1
    // gives 1 to 2, and pass 3 is reported and returns false. On false neither output is written,
    // so the caller must not use them.
    const int count = material.GetPassCount();
    if (pass == -1)
    {
        first = 0;
        end = count;
        return true;
    }
    if (pass < 0 || pass >= count)
    {
        LogOnce(kLogModeError, "RenderingCommandBuffer: invalid pass index %i in %s", pass, command);
        return false;
    }
    first = pass;
    end = pass + 1;
    return true;
}

// The active targets a command buffer puts back when it is done.
struct SavedRenderTargets
{
    int count = 0;
    RenderSurfaceHandle colors[kMaxSupportedRenderTargets];
    RenderTexture* textures[kMaxSupportedRenderTargets] = {};
    RenderSurfaceHandle depth;
    int mipLevel = 0;
    CubemapFace face = kCubeFaceUnknown;
    RectInt viewport;

    void Save(GfxDevice& device)
    {
        mipLevel = device.GetActiveMipLevel();
        face = device.GetActiveCubemapFace();
        // At least one target is saved even if the device reports none, and never more than the
        // arrays hold.
        count = std::clamp(device.GetActiveRenderTargetCount(), 1, (int)kMaxSupportedRenderTargets);
        for (int i = 0; i < count; ++i)
        {
            colors[i] = device.GetActiveRenderColorSurface(i);
            textures[i] = RenderTexture::GetActive(i);
        }
        depth = device.GetActiveRenderDepthSurface();
        viewport = device.GetViewport();
    }
    void Restore(GfxDevice& device)
    {
        // The viewport is set after the targets, so the saved one stands whatever the switch of
        // targets does to it.
        RenderTexture::SetActive(count, colors, depth, textures, mipLevel, face, 0);
        device.SetViewport(viewport);
    }
};

void SetGlobalTextureOnContext(ShaderPassContext& context, int nameID, Texture& texture)
{
    DuvoraDod::FastPropertyName name;
    name.index = nameID;
    ShaderTextureInfo info;
    FillShaderTextureInfo(texture, info);
    context.properties.SetTexture(name, &info);
}

// Commands store a property's index instead of its text, so the name is rebuilt by writing the
// index straight into it.
DuvoraDod::FastPropertyName NameFromID(int nameID)
{
    DuvoraDod::FastPropertyName name;
    name.index = nameID;
    return name;
}

// Reads a draw command's property sheet (written behind its record) into a fresh sheet.
bool ReadPropertySheetFromBuffer(const uint8_t* bytes, uint32_t size, ShaderPropertySheet& sheet, dynamic_array<uint8_t>& copy)
{
    if (size == 0)
        return false;
    // The sheet is read from a copy that lives in the CommandRun beside it, so the bytes stay in
    // place for as long as the sheet is used. Both are reused, so a sheet is good only until the
    // next command that carries one.
    copy.resize_uninitialized(size);
    std::memcpy(copy.data(), bytes, size);
    return sheet.SerializeFromExternal(copy.data(), size);
}

void DrawMeshAllSubMeshes(const ChannelAssigns& channels, Mesh& mesh, int subMesh)
{
    // A negative index stands for the whole mesh.
    if (subMesh >= 0)
    {
        DrawMeshRaw(channels, mesh, subMesh, mesh.GetInstanceID(), nullptr);
        return;
    }
    for (uint32_t i = 0; i < mesh.GetSubMeshCount(); ++i)
        DrawMeshRaw(channels, mesh, (int)i, mesh.GetInstanceID(), nullptr);
}

// What running a buffer keeps from command to command: the device and pass context it runs
// against, the buffer's temporaries and name, and what it must put back at the end.
struct CommandRun
{
    RenderingCommandBuffer& buffer;
    // This is the buffer's own list, not a copy: a texture taken by one command is still found by
    // later commands, and by the next run if nothing released it.
    dynamic_array<std::pair<int, RenderTexture*>>& tempRTs;
    const std::string& name;
    GfxDevice& device;
    ShaderPassContext& context;
    // Set by the commands that may switch render targets. While it stays false,
    // ExecuteCommandBuffer leaves the targets and the viewport alone.
    bool targetsChanged = false;
    // Null means there is no shadow map to put back; the filter below has a meaning only when this
    // is set.
    RenderTexture* shadowMap = nullptr;
    int shadowMapFilter = 0;
    ShaderPropertySheet sheet{kMemTempAlloc};
    dynamic_array<uint8_t> sheetBytes = dynamic_array<uint8_t>(kMemTempAlloc);

    // The instance id is tried first. GetAndCheckRT may then replace the result with a camera
    // texture or a named temporary. True with a null texture is a valid outcome, which the target
    // commands treat as the screen.
    bool ResolveTarget(const TargetRecord& target, const char* operation, RenderTexture*& texture)
    {
        texture = Resolve<RenderTexture>(target.instanceID);
        return buffer.GetAndCheckRT(target.type, target.nameID, operation, texture);
    }
};

// Where the stream's next kind word, record or property sheet starts after `offset` bytes: the
// one alignment rule of the stream, used by the writer and the reader alike.
constexpr size_t kStreamAlignment = 4;
// Rounds up to the next multiple of 4: offset 5 becomes 8 & ~3 = 8, and offset 8 becomes 11 & ~3 =
// 8. The mask works only while the alignment is a power of two.
constexpr size_t RecordOffset(size_t offset)
{
    return (offset + kStreamAlignment - 1) & ~(kStreamAlignment - 1);
}

// The reading side of the stream: each read starts at RecordOffset of where the last ended.
struct CommandReader
{
    const uint8_t* data;
    size_t size;
    size_t offset = 0;

    bool AtEnd() const { return offset >= size; }
    template<class Record>
    Record Read()
    {
        Record record;
        offset = RecordOffset(offset);
        // The bytes are copied out instead of being read through a cast pointer, because the
        // stream aligns to 4 bytes only and a record that holds a pointer can need 8.
        std::memcpy(&record, data + offset, sizeof(record));
        offset += sizeof(record);
        return record;
    }
    // A draw command's property sheet, written behind its record; null when it has none.
    const ShaderPropertySheet* ReadSheet(uint32_t sheetSize, CommandRun& run)
    {
        offset = RecordOffset(offset);
        const bool ok = ReadPropertySheetFromBuffer(data + offset, sheetSize, run.sheet, run.sheetBytes);
        // The offset moves past the sheet even when it could not be read, so the next command is
        // still found. With size 0 nothing is skipped and the draw gets null.
        offset += sheetSize;
        return ok ? &run.sheet : nullptr;
    }
};

// The draw commands' common part: the material's passes at `matrix`, each set up and drawn by
// `draw` with the command's properties over it.
template<class Draw>
void DrawPasses(CommandRun& run, const Matrix4x4f& matrix, Derud::Material* material, int passIndex, const char* command,
                const ShaderPropertySheet* properties, Draw draw)
{
    // A draw whose material or shader is gone is skipped without a message, and the device is not
    // touched.
    if (material == nullptr || material->GetShader() == nullptr)
        return;
    run.device.SetWorldMatrixAndType(matrix, (TransformType)1);
    int first, end;
    if (!PassRange(*material, passIndex, command, first, end))
        return;
    for (int pass = first; pass < end; ++pass)
    {
        // Null here drops only this pass; the loop goes on with the next one.
        const ChannelAssigns* channels = Derud::SetActiveSubShaderPass(*material, pass, run.context);
        if (channels == nullptr)
            continue;
        // The properties are applied after the pass is made active, and again for each pass, so
        // that the command's values lie over the material's.
        if (properties != nullptr)
            run.device.SetShaderPropertiesCopied(properties);
        draw(*channels);
    }
}

// ---- the commands ----
// One record per command: its kind, its layout in the stream (this build's struct, copied
// whole; the stream never leaves the process), whether a property sheet follows it, and what
// running it does. The writer appends a record with the kind the record names, and the reader
// runs each kind through the record at its place in kCommands below, so the two cannot disagree.

struct DrawRendererRecord
{
    static constexpr RenderCommandKind kKind = kRenderCommandDrawRenderer;
    static constexpr bool kHasSheet = false;
    int32_t renderer, material;
    // Both are signed, so -1 for all passes is still -1 after narrowing to 16 bits.
    int16_t subMesh, pass;

    void Run(CommandRun& run) const
    {
        // The cast goes across from Object to BaseRenderer, the reverse of the one AddDrawRenderer
        // makes to get the id.
        BaseRenderer* target = dynamic_cast<BaseRenderer*>(Object::IDToPointer(renderer));
        Derud::Material* mat = Resolve<Derud::Material>(material);
        if (target == nullptr || mat == nullptr || mat->GetShader() == nullptr)
            return;
        // The box itself is not used. The call has to come before GetWorldMatrix, or a renderer
        // that has just moved could be drawn at its old place.
        AABB bounds;
        target->GetWorldAABB(bounds);  // brings an out-of-date transform up to date
        run.device.SetWorldMatrixAndType(target->GetWorldMatrix(), (TransformType)target->GetTransformType());
        int first, end;
        if (!PassRange(*mat, pass, "DrawRenderer", first, end))
            return;
        for (int p = first; p < end; ++p)
        {
            if (const ChannelAssigns* channels = Derud::SetActiveSubShaderPass(*mat, p, run.context))
                target->Render(target->GetSubsetIndex(subMesh), *channels);
        }
    }
};

// The mesh is drawn pass by pass, with the submeshes inside each pass. Two submeshes and a
// material of three passes, both given as -1, make six draws: both submeshes in pass 0, then both
// in pass 1, then both in pass 2.
struct DrawMeshRecord
{
    static constexpr RenderCommandKind kKind = kRenderCommandDrawMesh;
    static constexpr bool kHasSheet = true;
    Matrix4x4f matrix;
    int32_t mesh, material;
    int16_t subMesh, pass;
    uint32_t propertiesSize;

    void Run(CommandRun& run, const ShaderPropertySheet* properties) const
    {
        Mesh* drawn = Resolve<Mesh>(mesh);
        if (drawn == nullptr)
            return;
        DrawPasses(run, matrix, Resolve<Derud::Material>(material), pass, "DrawMesh", properties,
                   [&](const ChannelAssigns& channels) { DrawMeshAllSubMeshes(channels, *drawn, subMesh); });
    }
};

struct DrawProceduralRecord
{
    static constexpr RenderCommandKind kKind = kRenderCommandDrawProcedural;
    static constexpr bool kHasSheet = true;
    Matrix4x4f matrix;
    int32_t material, pass, topology, vertexCount, instanceCount;
    uint32_t propertiesSize;

    void Run(CommandRun& run, const ShaderPropertySheet* properties) const
    {
        // There is no mesh to bind, so the channel assignments of the pass go unused and only the
        // counts reach the draw.
        DrawPasses(run, matrix, Resolve<Derud::Material>(material), pass, "DrawProcedural", properties,
                   [&](const ChannelAssigns&) { DrawUtil::DrawProcedural((GfxPrimitiveType)topology, vertexCount, instanceCount); });
    }
};

struct DrawProceduralIndirectRecord
{
    static constexpr RenderCommandKind kKind = kRenderCommandDrawProceduralIndirect;
    static constexpr bool kHasSheet = true;
    Matrix4x4f matrix;
    int32_t material, pass, topology, buffer, argsOffset;
    uint32_t propertiesSize;

    // The counts come from the compute buffer at the offset.
    void Run(CommandRun& run, const ShaderPropertySheet* properties) const
    {
        DrawPasses(run, matrix, Resolve<Derud::Material>(material), pass, "DrawProceduralIndirect", properties,
                   [&](const ChannelAssigns&) {
                       // The compute buffer was stored as its own id, not as an object's instance
                       // id, so the handle is rebuilt from the number and Resolve plays no part.
                       ComputeBufferID id;
                       id.m_ID = buffer;
                       DrawUtil::DrawProceduralIndirect((GfxPrimitiveType)topology, id, (uint32_t)argsOffset);
                   });
    }
};

struct SetRenderTargetRecord
{
    static constexpr RenderCommandKind kKind = kRenderCommandSetRenderTarget;
    static constexpr bool kHasSheet = false;
    TargetRecord target;
    int32_t mip, face;

    void Run(CommandRun& run) const
    {
        RenderTexture* texture;
        if (!run.ResolveTarget(target, "SetRenderTarget", texture))
            return;
        RenderTexture::SetActive(texture, mip, (CubemapFace)face);
        // Reached only when the target was found. After a failed lookup the drawing goes on into
        // whatever target was active before.
        run.targetsChanged = true;
    }
};

struct SetRenderTargetsRecord
{
    static constexpr RenderCommandKind kKind = kRenderCommandSetRenderTargets;
    static constexpr bool kHasSheet = false;
    // The arrays have a fixed size so that the record can be copied whole; only the first
    // colorCount entries are read.
    int32_t colorCount;
    int32_t colorIDs[RenderingCommandBuffer::kMaxColorTargets];
    int32_t colorTypes[RenderingCommandBuffer::kMaxColorTargets];
    int32_t colorNames[RenderingCommandBuffer::kMaxColorTargets];
    TargetRecord depth;
    int32_t mip, face;

    void Run(CommandRun& run) const
    {
        RenderSurfaceHandle colors[RenderingCommandBuffer::kMaxColorTargets];
        RenderTexture* textures[RenderingCommandBuffer::kMaxColorTargets] = {};
        // The command applies whole or not at all: with no colour targets, or one that cannot be
        // found, it returns before anything is bound.
        bool ok = colorCount > 0;
        for (int i = 0; i < colorCount && ok; ++i)
        {
            ok = run.ResolveTarget(TargetRecord{colorIDs[i], colorTypes[i], colorNames[i]}, "SetRenderTarget color buffer", textures[i]);
            // A null texture stands for the screen, so its slot takes the back buffer's colour
            // surface while textures[i] stays null.
            if (ok && EnsureRenderTextureIsCreated(textures[i]) != nullptr)
                colors[i] = textures[i]->GetColorSurfaceHandle();
            else
                colors[i] = run.device.GetBackBufferColorSurface();
        }
        RenderTexture* depthTexture = nullptr;
        ok = ok && run.ResolveTarget(depth, "SetRenderTarget depth buffer", depthTexture);
        if (!ok)
            return;
        // Depth is chosen separately from colour, so a texture's colour can be paired with the
        // back buffer's depth.
        RenderSurfaceHandle depthSurface = EnsureRenderTextureIsCreated(depthTexture) != nullptr ? depthTexture->GetDepthSurfaceHandle()
                                                                                                : run.device.GetBackBufferDepthSurface();
        RenderTexture::SetActive(colorCount, colors, depthSurface, textures, mip, (CubemapFace)face, 0);
        run.targetsChanged = true;
    }
};

struct BlitRecord
{
    static constexpr RenderCommandKind kKind = kRenderCommandBlit;
    static constexpr bool kHasSheet = false;
    TargetRecord source, destination;
    int32_t material, pass;

    void Run(CommandRun& run) const
    {
        // The source is looked up as any Texture, since a blit may read from one that is not a
        // render texture, such as a Texture2D.
        Texture* from = Resolve<Texture>(source.instanceID);
        RenderTexture* sourceRT = nullptr;
        bool ok = true;
        // Type 0 with name -1 means the source was given by its instance id alone and the lookup
        // above stands. Otherwise it is a camera texture or a named temporary, and that result
        // replaces it.
        if (source.type != 0 || source.nameID != -1)
        {
            ok = run.ResolveTarget(source, "Blit source", sourceRT);
            from = sourceRT;
        }
        RenderTexture* to = nullptr;
        // The call stands before the && so that the destination is looked up even when the source
        // failed, and a missing one gets its own warning.
        ok = run.ResolveTarget(destination, "Blit destination", to) && ok;
        if (!ok)
            return;
        if (Derud::Material* mat = Resolve<Derud::Material>(material))
            ImageFilters::Blit(from, to, mat, pass, true, kCubeFaceUnknown, Vector2f(1, 1), Vector2f(0, 0));
        else
            ImageFilters::Blit(from, to);
        // Blitting draws into the destination, so the targets active before the run may no longer
        // be bound.
        run.targetsChanged = true;
    }
};

struct ClearRecord
{
    static constexpr RenderCommandKind kKind = kRenderCommandClear;
    static constexpr bool kHasSheet = false;
    float color[4];
    uint32_t flags;
    float depth;
    uint32_t stencil;

    void Run(CommandRun& run) const { run.device.Clear(flags, ColorRGBAf(color[0], color[1], color[2], color[3]), depth, stencil); }
};

struct GetTempRTRecord
{
    static constexpr RenderCommandKind kKind = kRenderCommandGetTempRT;
    static constexpr bool kHasSheet = false;
    int32_t nameID, width, height, format, depthFormat, filterMode, readWrite, antiAliasing;

    void Run(CommandRun& run) const
    {
        RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(width, height, (DepthBufferFormat)depthFormat,
                                                                        (RenderTextureFormat)format, 0,
                                                                        (RenderTextureReadWrite)readWrite, antiAliasing);
        if (texture != nullptr)
        {
            texture->SetFilterMode(filterMode);
            SetGlobalTextureOnContext(run.context, nameID, *texture);
        }
        // The entry is added even when no texture was obtained. Lookups pass over a null entry,
        // and the matching release command still finds it and takes it out.
        run.tempRTs.emplace_back(nameID, texture);
    }
};

struct ReleaseTempRTRecord
{
    static constexpr RenderCommandKind kKind = kRenderCommandReleaseTempRT;
    static constexpr bool kHasSheet = false;
    int32_t nameID;

    void Run(CommandRun& run) const
    {
        for (size_t i = 0; i < run.tempRTs.size(); ++i)
        {
            // One release command removes one entry. If the same name was requested twice, the
            // second texture stays until another release.
            if (run.tempRTs[i].first != nameID)
                continue;
            if (run.tempRTs[i].second != nullptr)
                GetRenderBufferManager().ReleaseTempBuffer(run.tempRTs[i].second);
            // The last entry fills the gap, so order is not kept: releasing a from a, b, c leaves
            // c, b. The loop must return at once, as the list has changed under the index. A name
            // with no entry does nothing.
            run.tempRTs[i] = run.tempRTs.back();
            run.tempRTs.pop_back();
            return;
        }
    }
};

// Global values go into the pass context's properties, and ExecuteCommandBuffer does not put them
// back. They stay set for whatever is drawn with that context after the buffer, and the same holds
// for the vector, matrix and texture commands below.
struct FloatRecord
{
    static constexpr RenderCommandKind kKind = kRenderCommandSetGlobalFloat;
    static constexpr bool kHasSheet = false;
    int32_t nameID;
    float value;

    void Run(CommandRun& run) const { run.context.properties.SetFloat(NameFromID(nameID), value, false); }
};

struct VectorRecord
{
    static constexpr RenderCommandKind kKind = kRenderCommandSetGlobalVector;
    static constexpr bool kHasSheet = false;
    int32_t nameID;
    float value[4];

    void Run(CommandRun& run) const
    {
        run.context.properties.SetVector(NameFromID(nameID), Vector4f(value[0], value[1], value[2], value[3]), false);
    }
};

struct MatrixRecord
{
    static constexpr RenderCommandKind kKind = kRenderCommandSetGlobalMatrix;
    static constexpr bool kHasSheet = false;
    int32_t nameID;
    Matrix4x4f value;

    void Run(CommandRun& run) const { run.context.properties.SetMatrix(NameFromID(nameID), value); }
};

struct TextureRecord
{
    static constexpr RenderCommandKind kKind = kRenderCommandSetGlobalTexture;
    static constexpr bool kHasSheet = false;
    int32_t nameID;
    TargetRecord texture;

    void Run(CommandRun& run) const
    {
        RenderTexture* target;
        if (!run.ResolveTarget(texture, "SetGlobalTexture", target))
            return;
        // For a Texture2D given by id, ResolveTarget succeeds with a null render texture, and the
        // second lookup finds the texture itself. When both are null, as for the screen, the
        // property keeps its old value.
        Texture* any = target != nullptr ? target : Resolve<Texture>(texture.instanceID);
        if (any != nullptr)
            SetGlobalTextureOnContext(run.context, nameID, *any);
    }
};

struct ShadowSamplingRecord
{
    static constexpr RenderCommandKind kKind = kRenderCommandSetShadowSamplingMode;
    static constexpr bool kHasSheet = false;
    TargetRecord texture;
    int32_t mode;

    void Run(CommandRun& run) const
    {
        RenderTexture* target;
        // Anything but a render texture of the shadow map format is left alone, the screen
        // included.
        if (!run.ResolveTarget(texture, "Shadowmap", target) || target == nullptr || target->GetColorFormat() != kRTFormatShadowMap)
            return;
        target->SetShadowSamplingMode((ShadowSamplingMode)mode);
        // Read before the filter may change below, because this is the value ExecuteCommandBuffer
        // puts back.
        run.shadowMapFilter = target->GetFilterMode();
        if (mode == 1)
            target->SetFilterMode(kTexFilterNearest);
        run.shadowMap = target;
    }
};

// The stream keeps the raw function address, so the plug-in must stay loaded for as long as the
// buffer may run.
struct PluginEventRecord
{
    static constexpr RenderCommandKind kKind = kRenderCommandIssuePluginEvent;
    static constexpr bool kHasSheet = false;
    RenderPluginEventCallback callback;  // pointer-sized on this platform
    int32_t eventID;

    // Through the device, so the plug-in is called in device order (on the render thread of a
    // threaded device) with the device's state handed over and taken back around it.
    void Run(CommandRun& run) const
    {
        if (callback != nullptr)
            run.device.InsertCustomMarkerCallback(callback, eventID);
    }
};

// Reads a record of the kind and runs it (with the property sheet behind it, for a draw).
template<class Record>
void ReadAndRun(CommandReader& reader, CommandRun& run)
{
    // Reading moves the reader past the record, which leaves it at the sheet for a draw or at the
    // next kind word. The constexpr branch lets records without a propertiesSize member compile.
    const Record record = reader.Read<Record>();
    if constexpr (Record::kHasSheet)
    {
        const ShaderPropertySheet* properties = reader.ReadSheet(record.propertiesSize, run);
        record.Run(run, properties);
    }
    else
    {
        record.Run(run);
    }
}

typedef void (*CommandRunner)(CommandReader& reader, CommandRun& run);

// Compares each record's kind with its position and stays false after the first mismatch. Kinds 0,
// 1, 3 fail at the third, where 3 is compared with 2. Without this order a kind word would pick
// the wrong runner and the stream would be read with the wrong layout.
template<class... Records>
constexpr bool KindsInStreamOrder()
{
    uint32_t kind = 0;
    bool ordered = true;
    ((ordered = ordered && Records::kKind == kind++), ...);
    return ordered;
}

// Every command's runner, indexed by its kind.
template<class... Records>
struct CommandTable
{
    static_assert(KindsInStreamOrder<Records...>(), "the records are listed in the order of their kinds");
    static_assert(sizeof...(Records) == kRenderCommandCount, "every command kind has its record");
    static constexpr CommandRunner kRunners[sizeof...(Records)] = {&ReadAndRun<Records>...};
};

// Declared ahead for ExecuteCommandBuffer, which stands before the definition.
void RunCommands(CommandRun& run);

using Commands = CommandTable<DrawRendererRecord, DrawMeshRecord, DrawProceduralRecord, DrawProceduralIndirectRecord,
                              SetRenderTargetRecord, SetRenderTargetsRecord, BlitRecord, ClearRecord, GetTempRTRecord,
                              ReleaseTempRTRecord, FloatRecord, VectorRecord, MatrixRecord, TextureRecord, ShadowSamplingRecord,
                              PluginEventRecord>;
}

RenderingCommandBuffer::RenderingCommandBuffer() : m_TempRTs(kMemRenderer)
{
}

// The base is default-constructed, not copied, so the new buffer starts with a reference count of
// its own.
RenderingCommandBuffer::RenderingCommandBuffer(const RenderingCommandBuffer& other)
    : ThreadSharedObject(), m_Commands(other.m_Commands), m_TempRTs(other.m_TempRTs), m_Name(other.m_Name)
{
}

RenderingCommandBuffer::~RenderingCommandBuffer()
{
    ReleaseTempRTs();
}

// The caller owns the first reference and gives it back with Release. A context that the buffer is
// added to takes another, so the caller may release its own while the buffer is attached.
RenderingCommandBuffer* RenderingCommandBuffer::Create()
{
    return DERUD_NEW(RenderingCommandBuffer, kMemRenderer)();
}

void RenderingCommandBuffer::Release() const
{
    // The label has to match the one the buffer was allocated with in Create.
    ThreadSharedObject::Release(kMemRenderer);
}

// On an empty stream a FloatRecord puts its kind in bytes 0 to 3 and its 8 bytes in 4 to 11, so
// the next kind word starts at 12. The same alignment on both sides is what lets the reader find
// each part without stored offsets.
template<class Record>
void RenderingCommandBuffer::Append(const Record& record, const ShaderPropertySheet* properties)
{
    static_assert(std::is_trivially_copyable_v<Record>, "a record is copied whole into the stream");
    const size_t start = m_Commands.GetSize();
    const uint32_t kindWord = Record::kKind;
    // If the kind word cannot be written, the && skips the record, and the rewind at the end
    // covers either failure.
    bool written = m_Commands.WriteValueType(kindWord, kStreamAlignment) != GrowableBuffer::kWriteFailed &&
                   m_Commands.WriteValueType(record, kStreamAlignment) != GrowableBuffer::kWriteFailed;
    if constexpr (Record::kHasSheet)
    {
        if (written && properties != nullptr)
        {
            // The storage may move while growing: the offset is taken before the data pointer.
            const size_t sheetOffset = m_Commands.ReserveBytes(properties->GetSerializeSize(), kStreamAlignment);
            written = sheetOffset != GrowableBuffer::kWriteFailed;
            if (written)
                properties->SerializeTo(m_Commands.GetData() + sheetOffset);
        }
    }
    // A command cut short would make the reader misread every later one.
    if (!written)
        m_Commands.RewindTo(start);
}

namespace
{
// The size goes into the record before the sheet is written, and the reader steps over the sheet
// by it. It must therefore equal the bytes Append reserves, so the sheet may not change between
// the two.
uint32_t SheetSize(const ShaderPropertySheet* properties)
{
    return properties != nullptr ? (uint32_t)properties->GetSerializeSize() : 0u;
}
}

void RenderingCommandBuffer::AddDrawRenderer(BaseRenderer* renderer, Derud::Material* material, int subMeshIndex, int shaderPass)
{
    DrawRendererRecord r{IDOf(dynamic_cast<Object*>(renderer)), IDOf(material), (int16_t)subMeshIndex, (int16_t)shaderPass};
    Append(r);
}

void RenderingCommandBuffer::AddDrawMesh(Mesh* mesh, const Matrix4x4f& matrix, Derud::Material* material, int subMeshIndex,
                                         int shaderPass, const ShaderPropertySheet* properties)
{
    DrawMeshRecord r{matrix, IDOf(mesh), IDOf(material), (int16_t)subMeshIndex, (int16_t)shaderPass, SheetSize(properties)};
    // A sheet that takes no bytes is handled like a null one: nothing is written behind the
    // record, and the reader gives the draw no properties.
    Append(r, r.propertiesSize != 0 ? properties : nullptr);
}

void RenderingCommandBuffer::AddDrawProcedural(const Matrix4x4f& matrix, Derud::Material* material, int shaderPass,
                                               GfxPrimitiveType topology, int vertexCount, int instanceCount,
                                               const ShaderPropertySheet* properties)
{
    DrawProceduralRecord r{matrix, IDOf(material), shaderPass, (int32_t)topology, vertexCount, instanceCount, SheetSize(properties)};
    Append(r, r.propertiesSize != 0 ? properties : nullptr);
}

void RenderingCommandBuffer::AddDrawProceduralIndirect(const Matrix4x4f& matrix, Derud::Material* material, int shaderPass,
                                                       GfxPrimitiveType topology, int computeBufferID, int argsOffset,
                                                       const ShaderPropertySheet* properties)
{
    DrawProceduralIndirectRecord r{matrix, IDOf(material), shaderPass, (int32_t)topology, computeBufferID, argsOffset, SheetSize(properties)};
    Append(r, r.propertiesSize != 0 ? properties : nullptr);
}

void RenderingCommandBuffer::AddSetRenderTarget(const RenderTargetIdentifier& target, int mipLevel, CubemapFace face)
{
    Append(SetRenderTargetRecord{ToRecord(target), mipLevel, (int32_t)face});
}

void RenderingCommandBuffer::AddSetRenderTargets(int colorCount, const RenderTargetIdentifier* colors,
                                                 const RenderTargetIdentifier& depth, int mipLevel, CubemapFace face)
{
    SetRenderTargetsRecord r;
    // Colours beyond kMaxColorTargets are dropped, and a negative count becomes 0, which the
    // command later ignores.
    r.colorCount = std::clamp(colorCount, 0, kMaxColorTargets);
    for (int i = 0; i < kMaxColorTargets; ++i)
    {
        // Unused slots get -1, so the whole record has defined contents and colors is never read
        // past the count. With two targets, slots 0 and 1 are taken from the caller and the rest
        // are filled.
        const bool used = i < r.colorCount;
        r.colorIDs[i] = used ? colors[i].instanceID : -1;
        r.colorTypes[i] = used ? colors[i].type : -1;
        r.colorNames[i] = used ? colors[i].nameID : -1;
    }
    r.depth = ToRecord(depth);
    r.mip = mipLevel;
    r.face = (int32_t)face;
    Append(r);
}

void RenderingCommandBuffer::AddBlitRenderTarget(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination,
                                                 Derud::Material* material, int pass)
{
    Append(BlitRecord{ToRecord(source), ToRecord(destination), IDOf(material), pass});
}

void RenderingCommandBuffer::AddClearRenderTarget(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    Append(ClearRecord{{color.r, color.g, color.b, color.a}, clearFlags, depth, stencil});
}

// Nothing is allocated while recording. The texture is requested each time the command runs, and
// later commands refer to it by nameID.
void RenderingCommandBuffer::AddGetTempRT(int nameID, int width, int height, RenderTextureFormat format, DepthBufferFormat depth,
                                          int filterMode, int readWrite, int antiAliasing)
{
    Append(GetTempRTRecord{nameID, width, height, (int32_t)format, (int32_t)depth, filterMode, readWrite, antiAliasing});
}

void RenderingCommandBuffer::AddReleaseTempRT(int nameID)
{
    Append(ReleaseTempRTRecord{nameID});
}

void RenderingCommandBuffer::AddSetGlobalFloat(int nameID, float value)
{
    Append(FloatRecord{nameID, value});
}

void RenderingCommandBuffer::AddSetGlobalVector(int nameID, const Vector4f& value)
{
    Append(VectorRecord{nameID, {value.x, value.y, value.z, value.w}});
}

void RenderingCommandBuffer::AddSetGlobalMatrix(int nameID, const Matrix4x4f& value)
{
    Append(MatrixRecord{nameID, value});
}

void RenderingCommandBuffer::AddSetGlobalTexture(int nameID, const RenderTargetIdentifier& texture)
{
    Append(TextureRecord{nameID, ToRecord(texture)});
}

void RenderingCommandBuffer::AddSetShadowSamplingMode(const RenderTargetIdentifier& shadowMap, int mode)
{
    Append(ShadowSamplingRecord{ToRecord(shadowMap), mode});
}

void RenderingCommandBuffer::AddIssuePluginEvent(RenderPluginEventCallback callback, int eventID)
{
    Append(PluginEventRecord{callback, eventID});
}

void RenderingCommandBuffer::ReleaseTempRTs()
{
    for (const auto& [name, texture] : m_TempRTs)
    {
        if (texture != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(texture);
    }
    // Emptying the list keeps a second call, or the destructor, from returning the same textures
    // again.
    m_TempRTs.clear();
}

// The texture argument goes both ways. Types 1 to 14 ask the current camera and overwrite it; name
// -1 accepts what the caller already resolved, even null; any other name is searched for among the
// buffer's temporaries. False means a warning was logged and the command should be dropped.
bool RenderingCommandBuffer::GetAndCheckRT(int builtinType, int nameID, const char* operation, RenderTexture*& texture)
{
    if (builtinType >= 1 && builtinType <= 14)
    {
        // Without a render manager or a current camera the result is null, as if the camera had no
        // such texture.
        Camera* camera = GetRenderManagerPtr() != nullptr ? GetRenderManager().GetCurrentCameraPtr() : nullptr;
        texture = camera != nullptr ? camera->GetBuiltinRenderTexture(builtinType) : nullptr;
        // The active target and the camera's target are null when they are the screen.
        if (texture != nullptr || builtinType == 1 || builtinType == 2)
            return true;
        LogOnce(kLogModeWarning, "CommandBuffer: built-in render texture type %i not found while executing %s (%s)", builtinType,
                m_Name.c_str(), operation);
        return false;
    }
    if (nameID == -1)
        return true;
    for (const auto& [name, temporary] : m_TempRTs)
    {
        // The first live entry with the name wins; entries whose texture could not be obtained are
        // passed over.
        if (name == nameID && temporary != nullptr)
        {
            texture = temporary;
            return true;
        }
    }
    texture = nullptr;
    LogOnce(kLogModeWarning, "CommandBuffer: temporary render texture %s not found while executing %s (%s)",
            NameFromID(nameID).GetName(), m_Name.c_str(), operation);
    return false;
}

void RenderingCommandBuffer::ExecuteCommandBuffer(ShaderPassContext& context)
{
    // An empty buffer returns before any device state is read or set.
    if (m_Commands.GetSize() == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // The matrices are saved for every run, because draw commands overwrite the world matrix. The
    // stream is only read, so a buffer can be run again and again.
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    SavedRenderTargets savedTargets;
    savedTargets.Save(device);
    // A buffer's draws apply their passes' own stencil states even where the loop that runs it
    // (the light pre-pass's lighting) has them skipped.
    const bool savedStencilAllowed = context.stencilStateAllowed;
    context.stencilStateAllowed = true;
    CommandRun run{*this, m_TempRTs, m_Name, device, context};
    RunCommands(run);
    context.stencilStateAllowed = savedStencilAllowed;
    // The shadow map outlives the buffer, so its sampling mode goes back to 0 and its filter to
    // the one noted when the command ran.
    if (run.shadowMap != nullptr)
    {
        run.shadowMap->SetShadowSamplingMode((ShadowSamplingMode)0);
        run.shadowMap->SetFilterMode(run.shadowMapFilter);
    }
    if (run.targetsChanged)
        savedTargets.Restore(device);
    device.SetWorldMatrix(savedWorld);
    device.SetViewMatrix(savedView);
    device.SetProjectionMatrix(savedProjection);
}

namespace
{
// Each command in stream order through its record; an unknown kind ends the run with an error.
void RunCommands(CommandRun& run)
{
    // The reader keeps a plain pointer to the stream's storage and its size from the start of the
    // run. No command may be appended while the buffer runs, since growth can move that storage.
    CommandReader reader{run.buffer.GetCommandData(), run.buffer.GetCommandBytes()};
    // Shows as -1 in the error when the very first kind is unknown.
    uint32_t previous = ~0u;
    while (!reader.AtEnd())
    {
        const uint32_t kind = reader.Read<uint32_t>();
        // This check keeps the table index in range. The run cannot skip the command and go on,
        // because the length of an unknown record is not known; the caller still restores the
        // saved state after the return.
        if (kind >= kRenderCommandCount)
        {
            LogOnce(kLogModeError, "Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s", (int)kind,
                    (int)previous, run.name.c_str());
            return;
        }
        Commands::kRunners[kind](reader, run);
        previous = kind;
    }
}
}
