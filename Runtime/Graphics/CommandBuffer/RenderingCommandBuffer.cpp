#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/ImageFilters.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshDrawing.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/DerudPropertySheet.h"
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

struct DrawRendererRecord
{
    int32_t renderer, material;
    int16_t subMesh, pass;
};
struct DrawMeshRecord
{
    Matrix4x4f matrix;
    int32_t mesh, material;
    int16_t subMesh, pass;
    uint32_t propertiesSize;
};
struct DrawProceduralRecord
{
    Matrix4x4f matrix;
    int32_t material, pass, topology, vertexCount, instanceCount;
    uint32_t propertiesSize;
};
struct DrawProceduralIndirectRecord
{
    Matrix4x4f matrix;
    int32_t material, pass, topology, buffer, argsOffset;
    uint32_t propertiesSize;
};
struct SetRenderTargetRecord
{
    TargetRecord target;
    int32_t mip, face;
};
struct SetRenderTargetsRecord
{
    int32_t colorCount;
    int32_t colorIDs[RenderingCommandBuffer::kMaxColorTargets];
    int32_t colorTypes[RenderingCommandBuffer::kMaxColorTargets];
    int32_t colorNames[RenderingCommandBuffer::kMaxColorTargets];
    TargetRecord depth;
    int32_t mip, face;
};
struct BlitRecord
{
    TargetRecord source, destination;
    int32_t material, pass;
};
struct ClearRecord
{
    float color[4];
    uint32_t flags;
    float depth;
    uint32_t stencil;
};
struct GetTempRTRecord
{
    int32_t nameID, width, height, format, depthFormat, filterMode, readWrite, antiAliasing;
};
struct NameRecord
{
    int32_t nameID;
};
struct FloatRecord
{
    int32_t nameID;
    float value;
};
struct VectorRecord
{
    int32_t nameID;
    float value[4];
};
struct MatrixRecord
{
    int32_t nameID;
    Matrix4x4f value;
};
struct TextureRecord
{
    int32_t nameID;
    TargetRecord texture;
};
struct ShadowSamplingRecord
{
    TargetRecord texture;
    int32_t mode;
};
struct PluginEventRecord
{
    RenderPluginEventCallback callback;  // pointer-sized on this platform
    int32_t eventID;
};

constexpr size_t Align4(size_t n)
{
    return (n + 3) & ~size_t(3);
}

int IDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

template<class T>
T* Resolve(int instanceID)
{
    return instanceID != 0 ? dynamic_cast<T*>(Object::IDToPointer(instanceID)) : nullptr;
}

