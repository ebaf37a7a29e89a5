#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The reflection records of compute kernels that the compute shader asset stores and the device
// fills or patches from a compiled program. Names are property ids (the shader runtime's
// interned names); the asset converts them to and from their text when it is read or written.

// A value of a kernel: inside a constant buffer (offset in bytes) or loose (offset = location).
struct ComputeShaderParam
{
    enum Type : int32_t { kFloat = 0, kInt = 1, kUInt = 2 };
    int32_t name = -1;
    int32_t type = kFloat;
    int32_t offset = 0;
    int32_t arraySize = 1;
    int32_t rowCount = 1;
    int32_t colCount = 1;
};

struct ComputeShaderCB
{
    int32_t name = -1;
    int32_t byteSize = 0;
    std::vector<ComputeShaderParam> params;
};

// The hidden counter of an append or counter buffer: its own binding and byte offset; -1 none.
struct ComputeBufferCounter
{
    int32_t bindpoint = -1;
    int32_t offset = -1;
};

struct ComputeShaderResource
{
    int32_t name = -1;
    int32_t generatedName = -1;  // stored with the resource, unused at run time
    int32_t bindPoint = 0;
    ComputeBufferCounter counter;
};

// A fixed sampler state a kernel samples with: the code is the device's (on GL the built-in
// sampler states 0 to 3, 4 none).
struct ComputeShaderBuiltinSampler
{
    int32_t sampler = 0;
    int32_t bindPoint = 0;
};

struct ComputeShaderKernel
{
    int32_t name = -1;
    std::vector<ComputeShaderResource> cbs;
    std::vector<ComputeShaderResource> textures;
    std::vector<ComputeShaderBuiltinSampler> builtinSamplers;
    std::vector<ComputeShaderResource> inBuffers;
    std::vector<ComputeShaderResource> outBuffers;  // buffers and images the kernel writes
    std::vector<uint8_t> code;                      // the program as the device takes it
};

// A device compute program, or null (a program the device could not build).
struct ComputeProgramHandle
{
    void* object = nullptr;
    bool IsValid() const { return object != nullptr; }
};

// A device constant buffer of compute kernels, or null.
struct ComputeConstantBufferHandle
{
    void* object = nullptr;
    bool IsValid() const { return object != nullptr; }
};

// Bit 31 of an output binding point: a texture (image) is bound there, not a buffer.
constexpr uint32_t kComputeOutputIsTextureBit = 0x80000000u;
// Compute buffer flags the device reads: the buffer holds indirect draw or dispatch arguments.
constexpr uint32_t kComputeBufferIndirectArgs = 256;
