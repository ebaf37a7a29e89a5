/*
 * Implements a graphics device that keeps state in ordinary memory and draws nothing, plus the
 * logging subclass. Operations update the members that the getters read back, then or first pass
 * their name and a short argument text to the virtual Record(), which RecordingGfxDevice turns
 * into a list of calls. Buffers are byte vectors: UpdateBuffer sizes them, and only then can
 * BeginBufferWrite hand out a range, which EndBufferWrite closes. State objects live in sets until
 * the device dies, while buffers and programs are freed through their own delete calls.
 */
#include "Runtime/GfxDevice/NullGfxDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// The attribute lets the compiler check the arguments against the format string, as it does for
// printf.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...)
{
    // vsnprintf cuts the text at 255 characters plus the terminator. Callers with lists of open
    // length therefore format each element separately and append the pieces.
    char buf[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof(buf), fmt, args);
    va_end(args);
    return buf;
}

// A buffer in plain memory.
class MemoryGfxBuffer : public GfxBuffer
{
public:
    // Storage starts empty, so a write of one byte or more is refused until UpdateBuffer has given
    // the buffer a size.
    explicit MemoryGfxBuffer(GfxBufferTarget target) : GfxBuffer(target) {}
    std::vector<uint8_t> storage;
    // True between BeginBufferWrite and EndBufferWrite; a second write is refused while it is set.
    bool mapped = false;
};

// Stands in for a compiled program of any type. It carries the type, and applying it reads neither
// the parameters nor the value buffer.
class NullGpuProgram : public GpuProgram
{
public:
    explicit NullGpuProgram(ShaderGpuProgramType type) { m_GpuProgramType = type; }
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};

class NullVertexDeclaration : public VertexDeclaration
{
public:
    // The layout is copied, so GetDeclarationLayout can return it after the caller's own
    // description is gone.
    explicit NullVertexDeclaration(const VertexChannelsInfo& i) : info(i) {}
    VertexChannelsInfo info;
};
}

// Supplies the base cache with the two steps that depend on the device: making a declaration and
// freeing it.
class NullGfxDevice::NullVertexDeclarationCache : public VertexDeclarationCache
{
protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& info) override { return new NullVertexDeclaration(info); }
    void DestroyVertexDeclaration(VertexDeclaration* decl) override { delete decl; }
};

// The two back-buffer surfaces are allocated before SetBackBufferSize, which writes through both
// pointers, and before the active handles are taken from them. They stay with the device until its
// destructor.
NullGfxDevice::NullGfxDevice() : m_DeclCache(new NullVertexDeclarationCache())
{
    m_Renderer = kGfxRendererNull;
    SetThreadable(true);
    m_BackBufferColor = AllocRenderSurface(true);
    m_BackBufferDepth = AllocRenderSurface(false);
    m_BackBufferColor->backBuffer = 1;
    m_BackBufferDepth->backBuffer = 1;
    SetBackBufferSize(64, 64);
    m_BackBufferDepthFormat = kDepthFormat24;
    // Rendering starts on the back buffer, so the active-surface getters give usable handles
    // before the first SetRenderTargets.
    m_ActiveColor[0] = RenderSurfaceHandle(m_BackBufferColor);
    m_ActiveDepth = RenderSurfaceHandle(m_BackBufferDepth);
    m_DeviceInitialized = true;
}

NullGfxDevice::~NullGfxDevice()
{
    // Record() calls made from here on reach the empty version in this class, even for a
    // RecordingGfxDevice: the derived part, with its log, is already destroyed when a base
    // destructor runs.
    CleanupSharedBuffers();
    // Clear comes before the delete because it frees declarations through the virtual
    // DestroyVertexDeclaration, which has to be called while the derived cache still exists.
    m_DeclCache->Clear();
    delete m_DeclCache;
    // Release dynamic-VBO memory and jobs while the buffers still exist.
    EndGeometryJobFrame();
    // Each pass reads the list head again, so the loop depends on DeleteBuffer, through
    // OnDeleteBuffer, taking that buffer off its list. Without the unlinking it would meet a freed
    // buffer.
    for (int t = 0; t < 2; ++t)
        while (GfxBuffer* b = m_BufferLists[t])
            DeleteBuffer(b);
    DeallocRenderSurface(m_BackBufferColor);
    DeallocRenderSurface(m_BackBufferDepth);
}

