#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Misc/ThreadSharedObject.h"

class GfxDeviceClient;
class ShaderPropertySheet;
class ThreadedStreamBuffer;

// A recorded sequence of device calls that can be played again (GfxDeviceClient::BeginRecording
// and EndRecording). Reference counted; created with one reference for its creator.
class GfxDisplayList : public ThreadSharedObject
{
public:
    virtual void Call(const ShaderPropertySheet& sheet) = 0;
    void Release() const { ThreadSharedObject::Release(kMemGfxDevice); }
};

// The records of a threaded client, with the places of the shader values that each call fills
// again (patches). Its bytes change only there, and only on the thread that plays it.
class ThreadedDisplayList : public GfxDisplayList
{
public:
    struct PatchableData
    {
        dynamic_array<uint8_t, 16> bytes = dynamic_array<uint8_t, 16>(kMemGfxDevice);
        GfxPatchInfo patches;

        // Bytes the values of one call take in the stream: float 4, vector 16, matrix 64,
        // texture 12, buffer 4 per patch.
        size_t GetValueBytes() const;
        // Computes the values from the built-in values and `sheet` into the queue (no publish).
        void WriteParameters(ThreadedStreamBuffer& queue, const BuiltinShaderParamValues& builtins,
                             const ShaderPropertySheet& sheet) const;
        // Computes the values straight into the list's bytes.
        void PatchImmediate(const BuiltinShaderParamValues& builtins, const ShaderPropertySheet& sheet);
        // Copies the values a call record carries into the list's bytes (worker).
        void Patch(ThreadedStreamBuffer& queue);
    };

    ThreadedDisplayList(GfxDeviceClient& client, const void* bytes, size_t size, const GfxPatchInfo& patches,
                        bool shadersActiveValid, const bool shadersActive[kShaderTypeCount], int stencilRef,
                        const std::vector<ThreadedDisplayList*>& calledLists,
                        const std::vector<const ShaderPropertySheet*>& sharedSheets);
    ~ThreadedDisplayList() override;

    void Call(const ShaderPropertySheet& sheet) override;
    void Patch(ThreadedStreamBuffer& queue) { m_Data.Patch(queue); }

    const dynamic_array<uint8_t, 16>& GetBytes() const { return m_Data.bytes; }
    const PatchableData& GetData() const { return m_Data; }

private:
    GfxDeviceClient& m_Client;
    PatchableData m_Data;
    bool m_ShadersActiveValid;
    bool m_ShadersActive[kShaderTypeCount];
    int m_StencilRef;
    // The lists this one calls: their call records lie in its bytes for its whole life.
    std::vector<ThreadedDisplayList*> m_CalledLists;
    // The sheets its shared-sheet records name, read at every play.
    std::vector<const ShaderPropertySheet*> m_SharedSheets;
};

// The values of the five patch kinds (exposed for tests).
float ComputeFloatPatch(const GfxPatch& patch, const BuiltinShaderParamValues& builtins, const ShaderPropertySheet& sheet);
Vector4f ComputeVectorPatch(const GfxPatch& patch, const BuiltinShaderParamValues& builtins, const ShaderPropertySheet& sheet);
Matrix4x4f ComputeMatrixPatch(const GfxPatch& patch, const BuiltinShaderParamValues& builtins, const ShaderPropertySheet& sheet);
GfxTextureParam ComputeTexturePatch(const GfxPatch& patch, const BuiltinShaderParamValues& builtins,
                                    const ShaderPropertySheet& sheet);
ComputeBufferID ComputeBufferPatch(const GfxPatch& patch, const ShaderPropertySheet& sheet);
