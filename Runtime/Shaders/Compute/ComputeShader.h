#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/ComputeShaderTypes.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/Compute/ComputeShaderTransfer.h"
#include "Runtime/Shaders/FastPropertyName.h"

// The programs of one rendering API and level, as stored.
struct ComputeShaderVariant
{
    DECLARE_SERIALIZE(ComputeShaderVariant)
    static constexpr bool kMightContainPPtr = false;
    int32_t targetRenderer = 0;  // GfxDeviceRenderer
    int32_t targetLevel = 0;     // the GL level the code needs (GL renderers only)
    std::vector<ComputeShaderKernel> kernels;
    std::vector<ComputeShaderCB> constantBuffers;  // shared by the variant's kernels
    bool resourcesResolved = false;                // the kernels' lists are complete as stored
};

// What one kernel binds, in fixed tables the dispatch hands to the device without allocating.
constexpr int kComputeShaderMaxSlots = 16;
struct ComputeShaderKernelRuntime
{
    ComputeProgramHandle program;  // null when the device could not build it
    int cbBindPoints[kComputeShaderMaxSlots];  // by the variant's constant-buffer index; -1 unused
    unsigned textureCount = 0;
    int textureBindPoints[kComputeShaderMaxSlots];
    TextureID textureIDs[kComputeShaderMaxSlots];
    TextureDimension textureDims[kComputeShaderMaxSlots];
    unsigned samplerCount = 0;
    unsigned builtinSamplers[kComputeShaderMaxSlots];  // bind point low 16 bits, sampler code high 16
    unsigned inCount = 0;
    int inBindPoints[kComputeShaderMaxSlots];
    ComputeBufferCounter inCounters[kComputeShaderMaxSlots];
    ComputeBufferID inBuffers[kComputeShaderMaxSlots];
    unsigned outCount = 0;
    uint32_t outBindPoints[kComputeShaderMaxSlots];  // kComputeOutputIsTextureBit while a texture is bound
    ComputeBufferCounter outCounters[kComputeShaderMaxSlots];
    ComputeBufferID outBuffers[kComputeShaderMaxSlots];
    TextureID outTextures[kComputeShaderMaxSlots];
    TextureDimension outDims[kComputeShaderMaxSlots];
    std::vector<ComputeShaderParam> looseParams;  // values outside any constant buffer
};

// A compute shader asset (class 72, "ComputeShader"): GPU programs ("kernels") for several APIs.
// At load it picks the variant for the current device, has the device build one program per
// kernel and one constant buffer per constant buffer of the variant, and keeps what each kernel
// binds. Scripts find kernels by name, set values, textures and buffers by property name and
// dispatch. Main thread only (the destructor and DestroyRuntimeDataWorkerThread touch memory only).
class ComputeShader : public NamedObject
{
    REGISTER_DERIVED_CLASS(ComputeShader, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    ComputeShader(MemLabelIdentifier label, ObjectCreationMode mode);

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // Renderer 21 asks for the current device (its GL level replaces `level` on GL devices).
    // Never null: without a match an empty variant is appended and answered.
    static constexpr int kCurrentDeviceRenderer = 21;
    ComputeShaderVariant* GetCompatibleVariant(int renderer, int level);

    void CreateRuntimeData();
    void DestroyRuntimeDataMainThread();
    void DestroyRuntimeDataWorkerThread();

    int FindKernel(const DuvoraDod::FastPropertyName& name);
    void SetValueParam(const DuvoraDod::FastPropertyName& name, int byteCount, const void* data);
    void SetTextureParam(unsigned kernel, const DuvoraDod::FastPropertyName& name, TextureID texture, TextureDimension dim);
    void SetBufferParam(unsigned kernel, const DuvoraDod::FastPropertyName& name, ComputeBufferID buffer);
    void DispatchComputeShader(unsigned kernel, int x, int y, int z);

    std::vector<ComputeShaderVariant>& GetVariants() { return m_Variants; }
    unsigned GetKernelCount() const { return m_KernelCount; }
    const ComputeShaderKernelRuntime* GetRuntimeKernel(unsigned i) const { return i < m_KernelCount ? &m_Kernels[i] : nullptr; }
    uint32_t GetCBDirty() const { return m_CBDirty; }
    const uint8_t* GetCBData() const { return m_CBData; }
    size_t GetCBDataSize() const { return m_CBDataSize; }

protected:
    ~ComputeShader() override;

private:
    std::vector<ComputeShaderVariant> m_Variants;

    ComputeShaderKernelRuntime* m_Kernels = nullptr;
    unsigned m_KernelCount = 0;
    uint8_t* m_CBData = nullptr;
    size_t m_CBDataSize = 0;
    uint32_t m_CBDirty = 0;
    uint32_t m_CBOffsets[kComputeShaderMaxSlots] = {};
    uint32_t m_CBSizes[kComputeShaderMaxSlots] = {};
    ComputeConstantBufferHandle m_CBHandles[kComputeShaderMaxSlots];
    unsigned m_CBCount = 0;  // device constant buffers made (0 when the variant was refused)
};

extern const char* const kPlatformDoesNotSupportComputeMessage;  // "Platform does not support compute shaders"
extern const char* const kKernelInvalidMessage;                  // "Kernel at index (%i) is invalid"

template<class TransferFunction>
void ComputeShaderVariant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(targetRenderer, "targetRenderer");
    transfer.Transfer(targetLevel, "targetLevel");
    transfer.Transfer(kernels, "kernels");
    transfer.Transfer(constantBuffers, "constantBuffers");
    transfer.Transfer(resourcesResolved, "resourcesResolved");
    transfer.Align();
}

// Remapping visits the named-object part only: a compute shader references no objects.
template<class TransferFunction>
void ComputeShader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
        transfer.Transfer(m_Variants, "variants");
}