void NullGfxDevice::SetBackBufferSize(int width, int height)
{
    // Both surfaces get the same size, and the viewport is reset to cover it: 64 x 64 gives the
    // rectangle 0, 0, 64, 64. A viewport set earlier is lost, while the scissor rectangle stays.
    // The call is not logged.
    for (RenderSurfaceBase* rs : {m_BackBufferColor, m_BackBufferDepth})
    {
        rs->width = width;
        rs->height = height;
    }
    m_Viewport = RectInt(0, 0, width, height);
}

void NullGfxDevice::InvalidateState()
{
    GfxDevice::InvalidateState();
    // Only the current selections are dropped. The objects remain in their sets, so state pointers
    // handed out earlier can still be set again.
    m_CurrentBlend = nullptr;
    m_CurrentDepth = nullptr;
    m_CurrentStencil = nullptr;
    m_CurrentRaster = nullptr;
    Record("InvalidateState");
}

void NullGfxDevice::Clear(uint32_t flags, const ColorRGBAf& c, float depth, uint32_t stencil)
{
    // No surface is touched; the values go only to the log. %g drops trailing zeros, so flags 7,
    // opaque black, depth 1 and stencil 0 read "7 0 0 0 1 1 0".
    Record("Clear", Format("%u %g %g %g %g %g %u", flags, c.r, c.g, c.b, c.a, depth, stencil));
}

void NullGfxDevice::SetInvertProjectionMatrix(bool enable)
{
    GfxDevice::SetInvertProjectionMatrix(enable);
    Record("SetInvertProjectionMatrix", enable ? "1" : "0");
}

// State objects: one per distinct description; the description is the object (the device
// objects begin with it), so the set element's address is the state's identity.
DeviceBlendState* NullGfxDevice::CreateBlendState(const GfxBlendState& state)
{
    Record("CreateBlendState");
    // insert returns the element already present when an equal description exists, so equal
    // requests share one pointer. Set elements do not move when others are added, which keeps that
    // pointer valid for the life of the device. The cast removes the const of a set key: changing
    // the fields that order the set through it would break the lookup.
    return reinterpret_cast<DeviceBlendState*>(const_cast<GfxBlendState*>(&*m_BlendStates.insert(state).first));
}
DeviceDepthState* NullGfxDevice::CreateDepthState(const GfxDepthState& state)
{
    // Logged for each request, including one answered with an existing object, so the number of
    // these calls is not the number of distinct states.
    Record("CreateDepthState");
    return reinterpret_cast<DeviceDepthState*>(const_cast<GfxDepthState*>(&*m_DepthStates.insert(state).first));
}
DeviceStencilState* NullGfxDevice::CreateStencilState(const GfxStencilState& state)
{
    Record("CreateStencilState");
    return reinterpret_cast<DeviceStencilState*>(const_cast<GfxStencilState*>(&*m_StencilStates.insert(state).first));
}
DeviceRasterState* NullGfxDevice::CreateRasterState(const GfxRasterState& state)
{
    Record("CreateRasterState");
    return reinterpret_cast<DeviceRasterState*>(const_cast<GfxRasterState*>(&*m_RasterStates.insert(state).first));
}

