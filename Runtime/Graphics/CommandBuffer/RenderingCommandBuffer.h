#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "Runtime/Containers/GrowableBuffer.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Misc/ThreadSharedObject.h"
#include "Runtime/Shaders/FastPropertyName.h"

class BaseRenderer;
class Mesh;
class RenderTexture;
class ShaderPropertySheet;
struct ShaderPassContext;
namespace Derud
{
class Material;
}

// A render target as a command names it: a built-in type (the camera's targets and the render
// loops' buffers), else a temporary of the buffer by property name, else a texture by id.
struct RenderTargetIdentifier
{
    int type = 0;        // BuiltinRenderTextureType; 0 (none) for a name or a texture
    int nameID = -1;     // property name of a temporary; -1 for none
    int instanceID = 0;  // texture instance id

    static RenderTargetIdentifier Builtin(int type)
    {
        RenderTargetIdentifier id;
        id.type = type;
        return id;
    }
    static RenderTargetIdentifier Temporary(int nameID)
    {
        RenderTargetIdentifier id;
        id.nameID = nameID;
        return id;
    }
    static RenderTargetIdentifier Texture(int instanceID)
    {
        RenderTargetIdentifier id;
        id.instanceID = instanceID;
        return id;
    }
};

// The command kinds of the stream.
enum RenderCommandKind : uint32_t
{
    kRenderCommandDrawRenderer = 0,
    kRenderCommandDrawMesh = 1,
    kRenderCommandDrawProcedural = 2,
    kRenderCommandDrawProceduralIndirect = 3,
    kRenderCommandSetRenderTarget = 4,
    kRenderCommandSetRenderTargets = 5,
    kRenderCommandBlit = 6,
    kRenderCommandClear = 7,
    kRenderCommandGetTempRT = 8,
    kRenderCommandReleaseTempRT = 9,
    kRenderCommandSetGlobalFloat = 10,
    kRenderCommandSetGlobalVector = 11,
    kRenderCommandSetGlobalMatrix = 12,
    kRenderCommandSetGlobalTexture = 13,
    kRenderCommandSetShadowSamplingMode = 14,
    kRenderCommandIssuePluginEvent = 15,
    kRenderCommandCount,  // each kind has its record (RenderingCommandBuffer.cpp); a new one goes above
};

typedef void (*RenderPluginEventCallback)(int eventID);

// A recorded list of rendering commands that script code attaches to a camera or light event
// (RenderEventsContext). The commands are a packed byte stream: each a 32-bit kind and its
// record, both at 4-byte aligned offsets, in the order they were added; objects are kept by
// instance id and resolved when the buffer runs. The stream never leaves the process, so the
// records are this build's structs and their sizes come from sizeof (the plug-in callback is
// pointer-sized).
//
// Threads: recorded and executed on the main thread; the reference count is atomic because
// scripts and event lists share the buffer. Starts with one reference (the creator's).
class RenderingCommandBuffer : public ThreadSharedObject
{
public:
    static constexpr size_t kInitialCapacity = 256;
    static constexpr size_t kMinimumGrowth = 8192;
    static constexpr int kMaxColorTargets = 8;

    RenderingCommandBuffer();
    RenderingCommandBuffer(const RenderingCommandBuffer& other);
    ~RenderingCommandBuffer() override;

    static RenderingCommandBuffer* Create();
    // Drops one reference (the last destroys the buffer, its temporaries go back to the pool).
    void Release() const;

    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }

    // ---- recording ----
    void AddDrawRenderer(BaseRenderer* renderer, Derud::Material* material, int subMeshIndex, int shaderPass);
    void AddDrawMesh(Mesh* mesh, const Matrix4x4f& matrix, Derud::Material* material, int subMeshIndex, int shaderPass,
                     const ShaderPropertySheet* properties);
    void AddDrawProcedural(const Matrix4x4f& matrix, Derud::Material* material, int shaderPass, GfxPrimitiveType topology,
                           int vertexCount, int instanceCount, const ShaderPropertySheet* properties);
    void AddDrawProceduralIndirect(const Matrix4x4f& matrix, Derud::Material* material, int shaderPass, GfxPrimitiveType topology,
                                   int computeBufferID, int argsOffset, const ShaderPropertySheet* properties);
    void AddSetRenderTarget(const RenderTargetIdentifier& target, int mipLevel, CubemapFace face);
    void AddSetRenderTargets(int colorCount, const RenderTargetIdentifier* colors, const RenderTargetIdentifier& depth,
                             int mipLevel, CubemapFace face);
    void AddBlitRenderTarget(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination,
                             Derud::Material* material, int pass);
    void AddClearRenderTarget(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil);
    void AddGetTempRT(int nameID, int width, int height, RenderTextureFormat format, DepthBufferFormat depth, int filterMode,
                      int readWrite, int antiAliasing);
    void AddReleaseTempRT(int nameID);
    void AddSetGlobalFloat(int nameID, float value);
    void AddSetGlobalVector(int nameID, const Vector4f& value);
    void AddSetGlobalMatrix(int nameID, const Matrix4x4f& value);
    void AddSetGlobalTexture(int nameID, const RenderTargetIdentifier& texture);
    void AddSetShadowSamplingMode(const RenderTargetIdentifier& shadowMap, int mode);
    void AddIssuePluginEvent(RenderPluginEventCallback callback, int eventID);

    // Empties the stream; the temporaries stay.
    void ClearCommands() { m_Commands.ResetWritePosition(); }
    // Every held temporary goes back to the render buffer manager.
    void ReleaseTempRTs();

    // Runs the commands in order against the pass context. The device's matrices and the active
    // render targets (with the viewport) are as they were afterwards.
    void ExecuteCommandBuffer(ShaderPassContext& context);

    // Resolves a target: true with *texture set (possibly null for the active target and the
    // camera's target on screen), false with the warning of the failure. The caller first sets
    // *texture to the texture of the identifier's instance id.
    bool GetAndCheckRT(int builtinType, int nameID, const char* operation, RenderTexture*& texture);

    size_t GetCommandBytes() const { return m_Commands.GetSize(); }
    const uint8_t* GetCommandData() const { return m_Commands.GetData(); }
    size_t GetCapacity() const { return m_Commands.GetCapacity(); }
    size_t GetTempRTCount() const { return m_TempRTs.size(); }
    RenderTexture* GetTempRT(size_t index) const { return m_TempRTs[index].second; }

private:
    RenderingCommandBuffer& operator=(const RenderingCommandBuffer&) = delete;

    // The record's kind word, the record, and for a draw its property sheet when it has one;
    // all of it or, when the stream cannot grow, none of it (the stream stays as it was).
    template<class Record>
    void Append(const Record& record, const ShaderPropertySheet* properties = nullptr);

    GrowableBuffer m_Commands{kInitialCapacity, kMinimumGrowth};
    dynamic_array<std::pair<int, RenderTexture*>> m_TempRTs;
    std::string m_Name = "Unnamed command buffer";
};