// Messages of execution go out once per distinct text.
void LogOnce(int mode, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogOnce(int mode, const char* format, ...)
{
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
    RectInt viewport;

    void Save(GfxDevice& device)
    {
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
        RenderTexture::SetActive(count, colors, depth, textures, 0, kCubeFaceUnknown, 0);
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
    copy.resize_uninitialized(size);
    std::memcpy(copy.data(), bytes, size);
    return sheet.SerializeFromExternal(copy.data(), size);
}

void DrawMeshAllSubMeshes(const ChannelAssigns& channels, Mesh& mesh, int subMesh)
{
    if (subMesh >= 0)
    {
        DrawMeshRaw(channels, mesh, subMesh, mesh.GetInstanceID(), nullptr);
        return;
    }
    for (uint32_t i = 0; i < mesh.GetSubMeshCount(); ++i)
        DrawMeshRaw(channels, mesh, (int)i, mesh.GetInstanceID(), nullptr);
}
}

RenderingCommandBuffer::RenderingCommandBuffer() : m_TempRTs(kMemRenderer)
{
    m_Data = static_cast<uint8_t*>(DERUD_MALLOC_ALIGNED(kMemRenderer, kInitialCapacity, 64));
    m_Capacity = kInitialCapacity;
}

RenderingCommandBuffer::RenderingCommandBuffer(const RenderingCommandBuffer& other)
    : ThreadSharedObject(), m_TempRTs(other.m_TempRTs), m_Name(other.m_Name)
{
    m_Capacity = std::max(other.m_Capacity, kInitialCapacity);
    m_Data = static_cast<uint8_t*>(DERUD_MALLOC_ALIGNED(kMemRenderer, m_Capacity, 64));
    m_Size = other.m_Size;
    if (m_Size != 0)
        std::memcpy(m_Data, other.m_Data, m_Size);
}

RenderingCommandBuffer::~RenderingCommandBuffer()
{
    ReleaseTempRTs();
    DERUD_FREE(kMemRenderer, m_Data);
}

RenderingCommandBuffer* RenderingCommandBuffer::Create()
{
    return DERUD_NEW(RenderingCommandBuffer, kMemRenderer)();
}

void RenderingCommandBuffer::Release() const
{
    ThreadSharedObject::Release(kMemRenderer);
}

size_t RenderingCommandBuffer::Reserve(size_t n)
{
    const size_t offset = Align4(m_Size);
    const size_t needed = offset + n;
    if (needed > m_Capacity)
    {
        const size_t capacity = m_Capacity + std::max(kMinimumGrowth, needed - m_Capacity);
        m_Data = static_cast<uint8_t*>(DERUD_REALLOC_ALIGNED(kMemRenderer, m_Data, capacity, 64));
        m_Capacity = capacity;
    }
    if (offset > m_Size)
        std::memset(m_Data + m_Size, 0, offset - m_Size);
    m_Size = needed;
    return offset;
}

template<class Record>
void RenderingCommandBuffer::Append(RenderCommandKind kind, const Record& record, const ShaderPropertySheet* properties)
{
    // Reserve may move the storage: the offset is taken before the data pointer is read.
    const uint32_t kindWord = kind;
    const size_t kindOffset = Reserve(sizeof(kindWord));
    std::memcpy(m_Data + kindOffset, &kindWord, sizeof(kindWord));
    const size_t recordOffset = Reserve(sizeof(Record));
    std::memcpy(m_Data + recordOffset, &record, sizeof(Record));
    if (properties != nullptr)
    {
        const size_t sheetOffset = Reserve(properties->GetSerializeSize());
        properties->SerializeTo(m_Data + sheetOffset);
    }
}

namespace
{
uint32_t SheetSize(const ShaderPropertySheet* properties)
{
    return properties != nullptr ? (uint32_t)properties->GetSerializeSize() : 0u;
}
}

void RenderingCommandBuffer::AddDrawRenderer(BaseRenderer* renderer, Derud::Material* material, int subMeshIndex, int shaderPass)
{
    DrawRendererRecord r{IDOf(dynamic_cast<Object*>(renderer)), IDOf(material), (int16_t)subMeshIndex, (int16_t)shaderPass};
    Append(kRenderCommandDrawRenderer, r);
}

void RenderingCommandBuffer::AddDrawMesh(Mesh* mesh, const Matrix4x4f& matrix, Derud::Material* material, int subMeshIndex,
                                         int shaderPass, const ShaderPropertySheet* properties)
{
    DrawMeshRecord r{matrix, IDOf(mesh), IDOf(material), (int16_t)subMeshIndex, (int16_t)shaderPass, SheetSize(properties)};
    Append(kRenderCommandDrawMesh, r, r.propertiesSize != 0 ? properties : nullptr);
}

void RenderingCommandBuffer::AddDrawProcedural(const Matrix4x4f& matrix, Derud::Material* material, int shaderPass,
                                               GfxPrimitiveType topology, int vertexCount, int instanceCount,
                                               const ShaderPropertySheet* properties)
{
    DrawProceduralRecord r{matrix, IDOf(material), shaderPass, (int32_t)topology, vertexCount, instanceCount, SheetSize(properties)};
    Append(kRenderCommandDrawProcedural, r, r.propertiesSize != 0 ? properties : nullptr);
}

void RenderingCommandBuffer::AddDrawProceduralIndirect(const Matrix4x4f& matrix, Derud::Material* material, int shaderPass,
                                                       GfxPrimitiveType topology, int computeBufferID, int argsOffset,
                                                       const ShaderPropertySheet* properties)
{
    DrawProceduralIndirectRecord r{matrix, IDOf(material), shaderPass, (int32_t)topology, computeBufferID, argsOffset, SheetSize(properties)};
    Append(kRenderCommandDrawProceduralIndirect, r, r.propertiesSize != 0 ? properties : nullptr);
}

void RenderingCommandBuffer::AddSetRenderTarget(const RenderTargetIdentifier& target, int mipLevel, CubemapFace face)
{
    Append(kRenderCommandSetRenderTarget, SetRenderTargetRecord{ToRecord(target), mipLevel, (int32_t)face});
}

void RenderingCommandBuffer::AddSetRenderTargets(int colorCount, const RenderTargetIdentifier* colors,
                                                 const RenderTargetIdentifier& depth, int mipLevel, CubemapFace face)
{
    SetRenderTargetsRecord r;
    r.colorCount = std::clamp(colorCount, 0, kMaxColorTargets);
    for (int i = 0; i < kMaxColorTargets; ++i)
    {
        const bool used = i < r.colorCount;
        r.colorIDs[i] = used ? colors[i].instanceID : -1;
        r.colorTypes[i] = used ? colors[i].type : -1;
        r.colorNames[i] = used ? colors[i].nameID : -1;
    }
    r.depth = ToRecord(depth);
    r.mip = mipLevel;
    r.face = (int32_t)face;
    Append(kRenderCommandSetRenderTargets, r);
}

void RenderingCommandBuffer::AddBlitRenderTarget(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination,
                                                 Derud::Material* material, int pass)
{
    Append(kRenderCommandBlit, BlitRecord{ToRecord(source), ToRecord(destination), IDOf(material), pass});
}

void RenderingCommandBuffer::AddClearRenderTarget(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    Append(kRenderCommandClear, ClearRecord{{color.r, color.g, color.b, color.a}, clearFlags, depth, stencil});
}

void RenderingCommandBuffer::AddGetTempRT(int nameID, int width, int height, RenderTextureFormat format, DepthBufferFormat depth,
                                          int filterMode, int readWrite, int antiAliasing)
{
    Append(kRenderCommandGetTempRT,
           GetTempRTRecord{nameID, width, height, (int32_t)format, (int32_t)depth, filterMode, readWrite, antiAliasing});
}

void RenderingCommandBuffer::AddReleaseTempRT(int nameID)
{
    Append(kRenderCommandReleaseTempRT, NameRecord{nameID});
}

void RenderingCommandBuffer::AddSetGlobalFloat(int nameID, float value)
{
    Append(kRenderCommandSetGlobalFloat, FloatRecord{nameID, value});
}

void RenderingCommandBuffer::AddSetGlobalVector(int nameID, const Vector4f& value)
{
    Append(kRenderCommandSetGlobalVector, VectorRecord{nameID, {value.x, value.y, value.z, value.w}});
}

void RenderingCommandBuffer::AddSetGlobalMatrix(int nameID, const Matrix4x4f& value)
{
    Append(kRenderCommandSetGlobalMatrix, MatrixRecord{nameID, value});
}

void RenderingCommandBuffer::AddSetGlobalTexture(int nameID, const RenderTargetIdentifier& texture)
{
    Append(kRenderCommandSetGlobalTexture, TextureRecord{nameID, ToRecord(texture)});
}

void RenderingCommandBuffer::AddSetShadowSamplingMode(const RenderTargetIdentifier& shadowMap, int mode)
{
    Append(kRenderCommandSetShadowSamplingMode, ShadowSamplingRecord{ToRecord(shadowMap), mode});
}

void RenderingCommandBuffer::AddIssuePluginEvent(RenderPluginEventCallback callback, int eventID)
{
    Append(kRenderCommandIssuePluginEvent, PluginEventRecord{callback, eventID});
}

void RenderingCommandBuffer::ReleaseTempRTs()
{
    for (const auto& [name, texture] : m_TempRTs)
    {
        if (texture != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(texture);
    }
    m_TempRTs.clear();
}

bool RenderingCommandBuffer::GetAndCheckRT(int builtinType, int nameID, const char* operation, RenderTexture*& texture)
{
    if (builtinType >= 1 && builtinType <= 14)
    {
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
    if (m_Size == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    SavedRenderTargets savedTargets;
    savedTargets.Save(device);
    bool targetsChanged = false;
    RenderTexture* shadowMap = nullptr;
    int shadowMapFilter = 0;
    ShaderPropertySheet sheet(kMemTempAlloc);
    dynamic_array<uint8_t> sheetBytes(kMemTempAlloc);

    size_t offset = 0;
    uint32_t previous = ~0u;
    auto read = [&](auto& record) {
        offset = Align4(offset);
        std::memcpy(&record, m_Data + offset, sizeof(record));
        offset += sizeof(record);
    };
    auto readSheet = [&](uint32_t size) -> const ShaderPropertySheet* {
        offset = Align4(offset);
        const bool ok = ReadPropertySheetFromBuffer(m_Data + offset, size, sheet, sheetBytes);
        offset += size;
        return ok ? &sheet : nullptr;
    };
    auto resolve = [&](const TargetRecord& target, const char* operation, RenderTexture*& texture) {
        texture = Resolve<RenderTexture>(target.instanceID);
        return GetAndCheckRT(target.type, target.nameID, operation, texture);
    };

    while (offset < m_Size)
    {
        uint32_t kind;
        read(kind);
        switch (kind)
        {
            case kRenderCommandDrawRenderer:
            {
                DrawRendererRecord r;
                read(r);
                BaseRenderer* renderer = dynamic_cast<BaseRenderer*>(Object::IDToPointer(r.renderer));
                Derud::Material* material = Resolve<Derud::Material>(r.material);
                if (renderer == nullptr || material == nullptr || material->GetShader() == nullptr)
                    break;
                AABB bounds;
                renderer->GetWorldAABB(bounds);  // brings an out-of-date transform up to date
                device.SetWorldMatrixAndType(renderer->GetWorldMatrix(), (TransformType)renderer->GetTransformType());
                int first, end;
                if (!PassRange(*material, r.pass, "DrawRenderer", first, end))
                    break;
                for (int pass = first; pass < end; ++pass)
                {
                    if (const ChannelAssigns* channels = material->SetPassSlow(pass, context, 0))
                        renderer->Render(renderer->GetSubsetIndex(r.subMesh), *channels);
                }
                break;
            }
            case kRenderCommandDrawMesh:
            case kRenderCommandDrawProcedural:
            case kRenderCommandDrawProceduralIndirect:
            {
                Matrix4x4f matrix;
                int materialID, passIndex, subMesh = -1, meshID = 0;
                uint32_t sheetSize;
                DrawProceduralRecord procedural{};
                DrawProceduralIndirectRecord indirect{};
                const char* command;
                if (kind == kRenderCommandDrawMesh)
                {
                    DrawMeshRecord r;
                    read(r);
                    matrix = r.matrix, materialID = r.material, passIndex = r.pass, subMesh = r.subMesh, meshID = r.mesh;
                    sheetSize = r.propertiesSize;
                    command = "DrawMesh";
                }
                else if (kind == kRenderCommandDrawProcedural)
                {
                    read(procedural);
                    matrix = procedural.matrix, materialID = procedural.material, passIndex = procedural.pass;
                    sheetSize = procedural.propertiesSize;
                    command = "DrawProcedural";
                }
                else
                {
                    read(indirect);
                    matrix = indirect.matrix, materialID = indirect.material, passIndex = indirect.pass;
                    sheetSize = indirect.propertiesSize;
                    command = "DrawProceduralIndirect";
                }
                const ShaderPropertySheet* properties = readSheet(sheetSize);
                Derud::Material* material = Resolve<Derud::Material>(materialID);
                Mesh* mesh = kind == kRenderCommandDrawMesh ? Resolve<Mesh>(meshID) : nullptr;
                if (material == nullptr || material->GetShader() == nullptr || (kind == kRenderCommandDrawMesh && mesh == nullptr))
                    break;
                device.SetWorldMatrixAndType(matrix, (TransformType)1);
                int first, end;
                if (!PassRange(*material, passIndex, command, first, end))
                    break;
                for (int pass = first; pass < end; ++pass)
                {
                    const ChannelAssigns* channels = material->SetPassSlow(pass, context, 0);
                    if (channels == nullptr)
                        continue;
                    if (properties != nullptr)
                        device.SetShaderPropertiesCopied(properties);
                    if (kind == kRenderCommandDrawMesh)
                        DrawMeshAllSubMeshes(*channels, *mesh, subMesh);
                    else if (kind == kRenderCommandDrawProcedural)
                        device.DrawNullGeometry((GfxPrimitiveType)procedural.topology, procedural.vertexCount, procedural.instanceCount);
                    // Indirect draws need argument buffers, which no device of this system has:
                    // they draw nothing.
                }
                break;
            }
            case kRenderCommandSetRenderTarget:
            {
                SetRenderTargetRecord r;
                read(r);
                RenderTexture* texture;
                if (resolve(r.target, "SetRenderTarget", texture))
                {
                    RenderTexture::SetActive(texture, r.mip, (CubemapFace)r.face);
                    targetsChanged = true;
                }
                break;
            }
            case kRenderCommandSetRenderTargets:
            {
                SetRenderTargetsRecord r;
                read(r);
                RenderSurfaceHandle colors[kMaxColorTargets];
                RenderTexture* textures[kMaxColorTargets] = {};
                bool ok = r.colorCount > 0;
                for (int i = 0; i < r.colorCount && ok; ++i)
                {
                    ok = resolve(TargetRecord{r.colorIDs[i], r.colorTypes[i], r.colorNames[i]}, "SetRenderTarget color buffer", textures[i]);
                    if (ok && EnsureRenderTextureIsCreated(textures[i]) != nullptr)
                        colors[i] = textures[i]->GetColorSurfaceHandle();
                    else
                        colors[i] = device.GetBackBufferColorSurface();
                }
                RenderTexture* depthTexture = nullptr;
                ok = ok && resolve(r.depth, "SetRenderTarget depth buffer", depthTexture);
                if (!ok)
                    break;
                RenderSurfaceHandle depth = EnsureRenderTextureIsCreated(depthTexture) != nullptr ? depthTexture->GetDepthSurfaceHandle()
                                                                                                 : device.GetBackBufferDepthSurface();
                RenderTexture::SetActive(r.colorCount, colors, depth, textures, r.mip, (CubemapFace)r.face, 0);
                targetsChanged = true;
                break;
            }
            case kRenderCommandBlit:
            {
                BlitRecord r;
                read(r);
                Texture* source = Resolve<Texture>(r.source.instanceID);
                RenderTexture* sourceRT = nullptr;
                bool ok = true;
                if (r.source.type != 0 || r.source.nameID != -1)
                {
                    ok = resolve(r.source, "Blit source", sourceRT);
                    source = sourceRT;
                }
                RenderTexture* destination = nullptr;
                ok = resolve(r.destination, "Blit destination", destination) && ok;
                if (!ok)
                    break;
                if (Derud::Material* material = Resolve<Derud::Material>(r.material))
                    ImageFilters::Blit(source, destination, material, r.pass, true, kCubeFaceUnknown, Vector2f(1, 1), Vector2f(0, 0));
                else
                    ImageFilters::Blit(source, destination);
                targetsChanged = true;
                break;
            }
            case kRenderCommandClear:
            {
                ClearRecord r;
                read(r);
                device.Clear(r.flags, ColorRGBAf(r.color[0], r.color[1], r.color[2], r.color[3]), r.depth, r.stencil);
                break;
            }
            case kRenderCommandGetTempRT:
            {
                GetTempRTRecord r;
                read(r);
                RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(
                    r.width, r.height, (DepthBufferFormat)r.depthFormat, (RenderTextureFormat)r.format, 0,
                    (RenderTextureReadWrite)r.readWrite, r.antiAliasing);
                if (texture != nullptr)
                {
                    texture->SetFilterMode(r.filterMode);
                    SetGlobalTextureOnContext(context, r.nameID, *texture);
                }
                m_TempRTs.emplace_back(r.nameID, texture);
                break;
            }
            case kRenderCommandReleaseTempRT:
            {
                NameRecord r;
                read(r);
                for (size_t i = 0; i < m_TempRTs.size(); ++i)
                {
                    if (m_TempRTs[i].first != r.nameID)
                        continue;
                    if (m_TempRTs[i].second != nullptr)
                        GetRenderBufferManager().ReleaseTempBuffer(m_TempRTs[i].second);
                    m_TempRTs[i] = m_TempRTs.back();
                    m_TempRTs.pop_back();
                    break;
                }
                break;
            }
            case kRenderCommandSetGlobalFloat:
            {
                FloatRecord r;
                read(r);
                context.properties.SetFloat(NameFromID(r.nameID), r.value, false);
                break;
            }
            case kRenderCommandSetGlobalVector:
            {
                VectorRecord r;
                read(r);
                context.properties.SetVector(NameFromID(r.nameID), Vector4f(r.value[0], r.value[1], r.value[2], r.value[3]), false);
                break;
            }
            case kRenderCommandSetGlobalMatrix:
            {
                MatrixRecord r;
                read(r);
                context.properties.SetMatrix(NameFromID(r.nameID), r.value);
                break;
            }
            case kRenderCommandSetGlobalTexture:
            {
                TextureRecord r;
                read(r);
                RenderTexture* texture;
                if (resolve(r.texture, "SetGlobalTexture", texture))
                {
                    Texture* any = texture != nullptr ? texture : Resolve<Texture>(r.texture.instanceID);
                    if (any != nullptr)
                        SetGlobalTextureOnContext(context, r.nameID, *any);
                }
                break;
            }
            case kRenderCommandSetShadowSamplingMode:
            {
                ShadowSamplingRecord r;
                read(r);
                RenderTexture* texture;
                if (resolve(r.texture, "Shadowmap", texture) && texture != nullptr && texture->GetColorFormat() == kRTFormatShadowMap)
                {
                    texture->SetShadowSamplingMode((ShadowSamplingMode)r.mode);
                    shadowMapFilter = texture->GetFilterMode();
                    if (r.mode == 1)
                        texture->SetFilterMode(kTexFilterNearest);
                    shadowMap = texture;
                }
                break;
            }
            case kRenderCommandIssuePluginEvent:
            {
                PluginEventRecord r;
                read(r);
                // The device runs its commands as they are issued, so the plug-in is called in
                // device order right here.
                if (r.callback != nullptr)
                    r.callback(r.eventID);
                break;
            }
            default:
                LogOnce(kLogModeError, "Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s", (int)kind,
                        (int)previous, m_Name.c_str());
                offset = m_Size;
                break;
        }
        previous = kind;
    }

    if (shadowMap != nullptr)
    {
        shadowMap->SetShadowSamplingMode((ShadowSamplingMode)0);
        shadowMap->SetFilterMode(shadowMapFilter);
    }
    if (targetsChanged)
        savedTargets.Restore(device);
    device.SetWorldMatrix(savedWorld);
    device.SetViewMatrix(savedView);
    device.SetProjectionMatrix(savedProjection);
}