// No comparison with the current state is made, so setting the same object twice gives two log
// entries.
void NullGfxDevice::SetBlendState(const DeviceBlendState* state) { m_CurrentBlend = state; Record("SetBlendState"); }
void NullGfxDevice::SetRasterState(const DeviceRasterState* state) { m_CurrentRaster = state; Record("SetRasterState"); }
void NullGfxDevice::SetDepthState(const DeviceDepthState* state) { m_CurrentDepth = state; Record("SetDepthState"); }
void NullGfxDevice::SetStencilState(const DeviceStencilState* state, int ref)
{
    m_CurrentStencil = state;
    // The reference value is only logged; unlike the state pointer it is not kept.
    Record("SetStencilState", Format("%d", ref));
}
void NullGfxDevice::SetSRGBWrite(bool enable) { m_SRGBWrite = enable; Record("SetSRGBWrite", enable ? "1" : "0"); }
void NullGfxDevice::SetUserBackfaceMode(bool enable) { m_UserBackfaceMode = enable; Record("SetUserBackfaceMode", enable ? "1" : "0"); }
void NullGfxDevice::SetForceCullMode(CullMode mode) { m_ForceCullMode = mode; Record("SetForceCullMode", Format("%d", mode)); }
void NullGfxDevice::SetWireframe(bool wire) { m_Wireframe = wire; Record("SetWireframe", wire ? "1" : "0"); }

// Kept for the getters only, whereas the view and projection setters below also write the built-in
// shader parameters.
void NullGfxDevice::SetWorldMatrix(const Matrix4x4f& m) { m_World = m; Record("SetWorldMatrix"); }
void NullGfxDevice::SetViewMatrix(const Matrix4x4f& m)
{
    m_View = m;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatView, m);
    Record("SetViewMatrix");
}
void NullGfxDevice::SetProjectionMatrix(const Matrix4x4f& m)
{
    m_Projection = m;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatProj, m);
    Record("SetProjectionMatrix");
}
const Matrix4x4f& NullGfxDevice::GetWorldViewMatrix() const
{
    // Computed afresh on each call, so no setter has to mark it stale. The returned reference is
    // to one shared member, and the next call after a matrix change overwrites it; copy the value
    // to compare two results.
    m_WorldView = m_View;
    m_WorldView *= m_World;
    return m_WorldView;
}
void NullGfxDevice::SetBackfaceMode(bool backface) { m_Backface = backface; Record("SetBackfaceMode", backface ? "1" : "0"); }
void NullGfxDevice::SetViewport(const RectInt& r)
{
    m_Viewport = r;
    Record("SetViewport", Format("%d %d %d %d", r.x, r.y, r.width, r.height));
}
void NullGfxDevice::SetScissorRect(const RectInt& r)
{
    m_Scissor = r;
    // Setting a rectangle also switches the scissor on. DisableScissor clears just this flag, so
    // GetScissorRect still gives the last rectangle afterwards.
    m_ScissorEnabled = true;
    Record("SetScissorRect", Format("%d %d %d %d", r.x, r.y, r.width, r.height));
}
void NullGfxDevice::DisableScissor() { m_ScissorEnabled = false; Record("DisableScissor"); }

void NullGfxDevice::SetTextures(ShaderType stage, int count, const GfxTextureParam* textures)
{
    // Stage and count come first, then one unit:texture pair per entry. Stage 1 with textures 17
    // and 18 on units 0 and 3 reads "1 2 0:17 3:18".
    std::string args = Format("%d %d", stage, count);
    for (int i = 0; i < count; ++i)
        args += Format(" %d:%d", textures[i].textureUnit, textures[i].texture.m_ID);
    Record("SetTextures", args);
}
void NullGfxDevice::SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter, TextureWrapMode wrap,
                                     int aniso, float bias, bool hasMips, TextureColorSpace cs, ShadowSamplingMode shadow)
{
    Record("SetTextureParams", Format("%d %d %d %d %d %g %d %d %d", texture.m_ID, dim, filter, wrap, aniso, bias, hasMips, cs, shadow));
}
void NullGfxDevice::SetShaderPropertiesCopied(const ShaderPropertySheet*) { Record("SetShaderPropertiesCopied"); }

GpuProgram* NullGfxDevice::CreateGpuProgram(ShaderGpuProgramType type, const std::string&, CreateGpuProgramOutput& output)
{
    Record("CreateGpuProgram", Format("%d", type));
    // The source text is ignored, but the output still gets its parameter and channel-assign
    // objects, as a caller reads them after creation. The returned program is released through
    // DestroyGpuProgram.
    output.CreateParams();
    output.CreateChannelAssigns();
    return new NullGpuProgram(type);
}

void NullGfxDevice::SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                                         const GpuProgramParameters* const params[kShaderTypeCount],
                                         const uint8_t* const buffers[kShaderTypeCount])
{
    for (int s = 0; s < kShaderTypeCount; ++s)
    {
        // Every stage is overwritten, so a null entry switches that stage off. ApplyGpuProgram
        // needs the program, its parameters and its buffer; a program lacking either of the other
        // two still counts as active.
        m_ActivePrograms[s] = programs[s];
        if (programs[s] && params[s] && buffers[s])
            programs[s]->ApplyGpuProgram(*params[s], buffers[s]);
    }
    Record("SetShadersThreadable");
}

bool NullGfxDevice::IsShaderActive(ShaderType stage) const
{
    // The range is tested before the array is read, so an out-of-range stage answers false.
    return stage >= 0 && stage < kShaderTypeCount && m_ActivePrograms[stage] != nullptr;
}
void NullGfxDevice::DestroySubProgram(DuvoraDod::SubProgram* subProgram)
{
    Record("DestroySubProgram");
    DeleteSubProgram(subProgram);
}
void NullGfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    // Slots that hold the program are emptied before it is deleted, or IsShaderActive would go on
    // reporting a freed program. All slots are visited because one program can sit in several
    // stages. A null program passes through harmlessly.
    for (GpuProgram*& p : m_ActivePrograms)
        if (p == program)
            p = nullptr;
    Record("DestroyGpuProgram");
    delete program;
}

GfxBuffer* NullGfxDevice::CreateIndexBuffer()
{
    MemoryGfxBuffer* b = new MemoryGfxBuffer(kGfxBufferTargetIndex);
    // Registers the buffer with the base class, which DeleteBuffer undoes with OnDeleteBuffer. The
    // live count is paired in the same way.
    OnCreateBuffer(b);
    ++m_LiveBuffers;
    Record("CreateIndexBuffer");
    return b;
}
GfxBuffer* NullGfxDevice::CreateVertexBuffer()
{
    MemoryGfxBuffer* b = new MemoryGfxBuffer(kGfxBufferTargetVertex);
    OnCreateBuffer(b);
    ++m_LiveBuffers;
    Record("CreateVertexBuffer");
    return b;
}
void NullGfxDevice::UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel, size_t size, const void* data, uint32_t)
{
    if (!buffer)
        return;
    MemoryGfxBuffer* b = static_cast<MemoryGfxBuffer*>(buffer);
    // Replaces the whole content: the buffer takes the new size and is zeroed first, so null data
    // leaves a buffer of zeros. The vector may reallocate, which makes pointers from
    // BeginBufferWrite or GetBufferContents stale.
    b->storage.assign(size, 0);
    if (data)
        std::memcpy(b->storage.data(), data, size);
    b->SetBufferSize(size);
    // Any target other than vertex is counted as an index upload.
    if (b->GetTarget() == kGfxBufferTargetVertex)
        m_Stats.AddUploadVB(static_cast<int>(size));
    else
        m_Stats.AddUploadIB(static_cast<int>(size));
    Record("UpdateBuffer", Format("%d %zu", mode, size));
}
void* NullGfxDevice::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    // Logged ahead of the checks, so refused writes and null buffers appear as well. UpdateBuffer
    // and DeleteBuffer, by contrast, return on null without an entry.
    Record("BeginBufferWrite", Format("%zu %zu", offset, size));
    if (!buffer)
        return nullptr;
    // The limit is tested by subtraction because offset + size could wrap around. With 64 bytes
    // stored, offset 60 and size 8 are refused, since only 4 bytes remain. The first test keeps
    // that subtraction from going below zero.
    MemoryGfxBuffer* b = static_cast<MemoryGfxBuffer*>(buffer);
    // Writes beyond the buffer are refused rather than handed memory that is not there.
    if (offset > b->storage.size() || size > b->storage.size() - offset || b->mapped)
        return nullptr;
    b->mapped = true;
    // The caller writes straight into the storage, so there is nothing to copy when the write
    // ends.
    return b->storage.data() + offset;
}
void NullGfxDevice::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    // Ends the write and allows the next one. bytesWritten goes to the log alone and does not
    // change the buffer size.
    if (buffer)
        static_cast<MemoryGfxBuffer*>(buffer)->mapped = false;
    Record("EndBufferWrite", Format("%zu", bytesWritten));
}
const uint8_t* NullGfxDevice::GetBufferContents(const GfxBuffer* buffer)
{
    // The cast is unchecked, so the buffer must be one created by this device class. The pointer
    // is good until the buffer is updated or deleted.
    return buffer ? static_cast<const MemoryGfxBuffer*>(buffer)->storage.data() : nullptr;
}
VertexChannelsInfo NullGfxDevice::GetDeclarationLayout(const VertexDeclaration* declaration)
{
    // A null declaration gives a default-constructed layout. Any other must come from this
    // device's cache, as the cast is unchecked.
    return declaration ? static_cast<const NullVertexDeclaration*>(declaration)->info : VertexChannelsInfo();
}
void NullGfxDevice::DeleteBuffer(GfxBuffer* buffer)
{
    if (!buffer)
        return;
    // The base has to let go of the buffer while it still exists, so this precedes the delete.
    OnDeleteBuffer(buffer);
    --m_LiveBuffers;
    Record("DeleteBuffer");
    delete buffer;
}
VertexDeclaration* NullGfxDevice::GetVertexDeclaration(const VertexChannelsInfo& channels)
{
    Record("GetVertexDeclaration");
    // The cache owns the declaration and frees it in Clear, so callers must not delete it.
    return m_DeclCache->GetVertexDecl(channels);
}
void NullGfxDevice::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                                int rangeCount, VertexDeclaration*, const ChannelAssigns&)
{
    // Makes a log entry of its own, so "BeforeDrawCall" stands ahead of each "DrawBuffers".
    BeforeDrawCall();
    // Logged: index buffer present, counts, each stream's stride, each range's topology, first
    // index byte, index count, base vertex, first vertex and vertex count.
    std::string args = Format("%d %d %d", indexBuffer != nullptr, streamCount, rangeCount);
    for (int i = 0; i < streamCount; ++i)
        args += Format(" s%u", streams[i].stride);
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& r = ranges[i];
        // Primitives are counted from the indices when there is an index buffer and from the
        // vertices otherwise. The last argument to AddDrawRange is true for the first range only.
        const int n = indexBuffer ? r.indexCount : r.vertexCount;
        m_Stats.AddDrawRange(GetPrimitiveCount(n, r.topology), r.vertexCount, i == 0);
        args += Format(" r%d,%u,%u,%u,%u,%u", r.topology, r.firstIndexByte, r.indexCount, r.baseVertex, r.firstVertex, r.vertexCount);
    }
    Record("DrawBuffers", args);
}

void NullGfxDevice::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    // The count is held between 1 and kMaxSupportedRenderTargets. A setup with no colour surface
    // therefore reports a count of 1 while slot 0 holds an empty handle, so callers should test
    // the handle as well.
    m_ActiveColorCount = std::max(1, std::min<int>(setup.colorCount, kMaxSupportedRenderTargets));
    // Slots past the new count are emptied, so surfaces of the previous setup do not remain
    // active.
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        m_ActiveColor[i] = i < setup.colorCount ? setup.color[i] : RenderSurfaceHandle();
    m_ActiveDepth = setup.depth;
    m_Stats.AddRenderTargetChange();
    Record("SetRenderTargets", Format("%d %d %d", setup.colorCount, setup.mipLevel, setup.cubemapFace));
}
void NullGfxDevice::ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) { Record("ResolveColorSurface"); }
void NullGfxDevice::DiscardContents(RenderSurfaceHandle& handle)
{
    // The log names which back-buffer surface was meant; any other handle is "texture". The handle
    // is left unchanged although it is passed by reference.
    const char* which = handle == GetBackBufferColorSurface() ? "back color" : handle == GetBackBufferDepthSurface() ? "back depth" : "texture";
    Record("DiscardContents", which);
}
RenderSurfaceHandle NullGfxDevice::GetActiveRenderColorSurface(int index) const
{
    // An index outside the array gives an empty handle.
    return (index >= 0 && index < kMaxSupportedRenderTargets) ? m_ActiveColor[index] : RenderSurfaceHandle();
}
bool NullGfxDevice::CreateColorRenderSurfacePlatform(RenderSurfaceBase*, RenderTextureFormat format)
{
    // There is no platform memory to allocate, so creation succeeds for every format.
    Record("CreateColorRenderSurfacePlatform", Format("%d", format));
    return true;
}
bool NullGfxDevice::CreateDepthRenderSurfacePlatform(RenderSurfaceBase*, DepthBufferFormat format)
{
    Record("CreateDepthRenderSurfacePlatform", Format("%d", format));
    return true;
}
void NullGfxDevice::DestroyRenderSurfacePlatform(RenderSurfaceBase* rs)
{
    // A destroyed surface must not stay reachable through the active-surface getters, so each slot
    // that refers to it is emptied. The active count does not change.
    for (RenderSurfaceHandle& h : m_ActiveColor)
        if (h.object == rs)
            h = RenderSurfaceHandle();
    if (m_ActiveDepth.object == rs)
        m_ActiveDepth = RenderSurfaceHandle();
    Record("DestroyRenderSurfacePlatform");
}
void NullGfxDevice::SetSurfaceFlags(RenderSurfaceHandle surf, uint32_t flags, uint32_t keepFlags)
{
    // Bits in keepFlags retain their old value and all others come from flags. With old flags 6,
    // new flags 9 and keepFlags 2 the result is 11: bit 2 is kept, 9 is taken over, and bit 4 is
    // cleared.
    if (surf.IsValid())
        surf->flags = (surf->flags & keepFlags) | (flags & ~keepFlags);
    Record("SetSurfaceFlags");
}

void NullGfxDevice::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int srcSize, int width,
                                    int height, TextureFormat format, int mipCount, uint32_t uploadFlags, int, TextureColorSpace)
{
    // The byte count is entered under the texture's ID, and DeleteTexture takes it out again
    // through ForgetTextureMemory.
    AccountTextureMemory(texture, srcSize);
    // Creates the record on the first upload and reuses it for later ones. This entry is what
    // makes HasTexture answer true.
    TextureRecord& r = m_Textures[texture.m_ID];
    r.width = width;
    r.height = height;
    r.format = format;
    r.dim = dimension;
    // The flags and the first four bytes as well: callers' level skipping and placeholders show in them.
    unsigned head = 0;
    // The first byte lands in the highest position and missing bytes stay zero: a two-byte source
    // 1A 2B gives head=1A2B0000. Null data gives 00000000.
    for (int i = 0; i < 4 && srcData != nullptr && i < srcSize; ++i)
        head |= static_cast<unsigned>(srcData[i]) << (24 - 8 * i);
    Record("UploadTexture2D", Format("%d %d %d %d %d %d flags=%u head=%08X", texture.m_ID, srcSize, width, height, format, mipCount,
                                     uploadFlags, head));
}
void NullGfxDevice::UploadTextureSubData2D(TextureID texture, const uint8_t*, int srcSize, int mipLevel, int x, int y, int width,
                                           int height, TextureFormat format, TextureColorSpace)
{
    // A partial update neither creates a texture record nor changes the accounted memory.
    Record("UploadTextureSubData2D",
           Format("%d %d %d %d %d %d %d %d", texture.m_ID, srcSize, mipLevel, x, y, width, height, format));
}
void NullGfxDevice::UploadTextureCube(TextureID texture, const uint8_t*, int srcSize, int faceDataSize, int size,
                                      TextureFormat format, int mipCount, uint32_t, TextureColorSpace)
{
    AccountTextureMemory(texture, srcSize);
    TextureRecord& r = m_Textures[texture.m_ID];
    // Cube faces are square, so the one edge length fills both fields.
    r.width = r.height = size;
    r.format = format;
    r.dim = kTexDimCUBE;
    Record("UploadTextureCube", Format("%d %d %d %d %d %d", texture.m_ID, srcSize, faceDataSize, size, format, mipCount));
}
void NullGfxDevice::UploadTexture3D(TextureID texture, const uint8_t*, int srcSize, int width, int height, int depth,
                                    TextureFormat format, int mipCount, uint32_t)
{
    AccountTextureMemory(texture, srcSize);
    TextureRecord& r = m_Textures[texture.m_ID];
    r.width = width;
    r.height = height;
    // Only this upload writes the depth; a record first made by a 2D or cube upload has depth 1.
    r.depth = depth;
    r.format = format;
    r.dim = kTexDim3D;
    Record("UploadTexture3D", Format("%d %d %d %d %d %d %d", texture.m_ID, srcSize, width, height, depth, format, mipCount));
}
void NullGfxDevice::DeleteTexture(TextureID texture)
{
    // Erasing an ID that was never uploaded does nothing.
    m_Textures.erase(texture.m_ID);
    ForgetTextureMemory(texture);
    Record("DeleteTexture", Format("%d", texture.m_ID));
}

GfxDevice::SparseTextureInfo NullGfxDevice::CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format,
                                                                 int mipCount, TextureColorSpace colorSpace)
{
    Record("CreateSparseTexture", Format("%d %d %d %d %d %d", texture.m_ID, width, height, format, mipCount, colorSpace));
    // No texture record is made, so HasTexture stays false for a texture that was only created as
    // sparse.
    return m_SparseTile;
}
void NullGfxDevice::UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int size,
                                            int rowPitch)
{
    // The tile's bytes are not kept; the log tells only whether data was passed.
    Record("UploadSparseTextureTile", Format("%d %d %d %d %s %d %d", texture.m_ID, tileX, tileY, mip, data ? "data" : "null", size,
                                             rowPitch));
}

void NullGfxDevice::BeginFrame() { m_InsideFrame = true; Record("BeginFrame"); }
void NullGfxDevice::EndFrame() { m_InsideFrame = false; Record("EndFrame"); }
void NullGfxDevice::PresentFrame() { Record("PresentFrame"); }
void NullGfxDevice::FinishRendering() { Record("FinishRendering"); }

// Recorded, then drawn through the base's drawer into the dynamic VBO.
void NullGfxDevice::ImmediateVertex(float x, float y, float z)
{
    // Logging comes before the base call here and in the other immediate functions, so whatever
    // the base triggers on this device follows its cause in the log.
    Record("ImmediateVertex", Format("%g %g %g", x, y, z));
    GfxDevice::ImmediateVertex(x, y, z);
}
void NullGfxDevice::ImmediateNormal(float x, float y, float z)
{
    Record("ImmediateNormal", Format("%g %g %g", x, y, z));
    GfxDevice::ImmediateNormal(x, y, z);
}
void NullGfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    Record("ImmediateColor", Format("%g %g %g %g", r, g, b, a));
    GfxDevice::ImmediateColor(r, g, b, a);
}
void NullGfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    Record("ImmediateTexCoordAll", Format("%g %g %g", x, y, z));
    GfxDevice::ImmediateTexCoordAll(x, y, z);
}
void NullGfxDevice::ImmediateTexCoord(int unit, float x, float y, float z)
{
    Record("ImmediateTexCoord", Format("%d %g %g %g", unit, x, y, z));
    GfxDevice::ImmediateTexCoord(unit, x, y, z);
}
void NullGfxDevice::ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels)
{
    Record("ImmediateBegin", Format("%d", type));
    GfxDevice::ImmediateBegin(type, channels);
}
void NullGfxDevice::ImmediateEnd()
{
    Record("ImmediateEnd");
    GfxDevice::ImmediateEnd();
}

bool NullGfxDevice::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    Record("CaptureScreenshot", Format("%d %d %d %d", left, bottom, width, height));
    // A missing target or an empty rectangle fails, but the attempt has been logged by then.
    if (!rgba32 || width <= 0 || height <= 0)
        return false;
    // Fills the picture with zeros, four bytes per pixel. The cast comes first so the whole
    // product is computed as size_t: 30000 x 20000 pixels need 2,400,000,000 bytes, more than a
    // 32-bit int holds.
    std::memset(rgba32, 0, static_cast<size_t>(width) * height * 4);
    return true;
}
bool NullGfxDevice::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    // The image is measured but not written; the result tells whether the destination rectangle
    // fits. In an image 64 wide, destX 48 with width 32 ends at 80 and gives false.
    Record("ReadbackImage", Format("%d %d %d %d %d %d", left, bottom, width, height, destX, destY));
    // A rectangle that does not fit the image is refused whole.
    return width > 0 && height > 0 && destX >= 0 && destY >= 0 && destX + width <= image.GetWidth() &&
           destY + height <= image.GetHeight() && image.GetImageData() != nullptr;
}
void NullGfxDevice::GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int x, int y, int width, int height)
{
    Record("GrabIntoRenderTexture", Format("%d %d %d %d", x, y, width, height));
}
void NullGfxDevice::BeforeDrawCall() { Record("BeforeDrawCall"); }
void NullGfxDevice::ReloadResources() { Record("ReloadResources"); }
DynamicVBO* NullGfxDevice::CreateDynamicVBO()
{
    Record("CreateDynamicVBO");
    // Each call makes a new object, which passes to the caller.
    return new MemoryDynamicVBO();
}
void NullGfxDevice::SetStereoTarget(int eye) { Record("SetStereoTarget", Format("%d", eye)); }
void NullGfxDevice::SetDisplayTarget(int index) { Record("SetDisplayTarget", Format("%d", index)); }

// ---- recording ----

void RecordingGfxDevice::Record(const char* name, const std::string& args)
{
    // While recording is off, calls are dropped but the log so far is kept. The device's own state
    // changes either way.
    if (m_Enabled)
        m_Calls.push_back(Call{name, args});
}

std::vector<std::string> RecordingGfxDevice::GetCallNames() const
{
    // The names are copied, so the result survives ClearCalls and later recording.
    std::vector<std::string> names;
    names.reserve(m_Calls.size());
    for (const Call& c : m_Calls)
        names.push_back(c.name);
    return names;
}

size_t RecordingGfxDevice::CountCalls(const char* name) const
{
    // Compares the text, not the pointer, and needs an exact match: "Clear" does not count
    // "ClearCalls".
    return static_cast<size_t>(std::count_if(m_Calls.begin(), m_Calls.end(), [&](const Call& c) { return c.name == name; }));
}
